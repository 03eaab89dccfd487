// The time bars against a wind file made with grib_set and a fake track,
// the displayed time they give, and the window title's five forms.
#include "ToolbarFixture.h"

#include "app/RefreshDisplay.h"
#include "app/StatusTitle.h"
#include "core/RoutingPoint.h"
#include "weather/WindLibrary.h"
#include "core/TextConversions.h"
#include "routing/RoutingState.h"
#include "routing/StoredRouting.h"

#include <cmath>

namespace {

using namespace toolbar;

class TimeBarTest : public ToolbarTest {
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        TimeZoneOffset = 0;
        TimeBar.Setup(MapWindow, 100, 500, 600, 14, 3, L"");
        SecondTimeBar.Setup(MapWindow, 200, 530, 400, 10, 1, L"");
        TimeBar.visible = SecondTimeBar.visible = true;
    }
    // A track of points starting every 6 hours from day `start`, each step
    // 6 hours long; the fake track source of the routing.
    void UseTrack(double start, int points)
    {
        track_.assign(std::size_t(points), RoutingPoint{});
        for (int i = 0; i < points; ++i) {
            track_[std::size_t(i)].startTime = DateTime::FromDayCount(start + i * 0.25);
            track_[std::size_t(i)].time = DateTime::FromDayCount(start + (i + 1) * 0.25);
        }
        MapSources.trackPoints = [this] { return &track_; };
        MapSources.selectedTrackPoint = [this] { return selected_; };
        MapSources.selectTrackPoint = [this](int point) { selected_ = point; };
    }
    // A stored routing selected, whose time zone the track shows.
    void SelectRoutingInZone(double days)
    {
        routing_.timeZoneDays = days;
        MapSources.selectedStoredRouting = [] { return 0; };
        MapSources.storedRoutingCount = [] { return 1; };
        MapSources.storedRouting = [this](int n) { return n == 0 ? &routing_ : nullptr; };
    }

    std::vector<RoutingPoint> track_;
    int selected_ = 0;
    StoredRouting routing_;
};

TEST_F(TimeBarTest, TheWeatherBarSpansTheFileAndItsCursorIsTheDisplayedTime)
{
    ASSERT_TRUE(MakeGrib(Gribs() / "wind.grb", {U, V}, {0, 6, 12, 18, 24}));
    LoadWeather();
    TimeZoneOffset = 2.0 / 24;
    const double first = FileStart(), last = FileStart() + 1;
    struct Case {
        double time;
        float fraction;
        bool outOfRange;
    };
    for (const Case c : {Case{first + 0.25, 0.25f, false}, Case{first, 0.0f, false}, Case{last + 2, 1.0f, true},
                         Case{first - 1, 0.0f, true}}) {
        CurrentTime = DateTime::FromDayCount(c.time);
        UpdateTimeBarRange();
        EXPECT_NEAR(TimeBar.Start().dayCount, first + TimeZoneOffset, 1e-9);
        EXPECT_NEAR(TimeBar.End().dayCount, last + TimeZoneOffset, 1e-9);
        EXPECT_FLOAT_EQ(TimeBar.GetCursorFraction(), c.fraction) << c.time;
        EXPECT_EQ(TimeBar.OutOfRange(), c.outOfRange);
    }

    // Dragging past the right end gives the last step.
    SetTimeFromTimeBar(TimeBar.Right() + 50);
    EXPECT_NEAR(CurrentTime.dayCount, last, 1e-9);
    SetTimeFromTimeBar(TimeBar.X() + TimeBar.Width() / 2);
    EXPECT_NEAR(CurrentTime.dayCount, first + 0.5, 1e-6);

    // The manual wind hides the bar.
    CurrentRoutingConfig.UniqueWind = true;
    UpdateTimeBarRange();
    EXPECT_FALSE(TimeBar.visible);
}

