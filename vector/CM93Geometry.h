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

// Building the record of one object from its cell, and copying the cell's
// vector records into a chart's edge table.
#include "vector/LineGeometry.h"

#include <cstdint>
#include <unordered_map>

struct CM93CellBlock;
struct CM93ObjectRecord;

// Never null; an unexpected geometry type gives an empty record.
// `contourScratch` is reused between calls and only grows.
std::unique_ptr<CM93_Geometry> BuildCM93Geometry(const CM93CellBlock& block, const CM93ObjectRecord& record,
                                                 int objectNumber, int edgeKeyOffset,
                                                 std::vector<int>& contourScratch);
// Adds the cell's vector records under ids from the table's size on (an
// equal id is replaced); returns that first id, the cell's edge key offset.
int AddCM93Edges(const CM93CellBlock& block, std::unordered_map<int32_t, std::unique_ptr<VE_Element>>& edgeTable);
