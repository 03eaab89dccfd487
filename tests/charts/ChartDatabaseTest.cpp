#include "FakeCharts.h"
#include "charts/ChartDatabase.h"
#include "core/DataFolderFiles.h"
#include "core/FileNames.h"
#include "core/TextConversions.h"
#include "render/RenderContext.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "cell";
}

// A database over hand-made cells: each cell's record as a build would
// write it, loaded from a real list file.
struct Fixture {
    TempFolder dir{"chartdb"};
    FakeDriver driver;
    // Released charts are deleted by posted tasks: run them while the
    // driver they belong to still exists (after the database is gone).
    struct RunReleases {
        ~RunReleases() { ui::RunPostedTasks(); }
    } runReleases;
    ChartDatabase db{driver};
    RenderContext rc;

    int Add(const std::string& name, const FakeCell& cell)
    {
        const std::wstring path = Utf8ToWide("/cells/" + name + ".000");
        driver.cells[path] = cell;
        return int(driver.cells.size()) - 1;
    }
    // Records in the order given.
    void Load(const std::vector<std::string>& names)
    {
        std::vector<ChartFileRecord> records;
        for (const auto& n : names) {
            const std::wstring path = Utf8ToWide("/cells/" + n + ".000");
            const FakeCell& c = driver.cells.at(path);
            FakeChart chart;
            chart.fullPath = path;
            chart.nativeScale = c.scale;
            chart.extent = c.extent;
            chart.haveExtent = true;
            chart.coverage = c.coverage;
            records.push_back(ChartFileRecord::FromChart(chart));
        }
        driver.headerOpens.clear();
        driver.fullOpens.clear();
        ASSERT_TRUE(WriteChartListFile(dir.path() / "DatabaseS57", records));
        ASSERT_EQ(db.Load(dir.path() / "DatabaseS57"), int(names.size()));
    }
    std::wstring PathOf(int entry) const { return db.Entry(entry).path; }
    int Opens(int entry) { return driver.fullOpens[PathOf(entry)]; }
};
}  // namespace

