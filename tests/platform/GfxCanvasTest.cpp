/*
 * Draws small pictures with gfx::Canvas and gfx::PathGeometry and reads the pixels back. The
 * parameterised tests run at two device scales and probe single points given in DIP. Other tests
 * draw the same picture twice, once through the code that writes pixels directly and once through
 * cairo, and count the pixels that differ. Drawing takes place between BeginDraw and EndDraw, and
 * EndDraw returns the status. Clips and layers are popped in the reverse order of their pushes.
 */
#include "platform/gfx/Canvas.h"
#include "platform/gfx/PathGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace gfx;

namespace {

// Pixels read as alpha, red, green, blue from the high byte down; kClear is the untouched, fully
// transparent pixel.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kClear = 0;

const Brush red = Brush::Solid({1, 0, 0, 1});
const Brush green = Brush::Solid({0, 1, 0, 1});
const Brush blue = Brush::Solid({0, 0, 1, 1});

// Every picture is drawn at 96 and at 144 DPI; a probe names a point in DIP
// and reads the pixel that covers it.
class CanvasAtDpi : public ::testing::TestWithParam<float> {
protected:
    // The bitmap grows with the scale, 150 pixels a side at 1.5, so the drawing area is 100 by 100
    // DIP in both runs and the tests can use one set of coordinates.
    CanvasAtDpi() : canvas(Bitmap::Create({uint32_t(100 * GetParam()), uint32_t(100 * GetParam())}, GetParam())) {}

    // At scale 1.5 the point 20.5 becomes 30.75 and reads pixel 30. Coordinates must not be
    // negative, since they are cast to unsigned.
    uint32_t Probe(float x, float y) const
    {
        const float s = GetParam();
        return canvas.TargetBitmap().PixelAt(uint32_t(std::floor(x * s)), uint32_t(std::floor(y * s)));
    }
    std::string Where(float x, float y) const
    {
        char text[64];
        std::snprintf(text, sizeof text, "at (%g, %g) DIP, scale %g", x, y, GetParam());
        return text;
    }
    struct Expect {
        float x, y;
        uint32_t pixel;
    };
    // The comparison is exact, so probes belong well inside or outside a shape and not on an
    // antialiased edge.
    void Check(std::initializer_list<Expect> probes) const
    {
        for (const Expect& e : probes)
            EXPECT_EQ(Probe(e.x, e.y), e.pixel) << Where(e.x, e.y);
    }

