#pragma once
// One loaded meteorological GRIB file: at every grid point of every step the
// wind (direction and speed), and the gust, pressure, cloud cover, rain,
// temperature, CAPE and humidity the file holds.
//
// Asking a value:
//   WeatherSample s;                       // cleared
//   if (grib.WeatherAt(lon, lat, dayCount, s)) ... s.windSpeed (knots) ...
//   double dir, kn;
//   if (grib.WindAt(lon, lat, dayCount, dir, kn, false)) ...
// Positions are degrees as floats (longitude in [-180, 180]), times DateTime
// day counts (UTC). Every query is const and touches four point records per
// step: safe to call from several threads while nothing loads the file.

#include "core/LonLat.h"
#include "platform/gfx/Bitmap.h"
#include "render/KeptPicture.h"
#include "weather/GribData.h"
#include "weather/WeatherColorTables.h"
#include "weather/WeatherSample.h"

#include <array>
#include <cstdint>
#include <vector>

class RenderContext;
struct Viewport;
struct ScalarLayer;

// One join of two isobar crossings of a level; saddle: the cell had four
// crossings of that level alone.
struct IsobarSegment {
    LonLat a, b;
    int level = 0;
    bool saddle = false;
};

// m/s to knots, as the program has always converted GRIB winds.
inline constexpr double kMsToKnots = 1.9433722907500877;

class WindGrib : public GribData {
public:
    // Presence flags, in order.
    enum Flag { kWind, kGust, kCloud, kCape, kRain, kHumidity, kTemperature, kPressure, kFlagCount };
    // The scalar fields a point record may hold besides the wind.
    enum Field { kFieldPressure, kFieldGust, kFieldCloud, kFieldRain, kFieldTemperature,
                 kFieldCape, kFieldHumidity, kFieldCount };
    // Slots of the wind in every point record: radians towards which the air
    // moves, counter-clockwise from east, in [0, 2 pi); speed in m/s.
    static constexpr int kSlotAngle = 0;
    static constexpr int kSlotSpeed = 1;

    struct IsobarCrossing {
        float longitude;
        float latitude;
        int level;  // whole hPa
    };

    WindGrib() = default;

    bool BuildGrid() override;
    void SetColorTables(int count, const uint32_t* colours, int interval)
    {
        colorTables.Set(count, colours, interval);
    }

    // Slot of a field in the point records, -1 when the file lacks it.
    int Slot(Field field) const { return slot_[field]; }
    // The step holds a value of the field somewhere (the layers' test).
    bool StepHasField(int step, Field field) const;

    bool PressureAt(float lon, float lat, double time, double& out) const;
    bool PressureAtStep(float lon, float lat, int step, double& out) const;
    bool PressureBetweenSteps(float lon, float lat, double time, double& out, int step) const;
    bool CloudAt(float lon, float lat, double time, int& out) const;
    bool CloudAtStep(float lon, float lat, int step, int& out) const;
    bool CloudBetweenSteps(float lon, float lat, double time, int& out, int step) const;
    bool RainAt(float lon, float lat, double time, double& out) const;
    bool RainAtStep(float lon, float lat, int step, double& out) const;
    bool RainBetweenSteps(float lon, float lat, double time, double& out, int step) const;
    bool TemperatureAt(float lon, float lat, double time, double& out) const;
    bool TemperatureAtStep(float lon, float lat, int step, double& out) const;
    bool TemperatureBetweenSteps(float lon, float lat, double time, double& out, int step) const;
    bool CapeAt(float lon, float lat, double time, double& out) const;
    bool CapeAtStep(float lon, float lat, int step, double& out) const;
    bool CapeBetweenSteps(float lon, float lat, double time, double& out, int step) const;
    bool HumidityAt(float lon, float lat, double time, int& out) const;
    bool HumidityAtStep(float lon, float lat, int step, int& out) const;
    bool HumidityBetweenSteps(float lon, float lat, double time, int& out, int step) const;

    // Direction in degrees the wind comes from, speed in knots after both
    // factors; with gust set the speed is the gust's.
    bool WindAt(float lon, float lat, double time, double& direction, double& speed, bool gust) const;
    bool WindAtStep(float lon, float lat, int step, double& direction, double& speed, bool gust) const;
    bool WindSpeedBetweenSteps(float lon, float lat, double time, double& speed, int step,
                               bool gust) const;

    bool WeatherAt(float lon, float lat, double time, WeatherSample& sample) const;
    // What a caller that asks one file again and again keeps of its last
    // answer: the time bracket, and the cell whose corners were found to
    // hold wind at its two steps.
    struct WeatherMemo {
        GribTimeBracket bracket;
        uint64_t load = 0;  // the file's load it belongs to, 0 none
        int lower = -1, upper = -1;
        GribCell lowerCell, upperCell;
    };
    // The same answer as WeatherAt, without the time search while the times
    // stay between the same two steps and without the corner tests while
    // the points stay in the same cell. The memo starts empty.
    bool WeatherAt(float lon, float lat, double time, WeatherSample& sample, WeatherMemo& memo) const;
    bool WeatherAtStep(float lon, float lat, int step, WeatherSample& sample) const;

