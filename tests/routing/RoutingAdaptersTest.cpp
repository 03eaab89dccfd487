/*
 * Checks the two adapters between the router and its data: one copies a weather sample into values
 * looked up by StepWeather, each with its own valid flag, the other tells from the sun almanac
 * whether it is dark at a place and time.
 */
#include "routing/RoutingAdapters.h"

#include <gtest/gtest.h>

#include "core/SunAlmanac.h"
#include "weather/WeatherSample.h"

TEST(RoutingAdapters, WeatherSampleValuesInStepOrder)
{
    WeatherSample s;
    s.windValid = true, s.windDirection = 250, s.windSpeed = 14;
    s.gustValid = true, s.gust = 22;
    s.capeValid = true, s.cape = 800;
    s.heightValid = true, s.height = 2.5;
    s.swellPeriodValid = true, s.swellPeriod = 11;
    s.rain = 7;  // not valid: absent
    RoutingWeatherSample r;
    CopyWeatherSample(s, r);
    EXPECT_EQ(r.windDirection, 250);
    EXPECT_EQ(r.windSpeed, 14);
    // Each valid value is a different number, so a swapped pair shows. Rain must read 0, not the 7
    // set without its flag.
    const struct {
        StepWeather which;
        bool valid;
        double value;
    } cases[] = {
        {StepWeather::Gust, true, 22},       {StepWeather::Cape, true, 800},
        {StepWeather::WaveHeight, true, 2.5}, {StepWeather::SwellPeriod, true, 11},
        {StepWeather::Rain, false, 0},       {StepWeather::Pressure, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.Value(c.which).valid, c.valid) << int(c.which);
        EXPECT_EQ(r.Value(c.which).value, c.value) << int(c.which);
    }
}

TEST(RoutingAdapters, DarknessFromTheAlmanac)
{
    SunCalc sun;
    const AlmanacForRouting almanac(sun);
    DateTime midnight, noon;
    // Nights at 47 north are shortest around this date.
    midnight.Set(21, 6, 2026, 0, 30, 0, 0);
    noon.Set(21, 6, 2026, 12, 0, 0, 0);
    EXPECT_TRUE(almanac.IsDark(-3.0f, 47.0f, midnight));
    EXPECT_FALSE(almanac.IsDark(-3.0f, 47.0f, noon));
}
