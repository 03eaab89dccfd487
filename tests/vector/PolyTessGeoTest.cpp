/*
 * Checks that the triangles of a tessellated area survive being written to a record and read back,
 * and that short or damaged payloads yield fewer primitives or contours. A payload is a few text
 * lines, a raw contour block and then binary primitives one after another. For the round trip
 * TwoPrimitives builds the source, MakeRecord writes it, Payload cuts off the header line and the
 * PolyTessGeo constructor reads the rest. The tests for bad input build payloads by hand, and the
 * last one fills the fields itself and calls ContourVertices.
 */
#include "vector/PolyTessGeo.h"
#include "vector/SencTestWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// The primitives point into vertex_block instead of owning their floats, so the block must be full
// before they are made and must not be resized afterwards. Primitive a takes 3 vertices, floats 0
// to 5, and b takes 4 vertices, floats 6 to 13. Each box is given here as min x, min y, max x, max
// y.
std::unique_ptr<PolyTessGeo> TwoPrimitives()
{
    auto geo = std::make_unique<PolyTessGeo>();
    geo->xmin = -4.5;
    geo->ymin = 49.5;
    geo->xmax = -3.25;
    geo->ymax = 50.125;
    geo->m_ncnt = 2;
    geo->m_nwkb = 16;
    geo->m_ppg_head = std::make_unique<TriangleGroup>();
    TriangleGroup& g = *geo->m_ppg_head;
    g.pn_vertex = {12, 4};
    g.pgroup_geom.assign(16, 0);
    g.vertex_block = {0, 0, 10, 0, 0, 10, 1, 1, 2, 2, 3, 1, 4, 4};
    TrianglePrimitive a{4, 3, g.vertex_block.data(), -4.5, 49.5, -4.0, 50.0};
    TrianglePrimitive b{5, 4, g.vertex_block.data() + 6, -4.25, 49.75, -3.25, 50.125};
    g.primitives = {a, b};
    return geo;
}

// The payload of a record: everything after its header line.
std::vector<uint8_t> Payload(const std::string& record)
{
    // A record without a line end would come back whole, since npos + 1 wraps to 0.
    const std::size_t at = record.find('\n') + 1;
    return std::vector<uint8_t>(record.begin() + long(at), record.end());
}

TEST(PolyTessGeo, RecordReadsBackWithItsPrimitives)
{
    const std::string record = TwoPrimitives()->MakeRecord(50.0, -4.0);
    int length = 0;
    ASSERT_EQ(std::sscanf(record.c_str(), "  POLYTESSGEO  %d", &length), 1);
    EXPECT_EQ(record.compare(0, 20, "  POLYTESSGEO  00000"), 0) << record.substr(0, 30);
    const auto payload = Payload(record);
    EXPECT_EQ(std::size_t(length), payload.size());
    EXPECT_EQ(record.substr(record.size() - 8), "POLYEND\n");

    const PolyTessGeo back(payload, 1, 123);
    EXPECT_TRUE(back.m_bOK);
    EXPECT_DOUBLE_EQ(back.xmin, -4.5);
    EXPECT_DOUBLE_EQ(back.ymin, 49.5);
    EXPECT_DOUBLE_EQ(back.xmax, -3.25);
    EXPECT_DOUBLE_EQ(back.ymax, 50.125);
    // The largest vertex count of a primitive, 4 out of 3 and 4; the contour of 12 vertices plays
    // no part.
    EXPECT_EQ(back.m_nvertex_max, 4);
    const TriangleGroup& g = *back.m_ppg_head;
    EXPECT_EQ(g.pn_vertex, (std::vector<int>{12, 4}));
    // The 16 raw bytes and the line feed that follows them.
    EXPECT_EQ(g.pgroup_geom.size(), 17u);
    EXPECT_TRUE(g.single_buffer);
    EXPECT_EQ(g.data_type, 0);
    ASSERT_EQ(g.primitives.size(), 2u);
    const TrianglePrimitive& b = g.primitives[1];
    EXPECT_EQ(b.type, 5);
    EXPECT_EQ(b.vertex_count, 4);
    // The pointer must lead into the group's own block, past the 6 floats of the first triangle.
    EXPECT_EQ(b.vertices, g.vertex_block.data() + 6);
    EXPECT_EQ(std::vector<float>(b.vertices, b.vertices + 8), (std::vector<float>{1, 1, 2, 2, 3, 1, 4, 4}));
    // The primitive's box is min x, max x, min y, max y in the file.
    EXPECT_DOUBLE_EQ(b.minx, -4.25);
    EXPECT_DOUBLE_EQ(b.maxx, -3.25);
    EXPECT_DOUBLE_EQ(b.miny, 49.75);
    EXPECT_DOUBLE_EQ(b.maxy, 50.125);
}

TEST(PolyTessGeo, EmptyTessellationReadsAsNoPrimitives)
{
    auto geo = TwoPrimitives();
    geo->m_ppg_head->primitives.clear();
    const PolyTessGeo back(Payload(geo->MakeRecord(50, -4)), 1, 123);
    EXPECT_TRUE(back.m_bOK);
    EXPECT_TRUE(back.m_ppg_head->primitives.empty());
    EXPECT_EQ(back.m_nvertex_max, 0);
}

