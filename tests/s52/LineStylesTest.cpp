#include "RenderFixture.h"

#include "core/LittleEndian.h"
#include "core/PolygonTests.h"
#include "support/AntialiasedPictures.h"
#include "vector/CM93Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace render_test;

namespace {

struct Target {
    gfx::Bitmap bitmap = gfx::Bitmap::Create({200, 100});
    gfx::Canvas canvas{bitmap};
    Target() { canvas.BeginDraw(); }
    ~Target() { canvas.EndDraw(); }
};

} // namespace

TEST(S52LineStyles, ComplexLinesRepeatWholeSymbolsAndEndInATail)
{
    Library l;
    l.lib->PixelsPerMillimetre = 4.0f;
    S52LineStyle style;
    style.boxWidth = 250;  // 10 pixels
    style.colourRefs = "ACHBLK";
    style.vector = "SPA;SW1;PU0,0;PD0,100";  // a tick
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    const S52RgbColour& black = l.lib->store.GetRgbColour("CHBLK", 0);
    struct Case { int length; float symbol; int symbols; };
    const Case cases[] = {
        {25, 10.0f, 2},  // two symbols and half a symbol of plain line
        {10, 10.0f, 0},  // exactly one symbol long: a plain line
        {31, 10.0f, 3},
        {50, 0.4f, 0},   // a symbol under a pixel: a plain line, and the walk ends
    };
    for (const Case& c : cases) {
        Target t;
        const S52Pixel points[] = {{20, 50}, {20 + c.length, 50}};
        DrawnExtent.Reset();
        EXPECT_EQ(l.lib->DrawSymbolizedPolyline(t.canvas, black, points, 2, c.symbol, 1.0f, style, vp), c.symbols)
            << c.length;
        EXPECT_EQ(DrawnExtent.maxX, 20 + c.length);  // the tail reaches the end
    }
}

TEST(S52LineStyles, ClosedContoursKeepTheirSymbolsOnOneSide)
{
    Library l;
    l.lib->PixelsPerMillimetre = 4.0f;
    S52LineStyle style;
    style.boxWidth = 250;
    style.colourRefs = "ACHBLK";
    style.vector = "SPA;SW1;PU0,0;PD0,100";  // a tick to the right of the walk
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    const S52RgbColour& black = l.lib->store.GetRgbColour("CHBLK", 0);
    const std::vector<S52Pixel> square = {{50, 20}, {150, 20}, {150, 80}, {50, 80}, {50, 20}};
    const std::vector<S52Pixel> reversed(square.rbegin(), square.rend());
    DrawnExtentBox extents[2];
    int k = 0;
    for (const std::vector<S52Pixel>* points : {&square, &reversed}) {
        Target t;
        DrawnExtent.Reset();
        l.lib->DrawSymbolizedPolyline(t.canvas, black, points->data(), 5, 10.0f, 1.0f, style, vp);
        extents[k++] = DrawnExtent;
    }
    EXPECT_EQ(extents[0].minX, extents[1].minX);
    EXPECT_EQ(extents[0].minY, extents[1].minY);
    EXPECT_EQ(extents[0].maxY, extents[1].maxY);
}

