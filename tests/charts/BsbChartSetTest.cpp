// The raster chart set: folder scans and the list file, the scale window,
// the selection with its keys and quilting, drawing order and release.
#include "BsbFixtures.h"
#include "FakeCharts.h"
#include "charts/BsbChartSet.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

namespace {

using bsbfix::MercatorGrid;

// A chart of one colour over west .. east, 48.3 .. 48.8 N.
void WriteChart(const std::filesystem::path& file, double west, double east, int scale, int colour)
{
    MercatorGrid g;
    g.west = west;
    g.east = east;
    kap::Header h = bsbfix::MercatorHeader(g, 12);
    h.scale = scale;
    h.name = file.stem().string();
    kap::Save(file, kap::File(h.Text(), kap::MakeImage(g.width, g.height, std::uint8_t(colour)), 4));
}

// A view of 400 x 200 pixels over -5.5 .. -3.5, 48.8 N at its top, on a
// display of 1920 pixels and 508 mm: C = 3779.5 pixels a metre.
struct SetView {
    Viewport view;
    ChartViewPort vp;
    explicit SetView(double scale)
    {
        view = MakeView(-5.5, 48.8, 200, 400, 200, scale);
        view.DesktopWidth = 1920;
        view.ScreenWidthMm = 508;
        view.OpacityRaster = 1.0f;
        vp = MakeChartViewPort(view, 1.0, 0.5);
    }
};

struct Folder {
    TempFolder root{"bsbset"};
    std::string charts;
    std::filesystem::path list;
    Folder()
    {
        std::filesystem::create_directories(root / "charts");
        charts = (root / "charts").string() + "/";
        list = root / "DatabaseBSB";
    }
};

// 1:1 for these charts: one raster pixel a display pixel.
double NaturalScale(const BsbChartSet& set) { return set.canvasScaleFactor / set.charts[0]->rasterPixelsPerMetre; }

TEST(BsbChartSet, AScanTakesKapFilesInListingOrderAndTheListFileSparesTheNextScan)
{
    Folder f;
    WriteChart(f.charts + "b.kap", -5, -4, 50000, 1);
    WriteChart(f.charts + "A.KAP", -5, -4, 50000, 2);
    WriteChart(f.charts + "c.kap.bak", -5, -4, 50000, 3);
    kap::Save(f.charts + "broken.kap", "not a chart");
    std::filesystem::create_directories(f.charts + "sub.kap");

    BsbChartSet set(f.list, {f.charts}, false);  // no list file yet: scanned
    EXPECT_TRUE(set.loaded);
    ASSERT_EQ(set.charts.size(), 2u);
    EXPECT_EQ(set.charts[0]->title, "A");
    EXPECT_EQ(set.charts[1]->title, "b");
    ASSERT_TRUE(std::filesystem::exists(f.list));

    // Later starts read the list, whatever the folders hold now.
    std::filesystem::remove(f.charts + "b.kap");
    WriteChart(f.charts + "d.kap", -5, -4, 50000, 4);
    BsbChartSet again(f.list, {f.charts}, false);
    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(again.records.size(), 2u);
    ASSERT_EQ(again.charts.size(), 1u);  // b.kap no longer opens
    EXPECT_EQ(again.charts[0]->title, "A");

    BsbChartSet rebuilt(f.list, {f.charts}, true);
    EXPECT_TRUE(rebuilt.loaded);
    EXPECT_EQ(rebuilt.charts.size(), 2u);  // A and d

    // A folder without charts: nothing to list, not loaded.
    Folder empty;
    BsbChartSet none(empty.list, {empty.charts}, false);
    EXPECT_FALSE(none.loaded);
    // A list that cannot be written leaves the charts in memory, not loaded.
    BsbChartSet unwritten(f.root / "no such folder" / "DatabaseBSB", {f.charts}, false);
    EXPECT_FALSE(unwritten.loaded);
    EXPECT_EQ(unwritten.charts.size(), 2u);
}

TEST(BsbChartSet, TheScaleWindowLiesBetweenAThirtySecondAndTwiceTheNaturalScale)
{
    Folder f;
    WriteChart(f.charts + "a.kap", -5, -4, 50000, 1);
    BsbChartSet set(f.list, {f.charts}, false);
    ASSERT_EQ(set.charts.size(), 1u);
    SetView start(1);
    EXPECT_FALSE(set.SelectCharts(start.vp, start.view));  // no display size yet
    set.SetViewPort(start.view, start.vp);
    EXPECT_DOUBLE_EQ(set.canvasScaleFactor, 1920 / 0.508);
    const double natural = NaturalScale(set);
    struct Case { double scale; bool in; };
    const Case cases[] = {{natural, true},         {natural / 31.9, true}, {natural / 32.1, false},
                          {natural * 1.99, true},  {natural * 2.01, false}};
    for (const Case& c : cases) {
        SetView v(c.scale);
        EXPECT_EQ(set.SelectCharts(v.vp, v.view), c.in) << c.scale / natural;
        EXPECT_EQ(set.charts[0]->selected, c.in) << c.scale / natural;
        EXPECT_EQ(set.charts[0]->clipRegion.IsEmpty(), !c.in) << c.scale / natural;
    }
}

TEST(BsbChartSet, ChartsOfOneScaleEachKeepAKeyAndFinerChartsCoverCoarserOnes)
{
    Folder f;
    // Three side by side at 1:50 000, overlapping by a quarter degree, and a
    // coarser one under all of them.
    WriteChart(f.charts + "a.kap", -5.5, -4.75, 50000, 1);
    WriteChart(f.charts + "b.kap", -5.0, -4.25, 50000, 2);
    WriteChart(f.charts + "c.kap", -4.5, -3.75, 50000, 3);
    WriteChart(f.charts + "d.kap", -6.0, -3.0, 200000, 4);
    BsbChartSet set(f.list, {f.charts}, false);
    ASSERT_EQ(set.charts.size(), 4u);
    SetView v(1);
    set.SetViewPort(v.view, v.vp);
    SetView at(NaturalScale(set));
    ASSERT_TRUE(set.SelectCharts(at.vp, at.view));
    EXPECT_EQ(set.selection.size(), 4u);
    // Coarsest first; of equal scales the later chart first.
    EXPECT_EQ(set.renderOrder, (std::vector<int>{3, 2, 1, 0}));
    auto x = [&](double lon) { return int(at.view.LonToX(float(lon))); };
    auto covers = [&](int chart, double lon) {
        return set.charts[chart]->clipRegion.ODoPointIn(x(lon), 100) != VOSKRegion::Out;
    };
    EXPECT_TRUE(covers(0, -4.9));   // a over b where both are
    EXPECT_FALSE(covers(1, -4.9));
    EXPECT_TRUE(covers(1, -4.6));   // b over c
    EXPECT_FALSE(covers(2, -4.6));
    EXPECT_TRUE(covers(2, -4.0));
    EXPECT_FALSE(covers(3, -4.0));  // the coarse chart only where no fine one is
    EXPECT_TRUE(covers(3, -3.6));

    // Drawn in that order: each chart's colour where it was given the view.
    gfx::Bitmap target = gfx::Bitmap::Create({400, 200});
    gfx::Canvas canvas(target);
    canvas.BeginDraw();
    set.charts[1]->highlight = true;
    set.Render(canvas, at.vp, at.view, VOSKRegion(0, 0, 400, 200), gfx::Brush::Solid({1, 0, 0, 1}, 0.25f));
    canvas.EndDraw();
    EXPECT_EQ(target.PixelAt(x(-4.9), 100) & 0xFFFFFF, bsbfix::PaletteColour(1));
    EXPECT_EQ(target.PixelAt(x(-3.6), 100) & 0xFFFFFF, bsbfix::PaletteColour(4));
    // The highlighted chart under a quarter of red.
    const std::uint32_t b = bsbfix::PaletteColour(2), shown = target.PixelAt(x(-4.6), 100);
    EXPECT_NEAR(int(shown >> 16 & 0xFF), int((b >> 16 & 0xFF) * 0.75 + 255 * 0.25), 2);
    EXPECT_NEAR(int(shown & 0xFF), int((b & 0xFF) * 0.75), 2);
}

TEST(BsbChartSet, AWorldChartTakesTheWholeViewAndHiddenChartsGiveTheirRowsBack)
{
    Folder f;
    WriteChart(f.charts + "fine.kap", -6, -3, 50000, 1);       // covers the whole view
    WriteChart(f.charts + "hidden.kap", -4.8, -4.2, 80000, 2);  // wholly under the fine one
    BsbChartSet set(f.list, {f.charts}, false);
    ASSERT_EQ(set.charts.size(), 2u);
    SetView v(1);
    set.SetViewPort(v.view, v.vp);
    SetView at(NaturalScale(set));
    for (auto& chart : set.charts) ASSERT_TRUE(chart->BuildRowIndex());
    ASSERT_TRUE(set.SelectCharts(at.vp, at.view));
    EXPECT_EQ(set.renderOrder, std::vector<int>{0});
    EXPECT_FALSE(set.charts[1]->selected);
    set.ReleaseUnselected();
    EXPECT_TRUE(set.charts[0]->IsReadyToRender());
    EXPECT_FALSE(set.charts[1]->IsReadyToRender());
    EXPECT_TRUE(set.charts[1]->rowCache.empty());

    // Beyond 1:90 000 000 a chart claims the view, whatever its polygon.
    Folder w;
    WriteChart(w.charts + "world.kap", 30, 31, 100000000, 3);
    BsbChartSet world(w.list, {w.charts}, false);
    ASSERT_EQ(world.charts.size(), 1u);
    world.SetViewPort(v.view, v.vp);
    SetView far(world.canvasScaleFactor / world.charts[0]->rasterPixelsPerMetre);
    ASSERT_TRUE(world.SelectCharts(far.vp, far.view));
    int x, y, width, height;
    world.charts[0]->clipRegion.ODoGetExtents(x, y, width, height);
    EXPECT_EQ((RegionRect{x, y, width, height}), (RegionRect{0, 0, 400, 200}));
}

TEST(BsbChartSet, AHighlightedChartIsTintedOverAllOfItsPartOfTheView)
{
    Folder f;
    // A chart over the whole view whose coverage is a triangle: its part of
    // the view is a stack of many rectangles.
    MercatorGrid g;
    g.west = -6;
    g.east = -3;
    kap::Header h = bsbfix::MercatorHeader(g, 12);
    h.scale = 50000;
    h.ply = {{0, 0, 48.8, -5.4}, {0, 0, 48.8, -3.6}, {0, 0, 48.3, -4.5}};
    kap::Save(f.charts + "triangle.kap", kap::File(h.Text(), kap::MakeImage(g.width, g.height, 5), 4));
    BsbChartSet set(f.list, {f.charts}, false);
    ASSERT_EQ(set.charts.size(), 1u);
    SetView v(1);
    set.SetViewPort(v.view, v.vp);
    SetView at(NaturalScale(set));
    set.charts[0]->highlight = true;
    gfx::Bitmap target = gfx::Bitmap::Create({400, 200});
    gfx::Canvas canvas(target);
    canvas.BeginDraw();
    canvas.Clear(gfx::Color::FromRgb(0x000000));
    set.Render(canvas, at.vp, at.view, VOSKRegion(0, 0, 400, 200), gfx::Brush::Solid({1, 0, 0, 1}, 0.25f));
    canvas.EndDraw();
    const VOSKRegion& part = set.charts[0]->clipRegion;
    ASSERT_GT(part.BoxCount(), 5);
    const std::uint32_t c = bsbfix::PaletteColour(5);
    const int tinted = int((c >> 16 & 0xFF) * 0.75 + 255 * 0.25);
    int inside = 0, untinted = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) {
            if (part.ODoPointIn(x, y) == VOSKRegion::Out) continue;
            ++inside;
            const int red = int(target.PixelAt(x, y) >> 16 & 0xFF);
            if (std::abs(red - tinted) > 2 && untinted++ < 3)
                ADD_FAILURE() << x << "," << y << ": red " << red << ", tinted " << tinted;
        }
    EXPECT_GT(inside, 5000);
    EXPECT_EQ(untinted, 0) << "of " << inside;
}

}  // namespace