    // The crossings of whole-hPa levels along one grid edge of a step,
    // between points a and b (a west of b on a horizontal edge, south of it
    // on a vertical one) with pressures va and vb.
    void AddIsobarCrossings(int step, size_t a, size_t b, double va, double vb, bool horizontal);
    void SetTimeShift(int hours);
    void RestoreTimeShift();

    // The field code a message becomes, or -1: the catalogue's header scan
    // counts what the loader keeps.
    int ChooseGrib1(const Grib1Message& message) const override;
    int ChooseGrib2(const Grib2Field& field) const override;

    // ---- Map layers. Each selects the step in force (the layers walk its
    // points); gust: the gust speed in place of the mean wind.
    // Wind symbols on the lattice, from their node or centred on it, and at
    // the grid points of the step (always centred).
    void DrawArrows(RenderContext& rc, const Viewport& view, double time, bool gust);
    void DrawArrowsCentred(RenderContext& rc, const Viewport& view, double time, bool gust);
    void DrawArrowsOnGrid(RenderContext& rc, const Viewport& view, double time, bool gust);
    void DrawGrid(RenderContext& rc, const Viewport& view, double time);
    // The colour fields; the values flags of the view add their labels.
    void DrawGradient(RenderContext& rc, const Viewport& view, double time, bool gust);
    void DrawCloud(RenderContext& rc, const Viewport& view, double time);
    void DrawCape(RenderContext& rc, const Viewport& view, double time);
    void DrawHumidity(RenderContext& rc, const Viewport& view, double time);
    void DrawRain(RenderContext& rc, const Viewport& view, double time);
    void DrawTemperature(RenderContext& rc, const Viewport& view, double time);
    void DrawPressure(RenderContext& rc, const Viewport& view, double time);
    // Circles on the pressure highs and lows.
    void DrawPressureCentres(RenderContext& rc, const Viewport& view, double time);
    // The table of pressures at the step's grid points at the time (rows
    // from the south), NaN where there is none; false at the gate.
    bool PressureTable(double time, std::vector<std::vector<double>>& table);
    // Lines of every whole hPa over the cells with a corner in view.
    void DrawIsobars(RenderContext& rc, const Viewport& view, double time);
    // The joins DrawIsobars draws, in longitude and latitude; false at the gate.
    bool IsobarSegments(const Viewport& view, double time, std::vector<IsobarSegment>& out);

    // The colour-field bitmaps, one per layer, kept until the layer's next draw.
    enum Layer { kLayerWind, kLayerCloud, kLayerRain, kLayerTemperature, kLayerCape, kLayerHumidity,
                 kLayerPressure, kLayerCount };
    std::array<gfx::Bitmap, kLayerCount> layerBitmaps;
    std::array<std::uint64_t, kLayerCount> layerKeys_{};  // what each bitmap was filled from
    // A scalar field's values at the blocks of its last colour bitmap, at a
    // step and the next: a time between the same steps weighs them again
    // without asking the grid.
    struct StepBlockValues {
        std::uint64_t key = 0;
        std::vector<double> at, next;
        std::vector<char> known;  // both values there
    };
    StepBlockValues stepBlocks_;

    std::array<uint8_t, kFlagCount> flags{};
    WeatherColorTables colorTables;
    int previousTimeShift = 0;
    std::vector<IsobarCrossing> isobarCrossings;

protected:
    void MarkPresent(int code) override;
    void ClearPresent() override;

private:
    KeptPicture isobarPicture_;  // the last isobars drawn, painted again while their lines stay
    void DrawSymbols(RenderContext& rc, const Viewport& view, double time, bool gust, bool centred);
    void DrawScalar(RenderContext& rc, const Viewport& view, double time, const ScalarLayer& layer);
    bool Cell(float lon, float lat, int step, GribCell& cell, const float*& values) const;
    bool HasWind(const GribTimeStep& step, const GribCell& cell) const;
    bool BracketTimeFrom(double time, GribTimeBracket& bracket) const;
    bool WeatherIn(float lon, float lat, const GribTimeBracket& bracket, WeatherSample& sample,
                   WeatherMemo* memo) const;
    void SampleCell(const float* values, const GribCell& cell, WeatherSample& sample) const;
    // Degrees the wind comes from at a cell.
    double WindFrom(const float* values, const GribCell& cell) const;
    double Bilinear(const float* values, const GribCell& cell, int slot) const;
    bool FieldAtStep(Field field, Flag flag, float lon, float lat, int step, double& out) const;
    bool FieldAt(Field field, Flag flag, float lon, float lat, double time, double& out) const;
    bool FieldBetweenSteps(Field field, float lon, float lat, double time, double& out, int step) const;

    std::array<int, kFieldCount> slot_{-1, -1, -1, -1, -1, -1, -1};
    uint64_t load_ = 0;  // counts the builds of the steps
};
