// The chart start-up's CM93 step without a display: the composite chart over
// the first folder of the CM93 folder list, its coverage caches under the
// data folder, and its quilt drawn through the chart layer's source with the
// shipped S-52 library.
#include "Cm93TreeRun.h"
#include "ShellFixture.h"

#include "app/ChartOptionsWiring.h"
#include "app/ChartStartup.h"
#include "app/S57ObjectQuery.h"
#include "core/ChartFolderLists.h"
#include "core/LanguageTable.h"
#include "core/Viewport.h"
#include "mapview/ChartLayer.h"
#include "options/ChartPageHooks.h"
#include "mapview/ColourSettings.h"
#include "platform/gfx/Canvas.h"
#include "s52/S52plib.h"
#include "shellstate/LightSectorList.h"
#include "shellstate/ShellState.h"
#include "vector/CM93CoverageSet.h"
#include "vector/S57AttributeText.h"
#include "vector/QueryFixtures.h"
#include "vector/cm93compchart.h"

namespace {

// Runs the CM93 part of the chart start-up on a generated two-scale tree and checks what it leaves
// in the program-wide objects. The path is the same throughout: write the tree, list its folder in
// the data folder, call InitCm93Charts, then look at Cm93CompositeChart or use it through the
// chart layer, the object query and the light sectors. OpenTreeAt adds the configuration, the S-52
// library and a placed view for the tests that draw or query. All of this state is global, so
// TearDown empties it before the base fixture goes.
class Cm93Startup : public ShellTest {
protected:
    void TearDown() override
    {
        Cm93CompositeChart.reset();
        Cm93CacheRoot.clear();
        ChartSources.cm93Render = ChartSources.cm93Outlines = nullptr;
        ChartSources.s52Ready = false;
        LightSectorsAtCursor.clear();
        MainViewport.TypeVector = 0;
        TheS52plib.reset();
        SetS52DepthColour = nullptr;
        S57DataFolder.clear();
        ShellTest::TearDown();
    }
    // The library, the tree's composite and an 800 x 600 DIP view about the
    // position at a zoom whose first pick is scale D.
    void OpenTreeAt(double lat, double lon)
    {
        // The file has to be there before LoadConfiguration reads it, just as the folder list has
        // to be written before InitCm93Charts.
        WriteConfig("[Version]\nFirstOpening=0\n[Map]\nDetailsCM93=0\n");
        ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
        WriteCm93Tree(tree);
        ListCm93Folders(data_, {tree});
        InitVectorCharts();
        ASSERT_TRUE(TheS52plib && TheS52plib->loaded);
        InitCm93Charts();
        ASSERT_TRUE(Cm93CompositeChart);
        Viewport& v = MainViewport;
        // One pixel per DIP, so the pixel positions in the tests can be read straight as view
        // positions.
        v.DpiX = v.DpiY = 1;
        v.Zoom = 3334;
        // A longitude lands at x = lon * Zoom + TransX, which puts lon itself at 400, the middle.
        // For 1.05 E, TransX is 400 - 3500.7 = -3100.7, and the 1 E meridian falls at 3334 -
        // 3100.7, about x 233.
        v.TransX = 400 - lon * v.Zoom;
        // The sign is turned round against TransX because y grows downwards while latitude grows
        // upwards; lat ends at y 300.
        v.TransY = 300 + MercatorY(lat) * v.Zoom;
        SetViewportClientSize(v, 800, 600);
        ViewUpdateInputs inputs;
        inputs.measureMemory = false;
        UpdateViewport(v, inputs);
    }
    // Built from the inherited home_, which exists before this member. The blank in the name also
    // takes a path with a space through the folder list.
    std::filesystem::path tree = home_.path() / "CM93 Charts";
};

TEST_F(Cm93Startup, OnlyTheFirstFolderIsOpenedWhenItIsATree)
{
    WriteCm93Tree(tree);
    const std::filesystem::path plain = home_.path() / "Plain";
    // The folder exists and is not empty, so only its contents keep it from being taken for a
    // tree.
    std::filesystem::create_directories(plain / "notablock");
    struct Case {
        const char* what;
        std::vector<std::filesystem::path> folders;
        bool opened;
        int storedCount;  // [Map] CM93nCharts in Config.ini afterwards
    };
    // The count in memory and the one on disk part ways in the second case: with a plain folder
    // first, Settings holds 0 while Config.ini keeps its 7. Only the empty list brings the stored
    // count down to 0.
    const Case cases[] = {
        {"no folder", {}, false, 0},
        {"a folder that is no tree first", {plain, tree}, false, 7},
        {"the tree first", {tree, plain}, true, 7},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, or the 0 stored by the first would still stand in the
        // second, which expects 7.
        WriteConfig("[Version]\nFirstOpening=0\n[Map]\nCM93nCharts=7\n");
        ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
        ListCm93Folders(data_, c.folders);
        InitCm93Charts();
        EXPECT_EQ(Cm93CompositeChart != nullptr, c.opened) << c.what;
        EXPECT_EQ(Settings.Map.CM93nCharts != 0, c.opened) << c.what;
        EXPECT_EQ(ConfigInt(L"Map", L"CM93nCharts"), c.storedCount) << c.what;
        // The cache root is set in all three cases, whether or not a composite came of it.
        EXPECT_EQ(Cm93CacheRoot, DataFolder) << c.what;
        if (Cm93CompositeChart) {
            // Appending "" gives the path a trailing separator, and path comparison tells "x" from
            // "x/", so the prefix must end in one.
            EXPECT_EQ(Cm93CompositeChart->prefix, tree / "") << c.what;
        }
        // Keeps a composite opened by one case from answering for the next if the cases are ever
        // reordered.
        Cm93CompositeChart.reset();
    }
}

TEST_F(Cm93Startup, TheChartPageDropsTheCompositeBeforeOpeningItAgain)
{
    WriteCm93Tree(tree);
    ListCm93Folders(data_, {tree});
    InitCm93Charts();
    ASSERT_TRUE(Cm93CompositeChart);
    InstallChartPageServices();
    ASSERT_TRUE(ChartPages.deleteCm93Composite && ChartPages.initCm93Charts);
    ChartPages.deleteCm93Composite();
    EXPECT_EQ(Cm93CompositeChart, nullptr);
    ChartPages.initCm93Charts();
    EXPECT_TRUE(Cm93CompositeChart);
    // This fixture's TearDown does not touch ChartPages, so the test empties the hooks it
    // installed.
    ChartPages = {};
}

TEST_F(Cm93Startup, ATreeWithoutDictionaryLeavesNoComposite)
{
    WriteCm93Tree(tree);
    // The cells stay in place, so the missing dictionary alone decides the outcome.
    std::filesystem::remove(tree / "CM93OBJ.DIC");
    ListCm93Folders(data_, {tree});
    InitCm93Charts();
    EXPECT_EQ(Cm93CompositeChart, nullptr);
}

TEST_F(Cm93Startup, TheChartLayerDrawsTheQuiltAndTheScalesCacheTheirCoverage)
{
    // Scale D right of 1 E (x 233), scale A patches the rest.
    OpenTreeAt(50.5, 1.05);
    ASSERT_TRUE(ChartSources.cm93Render);
    RenderContext rc;
    rc.Target = gfx::Canvas(gfx::Bitmap::Create({800, 600}));
    rc.Target.BeginDraw();
    // An opaque white ground: a pixel nothing was drawn on reads 0xFFFFFFFF below.
    rc.Target.Clear({1, 1, 1, 1});
    ChartSources.cm93Render(rc);
    rc.Target.Flush();
    const gfx::Bitmap& shot = rc.Target.TargetBitmap();
    // x 150 is (150 + 3100.7) / 3334 = 0.975 E, west of scale D's cell; x 500 is 1.08 E, inside
    // it.
    const uint32_t inA = shot.PixelAt(150, 300), inD = shot.PixelAt(500, 300);
    EXPECT_NE(inA, 0xFFFFFFFFu) << std::hex << inA;
    EXPECT_NE(inD, 0xFFFFFFFFu) << std::hex << inD;
    EXPECT_NE(inA, inD);
    // Together with the next loop this closes in on the seam at 233 from both sides: 230 still has
    // scale A's colour, 236 already scale D's. The other points lie near the view's edges, so the
    // fill has to reach that far.
    for (const auto& [x, y] : {std::pair{2, 2}, {230, 300}, {20, 590}})
        EXPECT_EQ(shot.PixelAt(x, y), inA) << x << " " << y;
    for (const auto& [x, y] : {std::pair{236, 300}, {797, 2}, {700, 590}})
        EXPECT_EQ(shot.PixelAt(x, y), inD) << x << " " << y;

    // The folder is read once the composite is gone, so what counts is what it left on disk.
    Cm93CompositeChart.reset();
    std::vector<std::string> caches;
    for (const auto& e : std::filesystem::directory_iterator(data_ / "CM93")) caches.push_back(e.path().filename());
    EXPECT_GE(caches.size(), 2u);
}

TEST_F(Cm93Startup, TheQueryAndTheLightSectorsAskTheScaleUnderTheCursor)
{
    double lat = 0, lon = 0;
    cm93run::Cm93LightPosition(lat, lon);
    OpenTreeAt(lat, lon);
    MainViewport.TypeVector = 1;
    // Pixel and position have to agree: the view is centred on the light, so 400, 300 is where it
    // stands.
    MouseGeoPosition = {400, 300, float(lon), float(lat)};

    ASSERT_TRUE(UpdateLightSectorsAtCursor());
    ASSERT_EQ(LightSectorsAtCursor.size(), 1u);  // all round: a circle
    const LightSector& light = LightSectorsAtCursor[0];
    EXPECT_NEAR(light.lat, lat, 0.01);
    EXPECT_NEAR(light.lon, lon, 0.01);
    EXPECT_EQ(light.start, 0);
    EXPECT_EQ(light.end, 0);
    // The tree gives its light a name and no range, so 2.5 is the program's own value and not one
    // read from the cell.
    EXPECT_EQ(light.range, 2.5);

    RecordingSink out;
    std::wstring title = L"S57 Objects";
    WriteObjectsUnderCursor(out, [&title](const std::wstring& t) { title = t; });
    // Scale A covers this spot too, but the title names D. The date is the coverage's RECDAT,
    // stored as 20010203 and shown with dashes.
    EXPECT_EQ(title, LanguageTable.Wide(4) + L" CM93.D - 2001-02-03");
    EXPECT_NE(out.text.find(L"Built-up area"), std::wstring::npos) << out.text;
    EXPECT_NE(out.text.find(L"Port town"), std::wstring::npos) << out.text;
    EXPECT_NE(out.text.find(L"Harbour light"), std::wstring::npos) << out.text;

    // Without the composite neither asks anything.
    Cm93CompositeChart.reset();
    // Moves the cursor a little, so that an unchanged position cannot be what makes the next call
    // return false. The one sector found earlier stays in the list.
    MouseGeoPosition.lat += 0.001f;
    EXPECT_FALSE(UpdateLightSectorsAtCursor());
    EXPECT_EQ(LightSectorsAtCursor.size(), 1u);
    RecordingSink none;
    // Put back to the starting text, so that any call of the title function would show.
    title = L"S57 Objects";
    WriteObjectsUnderCursor(none, [&title](const std::wstring& t) { title = t; });
    EXPECT_TRUE(none.text.empty());
    EXPECT_EQ(title, L"S57 Objects");
}

}  // namespace