    Canvas canvas;
};

TEST_P(CanvasAtDpi, SurfaceSizeFollowsTheDeviceScale)
{
    EXPECT_FLOAT_EQ(canvas.Size().width, 100);
    EXPECT_EQ(canvas.PixelSize().width, uint32_t(100 * GetParam()));
}

TEST_P(CanvasAtDpi, DrawLinesStrokesEachPairAlone)
{
    canvas.BeginDraw();
    canvas.Clear({1, 1, 1, 1});
    const PointF ends[] = {{10, 20.5f}, {40, 20.5f}, {60, 70.5f}, {90, 70.5f}, {5, 5}};  // the odd point is no line
    canvas.DrawLines(ends, blue, 4.0f);
    canvas.EndDraw();
    // The point (50, 45) lies between the end of the first line and the start of the second, where
    // a connected polyline would pass.
    Check({{25, 20.5f, kBlue}, {75, 70.5f, kBlue}, {50, 45, kWhite}, {5, 10, kWhite}});
}

TEST_P(CanvasAtDpi, FillsRectanglesEllipsesAndPolygons)
{
    canvas.BeginDraw();
    canvas.FillRectangle({10, 10, 30, 20}, red);
    canvas.FillEllipse({{70, 30}, 20, 10}, green);
    const PointF triangle[] = {{10, 60}, {40, 60}, {10, 90}};
    canvas.FillPolygon(triangle, blue);
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // For (52, 22) the ellipse equation gives 0.9 squared plus 0.8 squared, or 1.45, which is over
    // 1 and so outside. The canvas was never cleared, so outside reads as transparent.
    Check({{20, 15, kRed}, {31, 15, kClear}, {20, 21, kClear},
           {70, 30, kGreen}, {88, 30, kGreen}, {52, 22, kClear},  // inside the box, outside the ellipse
           {15, 65, kBlue}, {35, 85, kClear}});
}

TEST_P(CanvasAtDpi, StrokesHaveTheirWidthAndCaps)
{
    // The first two caps are for the ends of the line and the third is for the ends of dashes,
    // which a solid line does not have.
    const StrokeStyle round({CapStyle::Round, CapStyle::Round, CapStyle::Flat, LineJoin::Round, 2, DashStyle::Solid, 0, {}});
    const StrokeStyle triangle(
        {CapStyle::Triangle, CapStyle::Triangle, CapStyle::Flat, LineJoin::Round, 2, DashStyle::Solid, 0, {}});
    canvas.BeginDraw();
    canvas.DrawLine({20, 20}, {80, 20}, red, 6);           // flat: nothing before x = 20
    canvas.DrawLine({20, 50}, {80, 50}, green, 6, round);  // round: 3 DIP before
    canvas.DrawLine({20, 80}, {80, 80}, blue, 8, triangle);  // triangle: tip 4 DIP before
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // The triangular tip narrows from 20 to 16: at x = 17.2 it reaches 1.2 DIP to each side, so
    // the axis is blue while y = 83 is clear.
    Check({{50, 17.5f, kRed}, {50, 23.8f, kClear}, {50, 16, kClear}, {20.5f, 20, kRed}, {19, 20, kClear},
           {18, 50, kGreen}, {16, 50, kClear},
           {17.2f, 80, kBlue}, {17.2f, 83, kClear}, {15, 80, kClear}, {81.5f, 80, kBlue}});
}

TEST_P(CanvasAtDpi, DashesAreMultiplesOfTheLineWidth)
{
    // These styles differ in the cap of each dash, the third argument, while the ends of the whole
    // line stay flat.
    const StrokeStyle flatDash({CapStyle::Flat, CapStyle::Flat, CapStyle::Flat, LineJoin::Miter, 10, DashStyle::Dash, 0, {}});
    const StrokeStyle roundDash({CapStyle::Flat, CapStyle::Flat, CapStyle::Round, LineJoin::Miter, 10, DashStyle::Dash, 0, {}});
    const StrokeStyle dot({CapStyle::Flat, CapStyle::Flat, CapStyle::Round, LineJoin::Round, 10, DashStyle::Dot, 0, {}});
    canvas.BeginDraw();
    canvas.DrawLine({10, 20}, {90, 20}, red, 2, flatDash);    // on 0-4, off 4-8
    canvas.DrawLine({10, 40}, {90, 40}, red, 4, roundDash);   // on 0-8, caps reach 2 DIP into the gaps
    canvas.DrawLine({10, 60}, {90, 60}, red, 4, dot);         // round dots of 4 every 8
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // The second line's first dash runs from 10 to 18 and its round cap reaches 20, so 18.8 is
    // inked and 22 is not. The dots are centred at 10, 18 and 26 with a radius of 2, which leaves
    // 14 in a gap.
    Check({{12, 20, kRed}, {16, 20, kClear}, {20, 20, kRed}, {24.5f, 20, kClear},
           {18.8f, 40, kRed}, {22, 40, kClear}, {25.2f, 40, kRed},
           {18, 60, kRed}, {14, 60, kClear}, {26, 60, kRed}, {18, 62.8f, kClear}});
}

TEST_P(CanvasAtDpi, OpacityBlendsOverWhatIsThere)
{
    canvas.BeginDraw();
    canvas.Clear({1, 1, 1, 1});
    canvas.FillRectangle({0, 0, 50, 50}, Brush::Solid({1, 0, 0, 1}, 0.5f));
    canvas.DrawLine({60, 20}, {90, 20}, Brush::Solid({0, 0, 1, 1}, 0.25f), 6);
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // Half red over white keeps red at 255 and halves green to 127.5; a quarter of blue leaves
    // 0.75 * 255 = 191.25 of the red. The tolerance of 1 allows either rounding.
    const uint32_t half = Probe(25, 25);
    EXPECT_EQ(half >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(double(half >> 8 & 0xFF), 127.5, 1);
    const uint32_t quarter = Probe(75, 20);
    EXPECT_NEAR(double(quarter >> 16 & 0xFF), 191.25, 1);
    EXPECT_EQ(quarter & 0xFF, 0xFFu);
    EXPECT_EQ(Probe(75, 60), kWhite);
}

TEST_P(CanvasAtDpi, GeometriesFollowTheirFillModeAndHollowFigures)
{
    // Two squares, one inside the other, both wound the same way. Alternate counts the inner area
    // as crossed twice and leaves a hole; Winding adds the turns to 2 and fills it.
    auto nested = [](FillMode mode, float dx) {
        PathGeometry g;
        g.SetFillMode(mode);
        g.BeginFigure({dx + 0, 0});
        g.AddLines(std::initializer_list<PointF>{{dx + 40, 0}, {dx + 40, 40}, {dx + 0, 40}});
        g.EndFigure();
        g.BeginFigure({dx + 10, 10});
        g.AddLines(std::initializer_list<PointF>{{dx + 30, 10}, {dx + 30, 30}, {dx + 10, 30}});
        g.EndFigure();
        return g;
    };
    PathGeometry hollow;
    hollow.BeginFigure({10, 60}, FigureBegin::Hollow);
    hollow.AddLines(std::initializer_list<PointF>{{40, 60}, {40, 90}, {10, 90}});
    hollow.EndFigure(FigureEnd::Closed);
    canvas.BeginDraw();
    canvas.FillGeometry(nested(FillMode::Alternate, 0), red);
    canvas.FillGeometry(nested(FillMode::Winding, 50), green);
    canvas.FillGeometry(hollow, blue);   // nothing
    canvas.DrawGeometry(hollow, blue, 2);  // its outline
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // The outline is 2 wide and centred on y = 60, so it covers 59 to 61 and the probe at 60.5
    // finds it, while the middle of the hollow figure stays clear.
    Check({{5, 5, kRed}, {20, 20, kClear}, {55, 5, kGreen}, {70, 20, kGreen}, {25, 75, kClear}, {25, 60.5f, kBlue}});
}

TEST_P(CanvasAtDpi, TransformsPlaceShapes)
{
    canvas.BeginDraw();
    // The centre of the rectangle, (70, 50), is 20 to the right of the pivot and lands 20 below
    // it, at (50, 70).
    canvas.SetTransform(Matrix3x2::Rotation(90, {50, 50}));  // clockwise on screen
    canvas.FillRectangle({60, 45, 80, 55}, red);             // lands below the centre
    // The left factor applies first: the corner (5, 5) is scaled to 10 and then moved to 15.
    // Setting a transform replaces the rotation and does not add to it.
    canvas.SetTransform(Matrix3x2::Scale(2, 2) * Matrix3x2::Translation(5, 5));
    canvas.FillRectangle({0, 0, 5, 5}, green);               // covers 5..15
    // The transform read back is the one that was set, without the device scale.
    EXPECT_EQ(canvas.GetTransform(), Matrix3x2::Scale(2, 2) * Matrix3x2::Translation(5, 5));
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    Check({{50, 70, kRed}, {70, 50, kClear}, {14, 14, kGreen}, {4, 4, kClear}, {16, 16, kClear}});
}

TEST_P(CanvasAtDpi, ClipsAndLayersNest)
{
    const PathGeometry circle = PathGeometry::Ellipse({{75, 75}, 20, 20});
    canvas.BeginDraw();
    canvas.PushAxisAlignedClip({0, 0, 50, 50});
    canvas.FillRectangle({0, 0, 100, 50}, red);
    canvas.PopAxisAlignedClip();
    canvas.FillRectangle({60, 0, 100, 40}, green);  // after the pop: not clipped
    canvas.PushLayer(circle);
    canvas.FillRectangle({0, 50, 100, 100}, blue);
    canvas.PopLayer();
    canvas.PushLayer(PathGeometry(), 0.5f);  // no mask, half opacity
    canvas.FillRectangle({0, 60, 20, 80}, red);
    canvas.PopLayer();
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // The point (57, 57) is about 25 from the circle's centre, beyond its radius of 20, so the
    // mask hides it although the blue rectangle covers it.
    Check({{25, 25, kRed}, {55, 25, kClear}, {80, 20, kGreen}, {75, 75, kBlue}, {57, 57, kClear}, {40, 90, kClear}});
    // The layer's opacity scales the alpha of what was drawn in it: an opaque red at 0.5 leaves
    // about 127.5 in the top byte.
    EXPECT_NEAR(double(Probe(10, 70) >> 24), 127.5, 1);
}

TEST_P(CanvasAtDpi, DrawsBitmapsScaledAndAsPatterns)
{
    // 2 x 2 pixels: red, green / blue, white, at 96 DPI.
    Bitmap quad = Bitmap::Create({2, 2});
    {
        PixelLock lock(quad);
        const uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
        // Index i lands in row i / 2 and column i % 2, four bytes a pixel, so blue, with index 2,
        // starts the second row.
        for (int i = 0; i < 4; ++i)
            std::memcpy(lock.Row(i / 2) + 4 * (i % 2), &colours[i], 4);
    }
    canvas.BeginDraw();
    // Two source pixels over 40 DIP make squares of 20; nearest-neighbour sampling keeps them in
    // pure colours that the exact probes can match.
    canvas.DrawBitmap(quad, {10, 10, 50, 50}, 1, Interpolation::NearestNeighbor);
    canvas.DrawBitmap(quad, {60, 10, 80, 30}, 1, Interpolation::NearestNeighbor, RectF{1, 0, 2, 1});  // green only
    Brush tiles = Brush::Pattern(quad, ExtendMode::Wrap, ExtendMode::Wrap, Interpolation::NearestNeighbor);
    tiles.SetTransform(Matrix3x2::Scale(5, 5));  // 5-DIP tiles repeating
    canvas.FillRectangle({0, 60, 40, 100}, tiles);
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // In the pattern a source pixel is 5 DIP wide, so the colours repeat every 10: 2.5 and 12.5
    // are both red. The point (17.5, 77.5) falls on column 3 and row 15, both odd, which is the
    // white pixel.
    Check({{20, 20, kRed}, {40, 20, kGreen}, {20, 40, kBlue}, {40, 40, kWhite}, {55, 20, kClear},
           {70, 20, kGreen}, {79, 29, kGreen},
           {2.5f, 62.5f, kRed}, {7.5f, 62.5f, kGreen}, {12.5f, 62.5f, kRed}, {2.5f, 67.5f, kBlue},
           {17.5f, 77.5f, kWhite}});
}

TEST_P(CanvasAtDpi, OpacityMaskLetsTheBrushThroughWhereTheMaskIsOpaque)
{
    // Only the left half of the mask is opaque. Stretched from 20 pixels to 40 DIP it lets red
    // through for x below 20, so the probe at 30 stays clear.
    Bitmap mask = Bitmap::Create({20, 20});
    {
        Canvas m(mask);
        m.BeginDraw();
        m.FillRectangle({0, 0, 10, 20}, Brush::Solid({1, 1, 1, 1}));
        ASSERT_EQ(m.EndDraw(), Status::Ok);
    }
    canvas.BeginDraw();
    canvas.FillOpacityMask(mask, red, {0, 0, 40, 40});
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    Check({{10, 10, kRed}, {30, 10, kClear}, {10, 45, kClear}});
}

TEST_P(CanvasAtDpi, LinearGradientRunsBetweenItsPoints)
{
    canvas.BeginDraw();
    canvas.FillRectangle({0, 0, 100, 10},
                         Brush::LinearGradient({0, 0}, {100, 0}, {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}}));
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // Black to white over 100 DIP is about 2.55 levels a DIP, so the pixel covering x = 50 lies
    // slightly above 127.5; the tolerance covers that offset.
    EXPECT_NEAR(double(Probe(50, 5) & 0xFF), 127.5, 3);
    EXPECT_LT(Probe(2, 5) & 0xFF, 10u);
    EXPECT_GT(Probe(98, 5) & 0xFF, 245u);
}

// Each TEST_P above runs once with each value, 1.0 for 96 DPI and 1.5 for 144.
INSTANTIATE_TEST_SUITE_P(Dpi, CanvasAtDpi, ::testing::Values(1.0f, 1.5f));

namespace {

// A picture drawn twice over white, under the case's clip and transform:
// once written (`write`), once stroked by cairo (`stroke`); the pixels the
// stroke inked and those where the two differ.
struct DrawnCase {
    const char* what;
    float scale;
    std::optional<RectF> clip;
    Matrix3x2 transform;
};
struct Difference {
    std::size_t inked = 0, differing = 0;
};
// Draws into two equal bitmaps and compares them pixel by pixel. The result gives counts and
// asserts nothing, so each caller sets its own tolerance and must also check that enough was
// inked.
Difference WrittenAgainstStroked(const DrawnCase& c, uint32_t dips, const std::function<void(Canvas&)>& write,
                                 const std::function<void(Canvas&)>& stroke)
{
    const uint32_t size = uint32_t(float(dips) * c.scale);
    Canvas written(Bitmap::Create({size, size}, c.scale)), stroked(Bitmap::Create({size, size}, c.scale));
    for (Canvas* canvas : {&written, &stroked}) {
        canvas->BeginDraw();
        canvas->Clear({1, 1, 1, 1});
        // The clip goes on before the transform is set, so a case's translation moves the drawing
        // but not the clip. The transform is reset before the clip is popped.
        if (c.clip)
            canvas->PushAxisAlignedClip(*c.clip, AntialiasMode::Aliased);
        canvas->SetTransform(c.transform);
        (canvas == &written ? write : stroke)(*canvas);
        canvas->SetTransform({});
        if (c.clip)
            canvas->PopAxisAlignedClip();
        canvas->EndDraw();
    }
    Difference d;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const uint32_t a = stroked.TargetBitmap().PixelAt(x, y), b = written.TargetBitmap().PixelAt(x, y);
            // Inked means that the stroked picture differs from its white ground, so the strokes
            // must not be white themselves.
            d.inked += a != kWhite;
            d.differing += a != b;
        }
    return d;
}

}  // namespace

