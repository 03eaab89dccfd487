// A SENC file: the whole-file ingest with every class looked up, the line
// geometry built from its tables, and the same bytes as a tessellation
// record payload with the contours its raw-geometry block carries.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Canvas.h"
#include "vector/PolyTessGeo.h"
#include "vector/SencCacheFolder.h"
#include "vector/SencStream.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    AnyLookups lookups;
    s57chart chart;
    chart.lookups = &lookups;
    SencStream in(bytes);
    chart.IngestSENC(in, L"FUZZ");
    for (const auto& [key, link] : chart.connector_table)
        FUZZ_CHECK(std::size_t(link->vbo_offset) + 16 <= chart.line_vertices.size() * sizeof(float));

    // Queries and a render over whatever was read.
    ChartViewPort vp;
    vp.centreLat = 50.0;
    vp.centreLon = -4.0;
    vp.viewScalePpm = 0.01;
    vp.pixWidth = vp.pixHeight = 32;
    std::unique_ptr<ListOfObjRazRules> found(chart.GetObjectsAtPosition(50.0f, -4.0f, 0.5f, vp));
    gfx::Canvas canvas(gfx::Bitmap::Create({32, 32}));
    canvas.BeginDraw();
    lookups.stateHash = 1;
    FUZZ_CHECK(RenderS57ChartRegion(chart, canvas, vp, VOSKRegion(0, 0, 32, 32)));
    canvas.EndDraw();

    // The same bytes as the cached SENC file of a cell that is not there.
    SencFolder = fuzz::WriteScratch("FUZZ.S57", data, size).parent_path();
    s57chart cached;
    cached.lookups = &lookups;
    FUZZ_CHECK(cached.EnsureSenc(SencFolder / "FUZZ.000") <= 2);

    const PolyTessGeo geo(bytes, 0, 123);
    for (const TrianglePrimitive& p : geo.m_ppg_head->primitives) FUZZ_CHECK(p.vertex_count <= geo.m_nvertex_max);
    const auto contours = geo.ContourVertices();
    FUZZ_CHECK(contours.size() <= geo.m_ppg_head->pn_vertex.size());
    for (std::size_t k = 0; k < contours.size(); ++k)
        FUZZ_CHECK(contours[k].size() == 2 * std::size_t(geo.m_ppg_head->pn_vertex[k]));
    return 0;
}
