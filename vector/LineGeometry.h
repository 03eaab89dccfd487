#pragma once
// The edges and connected nodes of an S-57 chart and the pieces that an
// object's line geometry is made of.
#include "charts/LatLonBox.h"

#include <cstdint>
#include <vector>

struct VE_Element {
    uint32_t index = 0;       // edge id
    uint32_t nCount = 0;      // vertices
    std::vector<double> pPoints;  // (easting, northing) pairs, chart metres
    int32_t topPriority = 0;
    uint64_t vbo_offset = 0;  // bytes into the chart's line_vertices
    LatLonBox edgeBBox;       // invalid without vertices
};

struct VC_Element {
    uint32_t index = 0;
    double pPoint[2] = {};  // easting, northing
};

enum NodeLinkKind : int32_t { NodeToEdge = 0, NodeToNode = 1, EdgeToNode = 2 };

// A two-point connector of `line_vertices`.
struct NodeLink {
    const void* from = nullptr;  // VC_Element (kinds 0, 1) or VE_Element (kind 2)
    const void* to = nullptr;    // VE_Element (kind 0) or VC_Element (kinds 1, 2)
    int32_t kind = 0;
    int32_t vbo_offset = 0;
    int32_t topPriority = 0;
};

enum LineSegKind : int32_t { SegCE = 0, SegCC = 1, SegEC = 2, SegEdge = 3 };

struct LineSegItem {
    uint64_t vbo_offset = 0;
    uint64_t point_count = 0;
    int32_t priority = 0;
    float latMax = 0, latMin = 0, lonMax = 0, lonMin = 0;  // north, south, east, west
    void* private0 = nullptr;  // VE_Element (kind 3) or NodeLink
    int32_t ls_type = 0;       // LineSegKind
};
