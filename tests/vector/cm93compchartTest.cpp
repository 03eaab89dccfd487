/*
 * Drives the composite CM93 chart over small cell trees written to a temporary folder. SetUp
 * writes a dictionary and installs a byte table, Put encodes one-object cells with that same
 * table, and a test then calls Init on the root and SetVPParms with a made-up view so that the
 * chart picks a scale. Results are read straight from the chart's members, such as scale_index,
 * scale_charts, current and dropped. The byte table, the detail setting and the cache root are
 * shared by the whole process, so they are reset after use. A separate test checks which folder
 * layouts count as a CM93 tree.
 */
#include "fixtures/CM93TreeWriter.h"
#include "vector/cm93compchart.h"

#include "core/DataFolderFiles.h"
#include "core/Settings.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace fs = std::filesystem;
using namespace cm93test;

namespace {

// CoverCell stores these numbers in the cell and SetUp gives them names in the dictionary, so both
// must use the same values.
constexpr std::uint8_t MSOR = 1, RECDAT = 1;

struct Box {
    double latMin, lonMin, latMax, lonMax;
};

// A cell whose whole square is one coverage area over the box.
Cell CoverCell(const Box& b)
{
    Cell c = SquareCell(b.latMin, b.lonMin, b.latMax, b.lonMax);
    Object o;
    o.otype = MSOR;
    o.geotype = 4;
    o.edges = {0, 1};
    o.Text(RECDAT, "19990101");
    c.objects = {o};
    return c;
}

// Index 0 is 'Z' and 1 to 7 run from 'A' to 'G': 5 gives 'A' + 4, which is 'E'.
char Letter(int scale) { return scale == 0 ? 'Z' : char('A' + scale - 1); }

class Cm93CompositeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteDictionary(root, {{"_m_sor", MSOR, "A"}}, {{"RECDAT", RECDAT, "aSTRING"}});
        SetCM93ByteTable(TestByteTable());
        Settings.Map.DetailsCM93 = 0;
    }
    void TearDown() override
    {
        // The array starts as zeros, so each entry is filled to map a byte to itself; tests that
        // run later then do not inherit the fixture's table.
        std::array<std::uint8_t, 256> identity{};
        for (int i = 0; i < 256; ++i) identity[i] = std::uint8_t(i);
        SetCM93ByteTable(identity);
        Settings.Map.DetailsCM93 = 0;
    }
    // A cell of the scale at the position, covering the box.
    void Put(int scale, double lat, double lon, const Box& cover)
    {
        const char l = Letter(scale);
        // The index depends on the scale as well as the position. The position alone chooses the
        // file and the box alone its coverage, so a test can place a cell under the view that
        // covers somewhere else.
        const int index = GetCM93CellIndex(lat, lon, CM93NativeScale(l));
        WriteBytes(CM93CellPath(root / "", index, l, '0'), Encode(CoverCell(cover).Plain(), TestByteTable()));
    }
    static ChartViewPort View(double lat, double lon, double ppm, float scale)
    {
        ChartViewPort vp;
        vp.centreLat = lat, vp.centreLon = lon;
        vp.box.Set(lat - 0.1, lon - 0.1, lat + 0.1, lon + 0.1);
        vp.viewScalePpm = ppm;
        vp.chartScale = scale;
        vp.pixWidth = 800, vp.pixHeight = 600;
        vp.valid = true;
        return vp;
    }
    TempFolder temp{"cm93comp"};
    // Initialised from temp, so it must stay declared after it.
    fs::path root = temp.path();
};

}  // namespace

TEST_F(Cm93CompositeTest, FirstPickFromTheViewScaleAndDetail)
{
    struct Case {
        int detail;
        double ppm;
        float scale;
        int pick;
    };
    // The second and fifth rows differ only in chart scale: 4 times 300000 is 1200000 and leaves
    // the pick at 2, while 4 times 100000 is 400000 and raises it to 3. The second and fourth
    // differ only in detail, which moves the pick from 2 to 4.
    const Case cases[] = {
        {0, 1.0, 3000, 7},      {0, 0.01, 300000, 2},   {4, 0.3, 10000, 7},    {4, 0.01, 300000, 4},
        {0, 0.01, 100000, 3},  // raised: the nominal scale is over 4 times the view's
        {0, 1.0, 100, 7},      // never beyond the finest
        {0, 0.0001, 1e8, 0},
    };
    // No Init is needed: the pick comes from the view and the detail setting, not from cells on
    // disk.
    cm93compchart chart;
    for (const Case& c : cases) {
        Settings.Map.DetailsCM93 = c.detail;
        EXPECT_EQ(chart.PickScaleIndex(View(0, 0, c.ppm, c.scale)), c.pick) << c.detail << " " << c.ppm;
    }
}

