#pragma once
// Which colour of the tables a value of a weather field takes: the class
// of the value, as an index into WeatherColorTables::WeatherColorTable (or
// the wave scale), and the wind colours. Colour words are 0xAARRGGBB, not
// premultiplied; Premultiply makes the pixel a premultiplied bitmap holds.

#include "weather/WeatherColorTables.h"

#include <cstdint>

// First entries of each field in WeatherColorTable.
inline constexpr int kCloudColors = 0, kCapeColors = 10, kRainColors = 30, kHumidityColors = 46,
                     kTemperatureColors = 66, kPressureColors = 86;

int CloudClass(int percent);        // 0..9
int RainClass(double mm);           // 0..15
int PressureClass(double hPa);      // 0..30
int CapeClass(double joules);       // 0..19
int HumidityClass(int percent);     // 0..18
int TemperatureClass(double celsius);  // 0..19
int WaveHeightClass(double metres);    // 0..19, for heights above 0

// The wind colour of a speed in knots: the per-knot entry of its integer
// part, or the scale colour of speed / interval; clamped to both ends.
uint32_t WindSpeedColor(const WeatherColorTables& tables, double knots, bool oneColorPerKnot);
// The scale entry of the wind symbols' brush: min(count - 1, speed / interval).
int WindScaleIndex(int count, int interval, double knots);

inline uint32_t Premultiply(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    if (a == 0xFF)
        return argb;
    const auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
           channel(argb & 0xFF);
}