TEST(ChartDatabase, BuildScansFoldersAndLoadsTheList)
{
    TempFolder dir{"chartdb"};
    const fs::path root = dir.path() / "charts";
    Touch(root / "b" / "NO2.000");
    Touch(root / "b" / "NO2.001");  // an update, not a cell
    Touch(root / ".hidden" / "NO1.000");
    Touch(root / "a" / "broken.000");
    Touch(root / "a" / "readme.txt");
    Touch(root / "a" / "UPPER.0000");
    FakeDriver driver;
    driver.cells[PathToWide(root / "b" / "NO2.000")] = BoxCell(22000, 5, 58, 6, 59);
    driver.cells[PathToWide(root / ".hidden" / "NO1.000")] = BoxCell(90000, 4, 57, 7, 60);
    FakeCell broken = BoxCell(12000, 0, 0, 1, 1);
    broken.failOpen = true;
    driver.cells[PathToWide(root / "a" / "broken.000")] = broken;

    ChartDatabase db(driver);
    TempHome home;
    fs::create_directories(home.path() / "Documents" / "Corvane" / "Config");
    const fs::path file = S57DatabaseFile(FindDataFolder());
    EXPECT_EQ(file, home.path() / "Documents" / "Corvane" / "Config" / "DatabaseS57");
    std::vector<int> progress;
    EXPECT_EQ(db.Build({PathToText(root) + "/"}, file, [&](int i, int n, const std::wstring&) {
        progress.push_back(i);
        EXPECT_EQ(n, 3);
    }), 2);
    ASSERT_NE(db.FileList(), nullptr);
    ASSERT_EQ(db.FileList()->size(), 3u);  // listed without regard to case: .hidden, a, b
    EXPECT_EQ((*db.FileList())[0], PathToWide(root / ".hidden" / "NO1.000"));
    EXPECT_EQ((*db.FileList())[2], PathToWide(root / "b" / "NO2.000"));
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(db.IsLoaded());  // a build fills the file; a load fills the entries

    for (int round = 0; round < 2; ++round) {  // loading twice gives the same entries
        ASSERT_EQ(db.Load(file), 2);
        EXPECT_TRUE(db.IsLoaded());
        ASSERT_EQ(db.EntryCount(), 2);
        EXPECT_EQ(db.Entry(0).path, PathToWide(root / ".hidden" / "NO1.000"));
        EXPECT_EQ(db.Entry(1).nativeScale, 22000);
        EXPECT_EQ(db.Records()[1].entryNumber, 1);
        EXPECT_EQ(db.SearchRect(5.5f, 58.5f, 5.6f, 58.6f).size(), 2u);
        EXPECT_EQ(db.SearchRect(6.5f, 59.5f, 6.6f, 59.6f), std::vector<int>{0});
    }

    // A missing file changes nothing; a damaged one leaves the database empty.
    EXPECT_EQ(db.Load(dir.path() / "missing"), 0);
    EXPECT_EQ(db.EntryCount(), 2);
    std::ofstream(dir.path() / "damaged", std::ios::binary) << std::string("\x05\0\0\0\x01\0\0\0\x10", 9);
    EXPECT_EQ(db.Load(dir.path() / "damaged"), 0);
    EXPECT_EQ(db.EntryCount(), 0);
    EXPECT_FALSE(db.IsLoaded());
    EXPECT_TRUE(db.SearchRect(-180, -90, 180, 90).empty());

    // No cells: the header alone, and a load of it leaves nothing loaded.
    fs::create_directories(dir.path() / "empty");
    EXPECT_EQ(db.Build({PathToText(dir.path() / "empty")}, file), 0);
    EXPECT_EQ(fs::file_size(file), 8u);
    EXPECT_EQ(db.Load(file), 0);
    EXPECT_FALSE(db.IsLoaded());

    // An area that the first cell only touches along its edge drops it.
    EXPECT_FALSE(db.BuildInArea({PathToText(root)}, file, true, 3, 4, 57, 60));  // NO1 (4..7) on the edge
    EXPECT_TRUE(db.Records().empty());
    EXPECT_TRUE(db.BuildInArea({PathToText(root)}, file, true, 3, 4.5, 57, 60));
    EXPECT_EQ(db.Records().size(), 1u);
    EXPECT_TRUE(db.BuildInArea({PathToText(root)}, file, false, 7, 8, 57, 60));
    EXPECT_EQ(db.Records().size(), 2u);

    // A file that cannot be written: nothing is reported written, the
    // records of the build stay in memory.
    EXPECT_EQ(db.Build({PathToText(root)}, dir.path() / "no such folder" / "DatabaseS57"), 0);
    EXPECT_EQ(db.Records().size(), 2u);
    EXPECT_FALSE(db.BuildInArea({PathToText(root)}, dir.path() / "no such folder" / "DatabaseS57", false, 0, 0, 0, 0));
}

