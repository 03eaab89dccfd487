/*
 * Checks that a render context makes the fonts, strokes, shapes, brushes and drawing surfaces a
 * frame needs, and that what it draws lands on the right pixels. The tests follow two stages:
 * Initialize makes what needs no target, then CreateDeviceResources makes surfaces and brushes for
 * a window, which ReleaseDeviceResources drops again while the shapes and theme colours stay. The
 * desktop DPI is shared state outside the context, so a test that wants another value sets it
 * before creating resources. The last test runs the whole path at two scales: draw, lose the
 * target, release, create, draw again and write a PNG.
 */
#include "render/RenderContext.h"

#include "platform/gfx/ImageDecoder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <unistd.h>

namespace {

// Initialize looks for its font set in Data/Fonts below the folder it is given; the test of
// missing fonts below builds that same layout in a temporary folder.
const std::filesystem::path kSource = CORVANE_SOURCE_DIR;

class RenderContextTest : public ::testing::Test {
protected:
    // The DPI outlives a context, so it is put back on both sides of a test: a value of 144 left
    // behind would change the DIP sizes the next test expects.
    void SetUp() override { gfx::SetDesktopDpi({96, 96}); }
    void TearDown() override { gfx::SetDesktopDpi({96, 96}); }
    RenderContext rc;
};

TEST_F(RenderContextTest, InitializeMakesFormatsStrokesAndShapes)
{
    ASSERT_EQ(rc.Initialize(kSource), gfx::Status::Ok);
    struct Format {
        const gfx::TextFormat& format;
        const char* family;
        int weight;
        float size;
    };
    // The entries refer to the context's own formats, so the table has to be built after
    // Initialize and reads them in place.
    const Format formats[] = {
        {rc.TextShell8, "MS Shell Dlg 2", 400, 8},       {rc.TextShell9Bold, "MS Shell Dlg 2", 700, 9},
        {rc.TextShell12, "MS Shell Dlg 2", 400, 12},     {rc.TextShell16Bold, "MS Shell Dlg 2", 700, 16},
        {rc.TextShell22, "MS Shell Dlg 2", 400, 22},     {rc.TextShell48Bold, "MS Shell Dlg 2", 700, 48},
        {rc.TextConsole14Bold, "Lucida Console", 700, 14}, {rc.TextMono13Bold, "Droid Sans Mono", 700, 13},
        {rc.TextHand25, "Caveat", 400, 25},
    };
    for (const Format& f : formats) {
        ASSERT_TRUE(f.format) << f.family << " " << f.size;
        EXPECT_EQ(f.format.Family(), f.family);
        EXPECT_EQ(f.format.Weight(), f.weight);
        EXPECT_EQ(f.format.Size(), f.size);
        EXPECT_EQ(f.format.Locale(), "en-us");
    }
    // The format keeps the family it was asked for, "Caveat" in the table above; the replacement
    // is made only when the private font set resolves the name.
    EXPECT_EQ(rc.PrivateFonts.Resolve("Caveat").family, "Dancing Script");

    using gfx::CapStyle;
    struct Stroke {
        const gfx::StrokeStyle& style;
        CapStyle start, dash;
        gfx::LineJoin join;
        float miter;
        gfx::DashStyle dashes;
    };
    const Stroke strokes[] = {
        {rc.StrokeRound, CapStyle::Round, CapStyle::Flat, gfx::LineJoin::Round, 2, gfx::DashStyle::Solid},
        {rc.StrokeTriangle, CapStyle::Triangle, CapStyle::Flat, gfx::LineJoin::Round, 2, gfx::DashStyle::Solid},
        {rc.StrokeDash, CapStyle::Flat, CapStyle::Round, gfx::LineJoin::Miter, 10, gfx::DashStyle::Dash},
        {rc.StrokeDot, CapStyle::Flat, CapStyle::Round, gfx::LineJoin::Round, 10, gfx::DashStyle::Dot},
    };
    for (const Stroke& s : strokes) {
        ASSERT_TRUE(s.style);
        const gfx::StrokeStyleProperties& p = s.style.Properties();
        EXPECT_EQ(p.startCap, s.start);
        // The table has one column for both ends: a stroke style here has the same cap at its
        // start and its end.
        EXPECT_EQ(p.endCap, s.start);
        EXPECT_EQ(p.dashCap, s.dash);
        EXPECT_EQ(p.lineJoin, s.join);
        EXPECT_EQ(p.miterLimit, s.miter);
        EXPECT_EQ(p.dashStyle, s.dashes);
    }

    struct Bounds {
        const gfx::PathGeometry& shape;
        gfx::RectF box;
    };
    const Bounds shapes[] = {
        {rc.WindArrowGeometry, {-8, -25, 8, 25}},
        {rc.AisTargetGeometry, {-5, -30, 5, 10}},  // with the heading line
        {rc.AisTargetPlainGeometry, {-5, -10, 5, 10}},
        {rc.ArrowHeadLeft, {-6, -6, 0, 6}},
        {rc.ArrowHeadRightLarge, {0, -8, 8, 8}},
        {rc.ArrowBar, {-2, -8, 2, 8}},
        {rc.MarkerTriangle, {-5, -5, 5, 5}},
    };
    for (const Bounds& b : shapes) {
        const gfx::RectF r = b.shape.GetBounds();
        EXPECT_NEAR(r.left, b.box.left, 1e-4);
        EXPECT_NEAR(r.top, b.box.top, 1e-4);
        EXPECT_NEAR(r.right, b.box.right, 1e-4);
        EXPECT_NEAR(r.bottom, b.box.bottom, 1e-4);
    }
    // The heading line is stroked, never filled.
    EXPECT_FALSE(rc.AisTargetGeometry.FillContainsPoint({0, -20}));
    EXPECT_TRUE(rc.AisTargetGeometry.FillContainsPoint({0, 5}));
    // The fixed hull: bow at (0, -20), stern from -5 to 5 at y = 20.
    EXPECT_TRUE(rc.HullGeometry.FillContainsPoint({0, -19}));
    // Half a unit before the stern the hull is nearly 5 wide on either side, so 4.5 lies inside
    // and 5.5 outside.
    EXPECT_TRUE(rc.HullGeometry.FillContainsPoint({4.5f, 19.5f}));
    EXPECT_FALSE(rc.HullGeometry.FillContainsPoint({5.5f, 19.5f}));
}

TEST_F(RenderContextTest, ScaledHullsFollowTheBoatDimensions)
{
    ASSERT_EQ(rc.Initialize(kSource), gfx::Status::Ok);
    // Default boat: 9.85 x 3.23 m, beam 0, 55, 90, 100, 75 % from bow to stern.
    const gfx::RectF hull = rc.ScaledHullGeometry.GetBounds();
    // The hull is centred on the origin with the bow at negative y: 9.85 / 2 = 4.925 to either
    // end, and 3.23 / 2 = 1.615 to the side at full beam.
    EXPECT_NEAR(hull.top, -4.925, 1e-5);
    EXPECT_NEAR(hull.bottom, 4.925, 1e-5);
    EXPECT_NEAR(hull.right, 1.615, 1e-5);  // the widest station, 75 % of the length
    EXPECT_TRUE(rc.ScaledHullGeometry.FillContainsPoint({1.20f, 4.92f}));  // transom half-width 1.21125
    // The transom is 75 % of the half beam, 0.75 x 1.615 = 1.21125; the points at 1.20 and 1.22
    // close in on that edge from both sides.
    EXPECT_FALSE(rc.ScaledHullGeometry.FillContainsPoint({1.22f, 4.92f}));
    EXPECT_FALSE(rc.ScaledHullGeometry.FillContainsPoint({0.05f, -4.92f}));  // the bow is a point

    // About the antenna 9 m from the bow and 1 m off the middle.
    const gfx::RectF outline = rc.ScaledHullOutline.GetBounds();
    // The origin is now the antenna: the bow is 9 m ahead and the stern 9.85 - 9 = 0.85 m behind.
    // Sideways the hull shifts by 1 m, from -2.615 to 0.615, and is still 3.23 m wide.
    EXPECT_NEAR(outline.top, -9, 1e-5);
    EXPECT_NEAR(outline.bottom, 0.85, 1e-5);
    EXPECT_NEAR(outline.left, -1.615 - 1, 1e-5);
    EXPECT_NEAR(outline.right, 1.615 - 1, 1e-5);

    // A new boat dimension reaches the shape through a rebuild; with a length of 20 the bow moves
    // to -20 / 2 = -10.
    rc.Hull.Length = 20;
    rc.BuildScaledHullGeometry();
    EXPECT_NEAR(rc.ScaledHullGeometry.GetBounds().top, -10, 1e-5);
}

TEST_F(RenderContextTest, WithoutItsPrivateFontsInitializeFailsButKeepsTheRest)
{
    const TempFolder temp("nofonts");
    const std::filesystem::path& folder = temp.path();
    std::filesystem::create_directories(folder / "Data/Fonts");
    // A font set without the script font: "Caveat" has nothing to map to.
    std::ofstream(folder / "Data/Fonts/fonts.conf")
        << "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
           "<alias binding=\"strong\"><family>MS Shell Dlg 2</family><accept><family>DejaVu Sans</family>"
           "</accept></alias></fontconfig>";
    // The failure leaves a half-filled context: the shell formats exist, the script format and the
    // dash stroke do not, and the shapes are built all the same. Callers that go on after NotFound
    // must expect empty formats and strokes.
    EXPECT_EQ(rc.Initialize(folder), gfx::Status::NotFound);
    EXPECT_TRUE(rc.TextShell12);
    EXPECT_FALSE(rc.TextMono13);
    EXPECT_FALSE(rc.TextHand25);
    EXPECT_FALSE(rc.StrokeDash);
    EXPECT_FALSE(rc.WindArrowGeometry.IsEmpty());

    // With no font folder at all not even the shell formats are made, yet the shapes still are, as
    // they need no fonts.
    RenderContext none;
    EXPECT_EQ(none.Initialize(folder / "nowhere"), gfx::Status::NotFound);
    EXPECT_FALSE(none.TextShell12);
    EXPECT_FALSE(none.MarkerTriangle.IsEmpty());
}

TEST_F(RenderContextTest, DeviceResourcesAreMadeOnceForTheClientSize)
{
    // At 144 DPI a DIP is 1.5 pixels, so the client area of 300 x 150 pixels measures 200 x 100
    // DIPs below.
    gfx::SetDesktopDpi({144, 144});
    ASSERT_EQ(rc.Initialize(kSource), gfx::Status::Ok);
    const uint32_t scale[] = {0x0000FF, 0x00FF00, 0xFF0000};
    // Scale and theme colours are set before the resources are created, since the brushes are made
    // from them then: three colours give three brushes.
    rc.SetColorScale(scale);
    // Theme colours are 0x00BBGGRR too, so this is red 0x20, green 0x40, blue 0x80. The opacity
    // counts in 256ths: 200 / 256 = 0.78125.
    rc.ThemeSlots[0].colour = 0x00804020;
    rc.ThemeSlots[0].opacity = 200;
    rc.ThemeSlots[1].colour = 0x000000FF;
    gfx::OffscreenWindow window({300, 150});
    ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);

