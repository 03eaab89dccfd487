// Pixel probes at computed positions: the grid lines, the status strip and
// a tooltip box; one frame written as a PNG.
#include "MapFrameFixture.h"
#include "charts/CoastlineReader.h"
#include "mapview/LatLonGrid.h"
#include "navobjects/Route.h"
#include "mapview/TooltipTexts.h"

#include <algorithm>
#include <cmath>

#include <fstream>

namespace {

// The sum of the colour channels: 0 black, 765 white.
int Lightness(uint32_t argb) { return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF); }

} // namespace

TEST_F(MapFrameTest, GridLinesFallOnTheirMeridiansAndParallels)
{
    // Longitude 0 at x = 400.5 and the equator at y = 300.5: the 1-DIP
    // lines fill pixel column 400 and row 300.
    MainViewport.TransX = 400.5;
    MainViewport.TransY = 300.5;
    Refresh();
    MainViewport.ShowShorelines = true;
    CoastGridMode = true;
    ASSERT_EQ(RenderingCoastlines.Level(), 0);  // the coarsest level: major lines only
    RenderFrame();
    const uint32_t sea = Argb(uint32_t(Settings.Gshhs.ColorSea));
    EXPECT_EQ(Pixel(400, 150), 0xFF000000u) << "the prime meridian is major (a multiple of 10 degrees)";
    EXPECT_EQ(Pixel(200, 300), 0xFF000000u) << "the equator";
    EXPECT_EQ(Pixel(500, 150), sea) << "1 degree E is minor and absent at the coarsest level";
    EXPECT_EQ(Pixel(200, 200), sea);

    // The meridian's label stands 5 DIP right of it, above the status strip.
    int darkest = 765;
    for (uint32_t y = 562; y < 577; ++y)
        for (uint32_t x = 405; x < 440; ++x)
            darkest = std::min(darkest, Lightness(Pixel(x, y)));
    EXPECT_LT(darkest, 200);

    // Without the grid switch no line is drawn.
    CoastGridMode = false;
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(Pixel(400, 150), sea);
}

TEST_F(MapFrameTest, GridSpacingFollowsTheZoom)
{
    struct Case {
        double zoom;
        double step;
        int g;
    };
    const Case cases[] = {{100, 1.0, 1}, {196.9, 1.0, 1}, {197, 1.0 / 6, 10}, {1000, 1.0 / 12, 50}, {5000, 1.0 / 60, 60}};
    for (const Case& c : cases) {
        const GridSpacing s = GridSpacingForZoom(c.zoom, 197, 620, 1948);
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.zoom;
        EXPECT_EQ(s.g, c.g) << c.zoom;
    }
    struct Line {
        double v;
        GridSpacing spacing;
        bool major;
    };
    const Line lines[] = {
        {40, {1.0, 1, true}, true},        {-10, {1.0, 1, true}, true},        {47, {1.0, 1, true}, false},
        {3, {1.0 / 6, 10, false}, true},   {3 + 1.0 / 6, {1.0 / 6, 10, false}, false},
        {5, {1.0 / 12, 50, false}, true},  {5 + 1.0 / 12, {1.0 / 12, 50, false}, false},
        {-2 - 10.0 / 60, {1.0 / 60, 60, false}, true}, {2 + 1.0 / 60, {1.0 / 60, 60, false}, false},
    };
    for (const Line& l : lines)
        EXPECT_EQ(IsMajorGridLine(l.v, l.spacing), l.major) << l.v;
}

