/*
 * Feeds small hand-made cells through the cell reader and checks what is built from them: the
 * geometry of single objects and the table of edges. Read produces the tables that
 * BuildCM93Geometry and AddCM93Edges take as input. The last test adds two cells to one table to
 * check how their edge ids follow on.
 */
#include "fixtures/CM93TreeWriter.h"
#include "vector/CM93CellFile.h"
#include "vector/CM93Geometry.h"

#include <gtest/gtest.h>

namespace {

using cm93test::Cell;
using cm93test::Object;

// The cell's tables as the reader would leave them (identity byte table).
CM93CellBlock Read(const Cell& cell)
{
    CM93CellBlock b;
    EXPECT_EQ(ReadCM93CellBytes(cell.Plain(), b), nullptr);
    return b;
}

// A reference keeps the edge index in its low 13 bits, and 0x8000 runs the edge backwards: 0x8001
// is edge 1 from its last point to its first.
Object EdgeObject(std::uint8_t geotype, std::vector<std::uint16_t> edges)
{
    Object o;
    o.geotype = geotype;
    o.edges = std::move(edges);
    return o;
}

std::vector<std::pair<double, double>> Pairs(const CM93_Geometry& g, std::size_t from, std::size_t to)
{
    std::vector<std::pair<double, double>> p;
    for (std::size_t i = from; i < to; ++i) p.emplace_back(g.vertices[2 * i], g.vertices[2 * i + 1]);
    return p;
}

using P = std::vector<std::pair<double, double>>;

}  // namespace

TEST(CM93Geometry, LinesConcatenateEdgesInTraversalOrder)
{
    Cell c;
    c.vectors = {{{1, 1}, {2, 2}, {3, 3}}, {{10, 1}, {20, 2}, {30, 3}, {40, 4}}};
    c.objects = {EdgeObject(2, {0, 0x8001})};
    const CM93CellBlock b = Read(c);
    std::vector<int> scratch;
    const auto g = BuildCM93Geometry(b, b.objects[0], 0, 5, scratch);
    EXPECT_EQ(g->vertex_count, 7);
    EXPECT_EQ(Pairs(*g, 0, 7), (P{{1, 1}, {2, 2}, {3, 3}, {40, 4}, {30, 3}, {20, 2}, {10, 1}}));
    // Three numbers per edge with the edge id in the middle: indexes 0 and 1 plus the offset 5
    // passed in give 5 and 6. The backward edge's id carries no mark of its direction.
    EXPECT_EQ(g->edge_index, (std::vector<int>{0, 5, 0, 0, 6, 0}));
    EXPECT_EQ(std::vector<int>({g->xmin, g->xmax, g->ymin, g->ymax}), (std::vector<int>{1, 40, 1, 4}));
}

TEST(CM93Geometry, AreaRingsStoreEachJointOnce)
{
    struct Case {
        const char* what;
        std::vector<std::vector<cm93test::Pt>> edges;
        std::vector<std::uint16_t> refs;
        int contours;
        std::vector<int> counts;
        P ring;  // entries 1 onward
    };
    // The expected rings drop the repeated point where one edge continues the last. With the empty
    // edge 1, edges 0 and 2 bring 3 + 2 points, (5, 5) is shared and 4 remain. In the case of two
    // rings each closes within its own edge, so nothing is dropped and both count 3.
    const Case cases[] = {
        {"two edges", {{{0, 0}, {5, 0}, {5, 5}}, {{5, 5}, {0, 5}, {0, 0}}}, {0, 1}, 1, {5},
         {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}}},
        {"second reversed", {{{0, 0}, {5, 0}, {5, 5}}, {{0, 0}, {0, 5}, {5, 5}}}, {0, 0x8001}, 1, {5},
         {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}}},
        {"never closes", {{{0, 0}, {5, 0}}, {{5, 0}, {5, 5}}}, {0, 1}, 0, {}, {{0, 0}, {5, 0}, {5, 5}}},
        {"an edge without points", {{{0, 0}, {5, 0}, {5, 5}}, {}, {{5, 5}, {0, 0}}}, {1, 0, 1, 2, 1}, 1, {4},
         {{0, 0}, {5, 0}, {5, 5}, {0, 0}}},
        {"two rings", {{{0, 0}, {1, 0}, {0, 0}}, {{7, 7}, {8, 7}, {7, 7}}}, {0, 1}, 2, {3, 3},
         {{0, 0}, {1, 0}, {0, 0}, {7, 7}, {8, 7}, {7, 7}}},
    };
    std::vector<int> scratch;
    for (const Case& k : cases) {
        Cell c;
        for (const auto& e : k.edges) c.vectors.push_back(e);
        c.objects = {EdgeObject(4, k.refs)};
        const CM93CellBlock b = Read(c);
        const auto g = BuildCM93Geometry(b, b.objects[0], 0, 0, scratch);
        int total = 0;
        for (auto r : k.refs) total += int(k.edges[r & 0x1fff].size());
        // Sized before joints are merged, plus entry 0 ahead of the ring: two edges of 3 points
        // give 7 entries, of which 1 to 5 hold the ring and 6 stays zero.
        EXPECT_EQ(g->vertex_count, total + 1) << k.what;
        EXPECT_EQ(g->contour_count, k.contours) << k.what;
        EXPECT_GE(g->contour_point_counts.size(), 1u) << k.what;
        // The list has at least one entry even without a closed ring, so the comparison stops at
        // the expected number of contours.
        EXPECT_EQ(std::vector<int>(g->contour_point_counts.begin(), g->contour_point_counts.begin() + k.contours),
                  k.counts)
            << k.what;
        EXPECT_EQ(Pairs(*g, 0, 1), (P{{0, 0}})) << k.what;
        EXPECT_EQ(Pairs(*g, 1, 1 + k.ring.size()), k.ring) << k.what;
        // Entries behind the last written point stay zero.
        EXPECT_EQ(Pairs(*g, 1 + k.ring.size(), g->vertex_count), P(g->vertex_count - 1 - k.ring.size())) << k.what;
    }
}