TEST(ChartDatabase, ScaleWindow)
{
    Fixture f;
    for (int scale : {19999, 20000, 30000, 500000, 500001, 750000, 750001})
        f.Add(std::to_string(scale), BoxCell(scale, -20, 30, 20, 60));
    f.Load({"19999", "20000", "30000", "500000", "500001", "750000", "750001"});
    struct Case { float dpi; std::vector<bool> inScale; };
    const Case cases[] = {
        {1.0f, {false, true, true, true, false, false, false}},
        {1.5f, {false, false, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        Viewport v = MakeView(-10, 50, 40, 800, 600, 50000);
        v.DpiX = c.dpi;
        const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
        std::vector<int> list = {0, 1, 2, 3, 4, 5, 6};
        EXPECT_TRUE(f.db.SelectForView(list, v, vp));
        for (int i = 0; i < 7; ++i) EXPECT_EQ(f.db.Entry(i).inScale, c.inScale[i]) << i << " dpi " << c.dpi;
        // All cover the window: the finest in scale takes it all.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0], c.dpi == 1.0f ? 1 : 2);
    }
}

TEST(ChartDatabase, QuiltingFinestFirst)
{
    Fixture f;
    const Viewport v = MakeView(-10, 50, 40, 800, 600, 50000);  // -10 .. 10
    const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
    f.Add("coarse", BoxCell(200000, -30, 20, 30, 70));
    f.Add("medium", BoxCell(50000, -30, 20, 30, 70));
    f.Add("fineWest", BoxCell(20000, -30, 20, 0, 70));
    f.Add("twinA", BoxCell(60000, 0, 20, 30, 70));
    f.Add("twinB", BoxCell(60000, 0, 20, 30, 70));
    FakeCell noOutline = BoxCell(100000, 50, 0, 51, 1);
    noOutline.coverage = {{{0.5f, 50.5f}, {0.6f, 50.6f}}};  // two points: the whole window
    f.Add("noOutline", noOutline);
    FakeCell failing = BoxCell(30000, 5, 45, 8, 48);
    failing.failOpen = true;
    f.Add("failing", failing);
    f.Load({"coarse", "medium", "fineWest", "twinA", "twinB", "noOutline", "failing"});

    std::vector<int> list = {0, 1, 2, 3, 4, 5, 6};
    f.db.SortByScale(list);
    EXPECT_EQ(list, (std::vector<int>{2, 6, 1, 3, 4, 5, 0}));  // equal scales keep their order

    f.db.Render(f.rc, v, vp);
    const std::vector<int> selection = f.db.Selection();
    // The failing cell has its region but is not drawn; medium takes the east
    // half less the failing cell's box; the twins, the window-wide cell and
    // the coarse cell are hidden and never opened.
    EXPECT_EQ(selection, (std::vector<int>{2, 6, 1}));
    EXPECT_EQ(f.Opens(0) + f.Opens(3) + f.Opens(4) + f.Opens(5), 0);
    ASSERT_EQ(f.driver.drawn.size(), 2u);
    EXPECT_EQ(f.driver.drawn[0].first, f.PathOf(2));
    EXPECT_EQ(f.driver.drawn[1].first, f.PathOf(1));

    const int x0 = int(v.LonToX(0)), x5 = int(v.LonToX(5)), y46 = int(v.LatToY(46));
    EXPECT_EQ(f.db.FindChartAt(x0 - 5, 300), 2);
    EXPECT_EQ(f.db.FindChartAt(x0 + 5, 300), 1);
    EXPECT_EQ(f.db.FindChartAt(x5 + 5, y46), 6);
    EXPECT_EQ(f.db.FindChartAt(900, 300), -1);  // outside the window
    // No two selected regions share a pixel.
    VOSKRegion a = f.db.Entry(2).region;
    a.ODoIntersect(f.db.Entry(1).region);
    EXPECT_TRUE(a.IsEmpty());

    // The failing cell is tried again at the next render; the others are not reopened.
    f.db.Render(f.rc, v, vp);
    EXPECT_EQ(f.Opens(6), 2);
    EXPECT_EQ(f.Opens(2), 1);
    EXPECT_EQ(f.Opens(1), 1);
}

TEST(ChartDatabase, ACellItsReaderDiedOnIsToldOnceAndNeverOpenedAgain)
{
    Fixture f;
    const Viewport v = MakeView(-10, 50, 40, 800, 600, 50000);
    const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
    FakeCell died = BoxCell(30000, -10, 20, 0, 70), failing = BoxCell(30000, 0, 20, 10, 70);
    died.failOpen = failing.failOpen = true;
    died.refusal = "the reader died";
    f.Add("died", died);
    f.Add("failing", failing);
    f.Load({"died", "failing"});
    f.db.Render(f.rc, v, vp);
    const std::vector<RefusedCell> refused = f.db.TakeRefusedCells();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].path, f.PathOf(0));
    EXPECT_EQ(refused[0].reason, "the reader died");
    EXPECT_TRUE(f.db.Entry(0).refused);

    f.db.Render(f.rc, v, vp);
    EXPECT_EQ(f.Opens(0), 1);
    EXPECT_EQ(f.Opens(1), 2);  // a plain failure is tried again
    EXPECT_TRUE(f.db.TakeRefusedCells().empty());
}