// Hairlines written pixel by pixel cover what the unantialiased stroke of
// each line alone covers, but for pixels whose centres lie on the band's
// edge: every direction and length, lines that leave the target far away,
// under a clip and a translation.
TEST(Canvas, HairlinesCoverThePixelsOfTheUnantialiasedStroke)
{
    std::vector<PointF> ends;
    for (int k = 0; k < 48; ++k) {  // a star of lines 0 to 70 pixels long
        // The lengths are 3 + (k * 7) % 68, which runs from 3 to 70: k = 10 gives 70 % 68 = 2 and
        // a length of 5. The ends are rounded to whole coordinates.
        const double a = k * 2 * 3.141592653589793 / 48, length = 3 + (k * 7) % 68;
        ends.push_back({60, 60});
        ends.push_back({float(60 + std::lround(length * std::cos(a))), float(60 + std::lround(length * std::sin(a)))});
    }
    const PointF others[] = {{5, 5},   {5, 5},          // no length
                             {3, 100}, {4, 101},        // one pixel diagonal
                             {110, 2}, {111, 2},        // one pixel across
                             {-4000000, 7}, {4000000, 7}, {30, -3000000}, {30, 3000000}, {-900, -850}, {600, 400},  // far outside
                             {118, 118}, {125, 130}};  // leaves the target
    ends.insert(ends.end(), std::begin(others), std::end(others));
    const Brush brush = Brush::Solid({0.2f, 0.4f, 0.6f, 1});
    const DrawnCase cases[] = {{"whole target", 1, {}, {}},
                               {"clipped", 1, RectF{20, 30, 75, 90}, {}},
                               {"moved", 1, {}, Matrix3x2::Translation(-7, 11)}};
    for (const DrawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Difference d = WrittenAgainstStroked(
            c, 120, [&](Canvas& canvas) { canvas.DrawHairlines(ends, brush); },
            [&](Canvas& canvas) {
                canvas.SetAntialiasMode(AntialiasMode::Aliased);
                // The points are taken in pairs, so each line is stroked by itself and never
                // joined to the next.
                for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
                    canvas.DrawLine(ends[i], ends[i + 1], brush, 1.0f);
            });
        // Without this lower bound two blank pictures would agree and the test would pass. The
        // next check allows one differing pixel in a hundred inked ones.
        EXPECT_GT(d.inked, 500u);
        EXPECT_LE(d.differing * 100, d.inked) << d.differing << " of " << d.inked;
    }
}

