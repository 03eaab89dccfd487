#pragma once
// One loaded wave GRIB file: at every grid point of every step the
// significant wave height, the direction and mean period of the wind waves
// and the direction and mean period of the swell, as far as the file has
// them.
//
//   WeatherSample s;
//   if (waves.WavesAt(lon, lat, dayCount, s)) ... s.height (m) ...
// Queries are const (see GribData); directions are degrees the waves come
// from.

#include "platform/gfx/Bitmap.h"
#include "weather/GribData.h"
#include "weather/WeatherSample.h"

#include <array>
#include <cstdint>

class RenderContext;
struct Viewport;

class WaveGrib : public GribData {
public:
    // Presence flags, in order (the catalogue's HasHTSGW ... HasSWPER).
    enum Flag { kHTSGW, kWVDIR, kSWDIR, kWVPER, kSWPER, kFlagCount };
    enum Field { kFieldHeight, kFieldWindWaveDir, kFieldWindWavePeriod, kFieldSwellDir,
                 kFieldSwellPeriod, kFieldCount };

    WaveGrib() = default;

    bool BuildGrid() override;
    void InitColourScale();

    int Slot(Field field) const { return slot_[field]; }

    bool WavesAt(float lon, float lat, double time, WeatherSample& sample) const;
    bool WavesAtStep(float lon, float lat, int step, WeatherSample& sample) const;
    bool WaveValuesAt(float lon, float lat, double time, double& height, double& windWaveDir,
                      double& swellDir) const;
    bool WaveValuesAtStep(float lon, float lat, int step, double& height, double& windWaveDir,
                          double& swellDir) const;
    bool DirectionsAt(float lon, float lat, double time, double& windWaveDir, double& swellDir) const;
    bool DirectionsAtStep(float lon, float lat, int step, double& windWaveDir, double& swellDir) const;
    bool HeightBetweenSteps(float lon, float lat, double time, double& height, int step) const;

    // The field code a message becomes, or -1: the catalogue's header scan
    // counts what the loader keeps.
    int ChooseGrib1(const Grib1Message& message) const override;
    int ChooseGrib2(const Grib2Field& field) const override;

    // ---- Map layers at a time (day count); each selects the step in force.
    // The colour field of the heights, kept in heightBitmap until the next.
    void DrawHeightField(RenderContext& rc, const Viewport& view, double time);
    // Swell (orange, twice as wide) then wind-wave (blue) arrows, 1.5 x
    // LengthArrow long, on the lattice or at the grid points in view.
    void DrawDirectionArrows(RenderContext& rc, const Viewport& view, double time);
    void DrawGridArrows(RenderContext& rc, const Viewport& view, double time);
    void DrawGrid(RenderContext& rc, const Viewport& view, double time);
    gfx::Bitmap heightBitmap;

    std::array<uint8_t, kFlagCount> flags{};
    int previousTimeShift = 0;
    uint32_t transparentColour = 0;
    std::array<uint32_t, 20> colourScale{};  // 0xAARRGGBB

protected:
    void MarkPresent(int code) override;
    void ClearPresent() override;

private:
    void DrawArrowPair(RenderContext& rc, const Viewport& view, float x, float y, float lon, float lat,
                       double time);
    struct Values {
        double height, windWaveDir, windWavePeriod, swellDir, swellPeriod;  // NaN when missing
    };
    bool StepValues(float lon, float lat, int step, Values& out) const;

    std::array<int, kFieldCount> slot_{-1, -1, -1, -1, -1};
};
