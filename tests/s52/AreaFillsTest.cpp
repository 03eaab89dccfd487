#include "RenderFixture.h"

#include "support/ShellCommand.h"
#include "vector/CM93Geometry.h"
#include "vector/TrapezoidGeo.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

using namespace render_test;

namespace {

using Polygon = std::vector<S52Pixel>;

// Vertices given as buffer pixels: with the view transform at the view
// centre, pixel (X, Y) is the projected point (X, height - Y).
struct PixelFrame {
    int width, height;
    double transform[2];
    ChartViewPort vp;
    ObjRazRules rules;
    PixelFrame(int w, int h) : width(w), height(h), transform{w / 2.0, h / 2.0}, vp(MakeView(w, h, 1.0))
    {
        rules.sm_transform_parms = transform;
    }
    std::vector<float> Fan(const Polygon& p) const
    {
        std::vector<float> v;
        for (const S52Pixel& q : p) {
            v.push_back(float(q.x));
            v.push_back(float(height - q.y));
        }
        return v;
    }
};

double DistanceToSegment(double px, double py, S52Pixel a, S52Pixel b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The W x H pixels GDAL burns of the polygons (pixel coordinates), one
// string of '0' and '1' a row.
std::vector<std::string> GdalBurns(const std::vector<Polygon>& polygons, int W, int H, const char* folder)
{
    TempFolder tmp(folder);
    std::ostringstream script;
    script << "from osgeo import gdal, ogr\ngdal.PushErrorHandler('CPLQuietErrorHandler')\n"
              "ds = gdal.GetDriverByName('MEM').Create('', " << W << ", " << H << ", 1, gdal.GDT_Byte)\n"
              "ds.SetGeoTransform((0, 1, 0, 0, 0, 1))\n"
              "src = ogr.GetDriverByName('Memory').CreateDataSource('m')\n"
              "layer = src.CreateLayer('p')\n";
    for (const Polygon& p : polygons) {
        script << "f = ogr.Feature(layer.GetLayerDefn())\nf.SetGeometry(ogr.CreateGeometryFromWkt('POLYGON((";
        for (std::size_t i = 0; i <= p.size(); ++i)
            script << (i ? "," : "") << p[i % p.size()].x << " " << p[i % p.size()].y;
        script << "))'))\nlayer.CreateFeature(f)\n";
    }
    script << "gdal.RasterizeLayer(ds, [1], layer, burn_values=[1])\n"
              "a = ds.GetRasterBand(1).ReadRaster()\n"
              "print('\\n'.join(''.join('1' if a[y * " << W << " + x] else '0' for x in range(" << W
           << ")) for y in range(" << H << ")))\n";
    tmp.Write("rasterize.py", script.str());
    return SplitLines(CommandOutput("/usr/bin/python3 " + (tmp / "rasterize.py").string()));
}

} // namespace

TEST(S52AreaFills, CoverageMatchesGdalRasterizeAwayFromEdges)
{
    if (!ToolExists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    Library l;
    const int W = 160, H = 120;
    PixelFrame f(W, H);
    const std::vector<Polygon> polygons = {
        {{20, 10}, {70, 14}, {85, 50}, {45, 80}, {12, 45}},  // convex pentagon
        {{100, 5}, {150, 30}, {104, 11}},                   // thin sliver
        {{90, 70}, {200, 60}, {210, 200}, {95, 150}},       // reaches past the buffer
    };
    std::vector<std::vector<float>> fans;
    for (const Polygon& p : polygons) fans.push_back(f.Fan(p));
    auto obj = MakeArea(fans);
    f.rules.obj = obj.get();
    Buffer buffer(0, 0, W, H);
    l.lib->FillAreaColour(f.rules, "DEPMS", f.vp, buffer.pb);

    const std::vector<std::string> rows = GdalBurns(polygons, W, H, "s52fill");
    ASSERT_EQ(rows.size(), std::size_t(H));

    int inside = 0, differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool theirs = rows[std::size_t(y)][std::size_t(x)] == '1';
            inside += theirs;
            if (theirs == buffer.Filled(x, y)) continue;
            ++differing;
            double nearest = 1e9;
            for (const Polygon& p : polygons)
                for (std::size_t i = 0; i < p.size(); ++i)
                    nearest = std::fmin(nearest, DistanceToSegment(x + 0.5, y + 0.5, p[i], p[(i + 1) % p.size()]));
            EXPECT_LT(nearest, 1.5) << "pixel " << x << "," << y << " away from every edge";
        }
    EXPECT_GT(inside, 4000);
    EXPECT_LT(differing, inside / 10);
    // The colour word is stored blue, green, red, 255.
    const uint8_t* p = buffer.At(45, 45);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{225, 213, 186, 255}));
}

