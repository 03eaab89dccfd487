// The map's keys as injected key records, a table per group: the time
// keys, the view keys, the layer toggles, the dialogs; what an unknown key
// and a running animation do.
#include "MapCommandsFixture.h"

#include "app/TimeKeys.h"
#include "platform/ui/MainFrame.h"
#include "app/WorkerThreads.h"
#include "core/Configuration.h"
#include "render/Item.h"
#include "support/TempFolder.h"

#include <fstream>
#include <thread>

namespace {

// Each test sets global state and hooks, sends keys through Key, and checks the state, the
// recorded hook calls or the return value. The hooks supply the track, the wind file's range and
// steps, the routing session and the dialogs, and they read locals or fixture members, so changing
// one of these changes what the next key meets. Depending on that state, the same arrow key moves
// a track point, steps the clock by fixed amounts or walks the weather steps.
constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;

// Starts each test with no track, no manual wind and no vector charts. The track hooks read and
// write trackPoints_ and trackIndex_, so a test gets a track by setting trackPoints_ and sees a
// key's effect in trackIndex_.
class KeysTest : public MapCommandsTest {
protected:
    void SetUp() override
    {
        MapCommandsTest::SetUp();
        CurrentRoutingConfig.UniqueWind = false;
        MainViewport.VectorActive = false;
        Hooks.TrackPointCount = [this] { return trackPoints_; };
        MapSources.selectedTrackPoint = [this] { return trackIndex_; };
        Hooks.SetTrackIndex = [this](int i) { trackIndex_ = i; };
    }
    void SetTime(int day, int month, int year, int hour, int minute) { CurrentTime.Set(day, month, year, hour, minute, 0, 0); }
    // Formats the global clock with fixed widths, so that the tables can hold the expected times
    // as plain text. Seconds are included, which shows a step that fails to clear them.
    std::string Clock() const
    {
        char text[32];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", CurrentTime.day, CurrentTime.month,
                      CurrentTime.year, CurrentTime.hour, CurrentTime.minute, CurrentTime.second);
        return text;
    }
    int trackPoints_ = 0;
    int trackIndex_ = 0;
};

// The return value tells the two cases apart: 0 for a key that was handled, DefaultProcessing for
// one passed on.
TEST_F(KeysTest, AKeyOfTheTableIsHandledAndAnyOtherGoesToTheToolkit)
{
    EXPECT_EQ(Key('Q'), ui::DefaultProcessing);
    EXPECT_EQ(Key(0x0D), ui::DefaultProcessing);
    EXPECT_EQ(Key('Y'), 0);
    EXPECT_EQ(Key(0x1B), 0);
}