TEST_F(TimeBarTest, AFileOfOneStepPutsTheCursorAtItsStartNotNowhere)
{
    ASSERT_TRUE(MakeGrib(Gribs() / "one_step.grb", {U, V}, {0}));
    LoadWeather();
    for (double offset : {0.0, 0.5, -0.5}) {
        CurrentTime = DateTime::FromDayCount(FileStart() + offset);
        UpdateTimeBarRange();
        EXPECT_FALSE(std::isnan(TimeBar.GetCursorFraction()));
        EXPECT_EQ(TimeBar.GetCursorFraction(), 0.0f);
        RefreshDisplay(2);
        EXPECT_EQ(TimeBar.GetCursorFraction(), 0.0f);
    }
}

TEST_F(TimeBarTest, TheTrackBarSpansTheTrackAndKeepsItsPointInside)
{
    ASSERT_TRUE(MakeGrib(Gribs() / "wind.grb", {U, V}, {0, 24}));
    LoadWeather();
    const double start = FileStart() + 0.1;
    UseTrack(start, 5);
    SelectRoutingInZone(1.0 / 24);
    struct Case {
        double time;
        int before, after;
    };
    for (const Case c : {Case{start - 1, 3, 0}, Case{start, 3, 0}, Case{start + 5, 1, 4}, Case{start + 0.6, 2, 2}}) {
        selected_ = c.before;
        CurrentTime = DateTime::FromDayCount(c.time);
        UpdateTimeBarRange();
        EXPECT_EQ(selected_, c.after) << c.time;
        EXPECT_FLOAT_EQ(SecondTimeBar.GetCursorFraction(), c.after / 4.0f);
    }
    EXPECT_NEAR(SecondTimeBar.Start().dayCount, start + 1.0 / 24, 1e-9);
    EXPECT_NEAR(SecondTimeBar.End().dayCount, start + 5 * 0.25 + 1.0 / 24, 1e-9);

    // With one point the weather bar is used and the track bar left alone.
    const DateTime trackStart = SecondTimeBar.Start();
    UseTrack(start + 3, 1);
    CurrentTime = DateTime::FromDayCount(FileStart() + 0.5);
    UpdateTimeBarRange();
    EXPECT_FLOAT_EQ(TimeBar.GetCursorFraction(), 0.5f);
    EXPECT_EQ(SecondTimeBar.Start().dayCount, trackStart.dayCount);
}

TEST_F(TimeBarTest, DraggingTheTrackBarSelectsThePointUnderTheCursor)
{
    const double start = 16000.0;
    UseTrack(start, 5);  // starts at 0, 6, 12, 18 and 24 h; the bar ends at 30 h
    SelectRoutingInZone(0.25);
    UpdateTimeBarRange();
    const int x0 = SecondTimeBar.X(), width = SecondTimeBar.Width();
    struct Case {
        double hours;  // along the bar
        int point;
    };
    for (const Case c : {Case{-5, 0}, Case{1, 0}, Case{6.5, 1}, Case{17.9, 2}, Case{25, 4}, Case{40, 4}}) {
        SetTrackIndexFromSecondTimeBar(x0 + int(std::lround(c.hours / 30 * width)));
        EXPECT_EQ(selected_, c.point) << c.hours;
        // The displayed time is the point's.
        EXPECT_NEAR(CurrentTime.dayCount, start + c.point * 0.25, 1e-9);
    }
    // The date field shows the point in the routing's time zone.
    EXPECT_EQ(DateButtonText, DateTime::FromDayCount(start + 4 * 0.25 + 0.25).FormatWeekdayDayMonthTimeW(LanguageTable));
    // Kind 0 puts the cursor where the point's time lies along the track.
    EXPECT_FLOAT_EQ(SecondTimeBar.GetCursorFraction(), float(24.0 / 30.0));
}

