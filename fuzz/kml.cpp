// KML: the route of a Google Earth file; once written back, it reads back
// as it was written.
#include "fuzz/FuzzSupport.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("fuzz.kml", data, size);
    const std::filesystem::path copy = fuzz::ScratchFolder() / "copy.kml";

    Route route;
    route.ReadKml(path);
    route.ComputeLegs(RoutingConfig{}, LandTest{});
    if (!route.WriteKml(copy)) return 0;
    Route first, second;
    first.ReadKml(copy);
    first.WriteKml(copy);
    second.ReadKml(copy);
    FUZZ_CHECK(first.Points.size() == second.Points.size());
    FUZZ_CHECK(first.Points.empty() ||
               std::memcmp(first.Points.data(), second.Points.data(), first.Points.size() * sizeof(LonLat)) == 0);
    return 0;
}
