// The meteogram in the shell: the parameter choice at start-up and by its
// buttons with Config.ini rewritten, the scale rounding, the samples of a
// file that ecCodes wrote against ecCodes' own values at a grid node, and
// the mouse on the meteogram's buttons, plot and close circle.
#include "MapCommandsFixture.h"

#include "weather/CatalogueFixtures.h"

#include "app/MeteogramParameters.h"
#include "app/MeteogramWiring.h"
#include "app/WeatherLibraries.h"
#include "core/SettingsFile.h"
#include "mapview/FrameLayers.h"
#include "mapview/MeteogramView.h"
#include "support/FileBytes.h"
#include "weather/WindLibrary.h"

#include <cmath>

namespace {

class MeteogramTest : public MapCommandsTest {
protected:
    void SetUp() override
    {
        MapCommandsTest::SetUp();
        CurrentRoutingConfig.UniqueWind = false;
        Reset();
    }
    void TearDown() override
    {
        Reset();
        RegisterLayer(LayerId::MeteogramView, nullptr);
        RegisterLayer(LayerId::MeteogramPanel, nullptr);
        MapCommandsTest::TearDown();
    }
    static void Reset()
    {
        TheWindLibrary.entries.clear();
        TheWindLibrary.dataObjects.clear();
        TheWindLibrary.activeIndex = 0;
        MeteogramSamples.clear();
        MeteogramHoverFlags.fill(false);
        MeteogramButtons = {};
    }
    // The seven switches as Config.ini holds them, "1010001" for Wind, Precipitation and Pressure.
    std::string Written()
    {
        std::string out;
        for (const wchar_t* key : {L"Wind", L"CloudCover", L"Convection", L"Precipitation", L"Humidity",
                                   L"Temperature", L"Pressure"})
            out += ConfigInt(L"Meteogram", key) == 1 ? "1" : "0";
        return out;
    }
    static std::string Shown()
    {
        std::string out;
        for (int p = 1; p <= 7; ++p)
            out += *MeteogramParameterSetting(p) ? "1" : "0";
        return out;
    }
    void InitLibrary()
    {
        const uint32_t colours[] = {0xFF0000, 0x00FF00};
        TheWindLibrary.Init(folder_.path(), data_ / "Config" / "Winds.xml", 2, colours, 5, 100);
    }

