/*
 * Turns a weather value into a class number that, added to its field's first entry, picks the
 * colour in the tables. Uneven classes count the ascending bounds a value has reached; even ones
 * divide by the class width. The wind functions index the scale directly and clamp at both ends.
 */
#include "weather/WeatherColorClasses.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The number of lower bounds a value reaches.
template <class T, size_t N>
int BoundsReached(const T (&bounds)[N], T value)
{
    // A value equal to a bound has reached it: CAPE 10 gives class 1, 9.9 gives 0. The bounds must
    // ascend, and N of them make N + 1 classes.
    return int(std::upper_bound(std::begin(bounds), std::end(bounds), value) - std::begin(bounds));
}

constexpr double kCapeBounds[] = {10, 25, 50, 100, 200, 300, 400, 500, 600, 700,
                                  800, 900, 1000, 1250, 1500, 1750, 2000, 2250, 2500};
constexpr int kHumidityBounds[] = {50, 55, 60, 65, 70, 72, 75, 77, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98};
// The first bound is the single-precision 0.1, compared in double precision.
constexpr double kRainBounds[] = {double(0.1f), 0.2, 0.5, 1, 2, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
constexpr double kWaveBounds[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15};

}  // namespace

// 100 percent would give 10, so the clamp keeps it in class 9.
int CloudClass(int percent) { return std::clamp(percent / 10, 0, 9); }

int RainClass(double mm) { return BoundsReached(kRainBounds, mm); }

int PressureClass(double hPa)
{
    // Written as a negation so that NaN lands in class 0 too. 1013.2 gives floor(14.6) + 1 = 15,
    // and 1042 reaches the cap of 30.
    if (!(hPa >= 984.0))
        return 0;
    return std::min(30, int(std::floor((hPa - 984.0) / 2.0)) + 1);
}

int CapeClass(double joules) { return BoundsReached(kCapeBounds, joules); }

int HumidityClass(int percent) { return BoundsReached(kHumidityBounds, percent); }

int TemperatureClass(double celsius)
{
    // 15 degrees gives floor(9.5) + 1 = 10; from 32 upwards the class stays 19.
    if (!(celsius >= -4.0))
        return 0;
    return std::min(19, int(std::floor((celsius + 4.0) / 2.0)) + 1);
}

int WaveHeightClass(double metres) { return BoundsReached(kWaveBounds, metres); }

uint32_t WindSpeedColor(const WeatherColorTables& t, double knots, bool oneColorPerKnot)
{
    if (oneColorPerKnot) {
        if (t.PerKnotColorTable.empty())
            return t.NoDataColor;
        const double k = std::trunc(knots);
        const int n = int(t.PerKnotColorTable.size());
        // The limit is applied in double before the cast, so a huge speed cannot overflow int;
        // negative speeds and NaN take entry 0.
        const int i = k >= 0 ? int(std::min<double>(n - 1, k)) : 0;
        return t.PerKnotColorTable[size_t(i)];
    }
    if (t.scaleColors.empty())
        return t.NoDataColor;
    return t.scaleColors[size_t(WindScaleIndex(int(t.scaleColors.size()), t.scaleInterval, knots))];
}

int WindScaleIndex(int count, int interval, double knots)
{
    if (count < 1 || interval < 1)
        return 0;
    const double k = std::trunc(knots / interval);
    return k >= 0 ? int(std::min<double>(count - 1, k)) : 0;
}
