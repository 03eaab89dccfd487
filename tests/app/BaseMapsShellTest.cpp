// The shell's base maps without a display: the bathymetry step of the
// start-up, the toolbar switches 17, 18 and 19, the layers it registers, and
// the tile download with the server of the settings.
#include "ShellFixture.h"
#include "app/BaseMaps.h"
#include "charts/TileServer.h"
#include "charts/WebTiles.h"
#include "core/Viewport.h"
#include "mapview/ChartLayer.h"
#include "platform/ui/MessageBox.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "support/FileBytes.h"

#include <thread>

namespace fs = std::filesystem;

namespace {

// Fixture for the tests below. The code under test works on globals (the grid, the toolbar, the
// viewport, the registered sources), so SetUp puts each test on the same starting state and
// TearDown clears what a test registered or loaded. Message boxes are collected in messages_,
// which lets a test count them.
class BaseMapsShell : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The toggles record their state in MainToolbar's buttons, so the toolbar has to be built
        // before a test calls them.
        ASSERT_TRUE(InitMainToolbar(&window_.surface, MainToolbarInputs{}));
        CurrentBathyGrid.reset();
        BathymetryShown = MbTilesShown = BathymetrySafetyMode = false;
        MainViewport.VectorActive = MainViewport.RasterActive = MainViewport.TileMap.Active = false;
        MainViewport.BathymetryLoaded = false;
        // Answers OK at once, so no test waits for a user. The handler captures this fixture and
        // must be removed before the fixture goes.
        ui::SetMessageBoxHandler([this](const std::wstring& caption, const std::wstring& text, ui::BoxKind) {
            messages_.push_back(caption + L": " + text);
            return int(ui::BoxOk);
        });
    }
    void TearDown() override
    {
        ui::SetMessageBoxHandler(nullptr);
        // Ends a download that a failed assertion may have left running, before the state it could
        // use is reset.
        StopTileDownloads();
        CurrentBathyGrid.reset();
        // RegisterBaseMapLayers fills these two; empty ones keep a test's layers from reaching the
        // next test.
        ChartSources = ChartLayerSources();
        MapSources = MapDataSources();
        ShellTest::TearDown();
    }
    // Writes 4 x 4 cells of 0.5 degree from 5 W, 47 N, so the grid reaches 3 W and 49 N, with 12.5
    // m of water throughout. An ASSERT here leaves only this helper, not the test that called it.
    void WriteGrid(const std::string& title)
    {
        BathyGrid g;
        g.ncols = g.nrows = 4;
        g.xllcorner = -5;
        g.yllcorner = 47;
        g.cellsize = 0.5;
        g.cells.assign(16, -12.5f);
        fs::create_directories(BathyFolder);
        ASSERT_EQ(g.SaveDtm(BathyFolder / (title + ".dtm")), BathyStatus::Ok);
    }
    // A button's id is also its index in Buttons.
    const ToolbarButton& Button(int id) const { return MainToolbar.Buttons[std::size_t(id)]; }

    std::vector<std::wstring> messages_;
};

} // namespace

TEST_F(BaseMapsShell, TheStartupStepLoadsTheConfiguredGridOnlyWithLoadAtStartup)
{
    WriteGrid("brittany");
    std::ofstream(BathyFolder / "broken.dtm") << "not a grid";
    struct Case {
        const char* file;
        bool loadAtStartup;
        bool loaded, enabled;
    };
    const Case cases[] = {
        {"brittany", true, true, true},
        {"brittany", false, false, true},  // the button keeps its state
        {"missing", true, false, false},
        {"broken", true, false, false},    // refused, and only in the log at start-up
        {"../Config/Config", true, false, false},  // not a bare name
    };
    for (const Case& c : cases) {
        CurrentBathyGrid.reset();
        // Each case starts with the button enabled and checked and the display on, so the false
        // values expected below can only come from the start-up step.
        MainToolbar.Buttons[MainBtnBathymetry].Enabled = true;
        MainToolbar.Buttons[MainBtnBathymetry].Checked = true;
        Settings.Bathymetry.File = c.file;
        Settings.Bathymetry.LoadAtStartup = c.loadAtStartup;
        BathymetryShown = true;
        LoadBathymetryAtStart();
        EXPECT_EQ(CurrentBathyGrid != nullptr && CurrentBathyGrid->loaded, c.loaded) << c.file;
        EXPECT_EQ(Button(MainBtnBathymetry).Enabled, c.enabled) << c.file;
        EXPECT_FALSE(Button(MainBtnBathymetry).Checked) << c.file;
        EXPECT_FALSE(BathymetryShown) << c.file;
    }
    // The broken grid was among the cases, yet no box was raised.
    EXPECT_TRUE(messages_.empty());

    // The strip's depth comes from the grid loaded, whatever its display.
    RegisterBaseMapLayers();
    // The sources are registered before this grid is loaded, and BathymetryShown is still false
    // from the loop. The depth must be found all the same: 4 W, 48 N is the middle of the grid, 10
    // E is outside it.
    Settings.Bathymetry.File = "brittany";
    Settings.Bathymetry.LoadAtStartup = true;
    LoadBathymetryAtStart();
    double depth = 0;
    ASSERT_TRUE(MapSources.depthAt);
    EXPECT_TRUE(MapSources.depthAt(-4.0f, 48.0f, depth));
    EXPECT_DOUBLE_EQ(depth, -12.5);
    EXPECT_FALSE(MapSources.depthAt(10.0f, 48.0f, depth));
}

