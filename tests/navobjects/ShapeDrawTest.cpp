// Pictures of the drawing objects, marks and areas on a headless frame,
// probed at computed positions.
#include "navobjects/GpxFileSets.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"

#include "core/Configuration.h"
#include "render/RenderContext.h"
#include "NavObjectsTestSupport.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kPink = 0xFFFFC0CB, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

class ShapeDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("FONTCONFIG_FILE", CORVANE_SOURCE_DIR "/Data/Fonts/fonts.conf", 1);
        ShapeDefaults = ShapeStyleDefaults{};
        rc.ThemeSlots[size_t(ThemeSlotId::MarksColor)].colour = 0x0000FF;  // red
        rc.ThemeSlots[size_t(ThemeSlotId::TssColor)].colour = 0xFF0000;    // blue
        ASSERT_EQ(rc.Initialize(CORVANE_SOURCE_DIR), gfx::Status::Ok);
        gfx::OffscreenWindow window({400, 300});
        ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
        // x = lon * 1000 + 200, y = 150 - MercatorY(lat) * 1000
        view.Zoom = 1000;
        view.TransX = 200;
        view.TransY = 150;
        view.West = -0.2f;
        view.East = 0.2f;
        view.South = -0.15f;
        view.North = 0.15f;
        view.DpiX = view.DpiY = 1;
        view.ClientWidth = 400;
        view.ClientHeight = 300;
        view.DipsPerMetre = 1000.0 / 111319.49;
        view.PixelsForSelection = 5;
        view.Marks.Show = true;
        view.Marks.Type = 1;
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color::FromRgb(0xFFFFFF));
    }
    void TearDown() override { ShapeDefaults = ShapeStyleDefaults{}; }

    uint32_t At(float x, float y)
    {
        rc.Target.Flush();
        return rc.Target.TargetBitmap().PixelAt(uint32_t(x), uint32_t(y));
    }
    // The position drawn at screen (x, y).
    LonLat Geo(float x, float y) const
    {
        LonLat p;
        view.ScreenToLonLat(x, y, p);
        return p;
    }
    // Every style colour opaque and lines 2 DIP wide, so the probes see
    // plain colours.
    static void Opaque(Shape& s, int border = 0x0000FF, int background = 0x0000FF)
    {
        s.ColorBorder = border;
        s.ColorBackgrd = background;
        s.Opacity = 1;
        s.Thickness = 2;
    }
    static bool Dark(uint32_t pixel)
    {
        return ((pixel >> 16) & 0xFF) < 0x90 && ((pixel >> 8) & 0xFF) < 0x90 && (pixel & 0xFF) < 0x90;
    }

    TempHome home;
    RenderContext rc;
    Viewport view;
    ShapeDrawInputs inputs;
};

} // namespace

TEST_F(ShapeDrawTest, TextShowsMarkerAndNameOnlyWhenAsked)
{
    Text t(Geo(100, 100));
    Opaque(t);
    t.Name = L"WWWW";
    t.bShowName = false;
    t.Draw(rc, view, inputs, false);
    EXPECT_EQ(At(100, 100), kPink);
    EXPECT_EQ(At(104, 104), kPink);
    EXPECT_EQ(At(106, 100), kWhite);
    EXPECT_EQ(At(100, 110), kWhite);  // no name
    t.bShowName = true;
    t.Draw(rc, view, inputs, false);
    EXPECT_EQ(At(100, 106), kRed);  // the name's background below the point

    // Out of the view: nothing.
    Text out(LonLat{0.5f, 0.0f});
    Opaque(out);
    rc.Target.Clear(gfx::Color::FromRgb(0xFFFFFF));
    out.Draw(rc, view, inputs, false);
    for (float x : {0.f, 100.f, 200.f, 399.f}) EXPECT_EQ(At(x, 150), kWhite);
}

TEST_F(ShapeDrawTest, FigureMarkersFollowTheLock)
{
    Figure f(Geo(50, 50));
    f.AppendPoint(Geo(150, 50));
    f.AppendPoint(Geo(150, 150));
    Opaque(f, 0x000000, 0x00FF00);
    f.bClosed = false;
    f.bShowName = false;
    f.Draw(rc, view, inputs, false);
    // Markers first, then the lines over them.
    EXPECT_EQ(At(46, 53), kPink);
    EXPECT_EQ(At(152, 152), kPink);  // small marker, half-size 3
    EXPECT_EQ(At(150, 100), 0xFF000000u);  // the open line
    EXPECT_EQ(At(110, 90), kWhite);        // not filled

    rc.Target.Clear(gfx::Color::FromRgb(0xFFFFFF));
    f.bLocked = true;
    f.bClosed = true;
    f.Draw(rc, view, inputs, false);
    EXPECT_EQ(At(46, 53), kPink);
    EXPECT_NE(At(152, 152), kPink);  // no small marker
    EXPECT_EQ(At(130, 70), 0xFF00FF00u);   // filled

    // Being drawn: a segment to the cursor with a marker there.
    Figure one(Geo(50, 250));
    Opaque(one, 0x000000);
    one.Thickness = 2;
    one.bClosed = false;
    inputs.figureMode = true;
    inputs.mouse = {250, 250};
    one.Draw(rc, view, inputs, true);
    EXPECT_EQ(At(150, 250), 0xFF000000u);
    EXPECT_EQ(At(252, 252), kPink);
}

