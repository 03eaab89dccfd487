// Routing files (.rtg): the whole file parsed with every count checked
// against the bytes left; a file taken encodes again to the same bytes.
#include "fuzz/FuzzSupport.h"
#include "routing/RoutingFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RoutingFileContents file;
    if (!DecodeRoutingFile(std::span(data, size), file))
        return 0;
    RoutingResults results;
    results.track = file.track;
    results.legIsochrones = file.legIsochrones;
    results.allIsochrones = file.allIsochrones;
    results.isochroneEdges = file.isochroneEdges;
    results.pool = file.pool;
    results.statistics = file.statistics;
    const std::vector<std::uint8_t> once = EncodeRoutingFile(file.timeZoneDays, file.routePoints, results, file.config);
    FUZZ_CHECK(once.size() <= size);
    RoutingFileContents again;
    FUZZ_CHECK(DecodeRoutingFile(once, again));
    results.track = again.track;
    results.legIsochrones = again.legIsochrones;
    results.allIsochrones = again.allIsochrones;
    results.isochroneEdges = again.isochroneEdges;
    results.pool = again.pool;
    results.statistics = again.statistics;
    FUZZ_CHECK(EncodeRoutingFile(again.timeZoneDays, again.routePoints, results, again.config) == once);
    return 0;
}
