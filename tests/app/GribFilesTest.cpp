// GRIB files put into use, over files that ecCodes wrote: the opening's
// copy into the GRIB folder (never over a file there, a name with accents
// kept), the layers it shows, Page Down past a broken file, the wave entry
// by the wheel's hook with the track point at the bar's fraction, and the
// manual wind page's table and dates.
#include "MapCommandsFixture.h"

#include "weather/CatalogueFixtures.h"

#include "app/GribFileOpening.h"
#include "app/GribListControls.h"
#include "app/WeatherLibraries.h"
#include "core/Configuration.h"
#include "core/TextConversions.h"
#include "render/TimeScaleBar.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

namespace {

// Puts GRIB files into use through the wind and wave openers and checks what that leaves in the
// two global libraries, the viewport flags, the GRIB folder and the message boxes. A test makes
// its files in made_, opens them or copies them into GribsFolder, then reads the library's entries
// and activeIndex. As the libraries outlive a test, SetUp empties them before Init and TearDown
// empties them again. The manual wind test at the end needs none of this state and runs without
// the fixture.
class GribFiles : public MapCommandsTest {
protected:
    void SetUp() override
    {
        MapCommandsTest::SetUp();
        CurrentRoutingConfig.UniqueWind = false;
        Settings.Gribs.DisplayAfterSelection = true;
        // Winds get 90 and waves 80, so an entry's intensity shows which library's default it
        // took.
        Settings.Winds.DefaultIntensity = 90;
        Settings.Waves.DefaultIntensity = 80;
        std::filesystem::create_directories(GribsFolder);
        Reset();
        const uint32_t colours[] = {0xFF0000, 0x00FF00};
        TheWindLibrary.Init(GribsFolder, data_ / "Config" / "Winds.xml", 2, colours, 5, 100);
        TheWaveLibrary.Init(GribsFolder, data_ / "Config" / "Waves.xml", 100);
        Hooks.ActiveWindFileRange = ActiveWindSteps;
        // Only counts the calls, so a test can check that opening a wind file clears the routing
        // results exactly once.
        Hooks.ClearRoutingResults = [this] { ++cleared_; };
    }
    void TearDown() override
    {
        Reset();
        MapCommandsTest::TearDown();
    }
    // Entries, data objects and the active index are reset together, because the index points into
    // the entries. After this 0 refers to nothing until a file is added.
    static void Reset()
    {
        for (auto* entries : {&TheWindLibrary.entries, &TheWaveLibrary.entries})
            entries->clear();
        TheWindLibrary.dataObjects.clear();
        TheWaveLibrary.dataObjects.clear();
        TheWindLibrary.activeIndex = TheWaveLibrary.activeIndex = 0;
    }
    // With an empty list or an index out of range, at() throws, which fails the test instead of
    // reading past the entries. A negative index becomes a huge size_t and throws too.
    static std::string ActiveWind() { return TheWindLibrary.entries.at(std::size_t(TheWindLibrary.activeIndex)).Name; }