TEST(ChartDatabase, WorldCellClaimsWhatFinerCellsLeave)
{
    Fixture f;
    const Viewport v = MakeView(-10, 50, 40, 800, 600, 10000000);  // admits 4e6 .. 1e8
    const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
    FakeCell world = BoxCell(95000000, -180, -85, 180, 85);
    world.coverage = {{{0, 100}, {0, 101}, {1, 101}}};  // its polygon lies far away
    f.Add("world", world);
    f.Add("fine", BoxCell(5000000, -10, 20, 0, 70));
    f.Load({"world", "fine"});
    f.db.Render(f.rc, v, vp);
    EXPECT_EQ(f.db.Selection(), (std::vector<int>{1, 0}));
    VOSKRegion expected(0, 0, 800, 600);
    expected.ODoSubtract(f.db.Entry(1).region);
    EXPECT_TRUE(f.db.Entry(0).region.ODoEquals(expected));
}

TEST(ChartDatabase, ReleaseKeepsTheSelection)
{
    ui::MarkUiThread();
    Fixture f;
    const Viewport west = MakeView(-10, 50, 40, 800, 600, 50000);
    const Viewport east = MakeView(40, 50, 40, 800, 600, 50000);
    f.Add("w", BoxCell(50000, -20, 30, 15, 60));
    f.Add("e", BoxCell(50000, 35, 30, 70, 60));
    f.Load({"w", "e"});
    f.db.Render(f.rc, west, MakeChartViewPort(west, 1, 0.5));
    f.db.Render(f.rc, east, MakeChartViewPort(east, 1, 0.5));
    ASSERT_TRUE(f.db.Entry(0).opened && f.db.Entry(1).opened);
    f.db.ReleaseUnusedCharts();
    EXPECT_FALSE(f.db.Entry(0).opened);
    EXPECT_FALSE(f.db.Entry(0).headerOpened);
    EXPECT_EQ(f.db.Entry(0).chart, nullptr);
    EXPECT_TRUE(f.db.Entry(1).opened);
    EXPECT_EQ(f.driver.live.size(), 2u);  // detached; it dies on the user-interface thread
    ui::RunPostedTasks();
    EXPECT_EQ(f.driver.live.size(), 1u);
    f.db.Render(f.rc, east, MakeChartViewPort(east, 1, 0.5));
    EXPECT_EQ(f.Opens(1), 1);  // the same view opens nothing again
    f.db.StartReleaseThread();
    f.db.StartReleaseThread();  // a second start while one runs, or after it, is harmless
}