TEST_F(TimeBarTest, AnotherTimeZoneMovesTheShownRoutingsDateAtOnce)
{
    const double start = 16000.0;
    UseTrack(start, 5);
    StoredRoutingList.assign(1, StoredRouting{});
    MapSources.selectedStoredRouting = [] { return 0; };
    MapSources.storedRouting = [](int n) { return n == 0 ? &StoredRoutingList[0] : nullptr; };
    selected_ = 1;
    RefreshDisplay(0);
    const auto at = [&](double zone) {
        return DateTime::FromDayCount(start + 0.25 + zone).FormatWeekdayDayMonthTimeW(LanguageTable);
    };
    EXPECT_EQ(DateButtonText, at(0));
    // UTC + 2 h on the options page: the date shows the point two hours on.
    TimeZoneOffset = 2.0 / 24;
    ApplyTimeZoneChange();
    EXPECT_EQ(DateButtonText, at(2.0 / 24));
    EXPECT_DOUBLE_EQ(StoredRoutingList[0].timeZoneDays, 2.0 / 24);
    StoredRoutingList.clear();
}

TEST_F(TimeBarTest, TheWaveFilesSpanIsTheSecondRange)
{
    EXPECT_FALSE(UpdateTimeBarRange());
    EXPECT_FALSE(TimeBar.RangeBShown());
    ASSERT_TRUE(MakeGrib(Gribs() / "waves.grb", {WaveHeight}, {6, 12}));
    LoadWeather();
    EXPECT_TRUE(UpdateTimeBarRange());
    EXPECT_TRUE(TimeBar.RangeBShown());

    // The current source's span is the first range; a source that cannot
    // tell hides it.
    CurrentCatalog.activeFieldDates = [](double& first, double& last) { return first = 100, last = 101, 2; };
    UpdateTimeBarRange();
    EXPECT_TRUE(TimeBar.RangeAShown());
    CurrentCatalog.activeFieldDates = [](double&, double&) { return -1; };
    UpdateTimeBarRange();
    EXPECT_FALSE(TimeBar.RangeAShown());
}

TEST_F(TimeBarTest, TheDeparturePickersTakeTheFilesWholeHours)
{
    GribTimeControlValues v;
    EXPECT_FALSE(ComputeGribTimeControls(v));  // no file, no manual wind: nothing changes
    CurrentRoutingConfig.UniqueWind = true;
    ASSERT_TRUE(ComputeGribTimeControls(v));
    EXPECT_EQ(v.first.year, 1970);
    EXPECT_EQ(v.last.year, 2030);
    CurrentRoutingConfig.UniqueWind = false;
    ASSERT_TRUE(MakeGrib(Gribs() / "wind.grb", {U, V}, {0, 6}));
    LoadWeather();
    TimeZoneOffset = 0.5 / 24;  // half an hour: the range is cut to the hour
    CurrentTime = DateTime::FromDayCount(FileStart() + 0.1);
    ASSERT_TRUE(ComputeGribTimeControls(v));
    EXPECT_EQ(v.first.hour, 12);
    EXPECT_EQ(v.first.minute, 0);
    EXPECT_EQ(v.last.hour, 18);
    EXPECT_EQ(v.last.minute, 0);
    EXPECT_NEAR(v.value.dayCount, FileStart() + 0.1 + TimeZoneOffset, 1e-9);
}

// The title's words from the language file, the file and the boat.
TEST(StatusTitle, FiveFormsTenBlanksApart)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    const std::wstring gap(10, L' ');
    auto w = [](int line) { return LanguageTable.Wide(line); };
    StatusTitleInputs in;
    in.title = L"Corvane";
    in.weatherName = L"gfs.grb2";
    in.weatherIntensity = 90;
    in.currentName = L"SHOM";
    in.currentIntensity = 110;
    in.polarName = L"First 31.7";
    in.power = 95;
    in.boatComment = L"Aurore";
    const std::wstring boat = w(246) + L" First 31.7 (95%)" + gap + L"Aurore";
    struct Case {
        bool manual, weather, current;
        std::wstring text;
    };
    const Case cases[] = {
        {true, true, true, L"Corvane" + gap + w(191) + gap + w(442) + L" SHOM (110%)" + gap + boat},
        {true, false, false, L"Corvane" + gap + w(191) + gap + w(380) + gap + boat},
        {false, true, true, L"Corvane" + gap + w(220) + L" gfs.grb2 (90%)" + gap + w(442) + L" SHOM (110%)" + gap + boat},
        {false, true, false, L"Corvane" + gap + w(220) + L" gfs.grb2 (90%)" + gap + w(380) + gap + boat},
        {false, false, true, L""},
    };
    for (const Case& c : cases) {
        in.manualWind = c.manual;
        in.weatherLoaded = c.weather;
        in.currentLoaded = c.current;
        EXPECT_EQ(StatusTitleText(in), c.text);
    }

    // Long names are kept whole (no fixed buffer cuts them).
    in.manualWind = false;
    in.weatherLoaded = in.currentLoaded = true;
    in.weatherName = std::wstring(300, L'w') + L".grb2";
    in.boatComment = std::wstring(400, L'c') + L"!";
    const std::wstring text = StatusTitleText(in);
    EXPECT_NE(text.find(in.weatherName + L" (90%)"), std::wstring::npos);
    EXPECT_EQ(text.substr(text.size() - in.boatComment.size()), in.boatComment);
}