TEST(S52AreaFills, TrianglesLeaveTheirBottomRowAndCoverTallBuffers)
{
    Library l;
    S52RgbColour red;
    red.r = 255;
    {
        Buffer b(0, 0, 20, 20);
        // Two triangles sharing the row 10 edge: the upper one stops above it.
        l.lib->FillTriangle({0, 0}, {19, 10}, {0, 10}, &red, b.pb, nullptr);
        EXPECT_TRUE(b.Filled(0, 9));
        EXPECT_FALSE(b.Filled(0, 10));
        l.lib->FillTriangle({0, 10}, {19, 10}, {0, 19}, &red, b.pb, nullptr);
        EXPECT_TRUE(b.Filled(0, 10));
    }
    {
        // A buffer taller than 2000 rows is filled to its last row.
        Buffer b(0, 0, 4, 2160);
        EXPECT_EQ(l.lib->FillTriangle({-100, -100}, {5000, -100}, {-100, 5000}, &red, b.pb, nullptr), 1);
        EXPECT_TRUE(b.Filled(3, 2159));
        EXPECT_TRUE(b.Filled(0, 1700));
    }
    {
        // A buffer wholly inside a large triangle, one wholly outside.
        Buffer b(50, 50, 10, 10);
        EXPECT_EQ(l.lib->FillTriangle({0, 0}, {1000, 0}, {0, 1000}, &red, b.pb, nullptr), 1);
        EXPECT_TRUE(b.Filled(59, 59));
        EXPECT_EQ(l.lib->FillTriangle({0, 0}, {10, 0}, {0, 10}, &red, b.pb, nullptr), 0);
    }
}

TEST(S52AreaFills, PatternPixelsAboveHalfAlphaAreScaled)
{
    Library l;
    // A 2 x 2 pattern: alpha 128, 129, 255 and 0.
    PixelBuffer pattern;
    pattern.storage = {200, 100, 50, 128, 200, 100, 50, 129, 200, 100, 50, 255, 9, 9, 9, 0};
    pattern.pixels = pattern.storage.data();
    pattern.width = pattern.height = 2;
    pattern.stride = 8;
    Buffer b(0, 0, 4, 4);
    for (auto& byte : b.bytes) byte = 1;
    l.lib->FillTriangle({0, 0}, {100, 0}, {0, 100}, nullptr, b.pb, &pattern);
    EXPECT_EQ(b.At(0, 0)[2], 1);  // alpha 128: left alone
    const uint8_t* p = b.At(1, 0);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{50 * 129 / 256, 100 * 129 / 256, 200 * 129 / 256, 255}));
    EXPECT_EQ(b.At(0, 1)[2], 199);  // 200 x 255 / 256
    EXPECT_EQ(b.At(1, 1)[0], 1);

    // Staggered rows shift by half the width every other tile row.
    PixelBuffer stripes;
    stripes.storage = {255, 0, 0, 255, 0, 0, 0, 0};  // one opaque column of two
    stripes.pixels = stripes.storage.data();
    stripes.width = 2;
    stripes.height = 1;
    stripes.stride = 8;
    stripes.staggered = 1;
    Buffer s(0, 0, 4, 2);
    l.lib->FillTriangle({0, 0}, {100, 0}, {0, 100}, nullptr, s.pb, &stripes);
    EXPECT_TRUE(s.At(0, 0)[2] == 254 && s.At(1, 0)[2] == 0);
    EXPECT_TRUE(s.At(0, 1)[2] == 0 && s.At(1, 1)[2] == 254);

    // A pattern without width fills nothing.
    stripes.width = 0;
    Buffer z(0, 0, 4, 2);
    EXPECT_EQ(l.lib->FillTriangle({0, 0}, {100, 0}, {0, 100}, nullptr, z.pb, &stripes), 0);
    EXPECT_FALSE(z.Filled(0, 0));
}

