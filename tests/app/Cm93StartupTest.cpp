// The chart start-up's CM93 step without a display: the composite chart over
// the first folder of the CM93 folder list, its coverage caches under the
// data folder, and its quilt drawn through the chart layer's source with the
// shipped S-52 library.
#include "Cm93TreeRun.h"
#include "ShellFixture.h"

#include "app/ChartStartup.h"
#include "core/ChartFolderLists.h"
#include "core/Viewport.h"
#include "mapview/ChartLayer.h"
#include "mapview/ColourSettings.h"
#include "platform/gfx/Canvas.h"
#include "s52/S52plib.h"
#include "vector/CM93CoverageSet.h"
#include "vector/S57AttributeText.h"
#include "vector/cm93compchart.h"

namespace {

class Cm93Startup : public ShellTest {
protected:
    void TearDown() override
    {
        Cm93CompositeChart.reset();
        Cm93CacheRoot.clear();
        ChartSources.cm93Render = ChartSources.cm93Outlines = nullptr;
        ChartSources.s52Ready = false;
        TheS52plib.reset();
        SetS52DepthColour = nullptr;
        S57DataFolder.clear();
        ShellTest::TearDown();
    }
    std::filesystem::path tree = home_.path() / "CM93 Charts";
};

TEST_F(Cm93Startup, OnlyTheFirstFolderIsOpenedWhenItIsATree)
{
    WriteCm93Tree(tree);
    const std::filesystem::path plain = home_.path() / "Plain";
    std::filesystem::create_directories(plain / "notablock");
    struct Case {
        const char* what;
        std::vector<std::filesystem::path> folders;
        bool opened;
        int storedCount;  // [Map] CM93nCharts in Config.ini afterwards
    };
    const Case cases[] = {
        {"no folder", {}, false, 0},
        {"a folder that is no tree first", {plain, tree}, false, 7},
        {"the tree first", {tree, plain}, true, 7},
    };
    for (const Case& c : cases) {
        WriteConfig("[Version]\nFirstOpening=0\n[Map]\nCM93nCharts=7\n");
        ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
        ListCm93Folders(data_, c.folders);
        InitCm93Charts();
        EXPECT_EQ(Cm93CompositeChart != nullptr, c.opened) << c.what;
        EXPECT_EQ(Settings.Map.CM93nCharts != 0, c.opened) << c.what;
        EXPECT_EQ(ConfigInt(L"Map", L"CM93nCharts"), c.storedCount) << c.what;
        EXPECT_EQ(Cm93CacheRoot, DataFolder) << c.what;
        if (Cm93CompositeChart)
            EXPECT_EQ(Cm93CompositeChart->prefix, tree / "") << c.what;
        Cm93CompositeChart.reset();
    }
}

TEST_F(Cm93Startup, ATreeWithoutDictionaryLeavesNoComposite)
{
    WriteCm93Tree(tree);
    std::filesystem::remove(tree / "CM93OBJ.DIC");
    ListCm93Folders(data_, {tree});
    InitCm93Charts();
    EXPECT_EQ(Cm93CompositeChart, nullptr);
}

TEST_F(Cm93Startup, TheChartLayerDrawsTheQuiltAndTheScalesCacheTheirCoverage)
{
    WriteConfig("[Version]\nFirstOpening=0\n[Map]\nDetailsCM93=0\n");
    ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
    WriteCm93Tree(tree);
    ListCm93Folders(data_, {tree});
    InitVectorCharts();
    ASSERT_TRUE(TheS52plib && TheS52plib->loaded);
    InitCm93Charts();
    ASSERT_TRUE(Cm93CompositeChart);
    ASSERT_TRUE(ChartSources.cm93Render);

    // 800 x 600 DIP about (50.5 N, 1.05 E): scale D right of 1 E (x 233),
    // scale A patches the rest.
    Viewport& v = MainViewport;
    v.DpiX = v.DpiY = 1;
    v.Zoom = 3334;
    v.TransX = 400 - 1.05 * v.Zoom;
    v.TransY = 300 + MercatorY(50.5) * v.Zoom;
    SetViewportClientSize(v, 800, 600);
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    UpdateViewport(v, inputs);
    RenderContext rc;
    rc.Target = gfx::Canvas(gfx::Bitmap::Create({800, 600}));
    rc.Target.BeginDraw();
    rc.Target.Clear({1, 1, 1, 1});
    ChartSources.cm93Render(rc);
    rc.Target.Flush();
    const gfx::Bitmap& shot = rc.Target.TargetBitmap();
    const uint32_t inA = shot.PixelAt(150, 300), inD = shot.PixelAt(500, 300);
    EXPECT_NE(inA, 0xFFFFFFFFu) << std::hex << inA;
    EXPECT_NE(inD, 0xFFFFFFFFu) << std::hex << inD;
    EXPECT_NE(inA, inD);
    for (const auto& [x, y] : {std::pair{2, 2}, {230, 300}, {20, 590}})
        EXPECT_EQ(shot.PixelAt(x, y), inA) << x << " " << y;
    for (const auto& [x, y] : {std::pair{236, 300}, {797, 2}, {700, 590}})
        EXPECT_EQ(shot.PixelAt(x, y), inD) << x << " " << y;

    Cm93CompositeChart.reset();
    std::vector<std::string> caches;
    for (const auto& e : std::filesystem::directory_iterator(data_ / "CM93")) caches.push_back(e.path().filename());
    EXPECT_GE(caches.size(), 2u);
}

}  // namespace
