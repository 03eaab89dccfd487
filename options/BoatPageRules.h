#pragma once
// The rules of the Boat category's pages that need no window: list
// choices, the stepping ladders, the texts of their fields and the checks
// of what the user types or a server sends.
#include "core/NavData.h"

#include <optional>
#include <string>
#include <vector>

// The first item that begins with `name` (case ignored); -1 when none does.
int FirstItemBeginningWith(const std::vector<std::wstring>& items, const std::wstring& name);

// [BoatData] TraceTimestep, the trace period: "1" with the hours unit at
// 3600 s, the seconds up to 30 s, else whole minutes.
std::wstring TraceTimestepText(int seconds);

// [Serial] BaudRate after one arrow (delta -1 up): the rate's index in the
// baud list minus delta, within the list; a rate off the list counts as one
// past its end, so either arrow gives 921600.
int StepBaudRate(int rate, int delta);

// [BoatData] NMEATimeStep after one arrow: 1 to 5 by 1, then by 5 up to
// 60, then by 60; never below 1.
int StepNmeaTimeStep(int seconds, int delta);
// Below 60 s the seconds with the seconds unit, else whole minutes.
std::wstring NmeaTimeStepText(int seconds);
// [Trace] TimeZoneDifferenceAnalysis: "+ 0", "- 5" and the hours unit.
std::wstring AnalysisOffsetText(int hours);

// The time between a record's first and last sample to the nearest second;
// nothing for fewer than two samples.
std::optional<long long> RecordDurationSeconds(const std::vector<NavData>& samples);
// The duration as its field shows it (empty for nothing).
std::wstring RecordDurationText(std::optional<long long> seconds);

// The positions file named by an FTP listing: the first line longer than
// three characters that contains ".txt", without its line end. Empty when
// there is none or it is not a bare file name (a server must not choose a
// local path).
std::string PositionsFileFromListing(const std::string& listing);

// The network port typed into its field: 1 to 65535 from decimal digits,
// else nothing (the setting then keeps its value).
std::optional<int> NetworkPortFromText(const std::wstring& text);