TEST(S52AreaFills, PatternFillsTileFromFarAboveTheAnchor)
{
    Library l;
    PixelFrame f(40, 40);
    auto obj = MakeArea({f.Fan({{0, 0}, {39, 0}, {39, 39}, {0, 39}})});
    obj->pos_x = 7;   // anchor pixel x 7
    obj->pos_y = 30;  // anchor pixel y 10
    f.rules.obj = obj.get();
    PixelBuffer pattern;
    pattern.storage.assign(5 * 3 * 4, 0);
    pattern.storage[3] = 255;  // the pattern's first pixel
    pattern.storage[0] = 255;
    pattern.pixels = pattern.storage.data();
    pattern.width = 5;
    pattern.height = 3;
    pattern.stride = 20;
    Buffer b(0, 0, 40, 40);
    ASSERT_TRUE(l.lib->FillAreaPatternRaster(f.rules, pattern, f.vp, b.pb));
    EXPECT_EQ(pattern.originX, 7 - 2000000);
    // Tiles count from (anchor - 2,000,000): the tile's first pixel lies
    // where x - 7 + 2,000,000 and y - 10 + 2,000,000 divide by 5 and 3.
    const int x0 = (7 - 2000000 % 5 + 5) % 5, y0 = (10 - 2000000 % 3 + 3) % 3;
    EXPECT_EQ(b.At(x0, y0)[2], 254);
    EXPECT_EQ(b.At(x0 + 1, y0)[2], 0);
}

TEST(S52AreaFills, SmallScaleViewsAcrossTheAntimeridianFillTwice)
{
    Library l;
    const int W = 500, H = 40;
    double transform[2] = {2.0e7, 0.0};  // half a turn east
    ObjRazRules rules;
    rules.sm_transform_parms = transform;
    LatLonBox box;
    box.Set(-5, 170, 5, 190);
    auto obj = MakeArea({{-1.1e6f, -1e5f, 1.1e6f, -1e5f, 1.1e6f, 1e5f, -1.1e6f, 1e5f}}, box);
    rules.obj = obj.get();
    for (const float scale : {60000000.0f, 40000000.0f}) {
        ChartViewPort vp = MakeView(W, H, 1e-5, 0, 180, scale);
        vp.box.Set(-20, 180, 20, 540);
        Buffer b(0, 0, W, H);
        l.lib->FillAreaColour(rules, "DEPMS", vp, b.pb);
        EXPECT_TRUE(b.Filled(50, 20)) << scale;
        EXPECT_EQ(b.Filled(450, 20), scale > 50000000.0f) << scale;
    }
}

namespace {

// A CM93 chart that records the x origin of the object and the largest
// cell x it is asked to place; pixel (x, 40 - y) for cell units (x, y).
class RecordingChart : public s57chart {
public:
    RecordingChart() { chartType = ChartTypeCm93; }
    void GetPointPix(ObjRazRules* rules, const double* points, ChartPixel* pixels, int count) override
    {
        origins.insert(rules->obj->offset_x);
        for (int i = 0; i < count; ++i) {
            largestX = std::max(largestX, std::fabs(points[2 * i]));
            pixels[i] = {int(points[2 * i]), 40 - int(points[2 * i + 1])};
        }
    }
    std::set<double> origins;
    double largestX = 0;
};

} // namespace

TEST(S52AreaFills, ACm93AreaRepeatedAcrossTheAntimeridianMovesItsOriginNotItsPoints)
{
    Library l;
    RecordingChart chart;
    S57ChartCtx ctx;
    ctx.chart = &chart;
    S57Obj obj;
    obj.chart_ctx = &ctx;
    obj.offset_x = 1234.5;
    obj.bbox.Set(-5, 170, 5, 190);
    auto g = std::make_unique<CM93_Geometry>();
    g->contour_count = 1;
    g->contour_point_counts = {5};
    g->vertices = {0, 0, 10, 10, 10, 30, 40, 30, 40, 10, 10, 10};  // clockwise
    g->vertex_count = 6;
    obj.trap_tess = std::make_unique<TrapezoidGeo>(std::move(g));
    ObjRazRules rules;
    rules.obj = &obj;
    ChartViewPort vp = MakeView(50, 40, 1e-5, 0, 180, 60000000.0f);
    vp.box.Set(-20, 180, 20, 540);
    Buffer b(0, 0, 50, 40);
    l.lib->FillAreaColour(rules, "DEPMS", vp, b.pb);
    EXPECT_TRUE(b.Filled(20, 20));
    EXPECT_EQ(chart.origins, (std::set<double>{1234.5, 1234.5 - 40058986.67890426}));
    EXPECT_EQ(chart.largestX, 40.0);
    EXPECT_EQ(obj.offset_x, 1234.5);  // restored
}

