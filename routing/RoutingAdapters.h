#pragma once
#include "routing/RoutingServices.h"

class BathyGrid;
class CoastlineReader;
class CurrentLibrary;
class SunCalc;
class WaveLibrary;
class WindLibrary;
struct WeatherSample;

// The program's own services behind the router's interfaces.

// The weather library's sample in the router's form: the wind, then every
// value with its flag in StepWeather order (the wind-wave direction and
// period as the wave direction and period).
void CopyWeatherSample(const WeatherSample& from, RoutingWeatherSample& to);

// The routing coastlines: a leg crosses land when the reader says so (never
// without an open file).
class CoastlineForRouting : public RoutingCoastline {
public:
    explicit CoastlineForRouting(CoastlineReader& reader) : reader_(&reader) {}
    bool CrossesLand(const RoutingPoint& step) const override;

private:
    CoastlineReader* reader_;  // its cell cache fills as it answers
};

// The sun almanac: dark before the morning and after the evening twilight.
class AlmanacForRouting : public RoutingAlmanac {
public:
    explicit AlmanacForRouting(SunCalc& almanac) : almanac_(&almanac) {}
    bool IsDark(float lon, float lat, const DateTime& utc) const override;

private:
    SunCalc* almanac_;  // keeps its last inputs
};

// The wind library: the file the map shows when it answers, else the first
// selected, loaded file that does (by age of data when so set), or the
// manual wind.
class WindForRouting : public RoutingWind {
public:
    explicit WindForRouting(WindLibrary& library) : library_(&library) {}
    int WeatherAt(float lon, float lat, double dayCount, const RoutingConfig& config,
                  RoutingWeatherSample& sample) const override;
    bool HasWeatherAt(float lon, float lat, const RoutingConfig& config, double dayCount) const override;

private:
    WindLibrary* library_;  // its queries keep caches
};

// The wave library: the wave values of the sample alone.
class WavesForRouting : public RoutingWaves {
public:
    explicit WavesForRouting(WaveLibrary& library) : library_(&library) {}
    int WavesAt(float lon, float lat, double dayCount, RoutingWeatherSample& sample) const override;

private:
    WaveLibrary* library_;
};

// The current library: the entry the map shows when it answers, else the
// first selected, loaded entry in catalogue order that does (GRIB currents
// and the tidal-current atlases alike), each with its own lag and intensity.
class CurrentsForRouting : public RoutingCurrents {
public:
    explicit CurrentsForRouting(CurrentLibrary& library) : library_(&library) {}
    int CurrentAt(float lon, float lat, double dayCount, double& direction, double& knots) const override;

private:
    CurrentLibrary* library_;  // its queries take its lock
};

// The loaded depth grid.
class BathymetryForRouting : public RoutingBathymetry {
public:
    explicit BathymetryForRouting(const BathyGrid& grid) : grid_(&grid) {}
    bool IsTooShallow(float lon, float lat, double safetyDepth) const override;

private:
    const BathyGrid* grid_;
};