TEST(S52LineStyles, SimpleLinesClipToTheViewAndDash)
{
    Library l;
    double transform[2] = {100.0, 50.0};
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    S57Obj obj;
    obj.point_count = 2;
    obj.line_points = {-500, 50, 700, 50};  // far past both sides, a plain list
    ObjRazRules rules;
    rules.obj = &obj;
    rules.sm_transform_parms = transform;
    {
        Target t;
        DrawnExtent.Reset();
        EXPECT_TRUE(l.lib->DrawSimpleLine(t.canvas, rules, "SOLD,2,CHBLK", vp));
        EXPECT_EQ(DrawnExtent.minX, -500);  // a plain list is not clipped
    }
    bool plain;
    EXPECT_EQ(l.lib->ObjectLinePoints(rules, vp, plain).size(), 1u);
    EXPECT_TRUE(plain);

    // A dashed line leaves gaps; a solid one none.
    for (const char* style : {"DASH,2,CHBLK", "SOLD,2,CHBLK"}) {
        Target t;
        t.canvas.Clear({1, 1, 1, 1});
        l.lib->DrawSimpleLine(t.canvas, rules, style, vp);
        t.canvas.EndDraw();
        int white = 0;
        for (uint32_t x = 0; x < 200; ++x) white += (t.bitmap.PixelAt(x, 50) & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_EQ(white > 40, style[0] == 'D') << style;
        t.canvas.BeginDraw();
    }
}

namespace {

// A PolyTessGeo read from a record whose raw-geometry block holds the
// contour (x, y) pairs as floats, or only the first vertex as a SENC
// writer's block does.
std::unique_ptr<PolyTessGeo> TessellationWithContour(const std::vector<float>& xy, bool wholeContour)
{
    const std::size_t bytes = wholeContour ? xy.size() * sizeof(float) : 16;
    std::vector<std::uint8_t> raw(bytes);
    LittleEndianWriter w(raw);
    for (std::size_t i = 0; i < xy.size() && (i + 1) * sizeof(float) <= bytes; ++i) w.Put(xy[i]);
    const std::string head = "  POLYTESSGEOPROP -1 -1 1 1\nContours/nWKB 1 " + std::to_string(bytes) +
                             "\nContour nV " + std::to_string(xy.size() / 2) + "\n";
    std::vector<std::uint8_t> payload(head.begin(), head.end());
    payload.insert(payload.end(), raw.begin(), raw.end());
    const std::string tail = "\nPOLYEND\n";
    payload.insert(payload.end(), tail.begin(), tail.end());
    return std::make_unique<PolyTessGeo>(std::span<const std::uint8_t>(payload), 0, 123);
}

} // namespace

TEST(S52LineStyles, AreasWithoutEdgesDrawTheirContours)
{
    Library l;
    double transform[2] = {100.0, 50.0};  // pixel (x, 100 - y)
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    // The square (50, 20)-(150, 80) on screen.
    const std::vector<float> square = {50, 80, 150, 80, 150, 20, 50, 20};
    enum Source { WholeBlock, FirstVertexOnly, Trapezoids };
    struct Case { Source source; bool drawn; };
    for (const Case& c : {Case{WholeBlock, true}, Case{FirstVertexOnly, false}, Case{Trapezoids, true}}) {
        S57Obj obj;
        obj.geom_kind = 2;
        if (c.source == Trapezoids) {
            auto g = std::make_unique<CM93_Geometry>();
            g->contour_count = 1;
            g->contour_point_counts = {5};
            g->vertices = {0, 0};  // pair 0 carries nothing
            for (float v : square) g->vertices.push_back(v);
            g->vertices.insert(g->vertices.end(), {50, 80});
            g->vertex_count = 6;
            obj.trap_tess = std::make_unique<TrapezoidGeo>(std::move(g));
        } else {
            obj.tess = TessellationWithContour(square, c.source == WholeBlock);
        }
        ObjRazRules rules;
        rules.obj = &obj;
        rules.sm_transform_parms = transform;
        Target t;
        t.canvas.Clear({1, 1, 1, 1});
        ASSERT_TRUE(l.lib->DrawSimpleLine(t.canvas, rules, "DASH,2,CHBLK", vp));
        t.canvas.EndDraw();
        auto ink = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
            int n = 0;
            for (uint32_t y = y0; y <= y1; ++y)
                for (uint32_t x = x0; x <= x1; ++x) n += (t.bitmap.PixelAt(x, y) & 0xFFFFFF) != 0xFFFFFF;
            return n;
        };
        const int top = ink(52, 19, 148, 20), bottom = ink(52, 79, 148, 80);
        const int left = ink(49, 22, 50, 78), right = ink(149, 22, 150, 78);
        for (int edge : {top, bottom, left, right}) {
            EXPECT_EQ(edge > 30, c.drawn) << c.source;
            EXPECT_LT(edge, 2 * 90) << c.source;  // dashed: gaps in every edge
        }
        EXPECT_EQ(ink(55, 25, 145, 75), 0) << c.source;  // nothing inside
        EXPECT_EQ(ink(0, 0, 199, 15) + ink(0, 85, 199, 99), 0) << c.source;  // nor off the outline
        t.canvas.BeginDraw();
        if (c.source == Trapezoids) {  // made on first use
            EXPECT_TRUE(obj.trap_tess->IsOk());
        }
    }
}