// Unantialiased solid strokes written straight into the target against
// cairo's strokes of the same figures: lines along the axes and slanted,
// polylines with bevelled joints, sharp turns and steps shorter than a
// pixel, lines a pixel or two apart (whose one-pixel gaps the scan
// conversion closes), at 96 and 144 DPI, clipped and moved. A translucent
// pen is left to cairo.
// Rectangles with one pair of edges on pixel edges (grid lines, bars) at
// parts of a pixel elsewhere, over a picture of many colours: filled as
// cairo fills their path, partly covered pixels and all, over the target,
// beside it, under a clip, a translation and at 144 DPI.
TEST(Canvas, EdgeAlignedRectanglesAreFilledAsCairoFillsTheirPath)
{
    // A fixed seed gives the same sequence in each run, so a failure can be repeated.
    uint32_t seed = 84;
    const auto next = [&seed](float low, float high) {
        // The unsigned product wraps modulo 2 to the 32nd, which is well defined. The upper 24
        // bits fit a float exactly and, divided by 2 to the 24th, give a fraction from 0 to below
        // 1.
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * float(seed >> 8) / float(1u << 24);
    };
    // On a grid the path's corners and the rectangle's sides reach alike.
    const auto grid = [](float v) { return std::nearbyint(v * 128) / 128; };
    std::vector<RectF> rects;
    for (int k = 0; k < 120; ++k) {
        // Every fourth rectangle gets a random width on the grid; the others get 1, 1.5 or 2 for a
        // remainder of 1, 2 or 3.
        const float at = grid(next(-3, 123)), width = k % 4 == 0 ? grid(next(0.05f, 3)) : 0.5f * float(1 + k % 4);
        const float from = std::floor(next(-10, 100)), to = from + std::floor(next(1, 60));
        // Odd ones stand upright and even ones lie flat. The floored pair of edges sits on whole
        // pixels at scale 1, while the other pair may fall anywhere.
        rects.push_back(k % 2 ? RectF{at, from, at + width, to} : RectF{from, at, to, at + width});
    }
    const Brush brushes[] = {Brush::Solid({0.2f, 0.4f, 0.6f, 1}), Brush::Solid({0.93f, 0.11f, 0.52f, 1}),
                             Brush::Solid({0, 0, 0, 1})};
    const DrawnCase cases[] = {{"whole target", 1, {}, {}},
                               {"clipped", 1, RectF{20, 30, 75, 90}, {}},
                               {"moved", 1, {}, Matrix3x2::Translation(-7, 11)},
                               {"moved by parts of a pixel", 1, {}, Matrix3x2::Translation(-7.25f, 11.5f)},
                               {"at 144 DPI", 1.5f, RectF{10, 10, 100, 110}, {}}};
    for (const DrawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t size = uint32_t(120 * c.scale);
        Canvas written(Bitmap::Create({size, size}, c.scale)), filled(Bitmap::Create({size, size}, c.scale));
        for (Canvas* canvas : {&written, &filled}) {
            canvas->BeginDraw();
            canvas->Clear({1, 1, 1, 1});
            for (int k = 0; k < 6; ++k)  // antialiased edges: many colours below
                canvas->FillGeometry(PathGeometry::Ellipse({{20.0f * float(k), 60}, 37, 50}),
                                     Brush::Solid({0.15f * float(k), 0.9f - 0.1f * float(k), 0.5f, 1}));
            if (c.clip)
                canvas->PushAxisAlignedClip(*c.clip, AntialiasMode::Aliased);
            canvas->SetTransform(c.transform);
            for (std::size_t k = 0; k < rects.size(); ++k) {
                // The brush depends on the index alone, so both canvases paint each rectangle in
                // the same colour and order; with overlapping rectangles another order would
                // change the pixels.
                const Brush& brush = brushes[k % 3];
                if (canvas == &written)
                    canvas->FillRectangle(rects[k], brush);
                else
                    canvas->FillGeometry(PathGeometry::Rectangle(rects[k]), brush);
            }
            canvas->SetTransform({});
            if (c.clip)
                canvas->PopAxisAlignedClip();
            canvas->EndDraw();
        }
        std::size_t differing = 0, blended = 0;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const uint32_t a = filled.TargetBitmap().PixelAt(x, y);
                differing += a != written.TargetBitmap().PixelAt(x, y);
                // Counts pixels that are neither the white ground nor one of the three brushes'
                // solid colours, 0.2 of 255 being 0x33 and so on. That shows the picture really
                // holds mixed colours and partly covered edges.
                blended += a != kWhite && a != 0xFF336699u && a != 0xFFED1C85u && a != 0xFF000000u;
            }
        // No tolerance here: the two ways of filling must agree in every pixel, whatever the clip,
        // the move or the scale.
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(blended, 1000u);
    }
}

