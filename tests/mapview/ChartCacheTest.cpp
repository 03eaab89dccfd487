// The chart layer is composed only when the charts changed; otherwise the
// chart cache is painted. A partial render paints the frame cache and
// leaves the background as it was.
#include "MapFrameFixture.h"
#include "charts/CoastlineReader.h"

using Names = std::vector<std::string>;

namespace {

void ChartsOff()
{
    MainViewport.VectorActive = MainViewport.RasterActive = false;
    MainViewport.TileMap.Active = false;
    MainViewport.ShowShorelines = false;
    MbTilesShown = BathymetryShown = false;
}

} // namespace

TEST_F(MapFrameTest, TheChartsAreDrawnOnlyWhenTheyChanged)
{
    ChartsOff();
    MainViewport.RasterActive = true;
    MainViewport.TypeRaster = 0;
    int renders = 0;
    ChartSources.bsbRender = [&](RenderContext& rc) {
        ++renders;
        rc.Target.FillRectangle({0, 0, 100, 100}, rc.Blue);
        return true;
    };
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(renders, 1);
    EXPECT_FALSE(MainViewport.ViewChanged);
    EXPECT_EQ(Pixel(50, 50), 0xFF0000FFu);

    for (int i = 0; i < 3; ++i)
        RenderFrame();
    EXPECT_EQ(renders, 1) << "the chart cache is painted instead";
    EXPECT_EQ(Pixel(50, 50), 0xFF0000FFu);
    EXPECT_EQ(Pixel(150, 150), Argb(uint32_t(Settings.Gshhs.ColorSea)));

    // A move of the view draws the layer again where the move uncovered.
    MainViewport.TransX += 50;
    Refresh();
    EXPECT_TRUE(MainViewport.ViewMoved);
    RenderFrame();
    EXPECT_EQ(renders, 2);
    EXPECT_FALSE(MainViewport.ViewMoved);
}

// A move of the view by whole pixels, and nothing else, moves the cached
// picture and draws the charts only into the strips it uncovered; any other
// change, or a move by a part of a pixel, composes the layer whole.
TEST_F(MapFrameTest, APanMovesTheChartCacheAndDrawsOnlyTheUncoveredStrips)
{
    ChartsOff();
    MainViewport.RasterActive = true;
    MainViewport.TypeRaster = 0;
    // A blue square at a place on the map, in the colour of the moment.
    gfx::Brush colour = MainRenderContext.Blue;
    std::vector<gfx::RectF> clips;
    ChartSources.bsbRender = [&](RenderContext& rc) {
        clips.push_back(rc.Target.ClipBounds());
        const float x = MainViewport.LonToX(0), y = MainViewport.LatToY(0);
        rc.Target.FillRectangle({x - 50, y - 50, x + 50, y + 50}, colour);
        return true;
    };
    MainViewport.ViewChanged = true;
    RenderFrame();
    ASSERT_EQ(Pixel(400, 300), 0xFF0000FFu);

    struct Move {
        double dx, dy;
        bool whole;  // pixels
    };
    const Move moves[] = {{30, 0, true}, {-20, 40, true}, {0.5, 0, false}};
    for (const Move m : moves) {
        SCOPED_TRACE(testing::Message() << "a move by " << m.dx << ", " << m.dy);
        colour = MainRenderContext.Red;  // unseen where the cache is moved
        clips.clear();
        MainViewport.TransX += m.dx;
        MainViewport.TransY += m.dy;
        Refresh();
        RenderFrame();
        const float x = MainViewport.LonToX(0), y = MainViewport.LatToY(0);
        if (m.whole) {
            // The uncovered columns, then the rows beside them.
            ASSERT_EQ(clips.size(), m.dy != 0 ? 2u : 1u);
            EXPECT_EQ(Pixel(uint32_t(x), uint32_t(y)), 0xFF0000FFu) << "the picture moved with the view";
            EXPECT_EQ(clips[0].Width(), float(std::fabs(m.dx)));
            EXPECT_EQ(clips[0].Height(), 600.0f);
            if (m.dy != 0)
                EXPECT_EQ(clips[1].Height(), float(std::fabs(m.dy)));
        } else {
            ASSERT_EQ(clips.size(), 1u);
            EXPECT_EQ(Pixel(uint32_t(x), uint32_t(y)), 0xFFFF0000u) << "the layer composed whole";
            EXPECT_EQ(clips[0].Width(), 800.0f);
        }
        EXPECT_EQ(Pixel(uint32_t(x) + 60, uint32_t(y)), Argb(uint32_t(Settings.Gshhs.ColorSea)));
        colour = MainRenderContext.Blue;
        MainViewport.ViewChanged = true;
        RenderFrame();
    }

    // A move together with a change of the charts composes them whole.
    colour = MainRenderContext.Red;
    clips.clear();
    MainViewport.TransX += 10;
    Refresh();
    MainViewport.ViewChanged = true;
    RenderFrame();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(Pixel(uint32_t(MainViewport.LonToX(0)), uint32_t(MainViewport.LatToY(0))), 0xFFFF0000u);
}