    EXPECT_EQ(rc.Target.PixelSize(), (gfx::SizeU{300, 150}));
    EXPECT_FLOAT_EQ(rc.Target.Size().width, 200);
    EXPECT_EQ(rc.DesktopDpiX, 144);
    for (const gfx::Bitmap* b : {&rc.FrameBitmap, &rc.ChartBitmap, &rc.OffscreenBitmap}) {
        EXPECT_EQ(b->PixelSize(), (gfx::SizeU{300, 150}));
        EXPECT_EQ(b->Mode(), gfx::AlphaMode::Ignore);
        EXPECT_FLOAT_EQ(b->Size().height, 100);
    }
    EXPECT_EQ(rc.OffscreenWicBitmap.PixelSize(), (gfx::SizeU{300, 150}));
    EXPECT_FLOAT_EQ(rc.OffscreenWicBitmap.DeviceScale(), 1);  // one pixel a DIP
    EXPECT_TRUE(rc.OffscreenWhiteBrush);

    struct Solid {
        const gfx::Brush& brush;
        gfx::Color colour;
        float opacity;
    };
    const Solid brushes[] = {
        {rc.White50, {1, 1, 1, 1}, 0.5f},
        {rc.LightSlateGray, {119 / 255.0f, 136 / 255.0f, 153 / 255.0f, 1}, 1},
        {rc.Red25, {1, 0, 0, 1}, 0.25f},
        {rc.Teal, {0, 128 / 255.0f, 128 / 255.0f, 1}, 1},
        {rc.Theme(ThemeSlotId::ToolbarsBackground), {0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f, 1}, 0.78125f},
        {rc.Theme(ThemeSlotId::ToolbarsButton), {1, 0, 0, 1}, 1},
        {rc.ScaleBrushes.at(0), {1, 0, 0, 1}, 1},  // colours of the scale are 0x00BBGGRR
        {rc.ScaleBrushes.at(2), {0, 0, 1, 1}, 1},
        {rc.RampBrushes[1], {0, 128 / 255.0f, 1, 1}, 1},
    };
    for (const Solid& s : brushes) {
        ASSERT_EQ(s.brush.GetKind(), gfx::Brush::Kind::Solid);
        EXPECT_EQ(s.brush.GetColor(), s.colour);
        EXPECT_FLOAT_EQ(s.brush.Opacity(), s.opacity);
    }
    EXPECT_EQ(rc.ScaleBrushes.size(), 3u);