TEST(Canvas, WrittenAliasedStrokesGiveTheStrokersPixels)
{
    std::vector<PointF> points;
    // Figures are index ranges into the shared point list, with the end one past the last point.
    std::vector<std::pair<std::size_t, std::size_t>> lines, polylines;
    uint32_t seed = 84;
    const auto next = [&seed](float low, float high) {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * float(seed >> 8) / float(1u << 24);
    };
    const auto grid = [](float v) { return std::nearbyint(v * 256) / 256; };
    for (int k = 0; k < 40; ++k) {  // lone lines, some along an axis, some in parallel pairs
        const float x = grid(next(-5, 125)), y = grid(next(-5, 125)), a = next(0, 6.3f), l = next(0, 40);
        // Every fifth line runs along the x axis with its unrounded length; the others take the
        // angle a and are put on the grid of 1/256.
        const float dx = k % 5 == 0 ? l : grid(l * std::cos(a)), dy = k % 5 == 0 ? 0 : grid(l * std::sin(a));
        // The first pass draws the line itself. The second adds a parallel one 1.2 to 2.6 away for
        // every third k and is otherwise skipped through the -1.
        for (const float apart : {0.0f, k % 3 == 0 ? grid(next(1.2f, 2.6f)) : -1.0f}) {
            if (apart < 0)
                continue;
            // The shift is along the line's normal, (-sin a, cos a), so the distance between the
            // pair is the one drawn above, up to rounding to the grid.
            const float ox = grid(-std::sin(a) * apart), oy = grid(std::cos(a) * apart);
            lines.emplace_back(points.size(), points.size() + 2);
            points.push_back({x + ox, y + oy});
            points.push_back({x + ox + dx, y + oy + dy});
        }
    }
    for (int k = 0; k < 30; ++k) {  // polylines, long steps and steps under a pixel
        const std::size_t begin = points.size();
        PointF p{grid(next(0, 120)), grid(next(0, 120))};
        // Odd figures move up to 9 in each direction per step; even ones stay within 1.2, which
        // gives many steps shorter than a pixel.
        const float reach = k % 2 ? 9.0f : 1.2f;
        for (int i = 0; i < 14; ++i) {
            points.push_back(p);
            p = {grid(p.x + next(-reach, reach)), grid(p.y + next(-reach, reach))};
        }
        polylines.emplace_back(begin, points.size());
    }
    const Brush pen = Brush::Solid({0.2f, 0.4f, 0.6f, 1}), other = Brush::Solid({0.7f, 0.1f, 0.1f, 1});
    EXPECT_FALSE(Canvas::WritesAliased(Brush::Solid({0.2f, 0.4f, 0.6f, 0.5f}), 1.0f));
    const DrawnCase cases[] = {{"whole target", 1, {}, {}},
                               {"clipped", 1, RectF{20, 30, 75, 90}, {}},
                               {"moved", 1, {}, Matrix3x2::Translation(-7.25f, 11.5f)},
                               {"at 144 DPI", 1.5f, RectF{10, 10, 100, 110}, {}}};
    for (const DrawnCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Difference d = WrittenAgainstStroked(
            c, 120,
            [&](Canvas& canvas) {
                // The last flag tells joined polylines from lone lines. The first six polylines
                // are drawn again, wider and in another colour, so the order of the strokes shows
                // in the result and the stroked version below has to keep it.
                const Canvas::AliasedStroke strokes[] = {{lines, &pen, 1.0f, false}, {polylines, &pen, 1.0f, true},
                                                         {std::span(polylines).first(6), &other, 2.0f, true}};
                EXPECT_TRUE(canvas.WriteAliasedStrokes(points, strokes));
            },
            [&](Canvas& canvas) {
                canvas.SetAntialiasMode(AntialiasMode::Aliased);
                std::vector<PointF> ends;
                // The end is exclusive, so the second point of a line sits at end - 1.
                for (const auto& [begin, end] : lines)
                    ends.insert(ends.end(), {points[begin], points[end - 1]});
                canvas.DrawLines(ends, pen, 1.0f);
                const StrokeStyle bevel(StrokeStyleProperties{.lineJoin = LineJoin::Bevel, .dashes = {}});
                for (const auto& [brush, width, count] :
                     {std::tuple{&pen, 1.0f, polylines.size()}, std::tuple{&other, 2.0f, std::size_t(6)}}) {
                    PathGeometry path;
                    for (std::size_t f = 0; f < count; ++f) {
                        const auto [begin, end] = polylines[f];
                        path.BeginFigure(points[begin], FigureBegin::Hollow);
                        // BeginFigure has already placed the first point, so the span starts one
                        // later: of 14 points, 13 are added.
                        path.AddLines(std::span<const PointF>(points).subspan(begin + 1, end - begin - 1));
                        path.EndFigure(FigureEnd::Open);
                    }
                    canvas.DrawGeometry(path, *brush, width, bevel);
                }
            });
        // Enough ink is required here as well; the limit that follows is one pixel in 200, so 1000
        // inked pixels allow 5 to differ.
        EXPECT_GT(d.inked, 600u);
        // Where the stroker's own corners of a sharp turn or a flat end
        // decide, a pixel may differ.
        EXPECT_LE(d.differing * 200, d.inked) << d.differing << " of " << d.inked;
    }
}

