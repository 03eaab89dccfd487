// A Default mesh atlas: the input cut at form feeds into the node file
// ("Default/zone.cur"), the triangle list and the vertex list; the source
// built from them, its mesh searched and its current asked at points around
// its nodes; the node file read as a SHOM file too.
#include "fuzz/FuzzSupport.h"
#include "weather/CurrentAtlasFiles.h"
#include "weather/CurrentSource.h"

#include "tides/TideStationList.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = fuzz::FreshScratchFolder("Currents");
    static const char* const kParts[] = {"Default/zone.cur", "dListTri", "dListVert"};
    std::size_t at = 0;
    for (int part = 0; part < 3 && at <= text.size(); ++part) {
        std::size_t end = text.find('\f', at);
        if (end == std::string_view::npos || part == 2) end = text.size();
        fuzz::WriteScratch(std::string("Currents/") + kParts[part], text.substr(at, end - at));
        at = end + 1;
    }
    (void)ParseMeshAtlas(text, true);
    const CurrentPortMap ports = {{"BREST", 0}, {"BREST ", 1}};
    bool ok = false;
    CurrentSource source(folder, 1, ports, ok);
    if (!ok) return 0;
    TideStationList tides;  // no timetable: every tide unknown
    std::array<CurrentAtlasPoint, 3> corners;
    for (std::size_t k = 0; k < source.Nodes.size() && k < 32; ++k) {
        const CurrentAtlasPoint& n = source.Nodes[k];
        for (float d : {0.0f, 0.01f, -0.3f}) {
            source.FindMeshTriangle(n.Lon + d, n.Lat - d, corners);
            double direction = 0, speed = 0, coefficient = 0;
            source.MeshCurrentAt(n.Lon + d, n.Lat + d, 1.0, tides, 100, 1.0, direction, speed, coefficient);
        }
    }
    float w, s, e, n;
    source.GetBounds(w, s, e, n);
    return 0;
}