    // A second call with both targets present changes nothing.
    const auto* surface = rc.Target.TargetBitmap().Native();
    // The window shrinks, but the surface must be the very same one: creation does not follow a
    // changed client size while the targets exist. Resize does that.
    window.SetClientPixelSize({10, 10});
    EXPECT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
    EXPECT_EQ(rc.Target.TargetBitmap().Native(), surface);

    rc.ReleaseDeviceResources();
    EXPECT_FALSE(rc.Target);
    EXPECT_FALSE(rc.FrameBitmap);
    EXPECT_FALSE(rc.Black);
    EXPECT_FALSE(rc.Theme(ThemeSlotId::ToolbarsButton));
    EXPECT_TRUE(rc.ScaleBrushes.empty());
    EXPECT_EQ(rc.ThemeSlots[1].colour, 0x000000FFu);  // the colours stay for the next creation
    EXPECT_FALSE(rc.HullGeometry.IsEmpty());           // shapes survive a loss

    // A context that was never initialized and has no colour scale still gets its device
    // resources, with no scale brushes.
    RenderContext empty;
    EXPECT_EQ(empty.CreateDeviceResources(window), gfx::Status::Ok);
    EXPECT_TRUE(empty.ScaleBrushes.empty());
}

TEST_F(RenderContextTest, ResizeRemakesTheSurfacesAtTheNewSize)
{
    gfx::OffscreenWindow window({100, 80});
    rc.Resize(50, 50);  // no target yet: nothing
    EXPECT_FALSE(rc.Target);
    ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
    // The size is given in pixels and not read from the window, which still says 100 x 80; the
    // offscreen surfaces must change along with the target.
    rc.Resize(320, 200);
    EXPECT_EQ(rc.Target.PixelSize(), (gfx::SizeU{320, 200}));
    EXPECT_EQ(rc.ChartBitmap.PixelSize(), (gfx::SizeU{320, 200}));
    EXPECT_EQ(rc.OffscreenWicBitmap.PixelSize(), (gfx::SizeU{320, 200}));
    EXPECT_EQ(rc.OffscreenTarget.PixelSize(), (gfx::SizeU{320, 200}));
}

