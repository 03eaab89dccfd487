/*
 * Works out the next value of a weather limit from its present value, the spin's delta and, for
 * paired limits, the other end of the pair. Nothing is stored here: the caller passes the partner
 * in and keeps the result.
 */
#include "options/WeatherLimits.h"

#include "core/SettingsFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Tenths added and taken away repeatedly keep one decimal.
double OneDecimal(double value) { return std::round(value * 1e6) / 1e6; }

} // namespace

int WindMinAfterSpin(int value, int delta, int windMax)
{
    int n = std::clamp(value - delta, 0, 60);
    // The gap is applied after the 0..60 clamp, so it wins: with windMax 25, a spin up from 20
    // gives 21, which is brought back to 20.
    if (n >= windMax - 5)
        n = windMax - 5;
    return n;
}

int WindMaxAfterSpin(int value, int delta, int windMin)
{
    int n = std::clamp(value - delta, 0, 60);
    if (n <= windMin + 5)
        n = windMin + 5;
    return n;
}

int CapeMaxAfterSpin(int value, int delta)
{
    return std::clamp(RoundToMultipleOf500(value - 500 * delta), 500, 5000);
}

double WaveHeightMaxAfterSpin(double value, int delta)
{
    return std::clamp(OneDecimal(value - 0.1 * delta), 0.0, 20.0);
}

double WavePeriodMinAfterSpin(double value, int delta, double periodMax)
{
    return std::min(std::max(value - delta, 0.0), periodMax);
}

double WavePeriodMaxAfterSpin(double value, int delta, double periodMin)
{
    // The 180 is applied last, so it holds even against a larger periodMin.
    return std::min(std::max(value - delta, periodMin), 180.0);
}

double WaveAngleMinAfterSpin(double value, int delta, double angleMax)
{
    return std::min(std::max(value - 5.0 * delta, 0.0), angleMax);
}

double WaveAngleMaxAfterSpin(double value, int delta, double angleMin)
{
    return std::min(std::max(value - 5.0 * delta, angleMin), 180.0);
}

int SeaStateUpAfterSpin(int value, int delta) { return std::clamp(value - 5 * delta, 50, 100); }

int SeaStateDownAfterSpin(int value, int delta) { return std::clamp(value - 5 * delta, 100, 150); }
