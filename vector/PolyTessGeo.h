#pragma once
// The drawable form of one S-57 area: triangle primitives with their boxes,
// and the block a SENC feature record stores it in.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class OGRPolygon;

struct TrianglePrimitive {
    int type = 0;         // 4 triangles, 5 strip, 6 fan
    int vertex_count = 0;
    const float* vertices = nullptr;  // (x, y) pairs in the group's shared block
    // Longitude and latitude degrees, whatever form the vertices have.
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
};

struct TriangleGroup {
    int nContours = 0;
    std::vector<int> pn_vertex;        // vertex count of each contour
    std::vector<std::uint8_t> pgroup_geom;  // raw-geometry block (and its LF when read)
    std::vector<TrianglePrimitive> primitives;  // in tessellator order
    bool projected = false;   // simple-Mercator metres about the reference
    bool single_buffer = false;
    std::vector<float> vertex_block;  // every primitive's vertices, list order
    int single_buffer_size = 0;       // bytes
    int data_type = 0;                // 1 double pairs, 0 float pairs
};

// Results of tessellating a polygon.
enum PolyTessResult : int {
    PolyTessOk = 0,
    PolyTessLibraryMissing = 1,  // the system tessellator is unavailable
    PolyTessUnusable = 2,        // too few points in a ring
};

// Tests: the system tessellator reports itself missing while set.
void SimulateSystemTessellatorMissing(bool missing);

class PolyTessGeo {
public:
    PolyTessGeo() = default;
    // Tessellates an S-57 area (longitude x, latitude y in degrees): through
    // the system tessellator, whose exterior ring is simplified to
    // `toleranceMeters`, or through our own triangulation when `useInternal`.
    // With `projected` the vertices are simple-Mercator metres about
    // (refLat, refLon). ErrorCode holds the PolyTessResult; the triangle group
    // exists only on success.
    PolyTessGeo(const OGRPolygon* polygon, bool projected, double refLat, double refLon, bool useInternal,
                double toleranceMeters);
    // From the payload of a stored record (the lines and bytes after the
    // "  POLYTESSGEO" header line); the feature number is not used.
    PolyTessGeo(std::span<const std::uint8_t> payload, int featureIndex, int sencVersion);

    // The record: header line, then the payload.
    std::string MakeRecord(double refLat, double refLon) const;
    // The contours the raw-geometry block carries as float (x, y) pairs in
    // the group's coordinate form, contour after contour, as double pairs.
    // Only contours lying whole within the block count: a block made by
    // tessellation holds the first exterior vertex alone, so none.
    std::vector<std::vector<double>> ContourVertices() const;

    int ErrorCode = 0;
    bool m_bOK = false;  // tessellated
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    std::unique_ptr<TriangleGroup> m_ppg_head;
    int m_nvertex_max = 0;  // largest primitive
    int m_ncnt = 0;         // contour count
    int m_nwkb = 0;         // raw-geometry length
    double m_ref_lat = 0.0, m_ref_lon = 0.0;
    double m_LOD_meters = 0.0;
};
