// GPX: the one file read as the route, the marks, a barrier file, a mark
// file, a separation-scheme file and a folder set's file list; the route
// and the marks written back and read again must come back the same.
#include "fuzz/FuzzSupport.h"
#include "core/RoutingConfig.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/Route.h"
#include "navobjects/UserMarks.h"

#include <cstring>

namespace {

bool SamePoints(const std::vector<LonLat>& a, const std::vector<LonLat>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(LonLat)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("fuzz.gpx", data, size);
    const std::filesystem::path copy = fuzz::ScratchFolder() / "copy.gpx";

    Route route;
    route.ReadGpx(path);
    RoutingConfig config;
    route.ComputeLegs(config, LandTest{});
    if (route.WriteGpx(copy)) {
        // Once written, a route reads back as it was written.
        Route first, second;
        first.ReadGpx(copy);
        first.WriteGpx(copy);
        second.ReadGpx(copy);
        FUZZ_CHECK(SamePoints(first.Points, second.Points));
    }

    UserMarks marks;
    marks.Load(path);
    FUZZ_CHECK(marks.Points.size() == marks.Names.size());
    marks.FilePath = copy;
    if (marks.WriteGpx()) {
        UserMarks first, second;
        first.Load(copy);
        first.WriteGpx();
        second.Load(copy);
        FUZZ_CHECK(SamePoints(first.Points, second.Points) && first.Names == second.Names);
    }

    BarrierSet barriers;
    barriers.ReadGpx(path);
    FUZZ_CHECK(barriers.Lines.size() == barriers.LineNames.size());
    barriers.ExportAllGpx(copy);

    MarkFileSet markFiles;
    markFiles.ReadGpx(path);
    FUZZ_CHECK(markFiles.FilePoints.size() == markFiles.FilePointNames.size());
    TssFileSet tss;
    tss.ReadGpx(path);
    std::vector<GpxRouteLine> routes;
    ReadGpxRoutes(path, routes);

    GpxFileSet set;
    set.FileNames = {L"fuzz", L"Solent", L"a"};
    set.ReadFileList(path);
    FUZZ_CHECK(set.Enabled.size() == set.FileNames.size());
    return 0;
}
