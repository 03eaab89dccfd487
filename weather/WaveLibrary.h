#pragma once
// The library of wave GRIB files (Config/Waves.xml) and the wave queries.
//
//   WeatherSample s;
//   if (TheWaveLibrary.WavesAt(lon, lat, dayCount, s) >= 0) ... s.height (m) ...

#include "weather/GribLibrary.h"
#include "weather/WaveGrib.h"
#include "weather/WeatherSample.h"

class RenderContext;
struct Viewport;

class WaveLibrary : public GribLibrary<WaveGrib> {
public:
    // Start-up (see WindLibrary::Init).
    bool Init(const std::filesystem::path& gribFolder, const std::filesystem::path& catalog, int defaultIntensity);

    // The first selected, loaded entry in catalogue order that answers, or -1.
    int WavesAt(float lon, float lat, double time, WeatherSample& sample);
    // The active entry alone: its index, or -1.
    int ActiveWavesAt(float lon, float lat, double time, WeatherSample& sample);

    void SortByDate() override;
    // Entry n's intensity; a loaded file keeps its factor until it is loaded again.
    void SetIntensity(int n, int percent);
    // Entry n's lag and its data object's time shift, in whole hours as for
    // the weather files: the wave list offers the wind list's hours.
    void SetLag(int n, int hours);

    // The heights of entry `index`'s file at a time (day count), with its
    // direction arrows at the grid points and the grid's lines (onGrid) or
    // on the lattice; an index outside the data objects draws nothing.
    void DrawLayer(RenderContext& rc, const Viewport& view, double time, int index, bool onGrid);
    // The outlines and titles of the catalogue; the boxes go into the entries.
    void DrawZones(RenderContext& rc, const Viewport& view);

protected:
    bool Scan(GribEntry& entry) override;
    std::unique_ptr<WaveGrib> NewDataObject(const GribEntry& entry) const override;
    void KeepCatalogEntries() override;
    double IntensityFactor(int percent) const override { return double(float(percent) * 0.01f); }
    GribCatalogKind Kind() const override { return GribCatalogKind::Waves; }
    bool SavesAfterMove() const override { return false; }
};

extern WaveLibrary TheWaveLibrary;
