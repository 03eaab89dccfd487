// The Vector Chart window through the shell's dialog hooks: it opens as a
// child of the main window, a change composes the charts again and
// redraws, and the hook closes it; the A and L keys' switches reach the
// S-52 library. The tile maps window from the request area's command:
// its estimate, zoom limits, a download into the cache against a local
// server, a cancel, and its close.
#include "ToolkitFixture.h"

#include "app/ChartDialogs.h"
#include "app/DialogHooks.h"
#include "app/MapCommands.h"
#include "app/BaseMaps.h"
#include "app/MapPicking.h"
#include "charts/TileServer.h"
#include "charts/WebTiles.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "dialogs/ChartFoldersDialog.h"
#include "dialogs/TileMapsDialog.h"
#include "dialogs/VectorChartDialog.h"
#include "platform/ui/PostToUi.h"
#include "s52/S52plib.h"
#include "shellstate/ShellState.h"
#include "support/TempFolder.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <thread>

namespace {

class ChartDialogsTest : public ToolkitShellTest {
protected:
    template <class T>
    T* Control(int id)
    {
        return dynamic_cast<T*>(TileMapsWindow->FindWindow(id));
    }
    void Spin(int id, int value)
    {
        auto* spin = Control<wxSpinCtrl>(id);
        ASSERT_NE(spin, nullptr);
        spin->SetValue(value);
        wxSpinEvent e(wxEVT_SPINCTRL, id);
        e.SetEventObject(spin);
        e.SetPosition(value);
        spin->ProcessWindowEvent(e);
    }
    void Press(int id)
    {
        auto* button = Control<wxButton>(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(button);
        button->ProcessWindowEvent(e);
    }
    // What the download thread posted, until `done` or five seconds.
    template <class Done>
    bool RunPosted(Done done)
    {
        for (int i = 0; i < 500 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ui::RunPostedTasks();
            wxTheApp->Yield(true);
        }
        return done();
    }
    std::string Label(int id) { return Control<wxStaticText>(id)->GetLabel().utf8_string(); }
};

TEST_F(ChartDialogsTest, TheVectorChartWindowOpensRedrawsAndCloses)
{
    InstallChartDialogs();
    ASSERT_FALSE(DialogIsOpen(633));
    OpenDialog(633);
    ASSERT_TRUE(DialogIsOpen(633));
    EXPECT_EQ(VectorChartWindow->GetParent(), frame_);
    EXPECT_EQ(VectorChartWindow->GetTitle(), "Vector Chart");

    const int presented = window_.presented;
    auto* box = dynamic_cast<wxCheckBox*>(VectorChartWindow->FindWindow(1310));
    ASSERT_NE(box, nullptr);
    wxCommandEvent click(wxEVT_CHECKBOX, 1310);
    click.SetEventObject(box);
    box->ProcessWindowEvent(click);
    EXPECT_GT(window_.presented, presented);

    CloseDialog(633);
    EXPECT_FALSE(DialogIsOpen(633));
}

// The build window names each cell as the build reaches it; past the last
// one it says the build has ended, its gauge full.
TEST_F(ChartDialogsTest, TheCreateDatabaseWindowSaysWhenTheBuildHasEnded)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    ShowCreateDatabaseWindow(frame_);
    wxWindow* window = CreateDatabaseWindow();
    ASSERT_NE(window, nullptr);
    auto* text = dynamic_cast<wxStaticText*>(window->FindWindow(3316));
    auto* gauge = dynamic_cast<wxGauge*>(window->FindWindow(2402));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(gauge, nullptr);
    CreateDatabaseProgress(1, 3, L"/charts/CELL0002.000");
    EXPECT_EQ(text->GetLabel(), "/charts/CELL0002.000");
    EXPECT_EQ(gauge->GetValue(), 1);
    CreateDatabaseProgress(3, 3, L"");
    EXPECT_EQ(text->GetLabel(), "The chart database is built.");
    EXPECT_EQ(gauge->GetValue(), 3);
    EXPECT_EQ(gauge->GetRange(), 3);
    HideCreateDatabaseWindow();
    EXPECT_EQ(CreateDatabaseWindow(), nullptr);
}

TEST_F(ChartDialogsTest, TheTileMapsWindowFillsTheCacheWithTheBoxOfTheMap)
{
    TileServer server(home_.path() / "server", 0.02);
    ASSERT_NE(server.Port(), 0);
    server.Serve({0x89, 'P', 'N', 'G'});
    MainViewport.TileMap.Type = 3;
    Settings.TileMap.Server[3] = server.Host();
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    InstallChartDialogs();
    // The box with its southern corner first.
    AreaBox[0] = {-4.7f, 47.2f};
    AreaBox[1] = {-2.1f, 48.6f};
    TileZoomFrom = 1;
    TileZoomTo = 7;
    OnMainCommand(418, 0);
    ASSERT_TRUE(DialogIsOpen(615));
    EXPECT_TRUE(TileMapsOpen && AreaBoxShown);
    EXPECT_EQ(TileMapsWindow->GetParent(), frame_);
    EXPECT_EQ(TileZoomFrom, 3) << "the first level is at least 3";

    // The last level held at the first and below 20.
    Spin(1002, 6);
    Spin(1003, 5);
    EXPECT_EQ(TileZoomFrom, 6);
    EXPECT_EQ(TileZoomTo, 6);
    Spin(1003, 30);
    EXPECT_EQ(TileZoomTo, 19);
    Spin(1003, 7);
    Spin(1002, 5);
    const LonLat northWest{-4.7f, 48.6f}, southEast{-2.1f, 47.2f};
    const long long total = CountTileArea(northWest, southEast, 5, 7);
    int tiles = 0;
    std::string size;
    EstimateTileDownloadSize(tiles, size);
    EXPECT_EQ(tiles, total) << "the estimate counts what the download fetches";
    EXPECT_EQ(Label(1005), std::to_string(total) + " tiles " + size);

    // The tile layers' level in the current-zoom field.
    ASSERT_TRUE(TileMapsZoomField);
    TileMapsZoomField(9);
    EXPECT_EQ(Control<wxTextCtrl>(1004)->GetValue(), "9");

    // The download: every tile of the levels, the bar hidden at its end.
    Press(1009);
    EXPECT_TRUE(Control<wxGauge>(1007)->IsShown());
    EXPECT_EQ(Control<wxButton>(1009)->GetLabel(), "&Cancel");
    ASSERT_TRUE(RunPosted([] { return !TileDownloadRunning; }));
    EXPECT_EQ((long long)server.Requests().size(), total);
    EXPECT_EQ(Label(1008), std::to_string(total) + " tiles / " + std::to_string(total));
    EXPECT_FALSE(Control<wxGauge>(1007)->IsShown());
    EXPECT_EQ(Control<wxButton>(1009)->GetLabel(), "&Start the download");
    for (int z = 5; z <= 7; ++z)
        EXPECT_TRUE(std::filesystem::exists(TileCachePath(DataFolder, 3, z, LonToTileX(-3, z), LatToTileY(48, z))));

    // A cancel: the button waits for the thread's end; only one runs.
    server.ClearRequests();
    Spin(1003, 10);
    Press(1009);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ui::RunPostedTasks();
    Press(1009);
    EXPECT_FALSE(TileDownloadRunning);
    ASSERT_TRUE(RunPosted([this] { return Control<wxButton>(1009)->IsEnabled(); }));
    const std::size_t fetched = server.Requests().size();
    EXPECT_LT((long long)fetched, CountTileArea(northWest, southEast, 5, 10));
    EXPECT_TRUE(Control<wxGauge>(1007)->IsShown()) << "a cancel leaves the bar";

    CloseDialog(615);
    EXPECT_FALSE(DialogIsOpen(615));
    EXPECT_FALSE(TileMapsOpen || AreaBoxShown || TileDownloadRunning);
    EXPECT_EQ(server.Requests().size(), fetched) << "nothing fetched after the cancel";
}

TEST_F(ChartDialogsTest, TheAnchorAndLightKeysSwitchTheLibrary)
{
    TempFolder folder;
    folder.Write("chartsymbols.xml", "<chartsymbols><color-tables><color-table name='DAY_BRIGHT'>"
                                     "<color name='CHBLK' r='1' g='1' b='1'/></color-table></color-tables>"
                                     "</chartsymbols>");
    folder.Write("s57objectclasses.csv", "\"Code\",\"ObjectClass\",\"Acronym\"\n75,Light,LIGHTS,x\n");
    TheS52plib = std::make_unique<S52plib>(folder / "S52RAZDS.RLE", false);
    ASSERT_TRUE(TheS52plib->loaded);
    InstallChartDialogs();

    const bool lights = LightsShown(*TheS52plib);
    Hooks.ToggleLightsDisplay();
    EXPECT_NE(LightsShown(*TheS52plib), lights);
    Hooks.ToggleLightsDisplay();
    EXPECT_EQ(LightsShown(*TheS52plib), lights);

    TheS52plib->DisplayCategory = 'O';
    Hooks.SetAnchorInfoShown(false);
    EXPECT_TRUE(TheS52plib->IsInNoShowList("ACHARE"));
    Hooks.SetAnchorInfoShown(true);
    EXPECT_FALSE(TheS52plib->IsInNoShowList("ACHARE"));
    TheS52plib.reset();
    Hooks.ToggleLightsDisplay();  // no library: nothing happens
}

} // namespace
