#pragma once
// The library of meteorological GRIB files (Config/Winds.xml), and the wind
// queries of the program: the manual wind when it is on, else the files of
// the catalogue in its order, newest first.
//
//   WeatherSample s;  // cleared
//   const int from = TheWindLibrary.WeatherAt(lon, lat, dayCount, CurrentRoutingConfig, s);
//   // from: the entry that answered, -1 the manual wind, -2 nothing
//
// Positions are degrees as floats, times UTC day counts.

#include "core/RoutingConfig.h"
#include "weather/GribLibrary.h"
#include "weather/WeatherSample.h"
#include "weather/WindGrib.h"

#include <cstdint>
#include <vector>

class RenderContext;
struct Viewport;

class WindLibrary : public GribLibrary<WindGrib> {
public:
    // Start-up: the folder, the catalogue file, the wind colour scale (Windows
    // RGB words) handed to every data object, the default intensity for new
    // files. False when the catalogue is empty or the active file cannot be
    // loaded.
    bool Init(const std::filesystem::path& gribFolder, const std::filesystem::path& catalog, int colourCount,
              const uint32_t* colours, int interval, int defaultIntensity);

    // The first selected, loaded entry in catalogue order that answers; with
    // the historical selection, of every entry (loaded on demand) the one
    // covering the point whose first date lies closest before the time.
    int WeatherAt(float lon, float lat, double time, RoutingConfig& settings, WeatherSample& sample);
    // The active entry alone: its index, -1 with the manual wind or an empty
    // catalogue, -2 otherwise.
    int ActiveWeatherAt(float lon, float lat, double time, RoutingConfig& settings, WeatherSample& sample);
    // The wind alone; direction and speed 0 with -2.
    int WindAt(float lon, float lat, double time, RoutingConfig& settings, double& direction, double& speed,
               bool gust);
    // Coverage only: some selected, loaded entry holds the point and time.
    bool HasWeatherAt(float lon, float lat, RoutingConfig& settings, double time);

    void SortByDate() override;
    // Entry n's lag and its data object's time shift (hours); saved.
    void SetLag(int n, int hours);
    // A sweep's time shift (hours) on every loaded file; saved.
    void SetTimeShift(int hours);
    // Back to the shift each file had before the sweep's first SetTimeShift; saved.
    void RestoreTimeShift();

    // ---- Map layers of entry `index`'s file at a time (day count); an
    // index outside the data objects draws nothing. gust: the gust speed in
    // place of the mean wind.
    // Lattice symbols: the manual wind when it is on, else the file's.
    void DrawArrows(RenderContext& rc, const Viewport& view, RoutingConfig& settings, double time, int index,
                    bool gust);
    void DrawArrowsOnGrid(RenderContext& rc, const Viewport& view, double time, int index, bool gust);
    void DrawManualArrows(RenderContext& rc, const Viewport& view, const RoutingConfig& settings);
    void DrawManualArrowsCentred(RenderContext& rc, const Viewport& view, const RoutingConfig& settings);
    void DrawGradient(RenderContext& rc, const Viewport& view, double time, int index, bool gust);
    // The whole window in the colour of the manual wind's speed (whole knots).
    void FillManualGradient(RenderContext& rc, const Viewport& view, int speed);
    void DrawCloudLayer(RenderContext& rc, const Viewport& view, double time, int index);
    void DrawCapeLayer(RenderContext& rc, const Viewport& view, double time, int index);
    void DrawHumidityLayer(RenderContext& rc, const Viewport& view, double time, int index);
    void DrawRainLayer(RenderContext& rc, const Viewport& view, double time, int index);
    void DrawTemperatureLayer(RenderContext& rc, const Viewport& view, double time, int index);
    // The pressure field, then its highs and lows when centres is set.
    void DrawPressureLayer(RenderContext& rc, const Viewport& view, double time, int index, bool centres);
    void DrawIsobars(RenderContext& rc, const Viewport& view, double time, int index);
    void DrawGrid(RenderContext& rc, const Viewport& view, double time, int index);
    // The outlines and titles of the catalogue; the boxes go into the entries.
    void DrawZones(RenderContext& rc, const Viewport& view);

protected:
    bool Scan(GribEntry& entry) override;
    std::unique_ptr<WindGrib> NewDataObject(const GribEntry& entry) const override;
    void KeepCatalogEntries() override;
    double IntensityFactor(int percent) const override { return percent * 0.01; }
    GribCatalogKind Kind() const override { return GribCatalogKind::Winds; }
    bool SavesAfterMove() const override { return true; }

private:
    // The historical selection's entry for a point and time, or -1.
    int HistoricalEntry(float lon, float lat, double time);
    // The data object of a drawing's index, or null.
    WindGrib* Drawn(int index);
    void DrawManual(RenderContext& rc, const Viewport& view, const RoutingConfig& settings, bool centred);

    // WeatherAt's memo of each data object, by index; one left by another
    // file (after a move or a load) only costs a search and a corner test.
    std::vector<WindGrib::WeatherMemo> memos_;
    int colourCount_ = 0;
    std::vector<uint32_t> colours_;
    int interval_ = 0;
};

extern WindLibrary TheWindLibrary;
