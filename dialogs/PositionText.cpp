/*
 * Converts a coordinate between degrees and field text through CoordText, with a pattern chosen by
 * coordinate kind and format setting.
 */
#include "dialogs/PositionText.h"

#include <cmath>

std::string_view PositionPattern(int kind, int formatLatLon)
{
    const bool longitude = kind == CoordKindLongitude;
    switch (formatLatLon) {
    case 1: return longitude ? "%H %03D %02M %02S" : "%H %02D %02M %02S";
    case 2: return longitude ? "%3.8c" : "%2.8c";
    default: return longitude ? "%H %03D %02.3m" : "%H %02D %02.3m";
    }
}

std::string FormatPositionField(double degrees, int kind, int formatLatLon)
{
    CoordText c(kind);
    c.value = degrees;
    return c.FormatToString(PositionPattern(kind, formatLatLon));
}

bool ParsePositionField(std::string_view text, int kind, double& degrees)
{
    CoordText c(kind);
    c.SetText(text);
    // A hemisphere letter in the text can switch the kind, so it is compared with the one asked
    // for. `degrees` is written only after every check; a latitude of exactly 90 passes.
    if (c.IsInvalid() || c.kind != kind || !std::isfinite(c.GetValue()))
        return false;
    if (kind == CoordKindLatitude && std::fabs(c.GetValue()) > 90.0)
        return false;
    degrees = c.GetValue();
    return true;
}
