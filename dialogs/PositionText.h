#pragma once
#include "core/CoordText.h"

#include <string>
#include <string_view>

// The position fields of the mark, waypoint and drawing-object dialogs:
// one CoordText per coordinate with the pattern of [Map] FormatLatLon
// (0 degrees and decimal minutes, 1 degrees, minutes and seconds, 2 signed
// decimal degrees; any other value as 0).

// The pattern of a longitude (CoordKindLongitude) or a latitude field.
std::string_view PositionPattern(int kind, int formatLatLon);

// The field's text; empty for a value outside [-180, 180].
std::string FormatPositionField(double degrees, int kind, int formatLatLon);

// What the user typed, in degrees. False when the text does not parse, names
// the other coordinate's hemisphere, or (a latitude) lies beyond a pole.
bool ParsePositionField(std::string_view text, int kind, double& degrees);