TEST_F(ShapeDrawTest, RangeLabelsLieAboveAndBearingLabelsBelowAnEastwardLine)
{
    RangeBearingLine r(Geo(100, 150));
    r.SetEnd(Geo(300, 150));
    Opaque(r, 0x000000, 0x0000FF);
    ASSERT_NEAR(r.Bearing, 90.0, 1e-3);
    r.Draw(rc, view, inputs, false);
    EXPECT_EQ(At(96, 146), kPink);
    EXPECT_EQ(At(302, 152), kPink);
    EXPECT_EQ(At(200, 150), 0xFF000000u);
    // Distance label: the band from 20 - h to 20 DIP above; bearing: from 3 below.
    EXPECT_EQ(At(200, 130), kRed);
    EXPECT_EQ(At(200, 128), kWhite);
    EXPECT_EQ(At(200, 153), kRed);
    EXPECT_EQ(At(200, 152), kWhite);
    // An arrowhead barb behind the end.
    EXPECT_TRUE(Dark(At(295, 148)));

    // Being placed: only the origin's marker until the end exists.
    RangeBearingLine open(Geo(100, 50));
    Opaque(open, 0x000000);
    open.Draw(rc, view, inputs, true);
    EXPECT_EQ(At(100, 50), kPink);
    EXPECT_EQ(At(150, 50), kWhite);
    inputs.rblMode = true;
    inputs.mouse = {200, 50};
    open.Draw(rc, view, inputs, true);
    EXPECT_TRUE(Dark(At(150, 50)));
    EXPECT_EQ(open.Range, 0.0);  // the stored values stay
}

TEST_F(ShapeDrawTest, OnlyBearingLinesWithoutMarksShow)
{
    ShapeList list(home.path() / "Objects.xml");
    list.Add(std::make_unique<Text>(Geo(100, 100)));
    list.Add(std::make_unique<ElectronicBearingLine>(Geo(50, 200), Geo(250, 200)));
    view.Marks.Show = false;
    list.Draw(rc, view, inputs);
    EXPECT_EQ(At(100, 100), kWhite);
    EXPECT_EQ(At(253, 196), kPink);  // the marker at the free end
    EXPECT_NE(At(47, 196), kPink);   // none at the boat
    EXPECT_NE(At(150, 200), kWhite);
    view.Marks.Show = true;
    list.Draw(rc, view, inputs);
    EXPECT_EQ(At(100, 100), kPink);
}

TEST_F(ShapeDrawTest, IconsComeOnlyFromTheIconFolder)
{
    MarksDataFolder = home.path() / "Data" / "Marks";
    std::filesystem::create_directories(MarksDataFolder);
    gfx::Bitmap icon = gfx::Bitmap::Create({8, 8});
    {
        gfx::Canvas c(icon);
        c.BeginDraw();
        c.Clear(gfx::Color::FromRgb(0x0000FF));
        c.EndDraw();
    }
    ASSERT_EQ(icon.WritePng(MarksDataFolder / "buoy.png"), gfx::Status::Ok);
    ASSERT_EQ(icon.WritePng(home.path() / "Data" / "outside.png"), gfx::Status::Ok);

    Text t(Geo(100, 100));
    t.bShowName = false;
    t.SetNameBitmap(rc, L"../outside");
    EXPECT_FALSE(t.IconBitmap);
    EXPECT_EQ(t.NameBitmap, L"");
    t.SetNameBitmap(rc, L"buoy");
    EXPECT_TRUE(t.IconBitmap);
    EXPECT_EQ(t.NameBitmap, L"buoy");
    t.SetNameBitmap(rc, L"missing");  // fails: the name stays
    EXPECT_FALSE(t.IconBitmap);
    EXPECT_EQ(t.NameBitmap, L"buoy");
    t.Draw(rc, view, inputs, false);  // loaded again at the draw
    EXPECT_TRUE(t.IconBitmap);
    EXPECT_EQ(At(100, 85), kBlue);  // 24 x 24 standing on the point
    t.SetNameBitmap(rc, L"0 (No Icon)");
    EXPECT_EQ(t.NameBitmap, L"");
    EXPECT_FALSE(t.IconBitmap);
}

TEST_F(ShapeDrawTest, MarksAndTrafficSeparationAreas)
{
    UserMarks marks;
    marks.Points = {Geo(100.5f, 100.5f)};  // pixel centres: aliased lines
    marks.Names = {L""};
    marks.Draw(rc, view);
    EXPECT_EQ(At(100, 102), kBlue);
    EXPECT_EQ(At(102, 100), kBlue);
    EXPECT_EQ(At(100, 105), kWhite);  // type 1: arms of 3

    MarkFileSet files;
    files.FilePoints = {{Geo(300.5f, 100.5f)}};
    files.FilePointNames = {{L"X"}};
    view.Marks.Type = 2;
    files.Draw(rc, view);
    EXPECT_EQ(At(300, 108), kRed);  // arms of 10 in the marks colour
    view.Marks.Show = false;
    rc.Target.Clear(gfx::Color::FromRgb(0xFFFFFF));
    files.Draw(rc, view);
    marks.Draw(rc, view);
    EXPECT_EQ(At(300, 108), kWhite);
    EXPECT_EQ(At(100, 102), kWhite);

    TssFileSet tss;
    tss.Lines = {{Geo(50, 250), Geo(150, 250), Geo(100, 200)},
                 {LonLat{1, 1}, LonLat{2, 1}, LonLat{1, 2}}};  // out of view: not drawn
    tss.Draw(rc, view);
    EXPECT_EQ(At(100, 240), kBlue);
    EXPECT_EQ(At(60, 210), kWhite);
}