TEST_F(BaseMapsShell, TheBathymetryButtonLoadsTheGridWhenNoneIsLoaded)
{
    Settings.Bathymetry.File = "brittany";
    ToggleBathymetryDisplay();  // no such file yet
    EXPECT_FALSE(BathymetryShown);
    EXPECT_FALSE(Button(MainBtnBathymetry).Checked);

    WriteGrid("brittany");
    ToggleBathymetryDisplay();
    EXPECT_TRUE(BathymetryShown);
    EXPECT_TRUE(Button(MainBtnBathymetry).Checked);
    ASSERT_NE(CurrentBathyGrid, nullptr);
    EXPECT_TRUE(CurrentBathyGrid->loaded);
    ToggleBathymetryDisplay();
    EXPECT_FALSE(BathymetryShown);
    EXPECT_FALSE(Button(MainBtnBathymetry).Checked);
}

// Runs a refused file, a good one and a missing one in that order, each starting from the state
// the last one left.
TEST_F(BaseMapsShell, LoadingTheConfiguredFileSwitchesTheDisplayOnOrRefusesTheFileOnce)
{
    fs::create_directories(BathyFolder);
    std::ofstream(BathyFolder / "broken.dtm") << "not a grid";
    Settings.Bathymetry.File = "broken";
    EXPECT_FALSE(LoadBathymetryFile());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(L"broken.dtm"), std::wstring::npos);
    EXPECT_FALSE(BathymetryShown);

    WriteGrid("brittany");
    Settings.Bathymetry.File = "brittany";
    EXPECT_TRUE(LoadBathymetryFile());
    EXPECT_TRUE(BathymetryShown);
    EXPECT_TRUE(Button(MainBtnBathymetry).Checked && Button(MainBtnBathymetry).Enabled);
    EXPECT_TRUE(MainViewport.BathymetryLoaded);
    EXPECT_FALSE(BathymetryLoadBusy);

    // The good grid's display is on at this point, so the missing file must switch it off and
    // clear the viewport's flag. The message count is still the one from the broken file.
    Settings.Bathymetry.File = "missing";
    EXPECT_FALSE(LoadBathymetryFile());
    EXPECT_FALSE(BathymetryShown);
    EXPECT_FALSE(MainViewport.BathymetryLoaded);
    EXPECT_EQ(messages_.size(), 1u);  // a missing file is no error
}

