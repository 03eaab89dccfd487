/*
 * Turns the objects of a CM93 cell into geometry records and copies the cell's vector records into
 * a chart's edge table. Both sides number an edge as offset plus the vector's own index.
 * AddCM93Edges returns that offset, and BuildCM93Geometry must be given the same value for the
 * same cell, or the keys in edge_index point at other edges. Lines and areas are stitched together
 * from edge references that may run backwards, while points and soundings are read directly.
 * Coordinates stay in cell units throughout, except for the bounding boxes of the table's edges.
 */
#include "vector/CM93Geometry.h"

#include "vector/CM93CellFile.h"

#include <algorithm>
#include <cstdio>

namespace {

// Starts inverted so that the first point added sets all four sides. If no point is added, the
// inverted values are what To() writes: minimum 65536, maximum 0.
struct Box {
    int xmin = 65536, xmax = 0, ymin = 65536, ymax = 0;
    void Add(int x, int y)
    {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    void To(CM93_Geometry& g) const
    {
        g.xmin = xmin;
        g.xmax = xmax;
        g.ymin = ymin;
        g.ymax = ymax;
    }
};

// Bit value 4 of the flags means the edge is walked from its last point to its first.
bool Reversed(const CM93EdgeRef& ref) { return (ref.flags & 4) != 0; }

// The edge's points in traversal direction from vertex pair `at` on.
void CopyEdge(const CM93CellBlock& block, const CM93EdgeRef& ref, std::vector<double>& vertices, std::size_t at,
              Box& box)
{
    const CM93GeomDescriptor& d = block.vectors[ref.vector];
    for (int k = 0; k < d.n_points; ++k) {
        // With first = 10 and 4 points, a reversed edge reads 13, 12, 11, 10 and a forward one 10
        // to 13. The caller must have sized `vertices` to hold pairs `at` to `at` + n_points - 1.
        const CM93Point2& p = block.vector_points[d.first + (Reversed(ref) ? d.n_points - 1 - k : k)];
        vertices[2 * (at + k)] = p.x;
        vertices[2 * (at + k) + 1] = p.y;
        box.Add(p.x, p.y);
    }
}

void FillEdgeIndex(const CM93CellBlock& block, const CM93ObjectRecord& record, int edgeKeyOffset,
                   CM93_Geometry& g, int& totalPoints)
{
    g.edge_count = record.n_elements;
    // Three slots per edge; only the middle one is filled below, so slots 0 and 2 stay zero.
    g.edge_index.assign(3 * record.n_elements, 0);
    totalPoints = 0;
    for (int i = 0; i < record.n_elements; ++i) {
        const CM93EdgeRef& ref = block.edge_refs[record.geometry + i];
        g.edge_index[3 * i + 1] = block.vectors[ref.vector].index + edgeKeyOffset;
        // Counts each edge in full, so a point shared by two neighbouring edges counts twice.
        totalPoints += block.vectors[ref.vector].n_points;
    }
}

void BuildLine(const CM93CellBlock& block, const CM93ObjectRecord& record, int edgeKeyOffset, CM93_Geometry& g)
{
    int total = 0;
    FillEdgeIndex(block, record, edgeKeyOffset, g, total);
    g.vertex_count = total;
    g.vertices.assign(2 * static_cast<std::size_t>(total), 0.0);
    Box box;
    std::size_t at = 0;
    for (int i = 0; i < record.n_elements; ++i) {
        const CM93EdgeRef& ref = block.edge_refs[record.geometry + i];
        // Lines keep both copies of a joint: edges of 3 and 4 points give 7 vertices, which
        // matches the total exactly.
        CopyEdge(block, ref, g.vertices, at, box);
        at += block.vectors[ref.vector].n_points;
    }
    box.To(g);
}

// Joins the edges, in reference order, into closed rings. A ring ends when an edge's last point
// equals the ring's first point. Edges of 3, 4 and 2 points total 9, so 10 pairs are allocated:
// the edges go to pairs 1-3, 3-6 and 6-7, and the ring counts 7 points. vertex_count stays 10, and
// the pairs that merged joints leave unused at the end remain zero.
void BuildArea(const CM93CellBlock& block, const CM93ObjectRecord& record, int edgeKeyOffset, CM93_Geometry& g,
               std::vector<int>& scratch)
{
    int total = 0;
    FillEdgeIndex(block, record, edgeKeyOffset, g, total);
    g.vertex_count = total + 1;
    g.vertices.assign(2 * static_cast<std::size_t>(total + 1), 0.0);
    Box box;
    // Pair 0 is left at zero; ring points begin at pair 1.
    std::size_t write = 1, ringStart = 1;
    bool newRing = true;
    double firstX = 0, firstY = 0;
    int contours = 0;
    for (int i = 0; i < record.n_elements; ++i) {
        const CM93EdgeRef& ref = block.edge_refs[record.geometry + i];
        const CM93GeomDescriptor& d = block.vectors[ref.vector];
        // An edge without points adds nothing to the ring.
        if (d.n_points == 0) continue;
        if (newRing) {
            // The ring's first point in walking direction, which for a reversed edge is its last
            // stored point.
            const CM93Point2& p = block.vector_points[d.first + (Reversed(ref) ? d.n_points - 1 : 0)];
            firstX = p.x;
            firstY = p.y;
            newRing = false;
        }
        CopyEdge(block, ref, g.vertices, write, box);
        write += d.n_points;
        // Both sides are unmodified copies of cell coordinates, so an exact comparison is enough.
        // An edge that closes on itself forms a ring alone.
        if (g.vertices[2 * (write - 1)] == firstX && g.vertices[2 * (write - 1) + 1] == firstY) {
            // Grows from empty to 100 entries and then doubles; the caller keeps the larger buffer
            // for the next object.
            if (contours == static_cast<int>(scratch.size())) scratch.resize(std::max<std::size_t>(100, 2 * scratch.size()));
            scratch[contours++] = static_cast<int>(write - ringStart);
            ringStart = write;
            newRing = true;
        } else {
            --write;  // the next edge's first point overwrites this joint
        }
    }
    g.contour_count = contours;
    // Holds at least one entry, a zero, even when no ring closed and contour_count is 0.
    g.contour_point_counts.assign(std::max(contours, 1), 0);
    std::copy(scratch.begin(), scratch.begin() + contours, g.contour_point_counts.begin());
    box.To(g);
}

void BuildSoundings(const CM93CellBlock& block, const CM93ObjectRecord& record, CM93_Geometry& g)
{
    const CM93GeomDescriptor& d = block.records3d[record.geometry];
    g.multipoint = std::make_unique<OGRMultiPoint>();
    Box box;
    for (int k = 0; k < d.n_points; ++k) {
        const CM93Point3& p = block.points3d[d.first + k];
        // Two depth encodings share one number: below 12000 it counts tenths, from 12000 on whole
        // units above 12000. So 125 gives 12.5 and 12050 gives 50.
        const double depth = p.z < 12000 ? p.z / 10.0 : p.z - 12000.0;
        OGRPoint point(p.x, p.y, depth);
        // OGR's addGeometry stores a copy, so the local point may go out of scope.
        g.multipoint->addGeometry(&point);
        box.Add(p.x, p.y);
    }
    box.To(g);
}

}  // namespace

// The geotype decides which array record.geometry indexes: points2d for points, edge_refs for
// lines and areas, records3d for soundings. A point fills only point_x and point_y and leaves the
// box at zero.
std::unique_ptr<CM93_Geometry> BuildCM93Geometry(const CM93CellBlock& block, const CM93ObjectRecord& record,
                                                 int objectNumber, int edgeKeyOffset, std::vector<int>& contourScratch)
{
    auto g = std::make_unique<CM93_Geometry>();
    switch (record.geotype) {
    case 1:
    case 33:
    case 129:
    case 161: {
        const CM93Point2& p = block.points2d[record.geometry];
        g->point_x = p.x;
        g->point_y = p.y;
        break;
    }
    case 2:
    case 130: BuildLine(block, record, edgeKeyOffset, *g); break;
    case 4:
    case 132: BuildArea(block, record, edgeKeyOffset, *g, contourScratch); break;
    case 8: BuildSoundings(block, record, *g); break;
    // A known type without geometry: the record stays empty and no message is printed.
    case 16: break;
    default: std::printf("Unexpected geomtype %d for Feature %d\n", record.geotype, objectNumber); break;
    }
    return g;
}

int AddCM93Edges(const CM93CellBlock& block, std::unordered_map<int32_t, std::unique_ptr<VE_Element>>& edgeTable)
{
    // Must be read before the loop, because each insertion changes the size. With 500 edges in the
    // table, a vector with index 3 becomes id 503, the key FillEdgeIndex computes for it.
    const int offset = static_cast<int>(edgeTable.size());
    for (const CM93GeomDescriptor& d : block.vectors) {
        auto e = std::make_unique<VE_Element>();
        e->index = static_cast<uint32_t>(offset + d.index);
        e->nCount = d.n_points;
        e->topPriority = -99;
        e->pPoints.reserve(2 * d.n_points);
        double xmin = 10000000, xmax = -10000000, ymin = 10000000, ymax = -10000000;
        for (int k = 0; k < d.n_points; ++k) {
            const CM93Point2& p = block.vector_points[d.first + k];
            e->pPoints.push_back(p.x);
            e->pPoints.push_back(p.y);
            xmin = std::min<double>(xmin, p.x);
            xmax = std::max<double>(xmax, p.x);
            ymin = std::min<double>(ymin, p.y);
            ymax = std::max<double>(ymax, p.y);
        }
        // An edge without points would turn the inverted start values into a box, so its box is
        // left unset.
        if (d.n_points > 0) {
            double latMin, lonMin, latMax, lonMax;
            // Only the two corners of the cell-unit box are converted to degrees; the points
            // themselves stay in cell units.
            block.ToLatLon(xmin, ymin, 0, 0, latMin, lonMin);
            block.ToLatLon(xmax, ymax, 0, 0, latMax, lonMax);
            e->edgeBBox.Set(latMin, lonMin, latMax, lonMax);
        }
        edgeTable[static_cast<int32_t>(e->index)] = std::move(e);
    }
    return offset;
}