// Pans one after the other, past the window's size in sum, without a
// composition between them: each frame is, pixel for pixel, the one that
// composes the charts whole at that place.
TEST_F(MapFrameTest, PansOneAfterTheOtherShowTheChartsComposedWholeThere)
{
    ChartsOff();
    MainViewport.RasterActive = true;
    MainViewport.TypeRaster = 0;
    int composedWhole = 0;
    ChartSources.bsbRender = [&](RenderContext& rc) {
        const gfx::RectF clip = rc.Target.ClipBounds();
        if (clip.Width() == CurrentFrame.dips.right && clip.Height() == CurrentFrame.dips.bottom)
            ++composedWhole;
        const float x = std::round(MainViewport.LonToX(0)), y = std::round(MainViewport.LatToY(0));
        for (int i = -12; i <= 12; ++i)
            for (int j = -12; j <= 12; ++j)
                rc.Target.FillRectangle({x + 47.0f * i, y + 41.0f * j, x + 47.0f * i + 19, y + 41.0f * j + 13},
                                        (i + j) % 2 ? MainRenderContext.Blue : MainRenderContext.Green);
        return true;
    };
    MainViewport.ViewChanged = true;
    RenderFrame();
    const std::pair<double, double> moves[] = {{300, 0}, {310, 0}, {-45, 250}, {0, 260}, {-700, -420}, {33, -17}};
    std::vector<gfx::Bitmap> panned;
    for (auto [dx, dy] : moves) {
        MainViewport.TransX += dx;
        MainViewport.TransY += dy;
        Refresh();
        RenderFrame();
        panned.push_back(MainRenderContext.Target.TargetBitmap().Clone());
    }
    EXPECT_EQ(composedWhole, 1) << "only the strips drawn after the first frame";
    for (std::size_t k = panned.size(); k-- > 0;) {
        SCOPED_TRACE(k);
        MainViewport.ViewChanged = true;
        RenderFrame();
        std::size_t differing = 0;
        for (uint32_t y = 0; y < 600; ++y)
            for (uint32_t x = 0; x < 800; ++x)
                differing += Pixel(x, y) != panned[k].PixelAt(x, y);
        EXPECT_EQ(differing, 0u);
        MainViewport.TransX -= moves[k].first;
        MainViewport.TransY -= moves[k].second;
        Refresh();
    }
}

TEST_F(MapFrameTest, OneChartKindIsDrawnVectorFirst)
{
    ChartsOff();
    Names kinds;
    ChartSources.s52Ready = true;
    ChartSources.cm93Render = [&](RenderContext&) { kinds.push_back("cm93"); };
    ChartSources.bsbRender = [&](RenderContext&) { kinds.push_back("bsb"); return true; };
    ChartSources.mbTiles = [&](RenderContext&) { kinds.push_back("mbtiles"); };
    ChartSources.bathymetry = [&](RenderContext&) { kinds.push_back("bathy"); return true; };
    MainViewport.TypeVector = 1;
    MainViewport.VectorActive = MainViewport.RasterActive = MbTilesShown = BathymetryShown = true;
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(kinds, (Names{"cm93", "bathy"}));

    kinds.clear();
    ChartSources.s52Ready = false;  // no S-52 library: no vector charts, the rest is drawn
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(kinds, (Names{"bathy"}));
}

TEST_F(MapFrameTest, WebTilesWithChartsShowOnLandOnlyAndAloneCoverEverything)
{
    ChartsOff();
    ChartSources.webTiles = [](RenderContext& rc) { rc.Target.FillRectangle(CurrentFrame.dips, rc.Red); };
    ChartSources.s52Ready = true;
    ChartSources.cm93Render = [](RenderContext& rc) { rc.Target.FillRectangle({0, 0, 200, 600}, rc.Blue); };
    MainViewport.TileMap.Active = true;
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(Pixel(100, 100), 0xFFFF0000u) << "tiles alone cover the map";

    // With charts, the land mask decides: no coastline cells, no land, so
    // the charts and the sea show.
    MainViewport.VectorActive = true;
    MainViewport.TypeVector = 1;
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(Pixel(100, 100), 0xFF0000FFu);
    EXPECT_EQ(Pixel(400, 100), Argb(uint32_t(Settings.Gshhs.ColorSea)));
}