TEST_F(Cm93CompositeTest, SelectionTakesTheScaleWithDataAtTheCentre)
{
    const Box here{50, 1, 51, 2}, elsewhere{40, 20, 41, 21};
    struct Case {
        const char* what;
        std::vector<std::pair<int, Box>> cells;
        double lon;
        int chosen;
        std::vector<int> made;
    };
    // The made column lists the slots that hold a chart afterwards. With no E cell slot 5 stays
    // empty, but an E cell that misses the centre has been opened to find that out, so both 1 and
    // 5 are filled. In the western row the centre -10 has to match a box of 345 to 355, as 350.
    const Case cases[] = {
        {"only A, first pick E", {{1, here}}, 1.5, 1, {1}},
        {"E holds the centre", {{1, here}, {5, here}}, 1.5, 5, {5}},
        {"E's cell misses the centre", {{1, here}, {5, elsewhere}}, 1.5, 1, {1, 5}},
        {"west of 0 tested as east", {{1, {50, 345, 51, 355}}}, -10, 1, {1}},
        {"nothing there", {}, 1.5, 0, {}},
    };
    for (const Case& c : cases) {
        // Clears the cells of the previous row. Just folders are removed, so files that SetUp put
        // directly in the root remain for Init.
        fs::remove_all(root / "CM93");
        for (const auto& entry : fs::directory_iterator(root))
            if (entry.is_directory()) fs::remove_all(entry.path());
        for (const auto& [scale, box] : c.cells) Put(scale, 50.5, c.lon, box);
        cm93compchart chart;
        ASSERT_EQ(chart.Init(root, 0), 0);
        chart.SetVPParms(View(50.5, c.lon, 0.1, 30000));  // first pick 5
        EXPECT_EQ(chart.scale_index, c.chosen) << c.what;
        std::vector<int> made;
        for (int i = 0; i < 8; ++i)
            if (chart.scale_charts[i]) made.push_back(i);
        EXPECT_EQ(made, c.made) << c.what;
        if (c.made.empty()) {
            EXPECT_EQ(chart.current, nullptr);
            EXPECT_EQ(chart.GetNativeScale(), 100000000);
            EXPECT_EQ(chart.GetName(), L"????");
            EXPECT_EQ(chart.GetMinUsableScale(1, false), 500);
        } else {
            EXPECT_EQ(chart.current, chart.scale_charts[c.chosen].get()) << c.what;
            EXPECT_EQ(chart.GetNativeScale(), chart.current->GetNativeScale());
        }
    }
}

// A caller may still hold the current pointer when a new view deselects that chart. Ownership
// therefore moves to dropped, and the pointer stays usable until ReleaseDroppedCharts; after that
// call saved must not be touched.
TEST_F(Cm93CompositeTest, DroppedChartsOutliveTheSelectionThatDroppedThem)
{
    Put(1, 50.5, 1.5, {50, 1, 51, 2});
    cm93compchart chart;
    ASSERT_EQ(chart.Init(root, 0), 0);
    const int year = chart.editionDate.year;
    chart.SetVPParms(View(50.5, 1.5, 0.1, 30000));
    cm93chart* saved = chart.current;
    ASSERT_TRUE(saved);
    EXPECT_EQ(chart.editionDate.year, year);  // the first pick's slot stayed empty
    chart.SetVPParms(View(10, 100, 0.1, 30000));
    EXPECT_EQ(chart.current, nullptr);
    ASSERT_EQ(chart.dropped.size(), 1u);
    EXPECT_EQ(chart.dropped[0].get(), saved);
    EXPECT_EQ(saved->GetNativeScale(), 3000000);  // still alive for the caller
    chart.ReleaseDroppedCharts();
    EXPECT_TRUE(chart.dropped.empty());
}

TEST_F(Cm93CompositeTest, InitModesAndHeader)
{
    cm93compchart none;
    EXPECT_EQ(none.Init(root / "missing", 0), 2);
    EXPECT_EQ(none.GetNativeScale(), 100000000);
    EXPECT_EQ(none.chartType, ChartTypeCm93Composite);

    TempFolder other("cm93bare");
    const fs::path bare = other.path();
    cm93compchart noDict;
    EXPECT_EQ(noDict.Init(bare, 0), 2);
    // Mode 2 succeeds in the same bare folder where mode 0 returned 2 for want of a dictionary; it
    // still sets prefix.
    EXPECT_EQ(noDict.Init(bare, 2), 0);
    EXPECT_EQ(noDict.prefix, bare / "");

    // A cell file names its tree two folder levels up.
    Put(1, 50.5, 1.5, {50, 1, 51, 2});
    fs::path cellFile;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".A") cellFile = e.path();
    ASSERT_FALSE(cellFile.empty());
    cm93compchart fromFile;
    EXPECT_EQ(fromFile.Init(cellFile, 2), 0);
    EXPECT_EQ(fromFile.prefix, root / "");

    const fs::path blocks = root / "blocks";
    // A block name holds two four-digit numbers, each three times a degree value, with latitude
    // counted from -90. 0330 gives 330 / 3 - 90 = 20 N and 0060 gives 20 E; blocks span 20
    // degrees. With 03900000 at 40 N, 0 E the union is 20 to 60 N and 0 to 40 E. Had the file
    // 03000000 counted, the south edge would be 10.
    for (const char* b : {"03300060", "03900000", "notanum"}) fs::create_directories(blocks / b);
    std::ofstream(blocks / "03000000").put('x');  // a file, not a block
    cm93compchart header;
    EXPECT_EQ(header.Init(blocks, 1), 0);
    ChartExtent e;
    ASSERT_TRUE(header.GetChartExtent(e));
    EXPECT_EQ(e.westLon, 0);
    EXPECT_EQ(e.eastLon, 40);
    EXPECT_EQ(e.southLat, 20);
    EXPECT_EQ(e.northLat, 60);
    ASSERT_EQ(header.coverage.size(), 1u);
    EXPECT_EQ(header.coverage[0], (CoveragePolygon{{60, 0}, {60, 40}, {20, 40}, {20, 0}}));
    EXPECT_EQ(header.GetNativeScale(), 100000000);  // no current chart
}

