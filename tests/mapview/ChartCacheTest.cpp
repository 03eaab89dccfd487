// The chart layer is composed only when the charts changed; otherwise the
// chart cache is painted. A partial render paints the frame cache and
// leaves the background as it was.
#include "MapFrameFixture.h"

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

    // A change of view composes the layer again.
    MainViewport.TransX += 50;
    Refresh();
    EXPECT_TRUE(MainViewport.ViewChanged);
    RenderFrame();
    EXPECT_EQ(renders, 2);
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
