#pragma once
#include "routing/RoutingServices.h"

class CoastlineReader;
class SunCalc;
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