class FrameAtDpi : public ::testing::TestWithParam<float> {};

// A frame drawn through the context lands at the same DIP positions at every
// DPI, survives a lost target and can be written to a PNG.
TEST_P(FrameAtDpi, DrawsRecoversFromALostTargetAndWritesPng)
{
    const float s = GetParam();
    gfx::SetDesktopDpi({96 * s, 96 * s});
    RenderContext rc;
    ASSERT_EQ(rc.Initialize(kSource), gfx::Status::Ok);
    gfx::OffscreenWindow window({uint32_t(200 * s), uint32_t(100 * s)});
    // Holds the context by reference, so the same drawing uses the new target and brushes after a
    // loss. The status is that of EndDraw, where a lost target shows up.
    auto drawFrame = [&]() {
        rc.Target.BeginDraw();
        // A colour of the form 0x00BBGGRR: red 0xDF, green 0xF0, blue 0xFF, which the probes read
        // back as 0xFFDFF0FF.
        rc.Target.Clear(gfx::Color::FromColorRef(0xFFF0DF));
        rc.Target.SetTransform(gfx::Matrix3x2::Translation(50, 50));
        rc.Target.FillGeometry(rc.WindArrowGeometry, rc.Red);
        // The rotation comes first, about the arrow's own origin, then the move: the head at (0,
        // -25) turns to (25, 0) and lands at (175, 50). In the other order the arrow would swing
        // about the corner of the frame.
        rc.Target.SetTransform(gfx::Matrix3x2::Rotation(90) * gfx::Matrix3x2::Translation(150, 50));
        rc.Target.FillGeometry(rc.WindArrowGeometry, rc.Blue);  // pointing right
        rc.Target.SetTransform({});
        rc.Target.DrawLine({0, 95}, {200, 95}, rc.Black, 2, rc.StrokeDash);
        return rc.Target.EndDraw();
    };
    // Takes a position in DIPs and reads the pixel there: at 1.5 the point (170, 50) is pixel
    // (255, 75).
    auto probe = [&](float x, float y) {
        return rc.Target.TargetBitmap().PixelAt(uint32_t(x * s), uint32_t(y * s));
    };
    ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
    ASSERT_EQ(drawFrame(), gfx::Status::Ok);
    EXPECT_EQ(probe(50, 30), 0xFFFF0000u);  // head of the arrow
    EXPECT_EQ(probe(50, 60), 0xFFFF0000u);  // shaft
    // In the arrow's own units this is (7, 10), inside its bounding box of -8 to 8 but off the
    // shaft.
    EXPECT_EQ(probe(57, 60), 0xFFDFF0FFu);  // beside the shaft: sea
    EXPECT_EQ(probe(170, 50), 0xFF0000FFu);
    // An arrow left unturned would have its head here, at (0, -20) from its origin.
    EXPECT_EQ(probe(150, 30), 0xFFDFF0FFu);
    EXPECT_EQ(probe(1, 95), 0xFF000000u);   // first dash
    EXPECT_EQ(probe(6, 95), 0xFFDFF0FFu);   // first gap

    rc.Target.SimulateDeviceLoss();
    EXPECT_EQ(drawFrame(), gfx::Status::RecreateTarget);
    // The release has to come before the creation, which changes nothing while the old targets are
    // still present.
    rc.ReleaseDeviceResources();
    EXPECT_FALSE(rc.Red);
    ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
    ASSERT_EQ(drawFrame(), gfx::Status::Ok);
    EXPECT_EQ(probe(50, 30), 0xFFFF0000u);

    const TempFolder temp("frame");
    const std::filesystem::path png = temp / "frame.png";
    ASSERT_EQ(rc.Target.TargetBitmap().WritePng(png), gfx::Status::Ok);
    gfx::Bitmap back;
    ASSERT_EQ(gfx::DecodeImageFile(png, back), gfx::Status::Ok);
    // The file holds device pixels, so at 1.5 it is 300 x 150 and the probe below scales its
    // position again.
    EXPECT_EQ(back.PixelSize(), rc.Target.PixelSize());
    EXPECT_EQ(back.PixelAt(uint32_t(170 * s), uint32_t(50 * s)), 0xFF0000FFu);
    gfx::SetDesktopDpi({96, 96});
}

// The scales stand for 96 and 144 DPI; the window grows with them, so the frame is 200 x 100 DIPs
// in both runs.
INSTANTIATE_TEST_SUITE_P(Dpi, FrameAtDpi, ::testing::Values(1.0f, 1.5f));

} // namespace
