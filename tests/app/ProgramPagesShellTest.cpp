// The program pages over the real shell: a button-size step lays the
// toolbars, the time bars and the film buttons out again, the night display
// switched on the page tints the map, the time zone reaches the date field;
// a new GRIB folder drops the routing only when it holds winds.
#include "ToolkitFixture.h"
#include "WindGribFixture.h"

#include "app/OptionsWiring.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ToolbarStates.h"
#include "app/ViewModes.h"
#include "core/Viewport.h"
#include "options/NightPage.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/WindowsPage.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"
#include "support/ShellCommand.h"
#include "weather/WindLibrary.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

namespace {

// Fixture that builds the map's toolbars and the options services over the toolkit shell. The
// viewport, settings, toolbars and hooks are globals, so a test that changes one leaves the change
// for the next unless SetUp sets it again or TearDown undoes it.
class ProgramPagesShell : public ToolkitShellTest {
protected:
    void SetUp() override
    {
        ToolkitShellTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here before the toolbars are built.
        if (IsSkipped())
            return;
        Viewport& v = MainViewport;
        v.Borderless = false;
        SetViewportClientSize(v, 800, 600);
        v.SizeButtons = 32;
        v.NightMode = false;
        Settings.Toolbars.AlwaysVisible = true;
        InitMainToolbar(MapWindow, {});
        InitRoutingToolbar(MapWindow);
        InstallToolbarStates();
        InstallOptionsServices();
        // Comes after both toolbars exist and the client size and button size are set, as the
        // tests take their starting positions from this layout.
        RelayoutBars();
        // Page() adds to this sizer, so the frame must have one before a test makes a page.
        frame_->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    }
    void TearDown() override
    {
        if (!IsSkipped())
            OptionsShell = {};
        // Runs for skipped tests too; the night test leaves the mode switched on.
        MainViewport.NightMode = false;
        ToolkitShellTest::TearDown();
    }
    OptionsPage* Page(wxWindow* (*make)(wxWindow*))
    {
        wxWindow* page = make(frame_);
        frame_->GetSizer()->Add(page);
        // The cast is unchecked: `make` must return a window that really is an OptionsPage.
        return static_cast<OptionsPage*>(page);
    }
    static gfx::RectF Rect(const ToolbarButton& b) { return {b.Left, b.Top, b.Right, b.Bottom}; }
};

TEST_F(ProgramPagesShell, AButtonSizeStepMovesTheToolbarButtonsAndTheFilmButtons)
{
    // References, so the checks after the steps read the new layout, while width, lastLeft and bar
    // are copies that keep the old one.
    const ToolbarButton& first = MainToolbar.Buttons[MainBtnWindArrows];
    const ToolbarButton& last = MainToolbar.Buttons[MainBtnMob];
    const float width = first.Right - first.Left;
    const float lastLeft = last.Left;
    const gfx::RectF bar = TimeBar.GetOuterRectF();
    ASSERT_FLOAT_EQ(PlaybackControls[0].left, bar.right + 10);

    OptionsPage* page = Page(MakeWindowsPage);
    // A delta of -1 raises the value by one: eight steps take 32 to 40.
    for (int i = 0; i < 8; ++i)
        page->Spin(2797, -1);
    EXPECT_EQ(MainViewport.SizeButtons, 40);
    EXPECT_EQ(ConfigInt(L"Toolbars", L"SizeButtons"), 40);
    // Wider buttons, spread further, and the time bar below the taller toolbar.
    EXPECT_GT(first.Right - first.Left, width);
    EXPECT_GT(last.Left, lastLeft);
    const gfx::RectF moved = TimeBar.GetOuterRectF();
    EXPECT_GT(moved.top, bar.top);
    // The film buttons right of the bar: r + 10..30, 34..54, 58..78.
    const float lefts[3] = {10, 34, 58};
    for (int k = 0; k < 3; ++k) {
        // Each button is 20 wide with a gap of 4: for k = 1 it runs from moved.right + 34 to
        // moved.right + 54.
        EXPECT_FLOAT_EQ(PlaybackControls[std::size_t(k)].left, moved.right + lefts[k]) << k;
        EXPECT_FLOAT_EQ(PlaybackControls[std::size_t(k)].right, moved.right + lefts[k] + 20) << k;
        EXPECT_FLOAT_EQ(PlaybackControls[std::size_t(k)].top, moved.top) << k;
        EXPECT_FLOAT_EQ(PlaybackControls[std::size_t(k)].bottom, moved.bottom) << k;
    }
}

TEST_F(ProgramPagesShell, TheNightDisplayTintsTheMapAndTheTimeZoneReachesTheDateField)
{
    // A white sea has all channels at 255, so whatever the tint takes away shows in the pixel.
    Settings.Gshhs.ColorSea = 0xFFFFFF;
    // Red is the low byte here, but bits 16 to 23 in the value PixelAt returns.
    Settings.Windows.ColorNight = 0x0000FF;  // red
    MainViewport.OpacityNight = 0.6f;
    RedrawMainWindow();
    const uint32_t day = MainRenderContext.Target.TargetBitmap().PixelAt(400, 400);

    OptionsPage* page = Page(MakeNightPage);
    auto* night = static_cast<wxCheckBox*>(page->Control(1244));
    night->SetValue(true);
    // SetValue changes the box without sending an event, so the click is made by hand;
    // ProcessEvent handles it before returning.
    wxCommandEvent tick(wxEVT_CHECKBOX, 1244);
    tick.SetEventObject(night);
    tick.SetInt(1);
    night->GetEventHandler()->ProcessEvent(tick);
    ASSERT_TRUE(MainViewport.NightMode);
    const uint32_t tinted = MainRenderContext.Target.TargetBitmap().PixelAt(400, 400);
    EXPECT_NE(tinted, day);
    // Red kept, green and blue taken down by the filter's opacity.
    EXPECT_GE((tinted >> 16) & 0xFF, 0xF0u) << std::hex << tinted;
    // At opacity 0.6 red over white leaves 255 * 0.4 = 102 (0x66) in green and blue, just under
    // the limit.
    EXPECT_LE((tinted >> 8) & 0xFF, 0x70u) << std::hex << tinted;
    EXPECT_LE(tinted & 0xFF, 0x70u) << std::hex << tinted;

    // The time zone: the date field's caption and the stored key.
    Settings.Windows.TimeZoneDifference = 0;
    page->Spin(2747, -1);
    page->Spin(2747, -1);
    EXPECT_EQ(MainToolbar.Buttons[MainBtnDateTime].Caption, L"UTC " + TimeZoneText(2));
    // The offset is kept in days, so two hours are 2/24.
    EXPECT_DOUBLE_EQ(TimeZoneOffset, 2.0 / 24.0);
    EXPECT_EQ(ConfigInt(L"Windows", L"TimeZoneDifference"), 2);
}

TEST_F(ProgramPagesShell, ANewGribFolderDropsTheRoutingOnlyWhenItHoldsWinds)
{
    if (!ToolExists("grib_filter"))
        GTEST_SKIP() << "ecCodes missing";
    int cleared = 0;
    Hooks.ClearRoutingResults = [&] { ++cleared; };
    const std::filesystem::path empty = data_ / "Empty", winds = data_ / "Winds";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(winds);
    ASSERT_TRUE(windgrib::MakeWindFile(winds / "run.grb", {"run.grb", 20240301, 1200, 5, 4, 0.5}));

    // Joining an empty name gives the path a trailing separator.
    GribsFolder = empty / "";
    // The empty folder goes first, so the single clear counted at the end can only come from the
    // folder with winds.
    OptionsShell.reloadGribLibraries();
    EXPECT_EQ(cleared, 0) << "a folder without winds dropped the routing";
    GribsFolder = winds / "";
    OptionsShell.reloadGribLibraries();
    EXPECT_EQ(cleared, 1);

    // The hook holds a reference to the local counter, which is gone once the test returns.
    Hooks.ClearRoutingResults = nullptr;
    // The library is global too and would carry this run's winds into later tests.
    TheWindLibrary.entries.clear();
    TheWindLibrary.dataObjects.clear();
}

} // namespace
