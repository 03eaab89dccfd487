#pragma once
// The routing result as a table for a spreadsheet: Windows-1252 text with
// CR LF line ends, ";" between fields, one line per track point (the step's
// start) with as many fields as the header, and a last line, without line
// end, for the arrival's Time, LAT and LON. Time, LAT and LON always; the 26
// optional columns each when chosen.
#include "core/RoutingPoint.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

class LanguageStrings;

struct RoutingCsvColumn {
    const char* key;          // the column name and its setting key of [RoutingExport]
    const char* description;  // as the column choice lists it (UTF-8)
};
inline constexpr std::size_t RoutingCsvColumnCount = 26;
// In file order; Sails is index 16.
extern const std::array<RoutingCsvColumn, RoutingCsvColumnCount> RoutingCsvColumns;
inline constexpr std::size_t RoutingCsvSailsColumn = 16;

struct RoutingCsvOptions {
    std::array<bool, RoutingCsvColumnCount> chosen{};
    bool sailSetLoaded = false;  // Sails is written only with a sail set
    int latLonFormat = 0;        // Map/FormatLatLon: 0 d m thousandths, 1 d m s, 2 decimal, else empty
    double timeZoneOffset = 0.0; // days
    std::wstring engineText, sailingText;  // the ENG texts, language lines 387 and 388
};

// The header's names and one step line's fields (Windows-1252), the
// chosen columns only.
std::vector<std::string> RoutingCsvColumnNames(const RoutingCsvOptions& options);
std::vector<std::string> RoutingCsvFields(const RoutingPoint& point, const RoutingCsvOptions& options);

// The file's bytes; empty for an empty track.
std::string RoutingCsvText(const std::vector<RoutingPoint>& track, const RoutingCsvOptions& options);

// "Routing " + the departure (first point's start plus the offset) in style
// 10 + ".csv".
std::string ProposeRoutingCsvName(const std::vector<RoutingPoint>& track, double timeZoneOffset,
                                  const LanguageStrings& language);
