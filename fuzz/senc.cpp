// A SENC file: the whole-file ingest with every class looked up, the line
// geometry built from its tables, and the same bytes as a tessellation
// record payload.
#include "fuzz/FuzzSupport.h"
#include "vector/PolyTessGeo.h"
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

    const PolyTessGeo geo(bytes, 0, 123);
    for (const TrianglePrimitive& p : geo.m_ppg_head->primitives) FUZZ_CHECK(p.vertex_count <= geo.m_nvertex_max);
    return 0;
}
