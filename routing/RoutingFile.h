#pragma once
// Routing files (.rtg): one routing result with the user route it was
// computed on and the configuration of the run, binary and little-endian,
// without header: the time-zone offset (days), the route's points, the
// track, the isochrones of the last leg and of every leg (each an int32
// count of lists, then per list an int32 count of point records), the
// isochrones' drawing segments (four floats each), the point pool, the 12
// statistics and the configuration record (core/RoutingConfigRecord.h).
#include "core/LonLat.h"
#include "core/RoutingConfig.h"
#include "core/RoutingPoint.h"
#include "routing/IsochroneSegment.h"
#include "routing/RoutingEngine.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class LanguageStrings;

// What a routing file holds, read in full before anything of the program
// changes.
struct RoutingFileContents {
    double timeZoneDays = 0.0;
    std::vector<LonLat> routePoints;
    std::vector<RoutingPoint> track;
    std::vector<std::vector<RoutingPoint>> legIsochrones, allIsochrones;
    std::vector<std::vector<IsochroneSegment>> isochroneEdges;
    std::vector<RoutingPoint> pool;
    std::array<double, 12> statistics{};
    RoutingConfig config;
};

std::vector<std::uint8_t> EncodeRoutingFile(double timeZoneDays, const std::vector<LonLat>& routePoints,
                                            const RoutingResults& results, const RoutingConfig& config);

// Parses a whole file. contents.config comes in as the configuration whose
// fields the file does not hold (the current one). False, with `contents`
// unchanged, when a count is negative or larger than the bytes left allow,
// the bytes end early, or a polar name is not a bare file name.
bool DecodeRoutingFile(std::span<const std::uint8_t> bytes, RoutingFileContents& contents);

// The proposed name of a saved routing: the departure (first track point's
// start plus the time-zone offset) in style 11, " - " and one more than the
// highest number of that base among the .rtg names, ".rtg".
std::string ProposeRoutingFileName(double departureLocal, const std::vector<std::string>& names,
                                   const LanguageStrings& language);

// Writes the current result (routing/RoutingState.h): the time-zone offset
// of the selected stored routing (TimeZoneOffset when none is selected),
// the user route, the result and CurrentRoutingConfig. False when there is
// no track or the file could not be written (the old file is then kept).
bool SaveRoutingFile(const std::filesystem::path& path);

enum class RoutingFileLoad { Loaded, NotOpened, Refused };
// Reads a file into the program: the configuration made current, the user
// route with its legs, the result, then a stored routing under the next run
// number with the file's time-zone offset, selected, and last the route
// written through StoredRoutingShell.saveUserRoute. A file whose route and
// track are those of a stored routing selects and restores that one. A file that cannot be
// opened changes nothing; a file that does not parse changes nothing either
// and gives Refused (the caller shows line 490), as does storage running out
// (the results are then cleared, route and configuration kept).
RoutingFileLoad LoadRoutingFile(const std::filesystem::path& path);
