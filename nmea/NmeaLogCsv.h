#pragma once
#include <filesystem>

class Polar;

// An NMEA log as a semicolon-separated table: one row per change of
// position, with the values of the sentences and the true wind and
// current computed from them. The file is written beside its final name
// and renamed over it; false when the log cannot be read or the table
// cannot be written. `polar` may be null (POL and PCT 0).
bool ExportNmeaLogCsv(const std::filesystem::path& log, const std::filesystem::path& csv, const Polar* polar);

// The header line of the table, without its line end.
extern const char* const NmeaCsvHeader;