TEST_F(TimeBarTest, TheTitleNamesTheFilesInUseExceptWhenBorderless)
{
    struct TitledWindow : FakeShellWindow {
        std::wstring title = L"before";
        void SetTitle(const std::wstring& t) override { title = t; }
    } window;
    MainWindow = &window;
    WindowTitle = L"Corvane";
    CurrentRoutingConfig.Polar = "First 31.7";
    CurrentRoutingConfig.Power = 100;
    UpdateStatusBar();
    EXPECT_EQ(window.title, L"");  // no weather file, no manual wind

    ASSERT_TRUE(MakeGrib(Gribs() / "wind.grb", {U, V}, {0, 6}));
    LoadWeather();
    std::vector<GribEntry> currents(2);
    currents[1].Name = "tidal.grb";
    currents[1].Intensity = 120;
    CurrentCatalog.entries = [&] { return &currents; };
    CurrentCatalog.activeIndex = [] { return 1; };
    CurrentCatalog.ensureActiveLoaded = [] { return true; };
    CurrentCatalog.activeSourceType = [] { return 4; };
    UpdateStatusBar();
    EXPECT_EQ(window.title.substr(0, 17), L"Corvane" + std::wstring(10, L' '));
    EXPECT_NE(window.title.find(LanguageTable.Wide(220) + L" wind.grb (100%)"), std::wstring::npos) << window.title;
    EXPECT_NE(window.title.find(LanguageTable.Wide(442) + L" tidal.grb (120%)"), std::wstring::npos);
    CurrentCatalog.activeSourceType = [] { return 2; };
    UpdateStatusBar();
    EXPECT_NE(window.title.find(LanguageTable.Wide(442) + L" SHOM (120%)"), std::wstring::npos);

    // A routing shown on the second of two ticked files: the title names
    // the active file, the one drawn, not the one its point read.
    ASSERT_TRUE(MakeGrib(Gribs() / "other.grb", {U, V}, {0, 6}));
    LoadWeather();
    ASSERT_EQ(TheWindLibrary.entries.size(), 2u);
    const int drawn = TheWindLibrary.activeIndex, read = 1 - drawn;
    TheWindLibrary.LoadSelected();
    TheWindLibrary.entries[std::size_t(read)].Loaded = TheWindLibrary.LoadEntry(read) && TheWindLibrary.LoadEntry(drawn);
    UseTrack(16000.0, 2);
    track_[0].windResult = track_[1].windResult = read;
    UpdateStatusBar();
    const std::wstring drawnName = Utf8ToWide(TheWindLibrary.entries[std::size_t(drawn)].Name);
    EXPECT_NE(window.title.find(LanguageTable.Wide(220) + L" " + drawnName + L" ("), std::wstring::npos) << window.title;
    MapSources.trackPoints = {};

    MainViewport.Borderless = true;
    window.title = L"kept";
    UpdateStatusBar();
    EXPECT_EQ(window.title, L"kept");
    MainViewport.Borderless = false;
    MainWindow = &window_;
}

} // namespace
