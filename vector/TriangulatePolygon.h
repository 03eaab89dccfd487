#pragma once
// Triangles of a polygon with holes over its own vertices, by Seidel's
// trapezoids split into monotone pieces.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct TriangleRecord {
    int index = 0;                  // position in the output, from 0
    std::array<int, 3> vertices{};  // numbers of the input points
    std::uint32_t hash = 0;         // of the vertex set, see TriangleHash
};

// FNV-1a over the sorted numbers' low byte and the rest shifted right by 8:
// equal for every order of the same three vertices.
std::uint32_t TriangleHash(std::array<int, 3> vertices);

// `counts` holds each contour's vertex count (each vertex once, no closing
// repeat): the exterior first, counter-clockwise, then the holes, clockwise.
// `xy` holds (x, y) pairs indexed from 1 (pair 0 is not used). Empty on
// failure (a polygon the decomposition cannot handle) or with no triangle.
std::vector<TriangleRecord> TriangulatePolygon(std::span<const int> counts, std::span<const double> xy);

// The same decomposition stopped at its monotone pieces (in y), each as the
// numbers of its vertices in counter-clockwise order. Empty on failure.
std::vector<std::vector<int>> MonotonePieces(std::span<const int> counts, std::span<const double> xy);

// Without the triangles that name a vertex twice, and of triangles with the
// same vertices in the same turn only the last (reversed ones are kept).
std::vector<TriangleRecord> DistinctTriangles(std::vector<TriangleRecord> triangles);