TEST_F(MapFrameTest, APartialRenderLeavesTheBackgroundUntouched)
{
    ChartsOff();
    int background = 0;
    Register(LayerId::UserRoute, [&](RenderContext& rc) {
        ++background;
        rc.Target.FillRectangle({300, 200, 340, 240}, rc.Green);
    });
    Paint(LayerId::DrawingObjects, {0, 0, 0, 0});  // an overlay that draws nothing
    RenderFrame();
    ASSERT_EQ(background, 1);
    const uint32_t green = Pixel(320, 220);

    // Something draws over the target outside the frame; the partial render
    // paints the cached picture back and draws no background layer.
    MainRenderContext.Target.BeginDraw();
    MainRenderContext.Target.Clear({1, 1, 0, 1});
    MainRenderContext.Target.EndDraw();
    PartialRenderRequested = true;
    RenderFrame();
    EXPECT_EQ(background, 1);
    EXPECT_EQ(Pixel(320, 220), green);
    EXPECT_EQ(Pixel(100, 100), Argb(uint32_t(Settings.Gshhs.ColorSea)));
    EXPECT_EQ(MainRenderContext.FrameBitmap.PixelAt(320, 220), green);
}

TEST_F(MapFrameTest, TheFrameCacheHoldsNoOverlays)
{
    ChartsOff();
    Register(LayerId::TraceAndBoat, [](RenderContext& rc) { rc.Target.FillRectangle({0, 0, 50, 50}, rc.Magenta); });
    RenderFrame();
    EXPECT_EQ(Pixel(20, 20), 0xFFFF00FFu);
    EXPECT_EQ(MainRenderContext.FrameBitmap.PixelAt(20, 20), Argb(uint32_t(Settings.Gshhs.ColorSea)));
}

TEST(TideStationsInView, BoundsAreInclusiveAndWrapPast180)
{
    struct Case {
        float lon, lat, west, east, south, north;
        bool in;
    };
    const Case cases[] = {
        {-4.5f, 48.4f, -5, 0, 40, 50, true},
        {-5, 50, -5, 0, 40, 50, true},  // on the bounds
        {0.1f, 48.4f, -5, 0, 40, 50, false},
        {-4.5f, 50.1f, -5, 0, 40, 50, false},
        {-175, 10, 170, 190, 0, 20, true},  // east of 180: tested again plus 360
        {175, 10, 170, 190, 0, 20, true},
        {-165, 10, 170, 190, 0, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StationInView(c.lon, c.lat, c.west, c.east, c.south, c.north), c.in) << c.lon << "," << c.lat;
}

TEST_F(MapFrameTest, TheLandMaskOfTheCoastlineCellsLetsTheTilesShowOnLandOnly)
{
    // The shipped coarse cells over France at 10 DIP a degree (level 0).
    RenderingCoastlines.Init(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Gshhs");
    RenderingCoastlines.SetResolution(0);
    ASSERT_TRUE(RenderingCoastlines.HasFile());
    MainViewport.Zoom = 10;
    MainViewport.TransX = 400 - 2.0 * 10;
    MainViewport.TransY = 300 + MercatorY(47.0) * 10;
    Refresh();
    auto at = [](float lon, float lat) {
        float x = 0, y = 0;
        MainViewport.PointToScreen({lon, lat}, x, y);
        return std::pair{uint32_t(x), uint32_t(y)};
    };
    const auto [landX, landY] = at(2.5f, 46.5f);  // the Massif Central
    const auto [seaX, seaY] = at(-6.0f, 45.0f);   // the Bay of Biscay
    const uint32_t sea = Argb(uint32_t(Settings.Gshhs.ColorSea));

    ChartsOff();
    MainViewport.ShowShorelines = true;
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(Pixel(seaX, seaY), sea);
    EXPECT_NE(Pixel(landX, landY), sea) << "the land is filled";

    ChartSources.webTiles = [](RenderContext& rc) { rc.Target.FillRectangle(CurrentFrame.dips, rc.Red); };
    ChartSources.s52Ready = true;
    ChartSources.cm93Render = [](RenderContext& rc) { rc.Target.FillRectangle(CurrentFrame.dips, rc.Blue); };
    MainViewport.TileMap.Active = MainViewport.VectorActive = true;
    MainViewport.TypeVector = 1;
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_EQ(Pixel(landX, landY), 0xFFFF0000u) << "tiles on land";
    EXPECT_EQ(Pixel(seaX, seaY), 0xFF0000FFu) << "charts at sea";

    RenderingCoastlines.Init(home_.path() / "no-coastlines");
}
