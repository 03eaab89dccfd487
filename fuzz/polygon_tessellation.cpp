// A polygon from bytes through our own decompositions: the triangulation
// of S-57 areas and the trapezoid spans of CM93 areas. Byte 0 picks 1 to 4
// contours, one byte each gives its vertex count (up to 63), then signed
// byte pairs are the vertices: a small grid, so rings touch, cross and
// repeat points often.
#include "fuzz/FuzzSupport.h"
#include "vector/CM93Geometry.h"
#include "vector/TrapezoidGeo.h"
#include "vector/TriangulatePolygon.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::size_t contours = 1 + data[0] % 4;
    if (size < 1 + contours) return 0;
    std::size_t at = 1 + contours;
    std::vector<int> counts;
    std::vector<double> open{0, 0};    // each vertex once
    std::vector<double> closed{0, 0};  // each ring ending on its first point
    std::vector<int> closedCounts;
    for (std::size_t c = 0; c < contours; ++c) {
        const int n = data[1 + c] % 64;
        if (at + 2 * std::size_t(n) > size) break;
        counts.push_back(n);
        for (int i = 0; i < n; ++i, at += 2) {
            for (auto* xy : {&open, &closed}) {
                xy->push_back(double(std::int8_t(data[at])));
                xy->push_back(double(std::int8_t(data[at + 1])));
            }
        }
        if (n > 0) {
            const std::size_t first = closed.size() - 2 * std::size_t(n);
            closed.push_back(closed[first]);
            closed.push_back(closed[first + 1]);
        }
        closedCounts.push_back(n > 0 ? n + 1 : 0);
    }
    if (counts.empty()) return 0;

    const std::size_t points = open.size() / 2;
    for (const TriangleRecord& t : TriangulatePolygon(counts, open))
        for (int v : t.vertices) FUZZ_CHECK(v >= 1 && std::size_t(v) < points);

    auto geometry = std::make_unique<CM93_Geometry>();
    geometry->contour_count = int(closedCounts.size());
    geometry->contour_point_counts = closedCounts;
    geometry->vertex_count = int(closed.size() / 2);
    geometry->vertices = closed;
    TrapezoidGeo area(std::move(geometry));
    area.Tessellate();
    const TrapezoidGroup& g = *area.m_trapgroup;
    const std::size_t pairs = g.ptrapgroup_geom.size() / 2;
    FUZZ_CHECK(g.ntrap_count == int(g.trap_array.size()));
    for (const TrapezoidSpan& s : g.trap_array) {
        FUZZ_CHECK(s.loy < s.hiy);
        FUZZ_CHECK(s.ileft >= 0 && std::size_t(s.ileft) + 1 < pairs);
        FUZZ_CHECK(s.iright >= 0 && std::size_t(s.iright) + 1 < pairs);
    }
    return 0;
}