TEST_F(MapFrameTest, TheStatusStripRunsAlongTheBottomInTheThemeColours)
{
    Settings.Windows.ShowMemory = false;
    // The theme background over the sea at the toolbar opacity, or the
    // dark theme's opaque grey.
    const uint32_t sea = Argb(uint32_t(Settings.Gshhs.ColorSea));
    const uint32_t background = Argb(uint32_t(Settings.Toolbars.Background));
    const double a = Settings.Toolbars.Opacity / 255.0;
    auto over = [&](int shift) {
        return int(std::lround(a * ((background >> shift) & 0xFF) + (1 - a) * ((sea >> shift) & 0xFF)));
    };
    struct Case {
        bool dark;
        int r, g, b;
    };
    const Case cases[] = {{false, over(16), over(8), over(0)}, {true, 0x32, 0x32, 0x32}};
    for (const Case& c : cases) {
        MainViewport.Theme = c.dark;
        RenderFrame();
        for (uint32_t y : {598u, 577u}) {  // 23 DIP high
            const uint32_t p = Pixel(790, y);
            EXPECT_NEAR(int((p >> 16) & 0xFF), c.r, 1) << c.dark << " " << y;
            EXPECT_NEAR(int((p >> 8) & 0xFF), c.g, 1) << c.dark << " " << y;
            EXPECT_NEAR(int(p & 0xFF), c.b, 1) << c.dark << " " << y;
        }
        EXPECT_EQ(Pixel(790, 575), sea) << "the map above it";
    }
    MainViewport.Theme = false;

    // The position under the mouse is written at the left.
    MouseGeoPosition = {100, 100, -4.5f, 48.25f};
    RenderFrame();
    int darkest = 765;
    for (uint32_t y = 580; y < 598; ++y)
        for (uint32_t x = 3; x < 160; ++x)
            darkest = std::min(darkest, Lightness(Pixel(x, y)));
    EXPECT_LT(darkest, 200);
}

TEST_F(MapFrameTest, ATooltipBoxOpensBelowRightOfTheMouse)
{
    MainViewport.Currents.ShowTides = true;
    StationHoverName = L"Brest";
    MouseGeoPosition = {100, 100, 0, 0};
    RenderFrame();
    PartialRenderRequested = true;
    RenderFrame();
    const uint32_t box = Argb(uint32_t(Settings.Toolbars.ColorTooltipBckgrd));
    EXPECT_EQ(Pixel(111, 121), box) << "10 right of and 20 below the mouse";
    EXPECT_EQ(Pixel(109, 121), Argb(uint32_t(Settings.Gshhs.ColorSea)));
    EXPECT_EQ(Pixel(111, 119), Argb(uint32_t(Settings.Gshhs.ColorSea)));
    StationHoverName.clear();
    PartialRenderRequested = true;
    RenderFrame();
    EXPECT_EQ(Pixel(111, 121), Argb(uint32_t(Settings.Gshhs.ColorSea)));
}

TEST(TooltipBox, StaysInsideTheWindow)
{
    struct Case {
        int mx, my;
        gfx::RectF box;
    };
    // A text 50 x 14 in a window whose outer width is 816 and client height 600.
    const Case cases[] = {
        {100, 100, {110, 120, 176, 140}},
        {790, 100, {726, 120, 796, 140}},  // 20 inside the outer width, 4 wider
        {100, 590, {110, 580, 176, 600}},  // ending at the client bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(TooltipBoxAt(c.mx, c.my, 50, 14, 816, 600), c.box) << c.mx << "," << c.my;
}

TEST_F(MapFrameTest, AFrameIsWrittenToPngHeadless)
{
    MainViewport.ShowShorelines = true;
    CoastGridMode = true;
    RenderFrame();
    const std::filesystem::path png = home_.path() / "frame.png";
    ASSERT_EQ(MainRenderContext.Target.TargetBitmap().WritePng(png), gfx::Status::Ok);
    std::ifstream in(png, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_TRUE(in);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
    const auto be32 = [&](int at) { return uint32_t(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 600u);
}

TEST_F(MapFrameTest, RouteEllipsesAreDashedAlongTheirOutlines)
{
    CurrentRoutingConfig.Method = 2;
    CurrentRoutingConfig.Ellipse = true;
    MainViewport.TransY = 300.5;  // the equator fills pixel row 300
    Refresh();
    UserRoute.Points = {{-1, 0}, {1, 0}};
    UserRoute.LegEllipses = {{{-1, 0}, {1, 0}}};
    RenderFrame();
    const uint32_t ellipse = Argb(uint32_t(Settings.Routing.ColorEllipse));
    int on = 0, off = 0;
    for (uint32_t x = 302; x < 498; ++x)
        (Pixel(x, 300) == ellipse ? on : off) += 1;
    EXPECT_GT(on, 40);
    EXPECT_GT(off, 40) << "dashes leave gaps";
    EXPECT_EQ(Pixel(400, 290), Argb(uint32_t(Settings.Gshhs.ColorSea)));

    CurrentRoutingConfig.Method = 1;  // no ellipses for this method
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(Pixel(400, 300), Argb(uint32_t(Settings.Gshhs.ColorSea)));
    UserRoute = Route();
    CurrentRoutingConfig.Method = 2;
}