// A simple line's segments go out in one path, straight runs joined and
// hairlines unshaded: the picture is that of a segment at a time, each
// clipped to the view and antialiased, for plain lists and clipped
// contours, solid, wide, dashed and dotted, with repeated points, straight
// runs of unit steps and a contour that leaves the view.
TEST(S52LineStyles, SimpleLinesDrawThePictureOfOneSegmentAtATime)
{
    Library l;
    double transform[2] = {100.0, 50.0};  // pixel (x, 100 - y)
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    // A contour's chain of short steps: unit steps, straight runs of them
    // where the curve flattens, repeated points and a stride.
    S57Obj chain;
    for (int i = 0; i < 420; ++i) {
        const double t = i % 19 == 0 && i > 0 ? i - 1 : i;  // the point before again
        chain.line_points.insert(chain.line_points.end(),
                                 {10 + 0.42 * t, 50 + 35 * std::sin(t / 30.0) * std::cos(t / 71.0) + (i == 200 ? 9 : 0)});
    }
    chain.point_count = int(chain.line_points.size() / 2);
    // A contour that runs out of the view on the right.
    S57Obj area;
    area.geom_kind = 2;
    area.tess = TessellationWithContour({30, 85, 260, 70, 150, 15, 60, 30, 45, 31, 44, 32}, true);
    const gfx::StrokeStyle dash({gfx::CapStyle::Flat, gfx::CapStyle::Flat, gfx::CapStyle::Round, gfx::LineJoin::Miter,
                                 10.0f, gfx::DashStyle::Dash, 0, {}});
    const gfx::StrokeStyle dot({gfx::CapStyle::Flat, gfx::CapStyle::Flat, gfx::CapStyle::Round, gfx::LineJoin::Round,
                                10.0f, gfx::DashStyle::Dot, 0, {}});
    struct Case { const char* args; float width; const gfx::StrokeStyle* style; };
    const Case cases[] = {{"SOLD,1,CHBLK", 1, nullptr}, {"SOLD,2,CHRED", 2, nullptr},
                          {"DASH,2,CHBLK", 2, &dash}, {"DOTT,2,CHBLK", 2, &dot}};
    const S52RgbColour& black = l.lib->store.GetRgbColour("CHBLK", 0);
    const S52RgbColour& red = l.lib->store.GetRgbColour("CHRED", 0);
    for (S57Obj* obj : {&chain, &area})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.args) + (obj == &chain ? " chain" : " contour"));
            ObjRazRules rules;
            rules.obj = obj;
            rules.sm_transform_parms = transform;
            Target drawn;
            drawn.canvas.Clear({1, 1, 1, 1});
            DrawnExtent.Reset();
            ASSERT_TRUE(l.lib->DrawSimpleLine(drawn.canvas, rules, c.args, vp));
            const DrawnExtentBox extent = DrawnExtent;
            drawn.canvas.EndDraw();
            // The same segments one at a time; `shift` moves them all.
            const auto reference = [&](float shift) {
                Target t;
                t.canvas.Clear({1, 1, 1, 1});
                const S52RgbColour& k = c.args[9] == 'R' ? red : black;
                const gfx::Brush brush = gfx::Brush::Solid({k.r / 255.0f, k.g / 255.0f, k.b / 255.0f, 1.0f});
                bool plain = false;
                DrawnExtent.Reset();
                for (const std::vector<S52Pixel>& line : l.lib->ObjectLinePoints(rules, vp, plain))
                    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                        int x0 = line[i].x, y0 = line[i].y, x1 = line[i + 1].x, y1 = line[i + 1].y;
                        if (!plain && (line[i] == line[i + 1] || ClipLineInt(x0, y0, x1, y1, -4, 204, -4, 104)))
                            continue;
                        t.canvas.DrawLine({x0 + shift, float(y0)}, {x1 + shift, float(y1)}, brush, c.width,
                                          c.style ? *c.style : gfx::StrokeStyle{});
                        DrawnExtent.Widen(x0, y0);
                        DrawnExtent.Widen(x1, y1);
                    }
                t.canvas.EndDraw();
                return t.bitmap.Clone();
            };
            EXPECT_TRUE(SameInkWithinAPixel(reference(0), drawn.bitmap));
            EXPECT_EQ(DrawnExtent.minX, extent.minX);
            EXPECT_EQ(DrawnExtent.maxX, extent.maxX);
            EXPECT_EQ(DrawnExtent.minY, extent.minY);
            EXPECT_EQ(DrawnExtent.maxY, extent.maxY);
            EXPECT_FALSE(SameInkWithinAPixel(reference(2), drawn.bitmap)) << "two pixels off must show";
        }
}
