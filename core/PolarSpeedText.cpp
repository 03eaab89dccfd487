#include "core/PolarSpeedText.h"

#include "core/NavMath.h"
#include "core/PrintfNumber.h"

#include <cmath>

PolarSpeedFigures ComputePolarSpeedFigures(double twa, double tws, double bsp)
{
    using nav::DegToRad;
    using nav::RadToDeg;
    PolarSpeedFigures f;
    f.vmg = bsp * std::cos(twa * DegToRad);
    // East and north components: the true wind blows south, the boat sails
    // at the bearing twa; the apparent wind is the true wind less the boat's
    // velocity.
    const double east = -bsp * std::cos((450.0 - twa) * DegToRad);
    const double north = -tws - bsp * std::sin((450.0 - twa) * DegToRad);
    f.aws = std::hypot(east, north);
    double towards = std::atan2(east, north) * RadToDeg;  // where it blows to
    towards = std::fmod(towards + 360.0, 360.0);
    double awa = std::fmod(twa - towards - 180.0, 360.0);
    if (awa < 0.0)
        awa += 360.0;
    f.awa = awa > 180.0 ? 360.0 - awa : awa;
    return f;
}

namespace {

// Fixed decimals with "." whatever the locale.
std::wstring Fixed(double value, int decimals)
{
    PrintfDirective d;
    d.precision = decimals;
    const std::string text = FormatPrintfReal(d, value);
    return std::wstring(text.begin(), text.end());
}

} // namespace

PolarSpeedTexts MakePolarSpeedTexts(double twa, double tws, double bsp, double bestTwa, double bestBsp)
{
    const PolarSpeedFigures f = ComputePolarSpeedFigures(twa, tws, bsp);
    PolarSpeedTexts t;
    t.boatSpeed = Fixed(bsp, 2) + L" kt";
    t.vmg = Fixed(f.vmg, 2) + L" kt";
    t.aws = Fixed(f.aws, 2) + L" kt";
    t.awa = Fixed(f.awa, 2) + L" \u00B0";
    t.bestVmg = L"TWA: " + Fixed(bestTwa, 1) + L" \u00B0 - BSP: " + Fixed(bestBsp, 2) + L" kt";
    return t;
}