TEST_F(Cm93CompositeTest, MinUsableScaleFromTheFinestScalePresent)
{
    cm93compchart chart;
    cm93chart some;
    // With no current chart the answer is a flat 500, so one is set to make scale_present count.
    // The pointer is borrowed from the stack.
    chart.current = &some;
    chart.scale_present[2] = chart.scale_present[3] = 1;
    EXPECT_EQ(chart.GetMinUsableScale(1, false), 5000);
    chart.scale_present = {};
    EXPECT_EQ(chart.GetMinUsableScale(1, false), 500000);
    chart.scale_present[7] = 1;
    EXPECT_EQ(chart.GetMinUsableScale(1, false), 500);
    // Equal to 2 * pi * 6378137 / 1000, about 40075.
    EXPECT_DOUBLE_EQ(chart.GetMaxUsableScale(2, 1000), std::numbers::pi * 6378137.0 / 500);
    // some is destroyed before chart, so the borrowed pointer is cleared first.
    chart.current = nullptr;
}

TEST(Cm93FolderCheck, FirstBlockAndScaleEntriesDecide)
{
    struct Case {
        const char* what;
        std::vector<std::string> folders, files;
        bool tree;
    };
    // In the last row one name has eight characters but no digit and the other has digits but
    // seven characters, so neither is taken as a block.
    const Case cases[] = {
        {"block with A", {"00300000/A"}, {}, true},
        {"block with lower-case c", {"00300000/c"}, {}, true},
        {"block with only H", {"00300000/H"}, {}, false},
        {"a file named as a block", {}, {"00300000"}, false},
        {"a scale letter that is a file", {"00300000"}, {"00300000/A"}, false},
        {"no eight-character name with a digit", {"ABCDEFGH/A", "1234567/A"}, {}, false},
    };
    for (const Case& c : cases) {
        TempFolder t("cm93root");
        for (const auto& f : c.folders) fs::create_directories(t / f);
        // Files come after folders because a stream does not create the folder it writes into.
        for (const auto& f : c.files) std::ofstream(t / f).put('x');
        EXPECT_EQ(IsCM93ChartFolder(t.path()), c.tree) << c.what;
    }
    EXPECT_FALSE(IsCM93ChartFolder("/nonexistent/cm93"));

    // A tree's dictionary folder CM93ATTR lists after its blocks, whatever
    // order the disk keeps the names in.
    for (const char* block : {"00300000", "02700000", "03901020", "04201074", "03900960", "02100000", "03300060",
                              "04500120", "01500000", "03900000"}) {
        TempFolder t("cm93root");
        fs::create_directories(t / block / "D");
        // This name also has eight characters and a digit, so it passes for a block but holds no
        // scale folder; judging it before the real block would reject the tree.
        fs::create_directories(t / "CM93ATTR");
        EXPECT_TRUE(IsCM93ChartFolder(t.path())) << block;
    }
}

TEST_F(Cm93CompositeTest, ScaleChartsCacheTheirCoverageForTheNextRun)
{
    TempFolder cache("cm93cache");
    Cm93CacheRoot = cache.path();
    Put(1, 50.5, 1.5, {50, 1, 51, 2});
    {
        cm93compchart chart;
        ASSERT_EQ(chart.Init(root, 0), 0);
        chart.SetVPParms(View(50.5, 1.5, 0.1, 30000));
        ASSERT_TRUE(chart.current);
    }
    cm93chart next;
    // This chart is set up without a composite, so the test supplies the prefix itself.
    next.prefix = root / "";
    ASSERT_EQ(next.Init(root / "CM93.A", 0), 0);
    Cm93CacheRoot.clear();
    ASSERT_EQ(next.coverage_set.descs.size(), 1u);  // known before any cell is read
    EXPECT_NEAR(next.coverage_set.descs[0]->lat_max, 51, 1e-6);
    EXPECT_NEAR(next.coverage_set.descs[0]->lon_min, 1, 1e-6);
}
