#pragma once
#include <cstddef>
#include <limits>
#include <vector>

// Sweep-hull Delaunay triangulation of points given as x0, y0, x1, y1, ...:
// points are inserted by distance from the seed triangle's circumcentre,
// joined to the visible part of the advancing hull, and each new triangle
// is made Delaunay by edge flips. One object may triangulate many sets; its
// vectors keep their capacity between calls.
class DelaunayTriangulation {
public:
    static constexpr std::size_t Invalid = std::numeric_limits<std::size_t>::max();

    // Throws std::runtime_error "not triangulation" when every point is
    // coincident or collinear, "Cannot link edge" on a broken mesh.
    void Triangulate(const std::vector<double>& coordinates);

    std::vector<double> coords;
    std::vector<std::size_t> triangles; // three point indices per triangle, counter-clockwise
    std::vector<std::size_t> halfedges; // opposite half-edge, Invalid on the hull
    std::vector<std::size_t> hullPrev, hullNext, hullTri;
    std::size_t hullStart = 0;

private:
    std::size_t HashKey(double x, double y) const;
    std::size_t AddTriangle(std::size_t i0, std::size_t i1, std::size_t i2, std::size_t a, std::size_t b,
                            std::size_t c);
    void Link(std::size_t a, std::size_t b);
    std::size_t Legalize(std::size_t a);

    std::vector<std::size_t> hash_;
    std::vector<std::size_t> ids_;
    std::vector<double> distances_;
    std::vector<std::size_t> edgeStack_;
    std::size_t hashSize_ = 0;
    double centreX_ = 0, centreY_ = 0;
};
