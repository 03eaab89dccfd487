/*
 * Checks how settings travel between global variables and the ini files that store them: defaults,
 * reader rules, written text, import, secrets, failed writes and the number of times a file is
 * opened. The fixture points the global ini objects into a temporary home and reads them once, so
 * a test starts from known values. A typical test then puts text into Config.ini or changes
 * globals, calls a reader or writer, and compares the globals or the file's bytes. The
 * table-driven tests go through SettingsTable(), where a row names its section, key, flags and
 * target variable. Because the state is global, hooks and ini objects have to be put back after
 * use.
 */
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsTable.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A global's value as comparable text.
std::string Held(const Setting& s)
{
    // The target is a variant of pointers, so one visitor serves the different value types.
    // std::to_string gives floating values six decimals, so two numbers that differ by less than
    // that compare as equal.
    return std::visit(
        [](auto* p) -> std::string {
            using T = std::remove_pointer_t<decltype(p)>;
            // The branches must be if constexpr: std::to_string has no overload for strings, so an
            // ordinary if would not compile for the text types.
            if constexpr (std::is_same_v<T, std::string>)
                return *p;
            else if constexpr (std::is_same_v<T, std::wstring>)
                return WideToUtf8(*p);
            else
                return std::to_string(*p);
        },
        s.target);
}

// The section/key form is also the spelling used in the exclusion list of Kept and as the map key
// in the round-trip test.
std::string Label(const Setting& s) { return WideToUtf8(s.section) + "/" + WideToUtf8(s.key); }

// Config.ini in a fresh data folder, named ConfigIni; every test starts from
// the defaults of an empty file.
struct SettingsFixture : ::testing::Test {
    // Must stay the first member, since data and config are initialised from it in order of
    // declaration.
    TempHome home;
    fs::path data = home.path() / "Documents" / "Corvane";
    fs::path config = data / "Config" / "Config.ini";

    void SetUp() override
    {
        fs::create_directories(data / "Config");
        fs::create_directories(data / "Boats");
        DataFolder = data;
        ParamFolder = data / "Param";
        ConfigIni.Open(config);
        // The index counts from 0 but the file names from 1: BoatIni[1] is Boat2.ini.
        for (int k = 0; k < 4; ++k)
            BoatIni[k].Open(data / "Boats" / ("Boat" + std::to_string(k + 1) + ".ini"));
        // WriteSettings leaves out the section of a panel that is not built, so all are marked as
        // built to get a full file.
        for (auto& p : PanelPlacements)
            p.Built = true;
        // While PolarLoaded is false the writer leaves the stored polar name alone; tests of that
        // case clear the flag themselves.
        PolarLoaded = SailSetLoaded = true;
        // The settings outlive a test within the process. Config.ini has no keys at this point, so
        // these two reads wipe what the previous test left behind.
        ReadSettings(ConfigIni, true, false);
        ReadBoatSettings();
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the global ini objects no longer
        // name files under home when it goes.
        ConfigIni = IniFile();
        for (auto& b : BoatIni)
            b = IniFile();
    }
};

// A value unlike the default, that every reader keeps as it is.
// A value other than the default: texts numbered by n, so no two are the
// same; numbers from n modulo 50.
void SetOther(const Setting& s, int count)
{
    // Keeps numbers small however long the table is: for count 57, n is 7, so an int rises by 14
    // and a fractional setting becomes 7.25, while a text still carries the full 57. Ints and
    // bools change relative to what they hold, so the row must be at its default beforehand; a
    // second call would flip a bool back.
    const int n = count % 50;
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            // The two escaped bytes are é in UTF-8, so the round trip also covers text outside
            // ASCII.
            if constexpr (std::is_same_v<T, std::string>)
                *p = "v" + std::to_string(count) + " \xC3\xA9";
            else if constexpr (std::is_same_v<T, std::wstring>)
                *p = L"w" + std::to_wstring(count);
            else if constexpr (std::is_same_v<T, bool>)
                *p = !*p;
            else if constexpr (std::is_same_v<T, int>)
                *p = *p + 7 + n;
            else if (s.readForm == SettingForm::Int)
                *p = static_cast<T>(7 + n);
            else
                *p = static_cast<T>(n + 0.25);  // exact in six digits
        },
        s.target);
}

