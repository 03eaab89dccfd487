// Race files: the same bytes as a DCC file, an IDS file, both kinds of
// position report and a cl10 course file.
#include "fuzz/FuzzSupport.h"
#include "routing/RaceFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LoadRaceDccText(text);
    FUZZ_CHECK(RacePositionsFile.empty() || RacePositionsFile.find('/') == std::string::npos);
    LoadRaceIdsText(text);
    ReadRaceReport(text, false);
    ReadRaceReport(text, true);
    RaceStampOf(RacerList);
    RaceFitCorners(RacerList);
    const std::vector<LonLat> polygon = ReadCl10Polygon(text);
    FUZZ_CHECK(polygon.empty() || (polygon.size() >= 3 && SamePosition(polygon.front(), polygon.back())));
    return 0;
}