TEST(CM93Geometry, SoundingsPointsAndUnexpectedKinds)
{
    Cell c;
    c.records3d = {{{3, 4, 125}, {9, 2, 12035}}};
    c.points2d = {{11, 12}};
    Object sounding, point, odd;
    sounding.geotype = 8;
    point.geotype = 0x21;
    // 0x12 is the 18 in the message below. Its low digit equals the line kind 2, yet it is not
    // built as a line.
    odd.geotype = 0x12;
    odd.edges = {};
    c.objects = {sounding, point, odd};
    const CM93CellBlock b = Read(c);
    std::vector<int> scratch;
    const auto s = BuildCM93Geometry(b, b.objects[0], 0, 0, scratch);
    ASSERT_EQ(s->multipoint->getNumGeometries(), 2);
    // Stored 125 reads as tenths, 12.5, while 12035 reads as 12035 - 12000 = 35 whole units.
    EXPECT_DOUBLE_EQ(s->multipoint->getGeometryRef(0)->getZ(), 12.5);
    EXPECT_DOUBLE_EQ(s->multipoint->getGeometryRef(1)->getZ(), 35.0);
    EXPECT_EQ(std::vector<int>({s->xmin, s->xmax, s->ymin, s->ymax}), (std::vector<int>{3, 9, 2, 4}));

    const auto p = BuildCM93Geometry(b, b.objects[1], 1, 0, scratch);
    EXPECT_EQ(p->point_x, 11);
    EXPECT_EQ(p->point_y, 12);

    testing::internal::CaptureStdout();
    const auto e = BuildCM93Geometry(b, b.objects[2], 2, 0, scratch);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unexpected geomtype 18 for Feature 2\n");
    EXPECT_EQ(e->vertex_count, 0);
    EXPECT_EQ(e->edge_count, 0);
}

TEST(CM93Geometry, EdgesOfASecondCellFollowTheFirst)
{
    Cell first;
    for (int i = 0; i < 10; ++i) first.vectors.push_back({{std::uint16_t(i), 0}, {std::uint16_t(i), 65535}});
    Cell second;
    second.vectors = {{}, {{0, 0}}};
    std::unordered_map<int32_t, std::unique_ptr<VE_Element>> table;
    EXPECT_EQ(AddCM93Edges(Read(first), table), 0);
    const CM93CellBlock b = Read(second);
    // The result is the id given to the cell's first edge: the first cell took 0 to 9, so the
    // second begins at 10.
    EXPECT_EQ(AddCM93Edges(b, table), 10);
    ASSERT_EQ(table.size(), 12u);
    // Checked before the indexing below, because operator[] would insert a null element for a
    // missing id and the test would then dereference it.
    for (int id = 0; id < 12; ++id) ASSERT_TRUE(table.count(id)) << id;
    EXPECT_EQ(table[3]->pPoints, (std::vector<double>{3, 0, 3, 65535}));
    EXPECT_EQ(table[3]->topPriority, -99);
    EXPECT_TRUE(table[3]->edgeBBox.valid);
    double lat, lon;
    Read(first).ToLatLon(3, 65535, 0, 0, lat, lon);
    EXPECT_DOUBLE_EQ(table[3]->edgeBBox.maxLat, lat);
    EXPECT_DOUBLE_EQ(table[3]->edgeBBox.maxLon, lon);
    // The empty edge still takes id 10, which keeps the ids after it in step with the cell's own
    // indexes.
    EXPECT_EQ(table[10]->nCount, 0u);
    EXPECT_FALSE(table[10]->edgeBBox.valid);
}