TEST(S52AreaFills, TrapezoidsFillBetweenTheirSegmentsAboveTheirBottomRow)
{
    Library l;
    S52RgbColour red;
    red.r = 255;
    // Left segment 0 from (10, 0) to (0, 20); right segment 2 from (30, 0) to (40, 20).
    const S52Pixel v[] = {{10, 0}, {0, 20}, {30, 0}, {40, 20}};
    Buffer b(0, 0, 50, 30);
    l.lib->FillTrapezoid(v, 4, 0, 2, 0, 20, &red, b.pb, nullptr);
    EXPECT_TRUE(b.Filled(10, 0));
    EXPECT_FALSE(b.Filled(9, 0));
    EXPECT_TRUE(b.Filled(30, 0));
    EXPECT_FALSE(b.Filled(31, 0));
    EXPECT_TRUE(b.Filled(1, 19));
    EXPECT_FALSE(b.Filled(20, 20));  // the bottom row
    // A right segment wholly right of the buffer reaches its last column;
    // a left one wholly left of it leaves no span.
    const S52Pixel w[] = {{20, 0}, {20, 10}, {90, 0}, {95, 10}};
    Buffer c(0, 0, 50, 30);
    l.lib->FillTrapezoid(w, 4, 0, 2, 0, 10, &red, c.pb, nullptr);
    EXPECT_TRUE(c.Filled(49, 5));
    EXPECT_FALSE(c.Filled(19, 5));
    const S52Pixel x[] = {{-30, 0}, {-20, 10}, {-10, 0}, {-5, 10}};
    Buffer d(0, 0, 50, 30);
    l.lib->FillTrapezoid(x, 4, 0, 2, 0, 10, &red, d.pb, nullptr);
    EXPECT_FALSE(d.Filled(0, 5));
    // Segment numbers past the vertices fill nothing.
    l.lib->FillTrapezoid(v, 4, 3, 2, 0, 20, &red, d.pb, nullptr);
    EXPECT_FALSE(d.Filled(20, 5));
}

TEST(S52AreaFills, AnAreaWithoutTrianglesFillsItsTrapezoids)
{
    Library l;
    PixelFrame f(50, 40);
    // A clockwise square from (10, 10) to (30, 30), pixels as projected points.
    auto geometry = std::make_unique<CM93_Geometry>();
    geometry->vertices = {0, 0, 10, 10, 10, 30, 30, 30, 30, 10, 10, 10};
    geometry->contour_point_counts = {5};
    geometry->contour_count = 1;
    geometry->vertex_count = int(geometry->vertices.size() / 2);
    auto obj = std::make_unique<S57Obj>();
    obj->class_acronym = "DEPARE";
    obj->geom_kind = 2;
    obj->bbox.Set(-1, -1, 1, 1);
    obj->trap_tess = std::make_unique<TrapezoidGeo>(std::move(geometry));
    f.rules.obj = obj.get();
    Buffer b(0, 0, 50, 40);
    l.lib->FillAreaColour(f.rules, "DEPMS", f.vp, b.pb);
    EXPECT_TRUE(obj->trap_tess->IsOk());  // made on first use
    EXPECT_TRUE(b.Filled(20, 20));
    EXPECT_TRUE(b.Filled(11, 11));
    EXPECT_FALSE(b.Filled(5, 20));
    EXPECT_FALSE(b.Filled(35, 20));
    EXPECT_FALSE(b.Filled(20, 35));
    EXPECT_FALSE(b.Filled(20, 5));
}

// Narrow triangles (saw teeth, slivers of every slope) fill the pixels whose
// middles they hold, as GDAL burns them: no tip held a row too long, no
// column too many.
TEST(S52AreaFills, NarrowTrianglesFillThePixelsGdalBurns)
{
    if (!ToolExists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    Library l;
    S52RgbColour red;
    red.r = 255;
    const int W = 200, H = 90;
    std::vector<Polygon> triangles;
    for (int k = 0; k < 12; ++k)  // teeth 8 pixels wide, 62 rows tall
        triangles.push_back({{2 + 8 * k, 2}, {6 + 8 * k, 64}, {10 + 8 * k, 2}});
    triangles.push_back({{110, 3}, {113, 85}, {114, 3}});     // a steep sliver
    triangles.push_back({{120, 10}, {198, 14}, {121, 12}});   // a flat one
    triangles.push_back({{125, 30}, {190, 80}, {127, 33}});   // a diagonal one
    triangles.push_back({{150, 20}, {151, 70}, {150, 70}});   // one pixel wide at its base
    Buffer b(0, 0, W, H);
    for (const Polygon& t : triangles) l.lib->FillTriangle(t[0], t[1], t[2], &red, b.pb, nullptr);

    const std::vector<std::string> rows = GdalBurns(triangles, W, H, "s52narrow");
    ASSERT_EQ(rows.size(), std::size_t(H));
    int theirs = 0, ours = 0, differing = 0;
    std::string first;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool t = rows[std::size_t(y)][std::size_t(x)] == '1', o = b.Filled(x, y);
            theirs += t;
            ours += o;
            if (t != o && differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
        }
    EXPECT_GT(theirs, 2000);
    EXPECT_LE(differing, 2) << ours << " pixels filled, GDAL " << theirs << "; first differing at " << first;
}