TEST_F(KeysTest, WhileTheAnimationRunsAKeyOnlyStopsIt)
{
    // The worker loops until its flag is cleared, so it cannot end by itself before the key
    // arrives.
    ASSERT_TRUE(AnimationWorker.Start([](const std::atomic<bool>& running) {
        while (running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    // Z normally flips this flag, so a known value beforehand shows whether the key did more than
    // stop the animation.
    MainViewport.Winds.ShowZones = false;
    EXPECT_EQ(Key('Z'), 0);
    EXPECT_FALSE(AnimationWorker.Running());
    EXPECT_FALSE(MainViewport.Winds.ShowZones) << "the key did nothing else";
    // Waits for the old thread to finish before U is tried as the key that starts an animation.
    AnimationWorker.Join();
    int starts = 0;
    Hooks.StartWindAnimation = [&] { ++starts; };
    Key('U');
    EXPECT_EQ(starts, 1);
}

TEST_F(KeysTest, TimeStepsOfTheManualWind)
{
    CurrentRoutingConfig.UniqueWind = true;
    struct Case {
        int hour, minute;
        int key;
        unsigned keys;
        const char* result;
    };
    // Plain Left and Right go to the hour boundary: 10:35 gives 10:00 or 11:00, and 10:00 going
    // left gives 09:00. Control goes to the ten-minute boundary, so 10:55 gives 11:00, and Shift
    // moves one minute. Up and Down move three hours and drop the minutes: 01:20 going down is
    // 22:20 the day before, shown as 22:00.
    const Case cases[] = {
        {10, 40, kRight, ui::KeyControl, "15/06/2026 10:50:00"}, {10, 55, kRight, ui::KeyControl, "15/06/2026 11:00:00"},
        {10, 0, kLeft, ui::KeyControl, "15/06/2026 09:50:00"},   {10, 10, kLeft, ui::KeyControl, "15/06/2026 10:00:00"},
        {10, 0, kLeft, ui::KeyShift, "15/06/2026 09:59:00"},     {10, 59, kRight, ui::KeyShift, "15/06/2026 11:00:00"},
        {10, 0, kLeft, 0, "15/06/2026 09:00:00"},                {10, 35, kLeft, 0, "15/06/2026 10:00:00"},
        {10, 35, kRight, 0, "15/06/2026 11:00:00"},              {23, 30, kRight, 0, "16/06/2026 00:00:00"},
        {0, 0, kLeft, ui::KeyControl, "14/06/2026 23:50:00"},    {10, 20, kUp, 0, "15/06/2026 13:00:00"},
        {1, 20, kDown, 0, "14/06/2026 22:00:00"},
    };
    for (const Case& c : cases) {
        SetTime(15, 6, 2026, c.hour, c.minute);
        Key(c.key, c.keys);
        EXPECT_EQ(Clock(), c.result) << c.hour << ":" << c.minute << " key " << c.key << " keys " << c.keys;
        // The day count must agree with the calendar fields after a step, also when the step
        // crosses midnight; changing just one of the two would fail here.
        EXPECT_DOUBLE_EQ(CurrentTime.dayCount, DateTime(CurrentTime.day, CurrentTime.month, CurrentTime.year,
                                                        CurrentTime.hour, CurrentTime.minute, 0, 0)
                                                   .dayCount);
    }
}

TEST_F(KeysTest, TimeStepsStayWithinTheWindFile)
{
    const double first = DateTime(15, 6, 2026, 6, 0, 0, 0).dayCount, last = DateTime(16, 6, 2026, 6, 0, 0, 0).dayCount;
    // Gives a range of exactly one day, from 06:00 to 06:00. SetUp turned the manual wind off, so
    // the steps are held to this range.
    Hooks.ActiveWindFileRange = [&](double& a, double& b) {
        a = first;
        b = last;
        return true;
    };
    struct Case {
        int day, hour, minute;
        int key;
        unsigned keys;
        const char* result;
    };
    const Case cases[] = {
        {15, 6, 0, kLeft, ui::KeyShift, "15/06/2026 06:00:00"},  // the first date holds
        {15, 6, 5, kLeft, 0, "15/06/2026 06:00:00"},
        {16, 5, 30, kRight, 0, "16/06/2026 06:00:00"},
        {16, 6, 0, kRight, ui::KeyControl, "16/06/2026 06:00:00"},  // the last step holds
        {15, 12, 0, kRight, ui::KeyControl, "15/06/2026 12:10:00"},
    };
    for (const Case& c : cases) {
        SetTime(c.day, 6, 2026, c.hour, c.minute);
        Key(c.key, c.keys);
        EXPECT_EQ(Clock(), c.result) << c.day << " " << c.hour << ":" << c.minute;
    }
    // Home and End go to the file's ends.
    Key(0x24);
    EXPECT_DOUBLE_EQ(CurrentTime.dayCount, first);
    Key(0x23);
    EXPECT_DOUBLE_EQ(CurrentTime.dayCount, last);
}

TEST_F(KeysTest, UpAndDownWalkTheWeatherSteps)
{
    const double day = DateTime(15, 6, 2026, 0, 0, 0, 0).dayCount;
    const std::vector<double> steps = {day, day + 3.0 / 24, day + 6.0 / 24, day + 9.0 / 24};
    Hooks.ActiveWindTimeSteps = [&](std::vector<double>& out) {
        out = steps;
        return true;
    };
    struct Case {
        double from;
        int key;
        double to;
    };
    // Times are hours after midnight, with steps at 0, 3, 6 and 9. Up from 4 skips 6 and lands on
    // 9; from 7 the step after 9 does not exist, so the time stays. Before the first step, Down
    // moves forward to 0 and Up to 3, while after the last step neither key moves.
    const Case cases[] = {
        {3, kUp, 6},  {3, kDown, 0}, {9, kDown, 6}, {0, kUp, 3}, {0, kDown, 0},     // on a step: the next one
        {4, kUp, 9},  {4, kDown, 3}, {7, kUp, 7},   {7, kDown, 6},                  // between: past the next
        {6 + 0.1 / 3600, kUp, 9}, {6 + 0.1 / 3600, kDown, 3},                       // a tenth of a second over
        {9, kUp, 9},  {10, kUp, 10}, {10, kDown, 10}, {-1, kUp, 3}, {-1, kDown, 0}, // past the ends
    };
    for (const Case& c : cases) {
        CurrentTime = DateTime::FromDayCount(day + c.from / 24);
        Key(c.key);
        // The tolerance is in hours, about 4 milliseconds, which allows for rounding in the day
        // count yet still tells a step from the tenth of a second beside it.
        EXPECT_NEAR((CurrentTime.dayCount - day) * 24, c.to, 1e-6) << c.from << " key " << c.key;
    }
    // With a track the weather steps do nothing.
    trackPoints_ = 3;
    // Without a track, Up from 4 would land on 9, as in the table, so an unchanged time shows that
    // the track blocks the step.
    CurrentTime = DateTime::FromDayCount(day + 4.0 / 24);
    Key(kUp);
    EXPECT_NEAR((CurrentTime.dayCount - day) * 24, 4, 1e-6);
}

TEST_F(KeysTest, WithATrackTheKeysMoveThePointAndNotTheTime)
{
    trackPoints_ = 5;
    trackIndex_ = 2;
    SetTime(15, 6, 2026, 10, 0);
    const double before = CurrentTime.dayCount;
    // The cases run in sequence, each from the index the one before left, beginning at 2. Five
    // points make 4 the last index, so the repeated Right holds there, as Left holds at 0.
    const struct {
        int key;
        int index;
    } cases[] = {{kRight, 3}, {kRight, 4}, {kRight, 4}, {0x24, 0}, {kLeft, 0}, {0x23, 4}, {kLeft, 3}};
    for (const auto& c : cases) {
        Key(c.key);
        EXPECT_EQ(trackIndex_, c.index) << c.key;
    }
    EXPECT_DOUBLE_EQ(CurrentTime.dayCount, before);
    NmeaReceiving[1] = true;
    LiveMode = true;
    Key(kRight);
    EXPECT_FALSE(LiveMode) << "a time key leaves the live mode";
}

TEST_F(KeysTest, RoutingKeys)
{
    std::vector<std::string> calls;
    bool session = false;
    // The lambda reads the local at each call, so setting session to true later makes the same
    // Space key meet a running session.
    Hooks.RoutingSessionActive = [&] { return session; };
    Hooks.ToggleRouting = [&] { calls.push_back("routing"); };
    Hooks.ClearRoutingResults = [&] { calls.push_back("clear"); };
    Hooks.DeselectStoredRouting = [&] { calls.push_back("deselect"); };
    Hooks.ForgetRouteFileName = [&] { calls.push_back("forget"); };
    Key(0x20);
    session = true;
    Key(0x20);  // a run is in progress: nothing
    // Backspace must set the flag back to true as well as clear the results, even while the
    // session is still active.
    RoutingRunValid = false;
    Key(0x08);
    EXPECT_TRUE(RoutingRunValid);
    EXPECT_EQ(calls, (std::vector<std::string>{"routing", "clear", "deselect"}));

    calls.clear();
    UserRoute.Append(At(200.0f, 200.0f));
    UserRoute.Append(At(300.0f, 200.0f));
    CurrentRoutingConfig.FromBoat = true;
    RouteDrawMode = true;
    RouteHoverFlags = {true, true};
    // Delete drops the route together with the state that refers to it: drawing mode, start from
    // the boat and hover flags. The results are cleared after the file name is forgotten, and the
    // route file is left without points.
    Key(0x2E);
    EXPECT_TRUE(UserRoute.Points.empty());
    EXPECT_FALSE(CurrentRoutingConfig.FromBoat || RouteDrawMode);
    EXPECT_EQ(RouteHoverFlags, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(calls, (std::vector<std::string>{"forget", "clear", "deselect"}));
    std::ifstream in(RouteFile);
    const std::string gpx((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(gpx.find("<rtept"), std::string::npos) << gpx;
}

TEST_F(KeysTest, TheBoatKeysChooseTheBoatFile)
{
    PanelDescription d;
    d.window = &window_.surface;
    // The list takes ownership of the panel and returns a plain pointer, which the test uses to
    // read the items.
    ItemPanel* boats = PanelList.Add(std::make_unique<ItemPanel>(d));
    for (int i = 0; i < 4; ++i)
        boats->AddItem(std::make_unique<ItemBtn32>(i, L"PNG_Boat" + std::to_wstring(i), L""));
    LegendPanels[PanelBoats] = boats;
    // Key 1 stands for index 0, so key 3 selects item 2. The keys go up and down, and every item
    // is checked after each, so a selection left over from the key before would be found.
    for (int key : {'3', '1', '4'}) {
        Key(key);
        EXPECT_EQ(Settings.Routing.Number, key - '1');
        for (const auto& item : boats->items)
            EXPECT_EQ(item->selected, item->id == key - '1') << char(key);
    }
    // Takes the test's panel out of the global table, so that later code does not find it there.
    LegendPanels[PanelBoats] = nullptr;
}

TEST_F(KeysTest, LayerAndViewToggles)
{
    struct Toggle {
        int key;
        bool vector;
        std::function<bool()> state;
    };
    int lights = 0, soundings = 0, texts = 0;
    bool anchor = false;
    Hooks.ToggleLightsDisplay = [&] { ++lights; };
    Hooks.ToggleSoundings = [&] { ++soundings; };
    Hooks.ToggleS57Text = [&] { ++texts; };
    Hooks.SetAnchorInfoShown = [&](bool on) { anchor = on; };
    // Without vector charts A, L and S do nothing and T switches the trace.
    MainViewport.Boat.ShowTrace = false;
    for (int key : {'A', 'L', 'S', 'T'})
        Key(key);
    EXPECT_EQ(lights + soundings + texts, 0);
    EXPECT_FALSE(anchor);
    EXPECT_TRUE(MainViewport.Boat.ShowTrace);
    MainViewport.VectorActive = true;
    MainViewport.ViewChanged = false;
    // The same four keys now reach the vector chart hooks, each once, and T no longer touches the
    // trace.
    for (int key : {'A', 'L', 'S', 'T'})
        Key(key);
    EXPECT_EQ(lights, 1);
    EXPECT_EQ(soundings, 1);
    EXPECT_EQ(texts, 1);
    EXPECT_TRUE(anchor);
    EXPECT_TRUE(AnchorInfoShown);
    EXPECT_TRUE(MainViewport.Boat.ShowTrace) << "T is the S-57 text flag now";

    PointerTrajectoryShown = false;
    Key('Y');
    EXPECT_TRUE(PointerTrajectoryShown);
    const bool zones = MainViewport.Winds.ShowZones;
    Key('Z');
    EXPECT_NE(MainViewport.Winds.ShowZones, zones);

    // Keypad 2 and 4 each shift the view by 100, and 6 and 8 undo them, so the view must end where
    // it began.
    const double x = MainViewport.TransX, y = MainViewport.TransY;
    Key(0x62);
    Key(0x64);
    EXPECT_DOUBLE_EQ(MainViewport.TransY, y - 100);
    EXPECT_DOUBLE_EQ(MainViewport.TransX, x + 100);
    Key(0x66);
    Key(0x68);
    EXPECT_DOUBLE_EQ(MainViewport.TransX, x);
    EXPECT_DOUBLE_EQ(MainViewport.TransY, y);

    // Wide limits keep the zoom steps below from being cut short, which would spoil the ratios.
    MainViewport.MaxZoom = 1e9f;
    MainViewport.MinZoom = 1;
    struct Zoom {
        int key;
        unsigned keys;
        double factor;
    };
    const Zoom zooms[] = {{0x6B, 0, 1.3}, {0x76, 0, 1.3}, {0x6D, 0, 1 / 1.3}, {0x75, 0, 1 / 1.3}, {0x6B, ui::KeyShift, 1.03}};
    for (const Zoom& z : zooms) {
        const double before = MainViewport.Zoom;
        Key(z.key, z.keys);
        EXPECT_NEAR(MainViewport.Zoom / before, z.factor, 1e-9) << z.key;
    }
    Key(0x7A);
    EXPECT_TRUE(window_.fullScreen);
}

TEST_F(KeysTest, RepeatersGridAndMapButtons)
{
    // The layout comes before the references to the buttons are taken, as those must refer to the
    // buttons the keys will change.
    LayOutToolbar();
    ToolbarButton& repeaters = MainToolbar.Buttons[MainBtnRepeaters];
    repeaters.Enabled = false;
    Key('D');
    EXPECT_FALSE(RepeaterGrid.shown) << "the repeaters button is disabled";
    repeaters.Enabled = true;
    MainViewport.Boat.ShowBoat = false;
    Key('D');
    EXPECT_TRUE(RepeaterGrid.shown && RepeaterGrid.shownBeforeHiding && repeaters.Checked);
    EXPECT_TRUE(MainViewport.Boat.ShowBoat);
    Key('D');
    EXPECT_FALSE(RepeaterGrid.shown || repeaters.Checked);

    ToolbarButton& coast = MainToolbar.Buttons[MainBtnCoast];
    ToolbarButton& raster = MainToolbar.Buttons[MainBtnRasterChart];
    // With both buttons checked, G changes the coastline grid alone; the raster grid gets its turn
    // once the coastline button is unchecked.
    coast.Checked = raster.Checked = true;
    CoastGridMode = RasterGridMode = false;
    Key('G');
    EXPECT_TRUE(CoastGridMode);
    EXPECT_FALSE(RasterGridMode) << "the coastline button comes first";
    EXPECT_EQ(coast.Tooltip, LanguageTable.Wide(755));
    EXPECT_EQ(coast.Source, (IconFolder / "Map_CGrid.png").wstring());
    EXPECT_TRUE(std::filesystem::exists(coast.Source)) << "the generator draws it";
    Key('G');
    EXPECT_EQ(coast.Tooltip, LanguageTable.Wide(18));
    EXPECT_EQ(coast.Source, (IconFolder / "Map_C.png").wstring());
    coast.Checked = false;
    MainViewport.TypeRaster = 0;
    Key('G');
    EXPECT_TRUE(RasterGridMode);
    EXPECT_EQ(raster.Tooltip, LanguageTable.Wide(644) + L" BSB" + LanguageTable.Wide(756));
    EXPECT_EQ(raster.Source, (IconFolder / "Map_RGrid.png").wstring());
    EXPECT_TRUE(std::filesystem::exists(raster.Source));
}

TEST_F(KeysTest, DialogKeys)
{
    bool shortcuts = false;
    // The three functions open the dialog, tell whether it is open and close it. Sharing one flag
    // lets the key act as a toggle.
    Hooks.Dialogs[627] = {[&] { shortcuts = true; }, [&] { return shortcuts; }, [&] { shortcuts = false; }};
    Key('H');
    EXPECT_TRUE(shortcuts);
    Key(0x70);
    EXPECT_FALSE(shortcuts) << "H and F1 hide the open one";
    Key(0x70);
    EXPECT_TRUE(shortcuts);

    // The check runs inside the opening call, so the flag must already be set when the dialog
    // opens.
    RecordDialog(619, [] { EXPECT_TRUE(PolarDiagramShown); });
    Key('P');
    EXPECT_EQ(dialogs_, std::vector<int>{619});

    int results = 0, closes = 0;
    bool open = false;
    // Unlike the shortcuts dialog, this one is not toggled: a second press closes it and opens it
    // afresh, giving two openings and one closing.
    Hooks.Dialogs[622] = {[&] { ++results, open = true; }, [&] { return open; }, [&] { ++closes, open = false; }};
    trackPoints_ = 1;
    Key(0xDE);
    EXPECT_EQ(results, 0) << "a track of one point has no results";
    trackPoints_ = 2;
    Key(0xDE);
    Key(0xDE);
    EXPECT_EQ(results, 2);
    EXPECT_EQ(closes, 1) << "the open one is made again";

    int options = 0;
    Hooks.OpenOptionsDialog = [&](int category, int tab) {
        EXPECT_EQ(category, -1);
        EXPECT_EQ(tab, -1);
        ++options;
    };
    // When the bars are not always visible, Tab shows them all and resets the hover state along
    // with opening the options. When they are, it leaves a hidden toolbar as it is.
    Settings.Toolbars.AlwaysVisible = false;
    MainToolbar.Shown = TimeBar.visible = SecondTimeBar.visible = false;
    BarsHoverState = true;
    Key(0x09);
    EXPECT_TRUE(MainToolbar.Shown && TimeBar.visible && SecondTimeBar.visible);
    EXPECT_FALSE(BarsHoverState);
    Settings.Toolbars.AlwaysVisible = true;
    MainToolbar.Shown = false;
    Key(0x09);
    EXPECT_FALSE(MainToolbar.Shown);
    EXPECT_EQ(options, 2);
}

TEST_F(KeysTest, FitAndTimeKeys)
{
    const double zoom = MainViewport.Zoom;
    Key(0x72);  // no route: no fit
    EXPECT_DOUBLE_EQ(MainViewport.Zoom, zoom);
    UserRoute.Append({-4.0f, 47.0f});
    UserRoute.Append({-3.0f, 48.0f});
    Key(0x72);
    EXPECT_NE(MainViewport.Zoom, zoom);
    bool fits = false;
    Hooks.FitViewToWindGrib = [&] { return fits = true; };
    Key(0x73);
    EXPECT_TRUE(fits);
    MainViewport.Boat.ShowBoat = false;
    Key(0x71);
    EXPECT_TRUE(MainViewport.Boat.ShowBoat);
    CurrentTime.Set(1, 1, 2000, 0, 0, 0, 0);
    Key(0x74);
    EXPECT_GT(CurrentTime.year, 2020) << "F5: now";
}

TEST_F(KeysTest, TheLanguageSwitchKeepsTheOldLanguageWhenTheNewOneCannotBeLoaded)
{
    int screenshots = 0;
    Hooks.SaveWindowScreenshot = [&] { ++screenshots; };
    Key(0x77);
    EXPECT_EQ(screenshots, 1) << "without the debug switch F8 saves a screenshot";

    // A program folder whose Languages hold English only.
    TempFolder program;
    std::filesystem::create_directories(program.path() / "Data" / "Languages");
    std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Languages" / "English.txt",
                               program.path() / "Data" / "Languages" / "English.txt");
    // The program folder is global and the temporary one goes away with the test, so the old path
    // is kept and put back at the end.
    const std::filesystem::path saved = ProgramFolder;
    ProgramFolder = program.path();
    DefineSwitches.SWITCH_FR_ENG = true;
    LanguageName = "English";
    Key(0x77);
    EXPECT_EQ(LanguageName, "English") << "French is missing: the name stays, and the next start loads it";
    EXPECT_EQ(LanguageTable.Wide(993), L"Route");
    std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Languages" / "French.txt",
                               program.path() / "Data" / "Languages" / "French.txt");
    // The same key now succeeds because the file is there. The name must change together with the
    // loaded texts, which the entry below confirms.
    Key(0x77);
    EXPECT_EQ(LanguageName, "French");
    EXPECT_NE(LanguageTable.Wide(1000), L"Map");
    Key(0x77);
    EXPECT_EQ(LanguageName, "English");
    EXPECT_EQ(screenshots, 1);
    ProgramFolder = saved;
}

} // namespace