// A bitmap at its own size on whole pixels, composed straight into the
// target, gives cairo's pixels: every alpha over a coloured ground, the
// bitmap partly off the target, under a clip and a translation, and a
// bitmap whose alpha is ignored.
TEST(Canvas, BitmapsOnWholePixelsComposeAsCairoDoes)
{
    Bitmap symbol = Bitmap::Create({16, 16}), opaque = Bitmap::Create({16, 16}, 1.0f, AlphaMode::Ignore);
    for (Bitmap* b : {&symbol, &opaque}) {
        PixelLock lock(*b);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                // Over the 16 by 16 pixels x * 16 + y takes each alpha from 0 to 255 once. The
                // factor (x + 3 * y) % 5 / 4 is at most 1, so c never exceeds a: a - c cannot go
                // below zero and each colour stays a valid premultiplied value.
                const uint32_t a = (x * 16 + y) % 256, c = a * ((x + 3 * y) % 5) / 4;  // premultiplied
                const uint32_t v = a << 24 | c << 16 | (a - c) << 8 | c / 2;
                std::memcpy(lock.Row(y) + 4 * x, &v, 4);
            }
    }
    struct Case { const char* what; const Bitmap* bitmap; PointF at; std::optional<RectF> clip; Matrix3x2 transform; };
    const Case cases[] = {{"inside", &symbol, {10, 12}, {}, {}},
                          {"off the corner", &symbol, {-5, 30}, {}, {}},
                          {"clipped", &symbol, {20, 20}, RectF{24, 18, 30, 40}, {}},
                          {"moved", &symbol, {3, 4}, {}, Matrix3x2::Translation(6, 2)},
                          {"alpha ignored", &opaque, {7, 9}, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first draws the bitmap directly, the second inside a layer, and the third not at
        // all, so that the bitmap's own effect can be counted.
        Canvas direct(Bitmap::Create({40, 40})), painted(Bitmap::Create({40, 40})), ground(Bitmap::Create({40, 40}));
        for (Canvas* canvas : {&direct, &painted, &ground}) {
            canvas->BeginDraw();
            canvas->Clear({0.1f, 0.5f, 0.9f, 1});
            // A translucent band over the upper half gives the bitmap two different colours to
            // blend with.
            canvas->FillRectangle({0, 0, 40, 20}, Brush::Solid({0.8f, 0.3f, 0.2f, 0.6f}));
            if (c.clip)
                canvas->PushAxisAlignedClip(*c.clip, AntialiasMode::Aliased);
            canvas->SetTransform(c.transform);
            if (canvas == &painted)
                canvas->PushLayer({});  // the group leaves it to cairo
            if (canvas != &ground)
                canvas->DrawBitmap(*c.bitmap, c.at);
            if (canvas == &painted)
                canvas->PopLayer();
            if (c.clip)
                canvas->PopAxisAlignedClip();
            canvas->EndDraw();
        }
        int differing = 0, drawn = 0;
        for (uint32_t y = 0; y < 40; ++y)
            for (uint32_t x = 0; x < 40; ++x) {
                differing += direct.TargetBitmap().PixelAt(x, y) != painted.TargetBitmap().PixelAt(x, y);
                drawn += direct.TargetBitmap().PixelAt(x, y) != ground.TargetBitmap().PixelAt(x, y);
            }
        EXPECT_EQ(differing, 0);
        // The direct picture must differ from the bare ground; otherwise a bitmap that was never
        // drawn would pass the comparison. Even the clipped case leaves 6 by 16 pixels for it.
        EXPECT_GT(drawn, 20);
    }
}