TEST_F(BaseMapsShell, MapTypeButtonsSwitchTheirLayersAndWriteTheSettings)
{
    // Both start on, so the zeros read back from the settings show that the toggle switched them
    // off and wrote them.
    MainViewport.VectorActive = MainViewport.RasterActive = true;
    ToggleMbTilesDisplay();
    EXPECT_TRUE(MbTilesShown);
    EXPECT_TRUE(Button(MainBtnMBTiles).Checked);
    EXPECT_FALSE(MainViewport.VectorActive || MainViewport.RasterActive);
    EXPECT_EQ(ConfigInt(L"Map", L"VectorActive"), 0);
    EXPECT_EQ(ConfigInt(L"Map", L"RasterActive"), 0);

    ToggleWebTileDisplay();
    EXPECT_TRUE(MainViewport.TileMap.Active);
    EXPECT_TRUE(Button(MainBtnTiles).Checked);
    EXPECT_TRUE(MbTilesShown);  // no exclusion
    EXPECT_EQ(ConfigInt(L"TileMap", L"Active"), 1);

    // Sources run from 0 to 7 and wrap both ways: a step back from 0 gives 7, a step forward from
    // 7 gives 0. With ByInternet off the tooltip ends in "(cache)".
    MainViewport.TileMap.Type = 0;
    MainViewport.TileMap.ByInternet = false;
    StepWebTileSource(-1);
    EXPECT_EQ(MainViewport.TileMap.Type, 7);
    EXPECT_EQ(Button(MainBtnTiles).Tooltip, L"ArcGIS Satellite (cache)");
    EXPECT_EQ(ConfigInt(L"TileMap", L"Type"), 7);
    StepWebTileSource(1);
    EXPECT_EQ(MainViewport.TileMap.Type, 0);
    StepWebTileSource(1);
    EXPECT_EQ(MainViewport.TileMap.Type, 1);
}

TEST_F(BaseMapsShell, AFailingMbTilesPackageIsToldOnceAfterTheFrame)
{
    std::ofstream(data_ / "bad.mbtiles") << "not SQLite";
    // The package list is a global that TearDown does not reset, so the test puts it back itself.
    const std::vector<std::string> saved = MBTilesFiles;
    MBTilesFiles = {(data_ / "bad.mbtiles").string()};
    RegisterBaseMapLayers();
    ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_.surface)));
    MainViewport.North = 50;
    MainViewport.South = 40;
    MainViewport.West = -10;
    MainViewport.East = 10;
    MainViewport.ClientHeight = 600;
    // The first frame meets the bad package, and its message comes out only when the posted tasks
    // run after EndDraw. The second frame shows that it is not repeated, hence one message in all.
    for (int frame = 0; frame < 2; ++frame) {
        const std::size_t before = messages_.size();
        MainRenderContext.Target.BeginDraw();
        ChartSources.mbTiles(MainRenderContext);
        MainRenderContext.Target.EndDraw();
        EXPECT_EQ(messages_.size(), before);  // never inside the drawing
        ui::RunPostedTasks();
    }
    ASSERT_EQ(messages_.size(), 1u);
    // rfind from position 0 tests for a prefix; the text after it is left open.
    EXPECT_EQ(messages_[0].rfind(L"MBTiles: MBTiles exception: ", 0), 0u) << messages_[0];
    MBTilesFiles = saved;
}

TEST_F(BaseMapsShell, TheTileDownloadUsesTheServerOfTheSourceAndTheDataFolder)
{
    TileServer server(home_.path() / "server");
    ASSERT_NE(server.Port(), 0);
    const std::vector<uint8_t> tile = {0x89, 'P', 'N', 'G'};
    server.Serve(tile);
    MainViewport.TileMap.Type = 4;
    // The host goes into entry 4 because the source type chosen above is 4.
    Settings.TileMap.Server[4] = server.Host();
    TileDownloadRequest r;
    // At zoom 3 a tile is 45 degrees wide, so 10 W and 5 W both fall in column 3 (170 / 45 and 175
    // / 45), and 50 N and 45 N both fall in row 2. The area is thus the single tile that total
    // announces and the request below names.
    r.zoomFrom = r.zoomTo = 3;
    r.northWest = {-10, 50};
    r.southEast = {-5, 45};
    r.total = 1;
    int finished = 0;
    TileDownloader::Callbacks told;
    told.finished = [&] { ++finished; };
    ASSERT_TRUE(StartTileDownload(r, told));
    EXPECT_TRUE(TileDownloadRunning);
    // No main loop runs here, so the test runs the posted tasks itself. The limit of 500 rounds of
    // 10 ms makes a download that never finishes fail after about five seconds instead of hanging.
    for (int i = 0; i < 500 && finished == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ui::RunPostedTasks();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(TileDownloadRunning);
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{TileAddress(4, 3, 3, 2)}));
    // The cached file must hold the served bytes unchanged.
    EXPECT_EQ(ReadBytes(TileCachePath(DataFolder, 4, 3, 3, 2)), tile);
}
