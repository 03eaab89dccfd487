/*
 * Checks how BuildLineSegments turns the references of line objects into drawable pieces and one
 * shared vertex array. LineChart fills the edge and node tables and registers the objects;
 * BuildLineSegments runs after that, and the tests read the pieces, the connectors and the
 * vertices. Pieces refer to the shared array by byte offset, so geometry used by several objects
 * is stored once.
 */
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

namespace {

// A chart with the given edges and nodes and one listed line object per
// reference list.
struct LineChart {
    // lookups is declared before chart, so it is built earlier and destroyed later than the chart
    // that keeps its address.
    LineChart() { chart.lookups = &lookups; }
    TestLookups lookups;
    s57chart chart;
    std::vector<S57Obj*> objects;

    void Edge(int32_t id, std::vector<double> points)
    {
        auto e = std::make_unique<VE_Element>();
        e->index = uint32_t(id);
        e->nCount = uint32_t(points.size() / 2);
        e->pPoints = std::move(points);
        // These numbers are unrelated to the points, so a box copied from the edge can be told
        // from one computed anew; the 3 returns as latMax below.
        if (e->nCount) e->edgeBBox.Set(1, 2, 3, 4);
        chart.edge_table[id] = std::move(e);
    }
    void Node(int32_t id, double e, double n)
    {
        auto c = std::make_unique<VC_Element>();
        c->index = uint32_t(id);
        c->pPoint[0] = e;
        c->pPoint[1] = n;
        chart.node_table[id] = std::move(c);
    }
    // References come in threes: start node, edge id, end node. lsindex_count counts the triples,
    // not the numbers.
    S57Obj& Object(std::vector<int32_t> refs)
    {
        // Static, so the address handed to _insertRules stays valid after this function returns.
        static LUPrec lup = [] {
            LUPrec l;
            l.displayPriority = '4';
            l.tableKind = 'S';
            return l;
        }();
        auto* obj = new S57Obj;
        obj->geom_kind = 1;
        obj->lsindex = std::move(refs);
        obj->lsindex_count = int32_t(obj->lsindex.size() / 3);
        _insertRules(&chart, obj, &lup);
        objects.push_back(obj);
        return *obj;
    }
};

std::vector<int32_t> Kinds(const S57Obj& obj)
{
    std::vector<int32_t> kinds;
    for (const auto& piece : obj.segments) kinds.push_back(piece.ls_type);
    return kinds;
}

TEST(LineSegments, PiecesPerReference)
{
    LineChart c;
    c.Edge(10, {0, 0, 50, 50, 100, 0});
    c.Edge(11, {});
    c.Node(1, -10, 0);
    c.Node(2, 110, 0);
    struct Case {
        std::vector<int32_t> refs;
        std::vector<int32_t> kinds;
    };
    const Case cases[] = {
        {{1, 10, 2}, {SegCE, SegEdge, SegEC}},
        {{1, 11, 2}, {SegCC}},         // an edge without vertices: nodes joined
        {{1, 0, 2}, {SegCC}},          // edge id turned into 0 by the ingest
        {{0, 10, 2}, {SegEdge}},       // start node missing
        {{1, 10, 0}, {SegCE, SegEdge}},
        {{}, {}},
    };
    for (const auto& k : cases) c.Object(k.refs);
    c.chart.BuildLineSegments();
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Kinds(*c.objects[i]), cases[i].kinds) << i;

    // Edge vertices once, then two points per connector: CE(1,10), EC(10,2), CC(1,11->2), CC(1,0->2) share the key (1,2).
    EXPECT_EQ(c.chart.connector_table.size(), 3u);
    // 3 edge points plus 3 connectors of 2 points are 9 points, or 18 floats; the edge without
    // vertices adds none.
    EXPECT_EQ(c.chart.line_vertices.size(), 2u * (3 + 2 * 3));
    const S57Obj& first = *c.objects[0];
    const LineSegItem& edge = first.segments[1];
    EXPECT_EQ(edge.point_count, 3u);
    EXPECT_EQ(edge.vbo_offset, c.chart.edge_table.at(10)->vbo_offset);
    EXPECT_FLOAT_EQ(edge.latMax, 3);
    const LineSegItem& ec = first.segments[2];
    EXPECT_EQ(ec.point_count, 2u);
    // The offset counts bytes, so it is divided by the float size to index the array.
    const float* p = c.chart.line_vertices.data() + ec.vbo_offset / sizeof(float);
    EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{100, 0, 110, 0}));  // edge end, then node
    const LineSegItem& ce = first.segments[0];
    p = c.chart.line_vertices.data() + ce.vbo_offset / sizeof(float);
    EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{-10, 0, 0, 0}));
    EXPECT_LT(ce.lonMin, ce.lonMax);
}

TEST(LineSegments, SharedEdgesShareLinksAndCollidingIdsDoNot)
{
    LineChart c;
    c.Edge(23, {0, 0, 10, 0});
    c.Edge(3, {0, 100, 10, 100});
    c.Node(1, -5, 0);
    c.Node(12, -5, 100);
    S57Obj& a = c.Object({1, 23, 0});
    S57Obj& b = c.Object({1, 23, 0});
    S57Obj& d = c.Object({12, 3, 0});  // "CE" with 1 and 23, or 12 and 3: one text
    c.chart.BuildLineSegments();
    EXPECT_EQ(a.segments[0].private0, b.segments[0].private0);
    ASSERT_EQ(Kinds(d), (std::vector<int32_t>{SegCE, SegEdge}));
    // Joined without a separator, 1 with 23 and 12 with 3 both read 123, so a key made from that
    // text alone would give this object the wrong connector.
    EXPECT_NE(d.segments[0].private0, a.segments[0].private0);
    const auto* link = static_cast<const NodeLink*>(d.segments[0].private0);
    EXPECT_EQ(link->from, c.chart.node_table.at(12).get());
    EXPECT_EQ(link->to, c.chart.edge_table.at(3).get());
    // Two edges and two connectors of 2 points each make 8 points, 16 floats, although three
    // objects refer to them.
    EXPECT_EQ(c.chart.line_vertices.size(), 2u * (4 + 2 * 2));  // each edge once
}

}  // namespace