    fixtures::GribFolder folder_;
};

TEST_F(MeteogramTest, StartUpKeepsOneOrTwoCurves)
{
    const struct {
        const char* config;
        const char* shown;
        int first, second;
    } cases[] = {
        {"Wind=1\nTemperature=1\nPressure=1\n", "1000001", 1, 7},  // three: Wind and Pressure
        {"Wind=0\nPressure=0\n", "1000000", 1, 0},                 // none: Wind
        {"Wind=0\nHumidity=1\nPressure=1\n", "0000101", 5, 7},     // two are kept
        {"Wind=0\nPressure=0\nConvection=1\n", "0010000", 3, 0},
    };
    for (const auto& c : cases) {
        WriteConfig(std::string("[Version]\nFirstOpening=0\n[Meteogram]\n") + c.config);
        ReadSettings(ConfigIni, true, false);
        NormaliseMeteogramParameters();
        EXPECT_EQ(Shown(), c.shown) << c.config;
        EXPECT_EQ(MeteogramFirstParameter, c.first) << c.config;
        EXPECT_EQ(MeteogramSecondParameter, c.second) << c.config;
        EXPECT_EQ(MeteogramShownSlots[0], c.first) << c.config;
        EXPECT_EQ(MeteogramShownSlots[1], c.second) << c.config;
    }
    // Rewritten in the keys' order when changed.
    WriteConfig("[Meteogram]\nPressure=1\nTemperature=1\nWind=1\n");
    ReadSettings(ConfigIni, true, false);
    NormaliseMeteogramParameters();
    EXPECT_EQ(Written(), "1000001");
    const std::string text = ReadText(data_ / "Config" / "Config.ini");
    EXPECT_LT(text.find("Wind="), text.find("CloudCover=")) << text;
}

TEST_F(MeteogramTest, ButtonsKeepAtMostTwoAndAThirdReplacesTheEarlier)
{
    WriteConfig("[Meteogram]\nWind=1\nPressure=1\n");
    ReadSettings(ConfigIni, true, false);
    NormaliseMeteogramParameters();
    const struct {
        int clicked;
        const char* shown;
        int first, second;
    } clicks[] = {
        {6, "0000011", 6, 7},  // Temperature replaces Wind, chosen earlier
        {7, "0000010", 6, 0},  // a shown one clicked is hidden
        {6, "0000000", 0, 0},
        {2, "0100000", 2, 0},
        {3, "0110000", 2, 3},
        {4, "0011000", 3, 4},  // Cloud cover, chosen before Convection, goes
        {4, "0010000", 3, 0},
    };
    for (const auto& c : clicks) {
        MeteogramClickedParameter = c.clicked;
        ToggleMeteogramParameter();
        EXPECT_EQ(Shown(), c.shown) << c.clicked;
        EXPECT_EQ(Written(), c.shown) << c.clicked;
        EXPECT_EQ(MeteogramFirstParameter, c.first) << c.clicked;
        EXPECT_EQ(MeteogramSecondParameter, c.second) << c.clicked;
    }
    // Settings read from a parameter file since: the slots follow them.
    auto& m = MainViewport.Meteogram;
    m.Convection = false;
    m.Wind = m.Humidity = true;
    MeteogramClickedParameter = 1;
    ToggleMeteogramParameter();
    EXPECT_EQ(Shown(), "0000100");
    MeteogramClickedParameter = 0;  // no button
    ToggleMeteogramParameter();
    EXPECT_EQ(Shown(), "0000100");
}

TEST_F(MeteogramTest, ScalesRoundToTheirSteps)
{
    auto sample = [](double wind, double gust = -1) {
        WeatherSample s;
        s.windValid = true;
        s.windSpeed = wind;
        s.gustValid = gust >= 0;
        s.gust = gust;
        return s;
    };
    const struct {
        double wind, gust, top;
    } winds[] = {{0, -1, 30}, {30, -1, 30}, {60, -1, 60}, {60.1, -1, 90}, {119, -1, 120},
                 {120.5, -1, 150}, {400, -1, 150}, {10, 61, 90}};
    for (const auto& c : winds)
        EXPECT_EQ(MeteogramScalesOf({sample(c.wind, c.gust)}).WindTop, c.top) << c.wind << " " << c.gust;
    EXPECT_EQ(MeteogramScalesOf({}).WindTop, 30) << "no step";

    auto weather = [](double temperature, double pressure, double rain, double cape) {
        WeatherSample s;
        s.temperatureValid = s.pressureValid = s.rainValid = s.capeValid = true;
        s.temperature = temperature;
        s.pressure = pressure;
        s.rain = rain;
        s.cape = cape;
        return s;
    };
    const struct {
        std::vector<WeatherSample> samples;
        double temperatureTop, temperatureRange, pressureTop, pressureRange, rainTop, capeTop;
    } cases[] = {
        {{weather(20, 1013.2, 0, 0), weather(12, 1008, 2.5, 1000)}, 30, 20, 1020, 20, 10, 1000},
        {{weather(-5, 1000, 10, 1000.5)}, 0, 10, 1000, 0, 20, 3000},
        {{weather(-12, 990.5, 0.4, 3000.1), weather(3, 1001, 0.1, 50)}, 10, 30, 1010, 20, 10, 6000},
    };
    for (const auto& c : cases) {
        const MeteogramScales s = MeteogramScalesOf(c.samples);
        EXPECT_EQ(s.TemperatureTop, c.temperatureTop);
        EXPECT_EQ(s.TemperatureRange, c.temperatureRange);
        EXPECT_EQ(s.PressureTop, c.pressureTop);
        EXPECT_EQ(s.PressureRange, c.pressureRange);
        EXPECT_EQ(s.RainTop, c.rainTop);
        EXPECT_EQ(s.CapeTop, c.capeTop);
    }
    // Values the samples do not have leave the extremes alone.
    WeatherSample none;
    none.windValid = true;
    const MeteogramScales s = MeteogramScalesOf({none, weather(8, 1004, 1, 10)});
    EXPECT_EQ(s.PressureRange, 10);
    EXPECT_EQ(s.TemperatureRange, 10);
}

// Wind, gust, cloud cover, rain, temperature, CAPE, humidity and pressure
// at 0, 6 and 12 h, every value different from point to point; the
// meteogram of 10 E 40 N (a grid node) equals ecCodes' values there.
TEST_F(MeteogramTest, CommandFourTwentySamplesEveryStepAsEcCodesReadsIt)
{
    const fixtures::GridKeys& grid = fixtures::kSampleGrid;
    struct Field {
        const char* name;
        std::string keys;
        double base, perStep;
    };
    const std::string two = "set indicatorOfTypeOfLevel=105; set level=2;", ground = "set indicatorOfTypeOfLevel=1; set level=0;";
    const Field fields[] = {
        {"u", "", 4, 3},
        {"v", "", -2, 1.5},
        {"gust", "set indicatorOfParameter=180;" + ground, 9, 4},
        {"cloud", "set indicatorOfParameter=71;" + ground, 35, 20},
        {"rain", "set indicatorOfParameter=61;" + ground, 0.5, 1.25},
        {"temperature", "set indicatorOfParameter=11;" + two, 281, -3},
        {"cape", "set indicatorOfParameter=157;" + ground, 300, 900},
        {"humidity", "set indicatorOfParameter=52;" + two, 60, 7},
        {"msl", "", 100800, 150},
    };
    std::string rules = "set dataDate=20240305; set dataTime=1200; set bitsPerValue=16;\n";
    const std::string path = folder_ / "all.grb";
    for (int hours : {0, 6, 12})
        for (const Field& f : fields) {
            std::string keys = f.keys.empty() ? fixtures::FieldKeys(1, f.name, hours)
                                              : f.keys + "set timeRangeIndicator=0; set indicatorOfUnitOfTimeRange=1; "
                                                         "set P1=" + std::to_string(hours) + "; set P2=0;";
            std::vector<double> values;
            for (int j = 0; j < grid.nj; ++j)
                for (int i = 0; i < grid.ni; ++i)
                    values.push_back(f.base + f.perStep * hours / 6 + 0.01 * std::abs(f.base) * (i % 3) + 0.1 * (j % 2));
            rules += fixtures::GridRules(grid) + "\n" + keys + "\nset bitmapPresent=0;\nset values=" +
                     fixtures::ValueList(values) + ";\nwrite \"" + path + "\";\n";
        }
    ASSERT_TRUE(fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib1.tmpl", folder_));
    InitLibrary();
    ASSERT_EQ(TheWindLibrary.entries.size(), 1u);

    // The oracle: message m of step k is number 9 k + m + 1.
    auto oracle = [&](int k, int m) {
        for (const fixtures::OraclePoint& p : fixtures::OracleValues(path, 9 * k + m + 1))
            if (std::abs(p.lat - 40) < 1e-6 && std::abs(p.lon - 10) < 1e-6)
                return p.value;
        ADD_FAILURE() << "no value at the node";
        return std::nan("");
    };

    RightClickPosition = {10, 40};
    LiveMode = true;
    Command(420);
    EXPECT_TRUE(MeteogramMode);
    EXPECT_FALSE(LiveMode) << "saved and switched off";
    ASSERT_EQ(MeteogramSamples.size(), 3u);
    double windMax = 0;
    for (int k = 0; k < 3; ++k) {
        const WeatherSample& s = MeteogramSamples[std::size_t(k)];
        const double u = oracle(k, 0), v = oracle(k, 1);
        ASSERT_TRUE(s.windValid && s.gustValid && s.cloudValid && s.rainValid && s.temperatureValid && s.capeValid &&
                    s.humidityValid && s.pressureValid) << k;
        EXPECT_NEAR(s.windSpeed, std::hypot(u, v) * 1.9433722907500877, 1e-3) << k;
        EXPECT_NEAR(s.windDirection, std::fmod(std::atan2(-u, -v) * 180 / M_PI + 360, 360), 1e-2) << k;
        EXPECT_NEAR(s.gust, oracle(k, 2) * 1.9433722907500877, 1e-3) << k;
        EXPECT_EQ(s.cloud, std::trunc(oracle(k, 3))) << k;
        // Rain totals since the run's start: each step keeps what fell in it.
        EXPECT_NEAR(s.rain, oracle(k, 4) - (k > 0 ? oracle(k - 1, 4) : 0), 1e-4) << k;
        EXPECT_NEAR(s.temperature, oracle(k, 5) - 273.15, 1e-3) << k;
        EXPECT_NEAR(s.cape, oracle(k, 6), 1e-2) << k;
        EXPECT_EQ(s.humidity, std::trunc(oracle(k, 7))) << k << ": whole percent";
        EXPECT_NEAR(s.pressure, oracle(k, 8) / 100, 1e-4) << k;
        windMax = std::max(windMax, s.gust);
    }
    EXPECT_EQ(MeteogramScale.WindTop, windMax <= 30 ? 30 : 60);
    EXPECT_EQ(MeteogramScale.CapeTop, 3000) << "2100 J/kg at 12 h";
}

// The mouse on the meteogram of a point in two of three files: the curve
// buttons, the previous and next files, the plot, the wind curve menu and
// the close circle.
TEST_F(MeteogramTest, TheMouseOnTheMeteogram)
{
    const fixtures::GridKeys west{11, 11, 50, -20, 30, 0, 2, 2, 0};
    ASSERT_TRUE(fixtures::MakeWindFile(folder_, "a.grb", 1, 20240305, 1200, fixtures::kSampleGrid, {0, 3, 6}));
    ASSERT_TRUE(fixtures::MakeWindFile(folder_, "b.grb", 1, 20240306, 1200, west, {0, 3, 6}));
    ASSERT_TRUE(fixtures::MakeWindFile(folder_, "c.grb", 1, 20240307, 1200, fixtures::kSampleGrid, {0, 3, 6}));
    InitLibrary();
    ASSERT_EQ(TheWindLibrary.entries.size(), 3u);
    ASSERT_TRUE(TheWindLibrary.LoadEntry(0));
    RegisterMeteogramLayers();
    WriteConfig("[Meteogram]\nWind=1\nPressure=1\n");
    ReadSettings(ConfigIni, true, false);
    NormaliseMeteogramParameters();
    RightClickPosition = {10, 40};
    Command(420);
    ASSERT_TRUE(MeteogramMode);
    const std::string first = TheWindLibrary.entries[0].Name;

    // The buttons appear with the first partial frame: x0 = 264.
    Move(400, 300);
    ASSERT_EQ(MeteogramButtons.boxes[5].left, 464.0f);
    ASSERT_TRUE(MeteogramHoverFlags[10]) << "over the plot";
    // Temperature is not in the file: its button takes no click.
    Down(480, 36);
    Up(480, 36);
    EXPECT_EQ(Written(), "1000001");
    Down(280, 36);  // Wind: hidden
    Up(280, 36);
    EXPECT_EQ(Written(), "0000001");

    // Next skips the file west of the point; previous comes back.
    Move(400, 300);
    ASSERT_EQ(MeteogramButtons.boxes[8].left, 664.0f);
    Down(680, 36);
    Up(680, 36);
    const std::string next = TheWindLibrary.entries[std::size_t(TheWindLibrary.activeIndex)].Name;
    EXPECT_NE(next, first);
    EXPECT_NE(next, "b.grb") << "its grid does not hold the point";
    ASSERT_EQ(MeteogramSamples.size(), 3u) << "sampled again";
    Move(400, 300);
    Down(640, 36);
    Up(640, 36);
    EXPECT_EQ(TheWindLibrary.entries[std::size_t(TheWindLibrary.activeIndex)].Name, first);

    // A click on the plot makes the cursor's time the displayed one.
    Move(570, 300);
    const WindGrib& g = *TheWindLibrary.dataObjects[std::size_t(TheWindLibrary.activeIndex)];
    EXPECT_NEAR(MeteogramHoverTime, g.firstStepTime + 0.75 * (g.lastStepTime - g.firstStepTime), 1e-9);
    Down(570, 300);
    Up(570, 300);
    EXPECT_NEAR(CurrentTime.dayCount, g.firstStepTime + 0.75 * (g.lastStepTime - g.firstStepTime), 1e-6);

    // The wind curve's menu by the right button, while the wind is shown.
    RightClick(570, 300);
    EXPECT_TRUE(LastMenu().Empty()) << "the wind curve is hidden";
    MeteogramClickedParameter = 1;
    ToggleMeteogramParameter();
    Move(570, 300);
    window_.menuChoice = 166;
    RightClick(570, 300);
    EXPECT_TRUE(LastMenu().Find(165) && LastMenu().Find(167));
    EXPECT_EQ(MainViewport.Meteogram.WindCurveType, 1);
    EXPECT_EQ(ConfigInt(L"Meteogram", L"WindCurveType"), 1);

    // The close circle at (784, 16) leaves the meteogram.
    LiveMode = false;
    SavedLiveMode = true;
    Move(784, 16);
    Down(784, 16);
    Up(784, 16);
    EXPECT_FALSE(MeteogramMode);
    EXPECT_TRUE(LiveMode) << "restored";
    LiveMode = false;
}

} // namespace