bool Kept(const Setting& s)
{
    // Rows that readers derive, round or protect: their own tests cover them.
    static const std::set<std::string> derived = {
        "Meteogram/Wind", "Meteogram/Barbs", "Meteogram/CloudCover", "Meteogram/Convection",
        "Meteogram/Precipitation", "Meteogram/Humidity", "Meteogram/Temperature", "Meteogram/Pressure",
        "Routing/CAPEMax", "Routing/UniqueWind", "Winds/ShowGrid"};
    // Secret rows are not excluded, so passwords take part in the round trip and must come back
    // from their stored form unchanged. Rows flagged NotWritten or NotRead cannot make the trip.
    return (s.group == SettingGroup::Main || s.group == SettingGroup::Boat) &&
           !(s.flags & (NotWritten | NotRead)) && !derived.count(Label(s));
}

} // namespace

TEST_F(SettingsFixture, AnEmptyFileGivesTheDefaults)
{
    for (const Setting& s : SettingsTable()) {
        if (s.group != SettingGroup::Main || (s.flags & NotRead) || (s.flags & Secret))
            continue;
        // The value left by reading the empty file is saved before SetSettingDefault overwrites
        // it; equal texts show that the reader and the table agree on the default.
        const std::string before = Held(s);
        SetSettingDefault(s);
        EXPECT_EQ(before, Held(s)) << Label(s);
    }
    const Viewport& v = MainViewport;
    EXPECT_EQ(v.Zoom, 1000.0);
    EXPECT_EQ(v.TransX, 700.0);
    EXPECT_EQ(v.TransY, 5200.0);
    EXPECT_FLOAT_EQ(Settings.BoatData.Lat, 51.042877f);
    EXPECT_FLOAT_EQ(Settings.BoatData.Lon, 2.372814f);
    EXPECT_EQ(Settings.Serial.Port, 3);
    EXPECT_EQ(Settings.Serial.BaudRate, 4800);
    // Two address parts in one check: 10 * 1000 + 1 holds for 10 in IP0 and 1 in IP3.
    EXPECT_EQ(Settings.Wifi.IP0 * 1000 + Settings.Wifi.IP3, 10001);
    EXPECT_EQ(Settings.Wifi.Port, 10110);
    EXPECT_EQ(LanguageName, "English");
    EXPECT_EQ(CurrentRoutingConfig.Power, 100);
    // The default passes through a float. 4.85f widened to double is off from 4.85 by about 1e-7,
    // far more than EXPECT_DOUBLE_EQ tolerates, so the expected value takes the same path.
    EXPECT_DOUBLE_EQ(CurrentRoutingConfig.EngineSpeed, static_cast<double>(4.85f));
    EXPECT_EQ(PanelPlacements[PanelResult].Place, 4);
    EXPECT_EQ(PanelPlacements[PanelRoutings].Place, 8);
    EXPECT_FALSE(MainViewport.ShowGradientValues);
    EXPECT_TRUE(MainViewport.ShowTemperatureValues);
    // 2024-10-01 01:00
    EXPECT_EQ(CurrentRoutingConfig.WindDate1.year, 2024);
    // The arguments run day, month, year, hour, so 1, 10, 2024, 1 is the first of October and not
    // the tenth of January.
    EXPECT_NEAR(CurrentRoutingConfig.WindDate1.dayCount, DateTime(1, 10, 2024, 1, 0, 0, 0).dayCount, 1e-9);
}

TEST_F(SettingsFixture, EveryKeyWrittenReadsBackEqual)
{
    int n = 0;
    std::map<std::string, std::string> written;
    for (const Setting& s : SettingsTable())
        if (Kept(s)) {
            // The counter advances for kept rows only, and the text expected later is recorded
            // right after the change.
            SetOther(s, n++);
            written[Label(s)] = Held(s);
        }
    // The boat number picks the file that WriteBoatSettings uses, and the changed value would lie
    // outside the four boat files. Setting 2 selects Boat3.ini, and the recorded text has to be
    // changed along with it.
    Settings.Routing.Number = 2;  // a boat file that exists
    written["Routing/Number"] = "2";
    ASSERT_TRUE(WriteSettings(ConfigIni, true));
    ASSERT_TRUE(WriteBoatSettings());
    // Back to the defaults before reading; otherwise a key that the reader skips would still hold
    // the changed value and pass unnoticed.
    for (const Setting& s : SettingsTable())
        if (Kept(s))
            SetSettingDefault(s);
    // The order matters: ReadSettings brings the boat number 2 back from Config.ini, and
    // ReadBoatSettings then chooses its file by that number.
    ReadSettings(ConfigIni, true, false);
    ReadBoatSettings();
    for (const Setting& s : SettingsTable())
        if (Kept(s)) {
            EXPECT_EQ(Held(s), written[Label(s)]) << Label(s);
        }
    // The race password went through the cipher, not into the file.
    EXPECT_EQ(ReadText(config).find(Settings.Race.Password), std::string::npos);
    EXPECT_FALSE(Settings.Race.Password.empty());
}

