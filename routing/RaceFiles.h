#pragma once
// The boats of a race: the DCC and IDS files that name them, the position
// reports that place them and the cl10 course files whose polygon becomes a
// routing barrier. Race files are Windows-1252 text, ";"-separated.
#include "core/LonLat.h"
#include "core/RacerEntry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern std::vector<RacerEntry> RacerList;
// From the DCC header: a bare file name in the Races folder, or empty.
extern std::string RacePositionsFile;
extern std::string RacePositionsPath;
// "YYYYMMDD_HHMM" of the last report read by LoadRacePositions.
extern std::string RaceStamp;

// The DCC file at RaceDccPath replaces RacerList and sets
// RacePositionsFile from its header; Race/Url and Race/Username too when the
// account is taken (a file chosen by the user), else only while Race/Url is
// empty, so that the start keeps an address the user typed. A new Race/Url
// clears the stored Race/Password. Nothing happens when it cannot be read.
enum class DccAccount { Take, KeepTyped };
void LoadRaceDccFile(DccAccount account = DccAccount::Take);
void LoadRaceDccText(std::string_view text, DccAccount account = DccAccount::Take);

// The ids of an IDS text, each to the first boat of its name; false while
// no boat is known.
bool LoadRaceIdsText(std::string_view text);

// Whether a file can be what it is chosen as: text without control bytes
// (tabs and line ends apart); a DCC file with a header of the eleven
// fields read from it and at least one boat line after it; an IDS file
// with at least one line of a numeric id and a name.
bool LooksLikeRaceDcc(std::string_view text);
bool LooksLikeRaceIds(std::string_view text);

// Latitude or longitude of a report ("47.3512N"), negative for S and W.
std::optional<float> ParseRaceCoordinate(std::string_view field);

// One report line ("<number>;<boat>;<lat>;<lon>;<date time>;<heading/speed>")
// read into its parts; nothing for a line too short or with a field that is
// not a number. `lenient` lets the seconds and an empty heading or speed
// count 0.
struct RaceReportLine {
    int number = 0;
    int boat = 0;
    LonLat position;
    DateTime time;
    float heading = 0.0f, speed = 0.0f;
};
std::optional<RaceReportLine> ParseRaceReportLine(std::string_view line, bool lenient);

// The report at RacePositionsPath, boats by their DCC line; then RaceStamp,
// the archive copy in the Races folder (made only under a free name) and
// the view fit. False (nothing changed) when the report cannot be read, no
// boat is known or no line of it gives a known boat's position.
bool LoadRacePositions();
// The same for boats named by their IDS id, without stamp and archive.
bool ParseRaceText(const std::filesystem::path& path);
// The report lines of `text` into RacerList: boats by DCC line (byId
// false) or by IDS id. The number of lines taken.
int ReadRaceReport(std::string_view text, bool byId);

// The stamp of the mean fix time of the boats that have one, minutes below
// 15 down to the hour, above 45 up to the next hour; empty when no boat
// has a fix.
std::string RaceStampOf(const std::vector<RacerEntry>& racers);
// The two boats the view is fitted to (the first and the second, fourth or
// sixth by the size of the list); nothing when the list is too short.
std::optional<std::pair<LonLat, LonLat>> RaceFitCorners(const std::vector<RacerEntry>& racers);

// Fits the view after a report; the shell sets it.
extern void (*RaceFitView)(LonLat a, LonLat b);

// The closed polygon of line 2 of a cl10 file; empty when it holds fewer
// than two points.
std::vector<LonLat> ReadCl10Polygon(std::string_view text);
// The polygon of the cl10 file as a new selected barrier named by its
// title, written to <barriers>/<title>.gpx. False, with `error` set, when
// the file gives no barrier or the write fails (the barrier is dropped).
bool AddCl10Barrier(const std::filesystem::path& cl10, const std::filesystem::path& barriersFolder,
                    std::wstring& error);