TEST(PolyTessGeo, ReadingStopsAtPolyAtTheEndOrAtAHugePrimitive)
{
    const std::string head = "  POLYTESSGEOPROP 0 0 1 1\nContours/nWKB 1 16\nContour nV 3\n" + std::string(16, '\0') + "\n";
    SencTestWriter triangle;
    // One whole primitive: type, vertex count, 3 vertices of 2 floats and a box of 4 doubles, so 4
    // + 4 + 24 + 32 = 64 bytes.
    triangle.Put<uint32_t>(4).Put<uint32_t>(3);
    for (int i = 0; i < 6; ++i) triangle.Put(float(i));
    for (int i = 0; i < 4; ++i) triangle.Put(double(i));
    SencTestWriter huge;
    huge.Put<uint32_t>(4).Put<uint32_t>(10001);
    SencTestWriter cut = triangle;
    cut.bytes.resize(cut.bytes.size() - 1);
    struct Case {
        std::string tail;
        std::size_t primitives;
    };
    const Case cases[] = {
        {triangle.bytes + "POLYEND\n" + triangle.bytes, 1},  // "POLY" ends the list
        {triangle.bytes, 1},                                 // the payload end
        {triangle.bytes + huge.bytes + triangle.bytes, 1},   // over 10000 vertices
        {triangle.bytes + cut.bytes, 1},                     // box past the end
        {"POLYEND\n", 0},
    };
    for (const auto& c : cases) {
        const std::string payload = head + c.tail;
        const PolyTessGeo geo(std::span(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), 1, 123);
        EXPECT_EQ(geo.m_ppg_head->primitives.size(), c.primitives);
    }
}

TEST(PolyTessGeo, LongContourLineAndCountsPastThePayload)
{
    std::string contours = "Contour nV";
    // Ten counts of five digits, each after a blank, make a line of 10 + 10 * 6 = 70 characters.
    for (int i = 0; i < 10; ++i) contours += " " + std::to_string(10000 + i);
    std::string payload = "  POLYTESSGEOPROP 0 0 1 1\nContours/nWKB 10 16\n" + contours + "\n" + std::string(17, '\0');
    const PolyTessGeo geo(std::span(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), 1, 123);
    ASSERT_EQ(geo.m_ppg_head->pn_vertex.size(), 10u);
    EXPECT_EQ(geo.m_ppg_head->pn_vertex[9], 10009);

    // Huge contour count and raw length: nothing allocated for them.
    payload = "  POLYTESSGEOPROP 0 0 1 1\nContours/nWKB 2000000000 2000000000\nContour nV 1 2\n";
    const PolyTessGeo bad(std::span(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), 1, 123);
    // Only the counts present on the contour line are kept, 2 here, whatever number the line
    // before announces.
    EXPECT_EQ(bad.m_ppg_head->pn_vertex.size(), 2u);
    EXPECT_TRUE(bad.m_ppg_head->primitives.empty());
}

}  // namespace

TEST(PolyTessGeo, ContoursAreReadOnlyWhereTheRawBlockHoldsThemWhole)
{
    // Two contours of 3 and 2 vertices; the block holds 0, 3, 4 or all 5
    // float pairs, and a LF after it as a read record keeps.
    const std::vector<float> xy = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case { int pairs; std::size_t contours; };
    for (const Case& c : {Case{0, 0}, Case{3, 1}, Case{4, 1}, Case{5, 2}}) {
        PolyTessGeo geo;
        // A pair is two 4-byte floats. With 4 pairs the first contour takes 3 and leaves 1 for a
        // contour that needs 2, so the second is dropped whole.
        geo.m_nwkb = c.pairs * 8;
        geo.m_ppg_head = std::make_unique<TriangleGroup>();
        TriangleGroup& g = *geo.m_ppg_head;
        g.nContours = 2;
        g.pn_vertex = {3, 2};
        g.pgroup_geom.assign(reinterpret_cast<const uint8_t*>(xy.data()),
                             reinterpret_cast<const uint8_t*>(xy.data()) + c.pairs * 8);
        g.pgroup_geom.push_back('\n');
        const auto contours = geo.ContourVertices();
        ASSERT_EQ(contours.size(), c.contours) << c.pairs;
        if (c.contours > 0) {
            EXPECT_EQ(contours[0], (std::vector<double>{1, 2, 3, 4, 5, 6}));
        }
        if (c.contours > 1) {
            EXPECT_EQ(contours[1], (std::vector<double>{7, 8, 9, 10}));
        }
    }
    // A count larger than the block's pairs reads nothing past it.
    PolyTessGeo huge;
    // The announced length would fit: 1 << 17 vertices of 8 bytes are exactly 1 << 20 bytes. The
    // block really holds 16 bytes, so the limit has to come from its size and not from m_nwkb.
    huge.m_nwkb = 1 << 20;
    huge.m_ppg_head = std::make_unique<TriangleGroup>();
    huge.m_ppg_head->nContours = 1;
    huge.m_ppg_head->pn_vertex = {1 << 17};
    huge.m_ppg_head->pgroup_geom.assign(16, 0);
    EXPECT_TRUE(huge.ContourVertices().empty());
}