// A view across the 180th meridian finds and places the cells stored on
// the far side of it, and a cell stored across it.
TEST(ChartDatabase, CellsAcrossTheAntimeridian)
{
    Fixture f;
    f.Add("eastOf180", BoxCell(50000, -179, -20, -171, -10));
    f.Add("westOf180", BoxCell(50000, 172, -20, 179, -10));
    FakeCell across = BoxCell(50000, 178, -30, -178, -25);  // stored with east below west
    across.coverage = {{{-25, 178}, {-25, -178}, {-30, -178}, {-30, 178}}};
    f.Add("across", across);
    f.Load({"eastOf180", "westOf180", "across"});
    struct Case { double west; std::vector<int> selected; };
    const Case cases[] = {
        {170, {0, 1, 2}},
        {175, {0, 1, 2}},
        {-179, {0, 2}},  // a view east of the meridian finds the cell stored across it
        {-175, {0}},
    };
    for (const auto& c : cases) {
        const Viewport v = MakeView(c.west, -5, 40, 800, 1200, 50000);
        f.db.Render(f.rc, v, MakeChartViewPort(v, 1, 0.5));
        std::vector<int> got = f.db.Selection();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.selected) << c.west;
    }
    const Viewport v = MakeView(170, -5, 40, 800, 1200, 50000);
    f.db.Render(f.rc, v, MakeChartViewPort(v, 1, 0.5));
    const RegionBox e = f.db.Entry(0).region.Extents();
    EXPECT_EQ(e.x1, int(float(181 * v.Zoom + v.TransX)));  // -179 placed at 181
    const RegionBox a = f.db.Entry(2).region.Extents();
    EXPECT_EQ(a.x1, int(float(178 * v.Zoom + v.TransX)));
    EXPECT_EQ(a.x2, int(float(182 * v.Zoom + v.TransX)));
}

// The release thread takes the render's lock: it never frees a chart that
// a render is drawing.
TEST(ChartDatabase, ReleaseNeverFreesAChartInUse)
{
    ui::MarkUiThread();
    Fixture f;
    f.Add("w", BoxCell(50000, -20, 30, 15, 60));
    f.Add("e", BoxCell(50000, 35, 30, 70, 60));
    f.Load({"w", "e"});
    FakeChart::DeletedOffUiThread() = 0;
    f.driver.onDraw = [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); };
    FakeChart::DeletedWhileDrawing() = 0;
    std::atomic<bool> stop{false};
    std::thread releaser([&] {
        while (!stop) f.db.ReleaseUnusedCharts();
    });
    const Viewport views[2] = {MakeView(-10, 50, 40, 800, 600, 50000), MakeView(40, 50, 40, 800, 600, 50000)};
    for (int i = 0; i < 300; ++i) {
        f.db.Render(f.rc, views[i % 2], MakeChartViewPort(views[i % 2], 1, 0.5));
        f.db.StartReleaseThread();
        EXPECT_GE(f.db.FindChartAt(400, 300), 0);
        ui::RunPostedTasks();
    }
    stop = true;
    releaser.join();
    ui::RunPostedTasks();
    EXPECT_EQ(FakeChart::DeletedWhileDrawing(), 0);
    EXPECT_EQ(FakeChart::DeletedOffUiThread(), 0);
    EXPECT_EQ(f.driver.drawn.size(), 300u);
}

TEST(ChartDatabase, OutlinesAreDrawnWhenSwitchedOn)
{
    Fixture f;
    f.Add("box", BoxCell(50000, -5, 45, 5, 48));
    f.Load({"box"});
    Viewport v = MakeView(-10, 50, 40, 800, 600, 50000);
    f.rc.Target = gfx::Canvas(gfx::Bitmap::Create({800, 600}));
    f.rc.Green = gfx::Brush::Solid(gfx::Color::FromRgb(0x008000));
    const int x = int(v.LonToX(0)), y = int(v.LatToY(48));
    for (bool on : {false, true}) {
        v.OutlinesVector = on;
        f.rc.Target.BeginDraw();
        f.rc.Target.Clear({0, 0, 0, 0});
        f.db.DrawOutlines(f.rc, v, MakeChartViewPort(v, 1, 0.5));
        f.rc.Target.EndDraw();
        const std::uint32_t onLine = f.rc.Target.TargetBitmap().PixelAt(x, y);
        const std::uint32_t inside = f.rc.Target.TargetBitmap().PixelAt(x, y + 40);
        EXPECT_EQ(onLine != 0, on) << std::hex << onLine;
        if (on) {
            EXPECT_EQ((onLine >> 8) & 0xFF, (onLine >> 24) * 128 / 255 + 0);  // green, premultiplied
        }
        EXPECT_EQ(inside, 0u);
    }
}
