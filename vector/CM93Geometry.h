#pragma once
// The geometry of one CM93 object while its cell is converted, in cell units.
#include <ogr_geometry.h>

#include <memory>
#include <vector>

struct CM93_Geometry {
    std::unique_ptr<OGRMultiPoint> multipoint;  // soundings: one 3-D point each
    int edge_count = 0;                          // lines and areas
    std::vector<int> edge_index;                 // per edge: 0, edge key, 0
    int contour_count = 0;                       // areas: closed rings
    std::vector<int> contour_point_counts;       // each ring's closing point included
    int vertex_count = 0;                        // lines: points; areas: points + 1
    int point_x = 0, point_y = 0;                // points only
    std::vector<double> vertices;                // (x, y) pairs; areas from pair 1
    int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
