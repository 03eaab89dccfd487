// Polygon seeds for the tessellation target: contour count byte, vertex
// count bytes, then signed byte (x, y) pairs.
#include "fuzz/seeds/Seeds.h"

#include <cstdint>
#include <vector>

namespace seeds {

namespace {

// The first byte is the ring count less one, so there must be at least one ring. Counts must fit a
// byte and coordinates must lie in -128 to 127. The triangle below becomes 0, 3, then 0 0 10 0 0
// 10.
std::vector<std::uint8_t> PolygonBytes(const std::vector<std::vector<std::pair<int, int>>>& rings)
{
    std::vector<std::uint8_t> out{std::uint8_t(rings.size() - 1)};
    // All the counts precede the first coordinate, hence two passes over the rings.
    for (const auto& r : rings) out.push_back(std::uint8_t(r.size()));
    for (const auto& r : rings)
        for (const auto& [x, y] : r) {
            out.push_back(std::uint8_t(std::int8_t(x)));
            out.push_back(std::uint8_t(std::int8_t(y)));
        }
    return out;
}

}  // namespace

void AddTessellationSeeds(Corpus& corpus)
{
    corpus.Add("polygon_tessellation", "triangle", PolygonBytes({{{0, 0}, {10, 0}, {0, 10}}}));
    // The hole runs in the opposite direction to the outer ring.
    corpus.Add("polygon_tessellation", "square_with_hole",
               PolygonBytes({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{3, 3}, {3, 7}, {7, 7}, {7, 3}}}));
    // Two of the edges cross at (5, 5), where there is no vertex.
    corpus.Add("polygon_tessellation", "bow_tie", PolygonBytes({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}));
    // The hole's vertex (0, 5) lies on the outer ring's left edge.
    corpus.Add("polygon_tessellation", "hole_touching_exterior",
               PolygonBytes({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 5}, {5, 8}, {5, 2}}}));
    corpus.Add("polygon_tessellation", "comb",
               PolygonBytes({{{0, 0}, {7, 0}, {7, 5}, {6, 5}, {6, 1}, {5, 1}, {5, 5}, {4, 5}, {4, 1}, {3, 1},
                              {3, 5}, {2, 5}, {2, 1}, {1, 1}, {1, 5}, {0, 5}}}));
}

}  // namespace seeds