TEST(Canvas, IgnoresCallsOutsideBeginAndEnd)
{
    Canvas canvas(Bitmap::Create({10, 10}));
    canvas.FillRectangle({0, 0, 10, 10}, red);
    EXPECT_EQ(canvas.TargetBitmap().PixelAt(5, 5), kClear);
    // EndDraw without a BeginDraw is reported as an invalid call, while a canvas made without a
    // bitmap reports that it has no target.
    EXPECT_EQ(canvas.EndDraw(), Status::InvalidArgument);
    EXPECT_EQ(Canvas().EndDraw(), Status::NoTarget);
}

TEST(Canvas, LossHookReportsRecreateTargetOnce)
{
    Canvas canvas(Bitmap::Create({10, 10}));
    // The simulated loss is reported by the next EndDraw and used up there, so the second round of
    // drawing ends with Ok.
    canvas.SimulateDeviceLoss();
    canvas.BeginDraw();
    EXPECT_EQ(canvas.EndDraw(), Status::RecreateTarget);
    canvas.BeginDraw();
    EXPECT_EQ(canvas.EndDraw(), Status::Ok);
}

TEST(Canvas, CopyIntoAnOpaqueBitmapIgnoresAlpha)
{
    Canvas canvas(Bitmap::Create({8, 8}, 2.0f));
    canvas.BeginDraw();
    canvas.Clear({0, 0, 0, 0});
    // At scale 2 the DIP range from 2 to 4 covers pixels 4 to 7; the copies below count in pixels,
    // not in DIP.
    canvas.FillRectangle({2, 0, 4, 4}, red);  // pixels 4..7
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    Bitmap cache = Bitmap::Create({8, 8}, 2.0f, AlphaMode::Ignore);
    ASSERT_EQ(cache.CopyFromBitmap({0, 0}, canvas.TargetBitmap(), RectU{0, 0, 8, 8}), Status::Ok);
    EXPECT_EQ(cache.PixelAt(1, 1), 0xFF000000u);  // transparent black counts as black
    EXPECT_EQ(cache.PixelAt(5, 1), kRed);
    EXPECT_FLOAT_EQ(cache.Size().width, 4);
    // A part of the source at an offset, clipped to the destination.
    Bitmap small = Bitmap::Create({3, 3});
    // The 4 by 4 part starts at (1, 1) in a 3 by 3 bitmap, so only 2 by 2 pixels fit. Pixel (2, 2)
    // comes from (5, 1) in the source, and (0, 0) is left untouched.
    ASSERT_EQ(small.CopyFromBitmap({1, 1}, canvas.TargetBitmap(), RectU{4, 0, 8, 4}), Status::Ok);
    EXPECT_EQ(small.PixelAt(0, 0), kClear);
    EXPECT_EQ(small.PixelAt(2, 2), kRed);
}

// A runner with a thread an index, taking them in any order.
void OnThreads(std::size_t count, const std::function<void(std::size_t, std::size_t)>& fn)
{
    std::vector<std::thread> threads;
    // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0 and
    // a count of 0 starts no thread.
    for (std::size_t i = count; i-- > 0;)
        threads.emplace_back([&fn, i] { fn(i, i); });
    // The threads hold a reference to fn, so they must all finish before this returns; destroying
    // a thread that was not joined would also end the program.
    for (std::thread& t : threads)
        t.join();
}