    fixtures::GribFolder made_;
    int cleared_ = 0;
};

TEST_F(GribFiles, OpeningCopiesIntoTheGribFolderAndShowsTheWind)
{
    ASSERT_TRUE(fixtures::MakeWindFile(made_, "vent_été.grb2", 2));
    // Both layers start hidden and the manual wind starts on, so the checks below pass only if
    // opening the file changes all three.
    MainViewport.Winds.ShowArrows = MainViewport.Winds.ShowGradient = false;
    CurrentRoutingConfig.UniqueWind = true;
    ASSERT_TRUE(OpenWindGribFileFrom(made_.path() / "vent_été.grb2"));
    const std::filesystem::path copy = GribsFolder / "vent_été.grb2";
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(ActiveWind(), "vent_été.grb2");
    EXPECT_EQ(TheWindLibrary.entries[std::size_t(TheWindLibrary.activeIndex)].Intensity, 90);
    EXPECT_TRUE(MainViewport.Winds.ShowArrows && MainViewport.Winds.ShowGradient);
    EXPECT_FALSE(CurrentRoutingConfig.UniqueWind) << "weather ends the manual wind";
    EXPECT_EQ(cleared_, 1) << "and the routing results";
    for (const auto& f : std::filesystem::directory_iterator(GribsFolder))
        EXPECT_EQ(f.path().extension(), ".grb2") << "no partial copy left: " << f.path();

    // Another file of the same name: the copy already there is used.
    fixtures::GribFolder other;
    // Made with another date, so its bytes differ from the first file's and overwriting the copy
    // would show in the comparison below.
    ASSERT_TRUE(fixtures::MakeWindFile(other, "vent_été.grb2", 1, 20240306));
    const auto before = ReadBytes(copy);
    ASSERT_TRUE(OpenWindGribFileFrom(other.path() / "vent_été.grb2"));
    EXPECT_EQ(ReadBytes(copy), before);
    // Opening the same name again returns true but must not list the file twice.
    EXPECT_EQ(TheWindLibrary.entries.size(), 1u);

    EXPECT_FALSE(OpenWindGribFileFrom(made_.path() / "missing.grb")) << "nothing to copy";
    EXPECT_FALSE(std::filesystem::exists(GribsFolder / "missing.grb"));
}

TEST_F(GribFiles, WavesHideTheGradientAndFiveFieldsButNotTheArrows)
{
    ASSERT_TRUE(fixtures::MakeWaveFile(made_, "waves.grb", 1));
    Viewport& v = MainViewport;
    // Everything starts shown and the waves layer hidden, so a flag that opening forgets to change
    // is caught.
    v.Winds.ShowArrows = v.Winds.ShowGradient = v.ShowClouds = v.ShowCape = true;
    v.ShowPrecipitation = v.ShowHumidity = v.ShowTemperature = true;
    ShowWavesLayer = false;
    ASSERT_TRUE(OpenWaveGribFileFrom(made_.path() / "waves.grb"));
    EXPECT_TRUE(ShowWavesLayer);
    // The size test comes first so that a toolbar without a Waves button passes instead of being
    // indexed past its end.
    EXPECT_TRUE(MainToolbar.Buttons.size() <= MainBtnWaves || MainToolbar.Buttons[MainBtnWaves].Checked);
    EXPECT_TRUE(v.Winds.ShowArrows);
    EXPECT_FALSE(v.Winds.ShowGradient || v.ShowClouds || v.ShowCape || v.ShowPrecipitation || v.ShowHumidity ||
                 v.ShowTemperature);
    EXPECT_EQ(TheWaveLibrary.entries.at(std::size_t(TheWaveLibrary.activeIndex)).Intensity, 80);
}

TEST_F(GribFiles, AnAddedWaveFileIsInTheCatalogueFileAtOnce)
{
    ASSERT_TRUE(fixtures::MakeWaveFile(made_, "waves.grb", 1));
    ASSERT_TRUE(OpenWaveGribFileFrom(made_.path() / "waves.grb"));
    // Python's XML reader over the catalogue as it stands now, not at shut-down.
    const std::string entries = fixtures::Run(
        "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as t\n"
        "for e in t.parse(sys.argv[1]).getroot().iter():\n"
        "    f = {c.tag: c.text for c in e}\n"
        "    if 'Name' in f: print(f['Name'], f['Intensity'], f['Displayed'])\" '" +
        (data_ / "Config" / "Waves.xml").string() + "'");
    EXPECT_EQ(entries, "waves.grb 80 1\n");
}

// Files that are no usable GRIB: the user is told why, and no copy is left
// in the GRIB folder to be scanned again at every start.
TEST_F(GribFiles, ARefusedFileIsNamedWithItsReasonAndNotKept)
{
    // The explicit length carries the string past its zero byte; built from the literal alone it
    // would end after 7 bytes.
    std::ofstream(made_.path() / "noise.grb", std::ios::binary) << std::string("\x13\x37GRIX\xff\x00junk bytes", 17);
    std::ofstream(made_.path() / "empty.grb2");
    // One column of 31 rows from 60 down to 0 degrees in steps of 2 (30 gaps of 2 make 60). With
    // no second column there is no cell between grid points.
    const fixtures::GridKeys oneColumn{1, 31, 60, 0, 0, 0, 2, 2, 0};
    ASSERT_TRUE(fixtures::MakeWindFile(made_, "column.grb2", 2, 20240305, 1200, oneColumn));
    ASSERT_TRUE(fixtures::MakeWindFile(made_, "wind.grb2", 2));
    const struct {
        const char* name;
        bool (*open)(const std::filesystem::path&);
        const char* reason;
    } cases[] = {
        {"noise.grb", OpenWindGribFileFrom, "not a GRIB file"},
        {"noise.grb", OpenWaveGribFileFrom, "not a GRIB file"},
        {"empty.grb2", OpenWindGribFileFrom, "the file is empty"},
        {"empty.grb2", OpenWaveGribFileFrom, "the file is empty"},
        {"column.grb2", OpenWindGribFileFrom, "has no cells"},
        {"wind.grb2", OpenWaveGribFileFrom, "no field"},
    };
    for (const auto& c : cases) {
        boxes_.clear();
        EXPECT_FALSE(c.open(made_.path() / c.name)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(GribsFolder / c.name)) << c.name << " kept";
        ASSERT_EQ(boxes_.size(), 1u) << c.name;
        const std::string text = WideToUtf8(boxes_[0].text);
        // rfind from position 0 matches only at the start, so the message must open with the
        // file's name on a line of its own.
        EXPECT_EQ(text.rfind(std::string(c.name) + "\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    EXPECT_TRUE(TheWindLibrary.entries.empty() && TheWaveLibrary.entries.empty());

    // A usable file of that name already in the folder stays there.
    std::filesystem::copy_file(made_.path() / "wind.grb2", GribsFolder / "wind.grb2");
    EXPECT_FALSE(OpenWaveGribFileFrom(made_.path() / "wind.grb2"));
    EXPECT_TRUE(std::filesystem::exists(GribsFolder / "wind.grb2"));
}

TEST_F(GribFiles, PageDownSkipsABrokenFile)
{
    ASSERT_TRUE(fixtures::MakeWindFile(made_, "a.grb", 1, 20240305));
    ASSERT_TRUE(fixtures::MakeWindFile(made_, "b.grb", 1, 20240306));
    ASSERT_TRUE(fixtures::MakeWindFile(made_, "c.grb", 1, 20240307));
    for (const char* name : {"a.grb", "b.grb", "c.grb"})
        std::filesystem::copy_file(made_.path() / name, GribsFolder / name);
    // SetUp ran Init while the folder was still empty, so the libraries are emptied and the winds
    // scanned again to list the three files.
    Reset();
    const uint32_t colours[] = {0xFF0000, 0x00FF00};
    TheWindLibrary.Init(GribsFolder, data_ / "Config" / "Winds.xml", 2, colours, 5, 100);
    ASSERT_EQ(TheWindLibrary.entries.size(), 3u);
    // The file after the active one cut short after its catalogue scan
    // (files load when first chosen).
    const int active = TheWindLibrary.activeIndex;
    const std::size_t broken = std::size_t(active + 1) % 3;
    // Had this file been loaded already, cutting it short would go unnoticed and the test would
    // prove nothing.
    ASSERT_FALSE(TheWindLibrary.entries[broken].Loaded);
    const std::filesystem::path cut = GribsFolder / TheWindLibrary.entries[broken].Name;
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 20);  // inside its first message
    Key(0x22);  // Page Down
    // Only two of the three files can still load, so each key press lands on the other one. With
    // active at 0, file 1 is cut and the three presses give 2, 0 and 2.
    EXPECT_EQ(TheWindLibrary.activeIndex, (active + 2) % 3) << "the broken file is passed";
    Key(0x21);  // Page Up
    EXPECT_EQ(TheWindLibrary.activeIndex, active);
    Key(0x21);
    EXPECT_EQ(TheWindLibrary.activeIndex, (active + 2) % 3) << "backwards too";
}

TEST_F(GribFiles, AWaveEntryTakesTheTrackPointAtTheBarsFraction)
{
    ASSERT_TRUE(fixtures::MakeWaveFile(made_, "w1.grb", 1, 20240305));
    ASSERT_TRUE(fixtures::MakeWaveFile(made_, "w2.grb", 1, 20240306));
    ASSERT_TRUE(OpenWaveGribFileFrom(made_.path() / "w1.grb"));
    ASSERT_TRUE(OpenWaveGribFileFrom(made_.path() / "w2.grb"));
    ASSERT_EQ(TheWaveLibrary.entries.size(), 2u);
    int selected = -1;
    Hooks.TrackPointCount = [] { return 100; };
    Hooks.SetTrackIndex = [&selected](int n) { selected = n; };
    // Half of 100 track points gives index 50. The full fraction further down would give 100, one
    // past the last point, and is held to 99.
    TimeBar.SetCursorFraction(0.5f);
    const int from = TheWaveLibrary.activeIndex;
    ASSERT_TRUE(Hooks.StepWaveFile);
    // With two entries, one step has to land on the other, which leaves `from` free to be selected
    // again below.
    Hooks.StepWaveFile(1);
    EXPECT_NE(TheWaveLibrary.activeIndex, from);
    EXPECT_EQ(selected, 50);
    TimeBar.SetCursorFraction(1.0f);
    EXPECT_TRUE(SelectWaveEntry(from));
    EXPECT_EQ(selected, 99) << "at most n - 1";
    EXPECT_FALSE(SelectWaveEntry(7)) << "no such entry";
}

TEST(ManualWindPage, EnablingTableAndDates)
{
    const auto enabled = [](bool manual, int steps, int id) {
        for (const ManualWindControl& c : ManualWindControlStates(manual, steps))
            if (c.id == id)
                return c.enabled;
        // A missing control must fail here, since the false returned next would otherwise pass for
        // a disabled one.
        ADD_FAILURE() << "no control " << id;
        return false;
    };
    // With the manual wind on, 0 steps enables only the constant wind's control, and 1 to 3 steps
    // enable that many rows of two controls each. With it off, nothing is enabled, whatever the
    // step count.
    struct Case {
        bool manual;
        int steps;
        bool constant, first, second, third;
    } cases[] = {
        {true, 0, true, false, false, false},  {true, 1, false, true, false, false},
        {true, 2, false, true, true, false},   {true, 3, false, true, true, true},
        {false, 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enabled(c.manual, c.steps, 1879), c.constant) << c.steps;
        EXPECT_EQ(enabled(c.manual, c.steps, 1603), c.first) << c.steps;
        EXPECT_EQ(enabled(c.manual, c.steps, 2818), c.first) << c.steps;
        EXPECT_EQ(enabled(c.manual, c.steps, 1778), c.second) << c.steps;
        EXPECT_EQ(enabled(c.manual, c.steps, 1881), c.second) << c.steps;
        EXPECT_EQ(enabled(c.manual, c.steps, 1779), c.third) << c.steps;
        EXPECT_EQ(enabled(c.manual, c.steps, 2816), c.third) << c.steps;
        for (int id : {1604, 1607, 1605, 1608})
            EXPECT_FALSE(enabled(c.manual, c.steps, id)) << "dates that follow from the first";
    }
    // Each interval counts from the date before it, not from the first: 10:00 plus 1 hour is
    // 11:00, and 3 hours more is 14:00.
    const auto dates = ManualWindDates(DateTime(5, 3, 2024, 10, 0, 0, 0), 1, 3);
    EXPECT_EQ(dates[0].hour, 10);
    EXPECT_EQ(dates[1].hour, 11);
    EXPECT_EQ(dates[2].hour, 14);
    EXPECT_EQ(dates[2].minute, 0);
    // Carries over midnight, month and year: 22:30 on 31 December plus 2 hours is 00:30 on 1
    // January 2025, and 24 hours more is 00:30 on 2 January.
    const auto late = ManualWindDates(DateTime(31, 12, 2024, 22, 30, 0, 0), 2, 24);
    EXPECT_EQ(late[1].day, 1);
    EXPECT_EQ(late[1].year, 2025);
    EXPECT_EQ(late[2].day, 2);
    EXPECT_EQ(late[2].hour, 0);
    EXPECT_EQ(late[2].minute, 30);
}

} // namespace
