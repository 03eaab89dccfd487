// Plexa charts over the fake chart library: the binding, opening a chart and
// its screen geometry, the set's selection and covering, and the tiles drawn.
#include "FakeCharts.h"
#include "PlexaFixtures.h"
#include "charts/ChartViewPort.h"
#include "charts/PlexaChartSet.h"
#include "platform/DynamicLibrary.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontCollection.h"
#include "platform/gfx/TextFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using plexafix::FakeCount;
using plexafix::SquareChart;
using plexafix::UseLibrary;

namespace {

ChartViewPort ViewPortOf(const Viewport& view) { return MakeChartViewPort(view, 1.0, 0.5); }

// Writes the text as a chart file and opens it. Null means that Open refused the chart, which the
// tests of bad charts rely on.
std::unique_ptr<PlexaChartItem> OpenItem(const TempFolder& folder, const std::string& name, const std::string& text)
{
    auto item = std::make_unique<PlexaChartItem>();
    if (!item->Open(folder.Write(name, text).string()))
        return nullptr;
    return item;
}

// The view of these tests: 0 to 20 degrees east from 10 north, 400 x 400
// pixels at 20 a degree.
Viewport TestView(double scale)
{
    // The scale is given apart from the zoom, so a test can move between scale windows while
    // degrees keep their pixels.
    Viewport view = MakeView(0.0, 10.0, 20.0, 400, 400, scale);
    // Full opacity, so that tile colours come back unblended.
    view.OpacityRaster = 1.0f;
    return view;
}

// Channels within 2 of 0xRRGGBB.
::testing::AssertionResult Near(std::uint32_t argb, std::uint32_t rgb)
{
    // Compares red, green and blue and ignores alpha, so an untouched transparent pixel also
    // passes as black. The tolerance absorbs rounding in blends: half of 0xFF may come out as 0x7F
    // or 0x80.
    for (int shift : {16, 8, 0})
        if (std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 2)
            return ::testing::AssertionFailure() << std::hex << (argb & 0xFFFFFF) << " is not " << rgb;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PlexaBinding, AbsentLibraryFailsEveryWrapperAndIsTriedAgainEachCall)
{
    // An absolute path, so the load fails because the file is absent and not because of the rule
    // on relative paths.
    UseLibrary("/nonexistent/libPlexaDllCorv.so");
    PlexaChartInfo info{};
    // The 7s are marks: a wrapper that fails must leave the caller's output as it was, which is
    // checked after the calls.
    info.origScale = 7;
    PlexaDatumInfo datum{};
    datum.dx = 7;
    PlexaTileInfo tile{};
    tile.width = 7;
    PlexaOutlinePoint points[1] = {{7, 7}};
    double lon = 7, lat = 7;
    // Any non-null address will do, since no library is loaded to look at it. Being non-null, it
    // keeps the failures below from being put down to a null handle.
    auto* handle = reinterpret_cast<PlexaChartHandle>(&info);  // never reached

    EXPECT_EQ(PlexaLibOpenChart("/tmp/a.plexa"), nullptr);
    PlexaLibCloseChart(handle);
    EXPECT_EQ(PlexaLibGetChartInfo(handle, &info), 0);
    EXPECT_EQ(PlexaLibGetDatumInfo(handle, &datum), 0);
    // The count reports failure as -1, while the wrappers around it return 0 or null.
    EXPECT_EQ(PlexaLibGetTileCount(handle), -1);
    EXPECT_EQ(PlexaLibGetOutline(handle, points, 1), 0);
    EXPECT_EQ(PlexaLibGetTileInfo(handle, 0, &tile), 0);
    EXPECT_EQ(PlexaLibDecodeTile(handle, 0, &tile), 0);
    PlexaLibFreeTile(handle, 0);
    EXPECT_EQ(PlexaLibPixelToGeo(handle, 1, 1, &lon, &lat), 0);
    EXPECT_EQ(PlexaLibLoadMessages("/tmp/plexaGB.txt"), 0);
    // Eleven wrappers are called above, Close and FreeTile included, although they return nothing.
    // The count must be read before the chart set below, which tries to open a chart and so tries
    // the library again. A call added above changes this number.
    EXPECT_EQ(PlexaLibLoadAttempts(), 11) << "one load attempt per wrapper call";
    EXPECT_EQ(info.origScale, 7);
    EXPECT_EQ(datum.dx, 7);
    EXPECT_EQ(tile.width, 7);
    EXPECT_EQ(points[0].x, 7);
    EXPECT_EQ(lon, 7);
    EXPECT_FALSE(PlexaLibLastError().empty());

    // No chart opens and nothing is drawn.
    TempFolder folder("plexa");
    // A well-formed chart, so the empty set that follows is due to the library alone.
    folder.Write("a.plexa", SquareChart(50000, 2, 8, 0.05, 100, 1, {"FF0000"}));
    PlexaChartSet set({folder.path().string() + "/"});
    EXPECT_FALSE(set.hasCharts);
    EXPECT_TRUE(set.charts.empty());
}

TEST(PlexaBinding, ALibraryWithoutOneRequiredExportIsNeverCalled)
{
    TempFolder folder("plexa");
    const auto chart = folder.Write("a.plexa", SquareChart(50000, 2, 8, 0.05, 100, 1, {"FF0000"}));
    // This build of the fake lacks one export. Bind must then refuse the library as a whole,
    // instead of leaving a single function unusable.
    UseLibrary(FAKE_PLEXA_LIBRARY_WITHOUT_M);
    EXPECT_EQ(PlexaLibBind(), 0);
    EXPECT_EQ(PlexaLibOpenChart(chart.c_str()), nullptr);
    EXPECT_EQ(PlexaLibLoadMessages(folder.Write("m.txt", "LANG:GB\n").c_str()), 0);
    // Bind, open and load messages make one attempt each: a library that failed to bind is not
    // remembered, so a later call can succeed once a good one is in place.
    EXPECT_EQ(PlexaLibLoadAttempts(), 3);
    // The error text must name the missing export.
    EXPECT_NE(PlexaLibLastError().find("PlxaCV_M"), std::string::npos) << PlexaLibLastError();

    // Changing the library restarts the count, so the 1 expected below covers Bind and the three
    // calls after it.
    UseLibrary();
    EXPECT_EQ(PlexaLibBind(), 1);
    PlexaChartHandle h = PlexaLibOpenChart(chart.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PlexaLibGetTileCount(h), 1);
    PlexaLibCloseChart(h);
    EXPECT_EQ(PlexaLibLoadAttempts(), 1) << "a bound library is not loaded again";
}

TEST(PlexaBinding, OnlyAbsolutePathsAreLoaded)
{
    DynamicLibrary bare;
    // The system's maths library normally exists and would be found through the loader's search
    // path, so a refusal here comes from the rule and not from a missing file.
    EXPECT_FALSE(bare.Open("libm.so.6")) << "a bare name would follow the search path";
    EXPECT_FALSE(bare.IsOpen());
    DynamicLibrary relative;
    // A relative path would depend on the current folder of the process.
    EXPECT_FALSE(relative.Open("./libPlexaDllCorv.so"));
    DynamicLibrary absolute;
    EXPECT_TRUE(absolute.Open(FAKE_PLEXA_LIBRARY)) << absolute.Error();
    EXPECT_NE(absolute.Symbol("PlxaCV_A"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(ExecutableFolder() / "test_charts")) << ExecutableFolder();
}

TEST(PlexaBinding, TheFrenchMessageFileForFrenchExactly)
{
    // The language is compared exactly: a different case or a trailing blank is enough to miss.
    // Anything that misses, the empty string included, gets the English file.
    const struct {
        const char* language;
        const char* file;
    } cases[] = {{"French", "plexaFR.txt"}, {"french", "plexaGB.txt"}, {"French ", "plexaGB.txt"},
                 {"Francais", "plexaGB.txt"}, {"English", "plexaGB.txt"}, {"", "plexaGB.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlexaMessageFilePath("/opt/corvane", c.language), std::filesystem::path("/opt/corvane/Data/Plexa") / c.file)
            << c.language;
}

TEST(PlexaChartItem, OpeningTheWorldChartsAndRefusedCharts)
{
    UseLibrary();
    TempFolder folder("plexa");
    const std::string chart = SquareChart(10000000, 2, 8, 0.05, 100, 1, {"FF0000"});
    // All four files hold the same chart at 1:10,000,000, so the differences come from the file
    // name. The first has its scale raised by one, which keeps the two world charts apart. The
    // last two show that the whole name must match, with its case: "GB4000-10" merely begins like
    // a world chart.
    const struct {
        const char* name;
        std::int32_t scale;
        bool noClip;
    } cases[] = {{"GB4000-1.plexa", 10000001, true},
                 {"GB4000-0.plexa", 10000000, true},
                 {"gb4000-1.plexa", 10000000, false},
                 {"GB4000-10.plexa", 10000000, false}};
    for (const auto& c : cases) {
        auto item = OpenItem(folder, c.name, chart);
        ASSERT_TRUE(item) << c.name;
        EXPECT_EQ(item->NativeScale(), c.scale) << c.name;
        EXPECT_EQ(item->noClip, c.noClip) << c.name;
        EXPECT_EQ(item->mapName, "") << "no MAPNAME";
        EXPECT_EQ(item->tiles.size(), 1u);
    }

    // The map name and scan date come from the chart's own text, while the title is the file name
    // without its extension.
    auto named = OpenItem(folder, "n.plexa", "mapname Baie\ncomment c\nscandate 2026\n" + chart);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->mapName, "Baie");
    EXPECT_EQ(named->scanDate, "2026");
    EXPECT_EQ(named->title, "n");

    // Each refusal has its own cause: no datum, no position for the outline, contents that are no
    // chart, and a file that does not exist.
    EXPECT_FALSE(OpenItem(folder, "d.plexa", "nodatum\n" + chart)) << "no datum, no chart";
    EXPECT_FALSE(OpenItem(folder, "g.plexa", "nogeoref\n" + chart)) << "no outline point has a position";
    EXPECT_FALSE(OpenItem(folder, "bad.plexa", "not a chart\n"));
    PlexaChartItem missing;
    EXPECT_FALSE(missing.Open((folder / "missing.plexa").string()));
}

TEST(PlexaChartItem, ExtentSkipsPointsWithoutPositionAndMovesBelowMinus180)
{
    UseLibrary();
    TempFolder folder("plexa");
    // Column 0 does not convert: the extent is that of column 100.
    auto partial = OpenItem(folder, "p.plexa", "badcolumn 0\n" + SquareChart(50000, 2, 8, 0.05, 100, 1, {"FF0000"}));
    ASSERT_TRUE(partial);
    EXPECT_FLOAT_EQ(partial->west, 7.0f);
    EXPECT_FLOAT_EQ(partial->east, 7.0f);
    EXPECT_FLOAT_EQ(partial->north, 8.0f);
    EXPECT_FLOAT_EQ(partial->south, 3.0f);
    // Nor is a tile placed whose corner has no position: the left column's two.
    TempFolder setFolder("plexa");
    // Two tiles a side make four, numbered row by row, so 0 and 2 form the left column and touch
    // the bad one.
    setFolder.Write("p.plexa", "badcolumn 0\n" + SquareChart(50000, 2, 8, 0.05, 100, 2, {"FF0000"}));
    PlexaChartSet set({setFolder.path().string()});
    const Viewport view = TestView(45000);
    ASSERT_TRUE(set.SelectCharts(view, ViewPortOf(view)));
    ASSERT_EQ(set.placements.size(), 1u);
    ASSERT_EQ(set.placements[0].tiles.size(), 2u);
    // The tile index is the library's number, not the position in the list, so it skips where a
    // tile was left out.
    EXPECT_EQ(set.placements[0].tiles[0].tileIndex, 1);
    EXPECT_EQ(set.placements[0].tiles[1].tileIndex, 3);

    // 100 pixels of 0.1 degree reach from -200 to -190. As the whole chart lies below -180 it is
    // moved by 360, to 160 to 170.
    auto wholly = OpenItem(folder, "w.plexa", SquareChart(50000, -200, 8, 0.1, 100, 1, {"FF0000"}));
    ASSERT_TRUE(wholly);
    EXPECT_FLOAT_EQ(wholly->west, 160.0f);
    EXPECT_FLOAT_EQ(wholly->east, 170.0f);
    EXPECT_TRUE(wholly->extent.valid);
    // This one runs from -185 to -175. Its east edge is above -180, so nothing is moved; moving
    // the west edge alone would turn the extent inside out.
    auto westOnly = OpenItem(folder, "o.plexa", SquareChart(50000, -185, 8, 0.1, 100, 1, {"FF0000"}));
    ASSERT_TRUE(westOnly);
    EXPECT_FLOAT_EQ(westOnly->west, -185.0f);
    EXPECT_FLOAT_EQ(westOnly->east, -175.0f);
}

TEST(PlexaChartItem, FourCornersReorderedAboveOneToAMillion)
{
    UseLibrary();
    TempFolder folder("plexa");
    using Points = std::vector<std::pair<int, int>>;
    const Points clockwise = {{0, 0}, {100, 0}, {100, 80}, {0, 80}};
    const struct {
        int scale;
        Points given, expected;
        bool fourCorner;
    } cases[] = {
        {1000000, clockwise, clockwise, false},
        {1000001, clockwise, {{0, 0}, {0, 80}, {100, 80}, {100, 0}}, true},
        // A point on a mean goes to no slot; the slot keeps its old point.
        {2000000, {{0, 0}, {33, 0}, {100, 80}, {0, 80}}, {{0, 0}, {0, 80}, {100, 80}, {0, 80}}, true},
        {2000000, {{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 40}}, {{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 40}},
         false},
    };
    for (const auto& c : cases) {
        std::string text = "scale " + std::to_string(c.scale) + "\ngeoref 2 8 0.01 0.01\noutline";
        // The outline goes on one line as pairs of x and y. No tile is given, and the chart opens
        // without one.
        for (auto [x, y] : c.given)
            text += " " + std::to_string(x) + " " + std::to_string(y);
        auto item = OpenItem(folder, "c.plexa", text + "\n");
        ASSERT_TRUE(item) << c.scale;
        EXPECT_EQ(item->fourCorner, c.fourCorner) << c.scale;
        ASSERT_EQ(item->outline.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(item->outline[i].x, c.expected[i].first) << c.scale << " corner " << i;
            EXPECT_EQ(item->outline[i].y, c.expected[i].second) << c.scale << " corner " << i;
            // The reordering works on a copy: the outline as the library gave it stays beside it.
            EXPECT_EQ(item->libraryOutline[i].x, c.given[i].first) << "the library's order is kept";
        }
    }
}

TEST(PlexaChartItem, FourCornerChartsAcrossTheViewsEdge)
{
    UseLibrary();
    TempFolder folder("plexa");
    const Viewport view = MakeView(-10.0, 10.0, 10.0, 200, 200);  // -10 to 10 degrees
    // 0 means inside the view, +1 beyond it to the east and -1 to the west.
    EXPECT_EQ(PlexaLonClass(view, 5.0), 0);
    EXPECT_EQ(PlexaLonClass(view, 170.0), +1);
    EXPECT_EQ(PlexaLonClass(view, -30.0), -1);
    EXPECT_EQ(PlexaLonClass(view, 30.0), +1);
    // Corners from the upper left, counter-clockwise: the left ones at 170,
    // the right ones at 5 degrees.
    auto item = OpenItem(folder, "c.plexa", "scale 5000000\ngeoref 170 8 -1.65 0.1\noutline 0 0 0 80 100 80 100 0\n");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->fourCorner);
    const std::vector<gfx::PointF> polygon = item->OutlineScreenPolygon(view);
    ASSERT_EQ(polygon.size(), 4u);
    // The left corners at 170 are east of the view, so they are moved a full turn west to -190,
    // which is x = -1800. Unmoved they would be at x = 1800, right of the right corners at 150,
    // and the polygon would be turned over.
    EXPECT_FLOAT_EQ(polygon[0].x, float((170.0 - 360.0) * 10.0 + 100.0));
    EXPECT_FLOAT_EQ(polygon[1].x, float((170.0 - 360.0) * 10.0 + 100.0));
    EXPECT_FLOAT_EQ(polygon[2].x, view.LonToX(5.0f));
    EXPECT_FLOAT_EQ(polygon[3].x, view.LonToX(5.0f));
    EXPECT_FLOAT_EQ(polygon[1].y, view.LatToY(0.0f));
}

TEST(PlexaChartSet, ScaleWindowsAreStrict)
{
    // Both limits are excluded and their factors change with s. At s = 1,000,000, c must lie
    // between 500,000 and 10,000,000. One less gives 0.75 * 999,999 = 749,999.25 and 16 * 999,999
    // = 15,999,984. At 500,000 the upper factor is 12, and at 40,000 it is 8 with s itself as the
    // lower limit. These numbers are all small enough for a float to hold exactly.
    const struct {
        float s, c;
        bool selected;
    } cases[] = {
        {1000000, 600000, true},     {1000000, 500000, false},   {1000000, 9999999, true},
        {1000000, 10000000, false},  {999999, 750000, true},     {999999, 749999, false},
        {999999, 15999983, true},    {999999, 15999984, false},  {500000, 6000000, false},
        {500000, 5999999, true},     {500001, 6000000, true},    {40000, 40000, false},
        {40000, 319999, true},       {40000, 320000, false},     {40001, 40000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlexaScaleWindow(c.s, c.c), c.selected) << c.s << " " << c.c;
}

TEST(PlexaChartSet, CoverageTestOnlyBelowOneToAMillion)
{
    UseLibrary();
    TempFolder folder("plexa");
    // The chart covers 170 to 165 degrees west, far from the view's 0 to 20 east.
    folder.Write("far.plexa", SquareChart(600000, -170, 8, 0.05, 100, 1, {"FF0000"}));  // the other side
    PlexaChartSet set({folder.path().string()});
    ASSERT_EQ(set.charts.size(), 1u);
    const Viewport atMillion = TestView(1000000), below = TestView(999999);
    EXPECT_TRUE(set.charts[0]->selected == false);
    // At exactly 1:1,000,000 a chart is selected without having to meet the view.
    set.SelectCharts(atMillion, ViewPortOf(atMillion));
    EXPECT_TRUE(set.charts[0]->selected);
    EXPECT_FALSE(set.SelectCharts(below, ViewPortOf(below)));
    // The second selection must also clear the flag that the first one set.
    EXPECT_FALSE(set.charts[0]->selected);
}

TEST(PlexaChartSet, ChartsOfOneScaleEachGetAKeyAndAreDrawnInKeyOrder)
{
    UseLibrary();
    TempFolder folder("plexa");
    // Three charts of one scale side by side, and one that does not meet the view.
    folder.Write("a.plexa", SquareChart(50000, 1, 8, 0.05, 100, 1, {"FF0000"}));
    // The squares are 5 degrees wide with a gap of one degree, so a, b and c don't overlap and
    // each colour can be checked by itself.
    folder.Write("b.plexa", SquareChart(50000, 7, 8, 0.05, 100, 1, {"00FF00"}));
    folder.Write("c.plexa", SquareChart(50000, 13, 8, 0.05, 100, 1, {"0000FF"}));
    folder.Write("d.plexa", SquareChart(50000, 100, 8, 0.05, 100, 1, {"FFFFFF"}));
    // This chart lies where a does, yet gets no key below: its scale is far outside the window for
    // a view at 1:45,000.
    folder.Write("e.PLEXA", SquareChart(5000000, 1, 8, 0.05, 100, 1, {"FFFFFF"}));
    folder.Write("f.plexa.bak", SquareChart(50000, 1, 8, 0.05, 100, 1, {"FFFFFF"}));
    folder.Write("plexa", "not a chart\n");
    PlexaChartSet set({folder.path().string()});
    // Charts outside the view or the scale window are still opened and kept; selection leaves them
    // out later.
    ASSERT_EQ(set.charts.size(), 5u) << "upper-case extension found, .bak and the bare name dropped";
    const Viewport view = TestView(45000);
    ASSERT_TRUE(set.SelectCharts(view, ViewPortOf(view)));
    ASSERT_EQ(set.scaleMap.size(), 3u);
    EXPECT_EQ(set.scaleMap.at(50000), 0);
    // Keys must differ, so a chart whose scale is already taken goes one lower until it finds a
    // free key: 50000, then 49999, then 49998, in the order of the files.
    EXPECT_EQ(set.scaleMap.at(49999), 1);
    EXPECT_EQ(set.scaleMap.at(49998), 2);
    ASSERT_EQ(set.placements.size(), 3u);
    EXPECT_EQ(set.placements[0].chartIndex, 2) << "finest key first";
    // These are chart indexes, in the reverse order of the placements. Drawing the coarsest first
    // lets finer charts end up on top.
    EXPECT_EQ(set.displayList, (std::vector<std::int32_t>{0, 1, 2})) << "coarsest first";

    // Building the set leaves all five charts open. This is a plain count and not a difference, so
    // charts left open by an earlier test would upset it.
    EXPECT_EQ(FakeCount("FakePlexaOpenHandles"), 5);
    gfx::Canvas canvas(gfx::Bitmap::Create({400, 400}));
    canvas.BeginDraw();
    set.Render(canvas, ViewPortOf(view), view);
    canvas.EndDraw();
    EXPECT_EQ(FakeCount("FakePlexaOpenHandles"), 2) << "the placed charts are closed after the render";
    // Each decoded image must be handed back to the library; equal totals show that none is kept.
    EXPECT_EQ(FakeCount("FakePlexaDecoded"), FakeCount("FakePlexaFreed"));
    const gfx::Bitmap& shot = canvas.TargetBitmap();
    EXPECT_TRUE(Near(shot.PixelAt(std::uint32_t(view.LonToX(3.5f)), std::uint32_t(view.LatToY(5.5f))), 0xFF0000));
    EXPECT_TRUE(Near(shot.PixelAt(std::uint32_t(view.LonToX(9.5f)), std::uint32_t(view.LatToY(5.5f))), 0x00FF00));
    EXPECT_TRUE(Near(shot.PixelAt(std::uint32_t(view.LonToX(15.5f)), std::uint32_t(view.LatToY(5.5f))), 0x0000FF));

    // A later selection that finds nothing keeps the last display list.
    const Viewport far = MakeView(60.0, 10.0, 20.0, 400, 400, 45000);
    // The result, not the display list, tells whether the selection found anything; the list still
    // holds the three charts from before.
    EXPECT_FALSE(set.SelectCharts(far, ViewPortOf(far)));
    EXPECT_EQ(set.displayList.size(), 3u);
    set.Clear();
    EXPECT_TRUE(set.displayList.empty());
    EXPECT_FALSE(set.hasCharts);
}

TEST(PlexaChartSet, FinerTilesCoveringACoarserTilesCornersHideIt)
{
    UseLibrary();
    TempFolder folder("plexa");
    // The coarse chart: one tile over 2..7 E. The fine chart covers its four
    // corners with four small tiles and leaves a hole in the middle.
    folder.Write("coarse.plexa", SquareChart(60000, 2, 8, 0.05, 100, 1, {"FF0000"}));
    // Each fine tile is 20 pixels, or one degree, and sits in a corner of the coarse tile: columns
    // 0 to 20 and 80 to 100, and the same for the rows. Covering is judged at the corners, so the
    // coarse tile is hidden despite the hole.
    folder.Write("fine.plexa", "scale 50000\ngeoref 2 8 0.05 0.05\noutline 0 0 100 0 100 100 0 100\n"
                               "tile 0 0 20 20 24 00FF00\ntile 80 0 20 20 24 00FF00\n"
                               "tile 0 80 20 20 24 00FF00\ntile 80 80 20 20 24 00FF00\n");
    // A third chart whose only tile lies wholly outside its outline.
    folder.Write("outside.plexa", "scale 55000\ngeoref 12 8 0.05 0.05\noutline 0 0 50 0 50 50 0 50\n"
                                  "tile 60 60 20 20 24 0000FF\n");
    PlexaChartSet set({folder.path().string()});
    ASSERT_EQ(set.charts.size(), 3u);
    // Taken before the render so that decodes from earlier tests drop out of the comparison.
    const int before = FakeCount("FakePlexaDecoded");
    const Viewport view = TestView(45000);
    ASSERT_TRUE(set.SelectCharts(view, ViewPortOf(view)));
    ASSERT_EQ(set.placements.size(), 3u);
    // Placements run from the finest scale to the coarsest: 50000, 55000, 60000.
    const PlexaChartPlacement& fine = set.placements[0];
    const PlexaChartPlacement& outside = set.placements[1];
    const PlexaChartPlacement& coarse = set.placements[2];
    EXPECT_EQ(set.charts[std::size_t(coarse.chartIndex)]->title, "coarse");
    ASSERT_EQ(coarse.tiles.size(), 1u);
    EXPECT_FALSE(coarse.tiles[0].visible);
    EXPECT_FALSE(coarse.visible);
    ASSERT_EQ(outside.tiles.size(), 1u);
    EXPECT_TRUE(outside.tiles[0].visible) << "an empty part inside the coverage stays visible";
    EXPECT_EQ(fine.tiles.size(), 4u);
    // The coarse chart has no visible tile left and drops out of the display list, though its
    // placement stays.
    EXPECT_EQ(set.displayList.size(), 2u);

    gfx::Canvas canvas(gfx::Bitmap::Create({400, 400}));
    canvas.BeginDraw();
    canvas.Clear({0, 0, 0, 1});
    set.Render(canvas, ViewPortOf(view), view);
    canvas.EndDraw();
    // Four fine tiles and the outside one. The latter is decoded although its outline hides it,
    // because its placement counts it as visible.
    EXPECT_EQ(FakeCount("FakePlexaDecoded") - before, 5) << "the hidden tile is not decoded";
    const gfx::Bitmap& shot = canvas.TargetBitmap();
    // The outside tile is clipped away by its outline.
    EXPECT_TRUE(Near(shot.PixelAt(std::uint32_t(view.LonToX(15.5f)), std::uint32_t(view.LatToY(4.5f))), 0x000000));
    EXPECT_TRUE(Near(shot.PixelAt(std::uint32_t(view.LonToX(2.5f)), std::uint32_t(view.LatToY(7.5f))), 0x00FF00));
}

TEST(PlexaDrawing, OpacityHighlightAndOutlineClip)
{
    UseLibrary();
    TempFolder folder("plexa");
    // A triangle outline over a square tile: its lower right half is clipped
    // away, except on the world chart "GB4000-0".
    const std::string triangle = "georef 2 8 0.05 0.05\noutline 0 0 100 0 0 100\ntile 0 0 100 100 24 0000FF\n";
    const Viewport base = TestView(45000);
    const float insideX = base.LonToX(2.0f + 20 * 0.05f), insideY = base.LatToY(8.0f - 20 * 0.05f);
    const float outsideX = base.LonToX(2.0f + 80 * 0.05f), outsideY = base.LatToY(8.0f - 80 * 0.05f);
    const struct {
        const char* name;
        std::string text;
        float opacity;
        bool highlighted;
        std::uint32_t inside, outside;
    } cases[] = {
        {"chart", "scale 50000\n" + triangle, 1.0f, false, 0x0000FF, 0x000000},
        {"chart", "scale 50000\n" + triangle, 0.5f, false, 0x000080, 0x000000},
        {"chart", "scale 50000\n" + triangle, 1.0f, true, 0x4000BF, 0x000000},
        {"chart", "scale 50000\n" + triangle, 0.5f, true, 0x400060, 0x000000},
        {"GB4000-0", "scale 50000\n" + triangle, 1.0f, false, 0x0000FF, 0x0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " opacity " + std::to_string(c.opacity) +
                     (c.highlighted ? " highlighted" : ""));
        // A new folder for each case, since the set opens all the charts it finds and must hold
        // just this one.
        TempFolder one("plexa");
        one.Write(std::string(c.name) + ".plexa", c.text);
        PlexaChartSet set({one.path().string()});
        ASSERT_EQ(set.charts.size(), 1u);
        set.charts[0]->highlighted = c.highlighted;
        Viewport view = base;
        view.OpacityRaster = c.opacity;
        gfx::Canvas canvas(gfx::Bitmap::Create({400, 400}));
        canvas.BeginDraw();
        // An opaque black ground makes the blended colours predictable and shows clipped parts as
        // black.
        canvas.Clear({0, 0, 0, 1});
        // SelectCharts is not called here; Render makes the selection itself.
        set.Render(canvas, ViewPortOf(view), view);
        canvas.EndDraw();
        const gfx::Bitmap& shot = canvas.TargetBitmap();
        EXPECT_TRUE(Near(shot.PixelAt(std::uint32_t(insideX), std::uint32_t(insideY)), c.inside));
        EXPECT_TRUE(Near(shot.PixelAt(std::uint32_t(outsideX), std::uint32_t(outsideY)), c.outside));
    }
}

TEST(PlexaDrawing, EveryBitCountOfTheLibraryIsDrawn)
{
    UseLibrary();
    TempFolder folder("plexa");
    // The library may return images of different depths, and the same colour must come out of them
    // all.
    for (int bits : {1, 4, 8, 24, 32}) {
        TempFolder one("plexa");
        // The three channels differ by more than the tolerance, so swapping red and blue would
        // show. The tiles meet at 4.5 E, so the two longitudes sampled fall in different ones.
        one.Write("c.plexa", SquareChart(50000, 2, 8, 0.05, 100, 2, {"12AB34"}, bits));
        PlexaChartSet set({one.path().string()});
        ASSERT_EQ(set.charts.size(), 1u) << bits;
        const Viewport view = TestView(45000);
        gfx::Canvas canvas(gfx::Bitmap::Create({400, 400}));
        canvas.BeginDraw();
        set.Render(canvas, ViewPortOf(view), view);
        canvas.EndDraw();
        for (float lon : {3.0f, 6.0f})
            EXPECT_TRUE(Near(canvas.TargetBitmap().PixelAt(std::uint32_t(view.LonToX(lon)),
                                                           std::uint32_t(view.LatToY(4.0f))),
                             0x12AB34))
                << bits << " bits at " << lon;
    }
}

TEST(PlexaDrawing, ATileWhoseImageIsNotItsRecordedSizeIsNotDrawn)
{
    UseLibrary();
    TempFolder folder("plexa");
    // The fake hands out a 100 x 80 image for a tile recorded as 100 x 100.
    folder.Write("c.plexa", "scale 50000\ngeoref 2 8 0.05 0.05\noutline 0 0 100 0 100 100 0 100\n"
                            "tile 0 0 100 100 24 FF0000 80\n");
    PlexaChartSet set({folder.path().string()});
    ASSERT_EQ(set.charts.size(), 1u);
    const Viewport view = TestView(45000);
    gfx::Canvas canvas(gfx::Bitmap::Create({400, 400}));
    canvas.BeginDraw();
    canvas.Clear({0, 0, 0, 1});
    const int freed = FakeCount("FakePlexaFreed");
    set.Render(canvas, ViewPortOf(view), view);
    canvas.EndDraw();
    // The sample is column 40 and row 40, inside the 80 rows that do exist. Black here means the
    // whole tile was refused, not that the sample hit the missing part.
    EXPECT_TRUE(Near(canvas.TargetBitmap().PixelAt(std::uint32_t(view.LonToX(4.0f)), std::uint32_t(view.LatToY(6.0f))),
                     0x000000));
    EXPECT_EQ(FakeCount("FakePlexaFreed") - freed, 1) << "the decoded image is freed all the same";
}

TEST(PlexaDrawing, OutlinesAndTitlesWhenOutlinesAreOn)
{
    UseLibrary();
    TempFolder folder("plexa");
    folder.Write("Harbour.plexa", SquareChart(50000, 5, 5, 0.05, 100, 1, {"FF0000"}));
    PlexaChartSet set({folder.path().string()});
    ASSERT_EQ(set.charts.size(), 1u);
    gfx::FontCollection fonts;
    // The font setup is read from the source tree, and the label position checked below depends on
    // the font it yields.
    const std::filesystem::path config[] = {CORVANE_SOURCE_DIR "/Data/Fonts/fonts.conf"};
    ASSERT_EQ(gfx::FontCollection::Load(config, fonts), gfx::Status::Ok);
    gfx::TextFormat format;
    ASSERT_EQ(gfx::TextFormat::Create(fonts, "Liberation Sans", gfx::kFontWeightNormal, gfx::FontStyle::Normal,
                                      gfx::kFontStretchNormal, 12.0f, "en-us", format),
              gfx::Status::Ok);
    // Red outline and green label have no channel in common, so their pixels can be counted
    // separately in one image.
    const gfx::Brush red = gfx::Brush::Solid(gfx::Color::FromRgb(0xFF0000));
    const gfx::Brush label = gfx::Brush::Solid(gfx::Color::FromRgb(0x00FF00));
    for (bool on : {false, true}) {
        Viewport view = TestView(45000);
        view.OutlinesRaster = on;
        gfx::Canvas canvas(gfx::Bitmap::Create({400, 400}));
        canvas.BeginDraw();
        // Without smoothing the outline keeps its pure colour, which the exact comparison with red
        // needs.
        canvas.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        set.DrawOutlines(canvas, view, red, label, format);
        canvas.EndDraw();
        const gfx::Bitmap& shot = canvas.TargetBitmap();
        // The first outline point, at 5 E 5 N; the title from 4 right of it and 14 above.
        const int x0 = int(view.LonToX(5.0f)), y0 = int(view.LatToY(5.0f));
        // The left and top start at 400, beyond the last pixel, so the first label pixel replaces
        // them.
        int labelLeft = 400, labelTop = 400, labelPixels = 0, outlinePixels = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                const std::uint32_t p = shot.PixelAt(std::uint32_t(x), std::uint32_t(y));
                // A threshold on green, not an exact match, also catches most of the softened
                // edges of the letters; the red outline has no green.
                if (((p >> 8) & 0xFF) > 0x40) {
                    ++labelPixels;
                    labelLeft = std::min(labelLeft, x);
                    labelTop = std::min(labelTop, y);
                }
                outlinePixels += (p & 0xFFFFFF) == 0xFF0000;
            }
        // With outlines off the titles must vanish too, not just the lines.
        if (!on) {
            EXPECT_EQ(labelPixels + outlinePixels, 0);
            continue;
        }
        // The square has four sides of about 100 pixels. Asking for more than 300 means three
        // sides would not be enough, with some left over for pixels the label covers.
        EXPECT_GT(outlinePixels, 300);
        // Fifty pixels right of the first corner is the middle of the upper side.
        EXPECT_TRUE(Near(shot.PixelAt(std::uint32_t(x0 + 50), std::uint32_t(y0)), 0xFF0000));
        ASSERT_GT(labelPixels, 0);
        // The ranges leave room for the font: a letter may begin a little right of the text's
        // origin, and its top lies below the top of the text line.
        EXPECT_GE(labelLeft, x0 + 4);
        EXPECT_LE(labelLeft, x0 + 6);
        EXPECT_GE(labelTop, y0 - 14);
        EXPECT_LE(labelTop, y0 - 6);
    }
}
