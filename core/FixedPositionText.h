#pragma once
// Latitudes and longitudes in the program's fixed text forms: status strip,
// position repeater, routing and request-zone texts, object queries, grid
// labels. Values are degrees (north and east positive) in single precision;
// the forms truncate rather than round, and compute in float, so their digits
// are those sailors have always seen.
//
// The result is Windows-1252 text: ASCII plus the degree sign as the single
// byte 0xB0. Convert with Windows1252ToWide to show it. A value that is not a
// finite number of whole-degree range an int can hold gives an empty text.

#include <string>

std::string FormatLatDms(float lat);              // 12°N 30'15"
std::string FormatLatDmThousandths(float lat);    // 12°N 30' 250
std::string FormatLatDegMin(float lat);           // 12°N 30'  (minutes rounded up from 999/1000)
std::string FormatLatDeg(float lat);              // 12°N
std::string FormatLatCompact(float lat);          // zero parts dropped

std::string FormatLonDms(float lon);              // 003°W 15' 00"
std::string FormatLonDmThousandths(float lon);
std::string FormatLonDegMin(float lon);
std::string FormatLonDeg(float lon);
std::string FormatLonCompact(float lon);

// The longitude is brought into [-180, 180) first.
std::string FormatLatLonDms(float lat, float lon);
std::string FormatLatLonDmThousandths(float lat, float lon);
// Signed decimal degrees, "%02.6f   %03.6f", as given.
std::string FormatLatLonDecimal(float lat, float lon);