// Copies and clears of a large bitmap a band of rows a thread give the
// pixels the plain ones give: a part at an offset, an opaque copy of an
// ignore-alpha source, and a clear inside a clip.
TEST(Canvas, LargeCopiesAndClearsOnThreadsGiveThePlainOnesPixels)
{
    const SizeU size{1500, 1100};
    Canvas canvas(Bitmap::Create(size));
    canvas.BeginDraw();
    canvas.Clear({0, 0, 0, 0});
    // The fractional right and lower edges and the rising opacity leave partly transparent pixels,
    // so the copies carry many different values.
    for (int k = 0; k < 40; ++k)
        canvas.FillRectangle({float(k * 37 % 1400), float(k * 53 % 1000), float(k * 37 % 1400 + 90.5f),
                              float(k * 53 % 1000 + 70.25f)},
                             Brush::Solid({k / 40.0f, 0.5f, 1 - k / 40.0f, 0.25f + k / 80.0f}));
    ASSERT_EQ(canvas.EndDraw(), Status::Ok);
    // Returns the number of differing pixels. It walks the size of the first bitmap, so both must
    // have the same size.
    const auto same = [&](const Bitmap& a, const Bitmap& b) {
        int differing = 0;
        for (uint32_t y = 0; y < a.PixelSize().height; ++y)
            for (uint32_t x = 0; x < a.PixelSize().width; ++x)
                differing += a.PixelAt(x, y) != b.PixelAt(x, y);
        return differing;
    };
    for (const AlphaMode mode : {AlphaMode::Premultiplied, AlphaMode::Ignore}) {
        Bitmap plain = Bitmap::Create(size), banded = Bitmap::Create(size);
        Bitmap source = Bitmap::Create(size, 1.0f, mode);
        ASSERT_EQ(source.CopyFromBitmap({0, 0}, canvas.TargetBitmap()), Status::Ok);
        // The part is 1485 by 1089 pixels and ends at (1492, 1092), inside the destination, so
        // nothing is cut off in this copy.
        ASSERT_EQ(plain.CopyFromBitmap({7, 3}, source, RectU{5, 11, 1490, 1100}), Status::Ok);
        const Bitmap::ForEach threads = OnThreads;
        ASSERT_EQ(banded.CopyFromBitmap({7, 3}, source, RectU{5, 11, 1490, 1100}, 16, &threads), Status::Ok);
        EXPECT_EQ(same(plain, banded), 0) << int(mode);
        // The comparison above only shows that both copies agree; this pixel also ties them to the
        // source, (47, 63) coming from (45, 71).
        EXPECT_EQ(banded.PixelAt(7 + 40, 3 + 60), source.PixelAt(5 + 40, 11 + 60));
    }
    // Both start from clones of one picture, so what lies outside the clip must also stay equal
    // after the clears.
    Canvas plain(canvas.TargetBitmap().Clone()), banded(canvas.TargetBitmap().Clone());
    for (Canvas* c : {&plain, &banded}) {
        c->BeginDraw();
        c->PushAxisAlignedClip({100, 50, 1400, 1000}, AntialiasMode::Aliased);
        if (c == &banded)
            c->Clear({0.2f, 0.4f, 0.6f, 1}, OnThreads);
        else
            c->Clear({0.2f, 0.4f, 0.6f, 1});
        c->PopAxisAlignedClip();
        ASSERT_EQ(c->EndDraw(), Status::Ok);
    }
    EXPECT_EQ(same(plain.TargetBitmap(), banded.TargetBitmap()), 0);
    EXPECT_NE(banded.TargetBitmap().PixelAt(700, 500), canvas.TargetBitmap().PixelAt(20, 20));
}

TEST(PathGeometry, AnswersBoundsAndHitTests)
{
    PathGeometry arc;
    arc.BeginFigure({0, 0});
    // With y pointing down, a clockwise arc from the left end to the right passes above them, so
    // the closed figure reaches from -10 to 0.
    arc.AddArc({{20, 0}, {10, 10}, 0, SweepDirection::Clockwise, ArcSize::Small});  // upper half, y < 0
    arc.EndFigure(FigureEnd::Closed);
    const RectF b = arc.GetBounds();
    EXPECT_NEAR(b.left, 0, 1e-3);
    EXPECT_NEAR(b.right, 20, 1e-3);
    EXPECT_NEAR(b.top, -10, 1e-2);
    EXPECT_NEAR(b.bottom, 0, 1e-3);
    EXPECT_TRUE(arc.FillContainsPoint({10, -5}));
    EXPECT_FALSE(arc.FillContainsPoint({10, 5}));
    // The transform moves the geometry and not the point: (110, -5) lies where (10, -5) was before
    // the shift of 100.
    EXPECT_TRUE(arc.FillContainsPoint({110, -5}, Matrix3x2::Translation(100, 0)));
    const RectF moved = arc.GetBounds(Matrix3x2::Scale(2, 2));
    EXPECT_NEAR(moved.right, 40, 1e-3);

    const PathGeometry line = PathGeometry::Polygon(std::initializer_list<PointF>{{0, 0}, {100, 0}}, FigureEnd::Open);
    // A width of 6 reaches 3 to each side of the line, so 2.9 is a hit and 3.1 is not.
    EXPECT_TRUE(line.StrokeContainsPoint({50, 2.9f}, 6));
    EXPECT_FALSE(line.StrokeContainsPoint({50, 3.1f}, 6));
    EXPECT_TRUE(PathGeometry().IsEmpty());
    EXPECT_FALSE(PathGeometry().FillContainsPoint({0, 0}));
}

} // namespace