TEST_F(SettingsFixture, WrittenFileHoldsTheStoredForms)
{
    // The hook receives the document while it is being written, so its keys end up in the same
    // file: NbCol joins the existing Repeaters section and Repeater 0 becomes a section of its own
    // ahead of Map.
    WriteRepeaterGridHook = [](ini::Document& doc) {
        doc.Set("Repeaters", "NbCol", "4");
        doc.Set("Repeater 0", "Type", "1");
    };
    ASSERT_TRUE(WriteSettings(ConfigIni, true));
    // The hook is global and would otherwise add its keys to the files that later tests write.
    WriteRepeaterGridHook = nullptr;
    const std::string text = ReadText(config);
    const std::string head = "[Windows]\r\nX=0\r\nY=0\r\nWidth=1400\r\nHeight=900\r\nWindowsCentered=1\r\n"
                             "OuterBorder=0\r\nTheme=0\r\nThemeName=Corvane\r\nControlX=540\r\nControlY=317\r\n"
                             "Language=English\r\nShortcutsX=0\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The leading line break ties a text to the start of a line, so Lat= cannot match the tail of
    // a longer key. The multi-line texts also fix the order of keys. The space after the equals
    // sign belongs to the stored form of some rows: Zoom has it, ZoomSmooth does not.
    const char* lines[] = {
        "\r\n[Toolbars]\r\nMainIcons=Set05\r\nSpaceBetweenButtons=4\r\nWindowsCentered=1\r\nAlwaysVisible=1\r\n",
        "\r\n[Map]\r\nZoom= 1000\r\nTransX= 700\r\nTransY= 5200\r\nZoomFactor= 1.3\r\nZoomSmooth=0\r\nShowScale=1\r\n",
        "\r\nOpacityWeather=0.6\r\n",
        "\r\nChartMaxScaleFactor= 0.5\r\n",
        "\r\nColorTrace=33023\r\n",
        "\r\nLat=51.042877\r\nLon=2.372814\r\n",  // the boat's place to the float
        "\r\nMaxLength=5000\r\nLateralGap= 1\r\n",
        "\r\n[Panel Result]\r\nX=0\r\nY=0\r\nPlace=4\r\nMobile=1\r\nNoOverlap=1\r\n",
        "\r\nSWD=1\r\nENG=1\r\n",
        "\r\nIRC3= 1\r\n",
        "\r\nGraphDurationMin=5\r\nNbCol=4\r\n[Repeater 0]\r\nType=1\r\n[Map]\r\n",
    };
    for (const char* line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Searched without a leading line break, so these texts may not turn up even at the end of a
    // longer key.
    for (const char* absent : {"Borderless=", "PixelsForSelection=", "FormatLatLon=", "SWS=", "Provider=",
                               "UseLegacyLib=", "CleanFinish=", "UrlIds="})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST_F(SettingsFixture, ReaderRulesOfSingleKeys)
{
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        // A function rather than an expected value, because the targets differ in type. The
        // lambdas look at the globals when called, which is after the file has been read.
        std::function<bool()> check;
    };
    // CAPEMax goes to the nearest 500: 3249 gives 3000, 3250 gives 3500, and -260 gives 0 instead
    // of a negative limit. Time zones are stored in hours and held as fractions of a day. A switch
    // is on for 2, 3 or yes, not just for 1. Names with path separators fall back to their
    // defaults, since they become parts of file paths, as DccFile shows. The literal for Français
    // is split because the a after \xA7 would otherwise be read as another hex digit.
    const Case cases[] = {
        {"Routing", "CAPEMax", "3249", [] { return CurrentRoutingConfig.CAPEMax == 3000; }},
        {"Routing", "CAPEMax", "3250", [] { return CurrentRoutingConfig.CAPEMax == 3500; }},
        {"Routing", "CAPEMax", "-260", [] { return CurrentRoutingConfig.CAPEMax == 0; }},
        {"Windows", "AisListCol3", "0", [] { return Settings.Windows.AisListCol[3] == 74; }},
        {"Windows", "TimeZoneDifference", "-5", [] { return TimeZoneOffset == -5.0 / 24.0; }},
        {"Trace", "TimeZoneDifferenceAnalysis", "3", [] { return TimeZoneOffsetAnalysis == 3.0 / 24.0; }},
        {"Routing", "WindMax", "27.9", [] { return CurrentRoutingConfig.WindMax == 27; }},
        {"Routing", "WindForce", "12", [] { return CurrentRoutingConfig.WindForce == 12.0; }},
        {"Panel Wind", "Vertical", "3", [] { return PanelPlacements[PanelWind].Vertical; }},
        {"Map", "UseLegacyLib", "2", [] { return Settings.Map.UseLegacyLib; }},
        {"Windows", "ShowMemory", "yes", [] { return Settings.Windows.ShowMemory; }},
        {"TouchScreen", "X", "17", [] { return Settings.TouchScreen.X == 17.0f; }},
        {"Windows", "Language", "../../etc/passwd", [] { return LanguageName == "English"; }},
        {"Windows", "Language", "Fran\xC3\xA7" "ais", [] { return LanguageName == "Fran\xC3\xA7" "ais"; }},
        {"Routing", "Polar", "..\\First", [] { return CurrentRoutingConfig.Polar == "First 31.7"; }},
        {"Routing", "PolarName2", "a/b", [] { return CurrentRoutingConfig.PolarName2.empty(); }},
        {"Race", "DccFile", "Fastnet", [] { return RaceDccPath == PathToText(DataFolder / "Races" / "Fastnet.dcc"); }},
        {"Routing", "StepWindLag", "2", [] { return CurrentRoutingConfig.WindLagReference == 0; }},
        // The ends of the int range are kept, not taken for overflows.
        {"Routing", "MaxIterations", "2147483647", [] { return CurrentRoutingConfig.MaxIterations == INT_MAX; }},
        {"Windows", "ShapeX", "-2147483648", [] { return Settings.Windows.ShapeX == INT_MIN; }},
    };
    for (const auto& c : cases) {
        // The file is replaced as a whole, so the key of the previous case is gone and its setting
        // returns to the default.
        WriteText(config, std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
        ReadSettings(ConfigIni, true, false);
        EXPECT_TRUE(c.check()) << c.section << "/" << c.key << "=" << c.stored;
    }

    // A unique wind switches the wind grid off even when the file asks for the grid, which is why
    // the round trip leaves both rows out.
    WriteText(config, "[Routing]\r\nUniqueWind=1\r\n[Winds]\r\nShowGrid=1\r\n");
    ReadSettings(ConfigIni, true, false);
    EXPECT_FALSE(MainViewport.Winds.ShowGrid);

    // Texts up to 512 characters.
    const std::string longName(600, 'u');
    WriteText(config, "[Race]\r\nUrl=" + longName + "\r\n");
    ReadSettings(ConfigIni, true, false);
    EXPECT_EQ(Settings.Race.Url, longName.substr(0, 512));
}

// A view the map cannot show starts at the default one; the ends of what it
// can show are kept.
TEST_F(SettingsFixture, ViewOutOfRangeReadsAsTheDefault)
{
    // A 1 with 399 zeros exceeds the largest double, about 1.8e308, so the overflow comes from
    // plain digits without an exponent.
    const std::string digits400 = "1" + std::string(399, '0');
    struct Case {
        std::string map;
        double zoom, transX, transY;
    };
    // Zoom and offsets are judged separately: the first case loses its zoom but keeps -12 and 34,
    // and the case with 721 and 361 keeps zoom 2. The range of the offsets grows with the zoom. At
    // zoom 2 it ends at -720 and 720 for X and at -278 and 360 for Y, whereas at zoom 300000 an X
    // of -45678901.25 is kept.
    const Case cases[] = {
        {"Zoom=1e308\r\nTransX=-12\r\nTransY=34\r\n", 1000, -12, 34},
        {"Zoom=inf\r\n", 1000, 700, 5200},
        {"Zoom=" + digits400 + "\r\n", 1000, 700, 5200},
        {"Zoom=nan\r\n", 1000, 700, 5200},
        {"Zoom=-3\r\n", 1000, 700, 5200},
        {"Zoom=0\r\n", 1000, 700, 5200},
        {"Zoom=300001\r\n", 1000, 700, 5200},
        {"TransX=nan\r\nTransY=-nan\r\n", 1000, 700, 5200},
        {"TransX=1e300\r\nTransY=-1e300\r\n", 1000, 700, 5200},
        {"TransX=-inf\r\nTransY=inf\r\n", 1000, 700, 5200},
        {"Zoom=2\r\nTransX=721\r\nTransY=361\r\n", 2, 700, 5200},
        {"Zoom=2\r\nTransX=-721\r\nTransY=-279\r\n", 2, 700, 5200},
        // Kept: the zoom limit, a harbour view, the ends of the offsets.
        {"Zoom=300000\r\nTransX=-45678901.25\r\nTransY=12345678.5\r\n", 300000, -45678901.25, 12345678.5},
        {"Zoom=2\r\nTransX=720\r\nTransY=360\r\n", 2, 720, 360},
        {"Zoom=2\r\nTransX=-720\r\nTransY=-278\r\n", 2, -720, -278},
    };
    for (const auto& c : cases) {
        WriteText(config, "[Map]\r\n" + c.map);
        ReadSettings(ConfigIni, true, false);
        // The message is cut to 60 characters so that the 400-digit case does not flood the
        // output. Exact comparison works because the fractions .25 and .5 have exact binary forms.
        EXPECT_EQ(MainViewport.Zoom, c.zoom) << c.map.substr(0, 60);
        EXPECT_EQ(MainViewport.TransX, c.transX) << c.map.substr(0, 60);
        EXPECT_EQ(MainViewport.TransY, c.transY) << c.map.substr(0, 60);
    }
}

// A zoom step factor that would not zoom in reads as 1.3; any above 1 is kept.
TEST_F(SettingsFixture, ZoomFactorNotAbove1ReadsAsTheDefault)
{
    struct Case {
        const char* text;
        double factor;
    };
    // A factor of exactly 1 is refused because it would leave the zoom where it is. Infinity is
    // above 1 but falls back too, so only finite factors are kept.
    const Case cases[] = {{"-1e300", 1.3}, {"0", 1.3},      {"0.5", 1.3},   {"1", 1.3},     {"nan", 1.3},
                          {"inf", 1.3},    {"-inf", 1.3},   {"1.0001", 1.0001}, {"2", 2}, {"12.5", 12.5}};
    for (const auto& c : cases) {
        WriteText(config, std::string("[Map]\r\nZoomFactor=") + c.text + "\r\n");
        ReadSettings(ConfigIni, true, false);
        EXPECT_EQ(MainViewport.ZoomFactor, c.factor) << c.text;
    }
}

TEST_F(SettingsFixture, MeteogramKeepsAtMostTwoCurves)
{
    // Three curves are switched on, one too many. The reader does not pick two of them but falls
    // back to the pair Wind and Pressure, although Pressure is stored as off.
    WriteText(config, "[Meteogram]\r\nWind=1\r\nCloudCover=1\r\nHumidity=1\r\nPressure=0\r\n");
    ReadSettings(ConfigIni, true, false);
    // A reference, so the checks further down see the result of the later reads.
    const auto& m = MainViewport.Meteogram;
    EXPECT_TRUE(m.Wind);
    EXPECT_TRUE(m.Pressure);
    EXPECT_FALSE(m.CloudCover || m.Humidity);
    // Reading also writes the corrected choice back, so the file and the globals agree afterwards.
    const std::string text = ReadText(config);
    EXPECT_NE(text.find("CloudCover=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Pressure=1\r\n"), std::string::npos);

    // With both curves of the fallback pair stored as off and no other key given, Wind alone is
    // switched on.
    WriteText(config, "[Meteogram]\r\nWind=0\r\nPressure=0\r\n");
    ReadSettings(ConfigIni, true, false);
    EXPECT_TRUE(m.Wind);
    EXPECT_FALSE(m.Pressure);

    // Two curves are within the limit and stay as stored, even though Wind is off.
    WriteText(config, "[Meteogram]\r\nWind=0\r\nPressure=1\r\nHumidity=1\r\n");
    ReadSettings(ConfigIni, true, false);
    EXPECT_FALSE(m.Wind);
    EXPECT_TRUE(m.Humidity);
}

TEST_F(SettingsFixture, ImportKeepsWhatComesFromConfigOnly)
{
    WriteText(config,
        "[Windows]\r\nTheme=1\r\nThemeName=Night\r\n[Toolbars]\r\nMainIcons=Set07\r\n"
        "[TouchScreen]\r\nX=5\r\nSwitchVisible=1\r\n[Bathymetry]\r\nFile=home.dtm\r\n"
        "[Routing]\r\nPolar=P1\r\nSetOfSails=S1\r\nNumber=2\r\nSelector=1\r\n");
    // Keys present in both files have different values, so each check shows which file won. Zoom,
    // ControlX, Timestep and Opacity stand only here and must come through.
    WriteText(ParamFolder / "Corvane.ini",
        "[Windows]\r\nTheme=0\r\nThemeName=Day\r\nControlX=77\r\n[Toolbars]\r\nMainIcons=Set01\r\n"
        "[TouchScreen]\r\nX=99\r\nSwitchVisible=0\r\n[Bathymetry]\r\nFile=other.dtm\r\nOpacity=0.25\r\n"
        "[Routing]\r\nPolar=P2\r\nSetOfSails=S2\r\nNumber=3\r\nSelector=0\r\nTimestep=30\r\n"
        "[Map]\r\nZoom= 1234\r\n");
    int reopened = 0, synced = 0;
    // The lambdas hold references to local counters, so both hooks have to be cleared before the
    // test returns.
    ReopenOptionsHook = [&] { ++reopened; };
    AfterImportHook = [&] { ++synced; };
    // Config.ini was rewritten above but has not been read since. The globals still hold defaults,
    // so values such as Night and P1 can only arrive if the import reads Config.ini itself.
    ImportSettingsIni();
    ReopenOptionsHook = nullptr;
    AfterImportHook = nullptr;

    EXPECT_EQ(MainViewport.Zoom, 1234.0);
    EXPECT_EQ(CurrentRoutingConfig.Timestep, 30);
    EXPECT_EQ(Settings.Windows.ControlX, 77);
    EXPECT_FLOAT_EQ(MainViewport.Bathymetry.Opacity, 0.25f);
    EXPECT_TRUE(MainViewport.Theme);
    EXPECT_EQ(MainViewport.ThemeName, L"Night");
    EXPECT_EQ(Settings.Toolbars.MainIcons, L"Set07");
    EXPECT_EQ(Settings.TouchScreen.X, 5.0f);
    EXPECT_TRUE(MainViewport.TouchScreen.SwitchVisible);
    EXPECT_EQ(Settings.Bathymetry.File, "home.dtm");
    EXPECT_EQ(CurrentRoutingConfig.Polar, "P1");
    EXPECT_EQ(CurrentRoutingConfig.SetOfSails, "S1");
    EXPECT_EQ(Settings.Routing.Number, 2);
    EXPECT_TRUE(MainViewport.Selector);
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(synced, 1);

    // Without a parameter file the import does nothing.
    fs::remove(ParamFolder / "Corvane.ini");
    // 5 is neither the default 1000 nor the imported 1234, so a reset as well as a repeated import
    // would show.
    MainViewport.Zoom = 5.0;
    ImportSettingsIni();
    EXPECT_EQ(MainViewport.Zoom, 5.0);
}

// Counts the openings of one file, through inotify. Closings are watched
// too: identical events in a row would be merged into one.
class OpenCounter {
public:
    // Non-blocking, so that Take stops once the queue is empty instead of waiting for an event.
    // The watch needs an existing file, so the counter must be created after the file is written.
    explicit OpenCounter(const fs::path& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, file.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCounter()
    {
        // Closing the inotify descriptor also removes its watch.
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The openings since the last call.
    int Take()
    {
        int opens = 0;
        // The bytes are read through inotify_event pointers, so the buffer needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        // Reads until nothing is left. Events vary in length, so the step is the fixed header plus
        // the len bytes of name behind it. Closings are taken off the queue as well but add 0 to
        // the count.
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
        return opens;
    }
    bool Ok() const { return fd_ >= 0; }

private:
    int fd_;
};

TEST_F(SettingsFixture, EachFileIsReadOnceForAllItsKeys)
{
    // A full file, with the imported parameter file reading from both.
    Settings.Routing.Number = 1;
    // Full files matter here: a reader that opened the file for each key would show a large count.
    // Boat number 1 sends the boat settings to BoatIni[1], the file watched below.
    ASSERT_TRUE(WriteSettings(ConfigIni, true));
    ASSERT_TRUE(WriteBoatSettings());
    fs::create_directories(ParamFolder);
    fs::copy_file(config, ParamFolder / "Corvane.ini");
    OpenCounter configOpens(config), boatOpens(BoatIni[1].Path()), paramOpens(ParamFolder / "Corvane.ini");
    ASSERT_TRUE(configOpens.Ok() && boatOpens.Ok() && paramOpens.Ok());
    // Empties the queue so that the first count covers ReadSettings alone. Each later Take
    // likewise starts from zero.
    configOpens.Take();

    ReadSettings(ConfigIni, true, false);
    EXPECT_EQ(configOpens.Take(), 1);
    ReadBoatSettings();
    EXPECT_EQ(boatOpens.Take(), 1);
    ReadS57Settings();
    EXPECT_EQ(configOpens.Take(), 1);
    // Three classes are asked for in one call, and the file is still opened once rather than once
    // per class.
    ReadS57ClassVisibility({"DEPARE", "LNDARE", "SOUNDG"});
    EXPECT_EQ(configOpens.Take(), 1);
    ImportSettingsIni();
    EXPECT_EQ(paramOpens.Take(), 1);
    EXPECT_EQ(configOpens.Take(), 1);  // the rows that stay Config.ini's
}

TEST_F(SettingsFixture, ParameterFileHoldsNoSecretsAndNoTouchScreen)
{
    Settings.Race.Password = "s3cret-pass";
    Settings.TouchScreen.X = 321.75f;
    const IniFile param(data / "Param" / "Mine.ini");
    fs::create_directories(data / "Param");
    // The target is not Config.ini, so the writer leaves out the password rows and the TouchScreen
    // section.
    ASSERT_TRUE(WriteSettings(param, true));
    const std::string paramText = ReadText(param.Path());
    EXPECT_EQ(paramText.find("s3cret-pass"), std::string::npos);
    EXPECT_EQ(paramText.find("[TouchScreen]"), std::string::npos);
    EXPECT_EQ(paramText.find("\r\nPassword="), std::string::npos);
    EXPECT_NE(paramText.find("\r\nUsername="), std::string::npos);
    // The same call has put the touch screen rows into Config.ini, which this test has not written
    // directly. X is stored as a whole number, so 321.75 becomes 321.
    const std::string configText = ReadText(config);
    EXPECT_NE(configText.find("[TouchScreen]\r\nSwitchVisible=0\r\nX=321\r\n"), std::string::npos);

    // Into Config.ini the password goes as the cipher's text only.
    ASSERT_TRUE(WriteSettings(ConfigIni, true));
    EXPECT_EQ(ReadText(config).find("s3cret-pass"), std::string::npos);
    // Cleared so that the password compared below can only have come from the file.
    Settings.Race.Password.clear();
    ReadSettings(ConfigIni, true, false);
    EXPECT_EQ(Settings.Race.Password, "s3cret-pass");
    // The account dialog's one-key write of the service password.
    Settings.GreatCircle.Password = "gc-pass";
    // The single-key writer has to encrypt as well; the check that follows looks for the clear
    // text in the file.
    ASSERT_TRUE(WriteSetting(L"GreatCircle", L"Password"));
    EXPECT_EQ(ReadText(config).find("gc-pass"), std::string::npos);
    Settings.GreatCircle.Password.clear();
    ReadSettings(ConfigIni, true, false);
    EXPECT_EQ(Settings.GreatCircle.Password, "gc-pass");
    // A value that is not this machine's cipher text is no password.
    WriteText(config, "[Race]\r\nPassword=plain text\r\n[GreatCircle]\r\nPassword=00112233445566778899aabbccdd\r\n");
    ReadSettings(ConfigIni, true, false);
    EXPECT_EQ(Settings.Race.Password, "");
    EXPECT_EQ(Settings.GreatCircle.Password, "");
}

TEST_F(SettingsFixture, WriterLeavesWhatIsNotLoaded)
{
    WriteText(config, "[Routing]\r\nPolar=Kept\r\n[BoatData]\r\nColortrace=1\r\n");
    // Config.ini has not been read since it was rewritten, so the global still holds the default
    // polar. Writing it would replace Kept in the file. The sail set has a flag of its own, still
    // true, so SetOfSails is written.
    PolarLoaded = false;
    PanelPlacements[PanelBoats].Built = false;
    Settings.BoatData.ColorTrace = 42;
    ASSERT_TRUE(WriteSettings(ConfigIni, false));
    const std::string text = ReadText(config);
    EXPECT_NE(text.find("Polar=Kept\r\n"), std::string::npos);
    EXPECT_NE(text.find("SetOfSails=First 31.7\r\n"), std::string::npos);
    EXPECT_EQ(text.find("[Panel Boats]"), std::string::npos);
    EXPECT_NE(text.find("[Panel Routings]"), std::string::npos);
    EXPECT_NE(text.find("Colortrace=42\r\n"), std::string::npos);  // replaced in place, names without case
    EXPECT_EQ(text.find("ThemeName="), std::string::npos);         // no window keys asked for
    // Without the window keys nothing precedes ControlX, so it directly follows the section name.
    EXPECT_NE(text.find("[Windows]\r\nControlX=540"), std::string::npos);
}

TEST_F(SettingsFixture, FailedWriteKeepsTheOldFile)
{
    WriteText(config, "[Map]\r\nZoom= 5\r\n");
    ::chmod(config.c_str(), 0444);  // refused like a read-only file on Windows, root included
    // The result is held back until the mode is restored, so the checks run on a file with its
    // normal permissions.
    const bool written = WriteSettings(ConfigIni, true);
    ::chmod(config.c_str(), 0644);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadText(config), "[Map]\r\nZoom= 5\r\n");
}

TEST_F(SettingsFixture, BoatFileFollowsTheBoatNumber)
{
    // The number indexes BoatIni from 0, so 1 means Boat2.ini, and Boat1.ini must not appear.
    Settings.Routing.Number = 1;
    CurrentRoutingConfig.Power = 85;
    CurrentRoutingConfig.LowSpeed = 3.5;
    CurrentRoutingConfig.Night = true;
    ASSERT_TRUE(WriteBoatSettings());
    const std::string text = ReadText(BoatIni[1].Path());
    const std::string head = "[Boat]\r\nPower=85\r\nNight=1\r\nPowerNight=90\r\nSplineInterpolation=1\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("LowSpeed=3.5\r\nEngineSpeed=4.85\r\n"), std::string::npos);
    // Changed after the write, so that 85 can only come back from the file.
    CurrentRoutingConfig.Power = 1;
    ReadBoatSettings();
    EXPECT_EQ(CurrentRoutingConfig.Power, 85);
    EXPECT_FALSE(fs::exists(BoatIni[0].Path()));

    // There are four boat files, indexes 0 to 3. With 7 the write reports failure, and the read
    // falls back to the defaults, which puts Power at 100.
    Settings.Routing.Number = 7;
    EXPECT_FALSE(WriteBoatSettings());
    ReadBoatSettings();
    EXPECT_EQ(CurrentRoutingConfig.Power, 100);
}

TEST_F(SettingsFixture, OneKeyWrittenAtOnce)
{
    MainViewport.Zoom = 2.5;
    // Lower-case names find the row, while the file gets the spelling of the table. Nothing but
    // the requested key is written.
    ASSERT_TRUE(WriteSetting(L"map", L"zoom"));
    EXPECT_EQ(ReadText(config), "[Map]\r\nZoom= 2.5\r\n");
    EXPECT_FALSE(WriteSetting(L"Map", L"NoSuchKey"));
    CurrentRoutingConfig.MaxIterations = INT_MAX;
    // With six significant digits the number would turn into 2.14748e+09, so this checks that an
    // int is written out in full.
    ASSERT_TRUE(WriteSetting(L"Routing", L"MaxIterations"));
    EXPECT_NE(ReadText(config).find("\r\nMaxIterations=2147483647\r\n"), std::string::npos);
}

TEST_F(SettingsFixture, S57SectionForTheChartLibrary)
{
    // The styles are stored as character codes: 80 is P. Keys left out show the defaults, among
    // them a BoundaryStyle of N.
    WriteText(config, "[S57]\r\nShowSoundg=0\r\nSafetyContour= 12.5\r\nSymbolStyle=80\r\nDEPARE=0\r\n");
    ReadS57Settings();
    EXPECT_FALSE(Settings.S57.ShowSoundg);
    EXPECT_TRUE(Settings.S57.ShowS57Text);
    EXPECT_EQ(Settings.S57.SafetyContour, 12.5);
    EXPECT_EQ(Settings.S57.DeepContour, 20.0);
    EXPECT_EQ(Settings.S57.SymbolStyle, 'P');
    EXPECT_EQ(Settings.S57.BoundaryStyle, 'N');
    // The result follows the order of the names asked for: DEPARE is stored as 0, and LNDARE,
    // which has no key, counts as visible.
    EXPECT_EQ(ReadS57ClassVisibility({"DEPARE", "LNDARE"}), (std::vector<int>{0, 1}));
}

TEST(SettingsTable, NamesAreUniqueAndDefaultsMatchTheirForms)
{
    std::set<std::string> seen;
    for (const Setting& s : SettingsTable()) {
        if (s.flags & NotRead)
            continue;
        // The group number in front allows the same section and key in different groups, such as
        // the main and the boat file. Lower case is used because ini names are matched without
        // regard to case, so two spellings would hit the same entry.
        std::string name = std::to_string(static_cast<int>(s.group)) + Label(s);
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which UTF-8 bytes can be in a signed char.
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert(name).second) << Label(s);
        // A row read as an int could not give back a default with a fraction: 27.9 in the file
        // reads as 27.
        if (s.readForm == SettingForm::Int) {
            EXPECT_EQ(s.number, std::trunc(s.number)) << Label(s);
        }
    }
    // An empty or badly shortened table would pass the loop without a single failure, so a minimum
    // size is required.
    EXPECT_GT(seen.size(), 450u);
}
