// The meteogram view and its parameter bar drawn into an 800 x 600 frame
// (W 800, H 600: the plot from x 60 to 740 and y 100 to B = 540, Pw 680,
// Ph 440) and probed at the positions the layout gives; the day axis, the
// barbs and the read-out's value line as tables.
#include "MapFrameFixture.h"

#include "core/LanguageTable.h"
#include "core/SystemUtilities.h"
#include "core/WindColorScale.h"
#include "mapview/MeteogramView.h"
#include "weather/CatalogueFixtures.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Darkest channel around a point (3 x 3 pixels).
int Darkest(uint32_t x, uint32_t y)
{
    int darkest = 255;
    for (uint32_t j = y - 1; j <= y + 1; ++j)
        for (uint32_t i = x - 1; i <= x + 1; ++i) {
            const uint32_t p = MainRenderContext.Target.TargetBitmap().PixelAt(i, j);
            for (int shift = 0; shift <= 16; shift += 8)
                darkest = std::min(darkest, int((p >> shift) & 0xFF));
        }
    return darkest;
}
int Darkest(gfx::PointF p) { return Darkest(uint32_t(p.x), uint32_t(p.y)); }

class MeteogramViewTest : public MapFrameTest {
protected:
    void SetUp() override
    {
        MapFrameTest::SetUp();
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
        TimeZoneOffset = 0;
        auto& m = MainViewport.Meteogram;
        m = {};
        m.Wind = true;
        m.Thickness = 1.5f;
        m.WindCurveType = 0;
        MainViewport.Winds.LengthBarb = 10;
        MeteogramFirstParameter = 1;
        MeteogramSecondParameter = 0;
        MeteogramHoverFlags.fill(false);
        MeteogramButtons = {};
        MeteogramScale = {};
        MeteogramScale.WindTop = 60;
        CurrentTime = DateTime::FromDayCount(0);
        Register(LayerId::MeteogramView, DrawMeteogramView);
        Register(LayerId::MeteogramPanel, DrawMeteogramPanel);
    }
    void TearDown() override
    {
        TheWindLibrary.entries.clear();
        TheWindLibrary.dataObjects.clear();
        TheWindLibrary.activeIndex = 0;
        MeteogramSamples.clear();
        MeteogramMode = false;
        MapFrameTest::TearDown();
    }

    // A loaded file of `steps` steps `hours` apart from `first`, with the
    // presence flags given, in entries of the library.
    WindGrib& Provide(double first, int steps, double hours, std::initializer_list<int> flags, int entries = 1)
    {
        TheWindLibrary.entries.assign(std::size_t(entries), GribEntry{});
        TheWindLibrary.dataObjects.clear();
        for (GribEntry& e : TheWindLibrary.entries) {
            e.Name = "forecast.grb";
            e.Selected = e.Loaded = true;
            TheWindLibrary.dataObjects.emplace_back(std::make_unique<WindGrib>());
        }
        TheWindLibrary.activeIndex = 0;
        WindGrib& g = *TheWindLibrary.dataObjects[0];
        for (int k = 0; k < steps; ++k)
            g.stepTimes.push_back(first + k * hours / 24);
        g.firstTime = DateTime::FromDayCount(first);
        g.lastTime = DateTime::FromDayCount(g.stepTimes.back());
        g.firstStepTime = g.stepTimes.front();
        g.lastStepTime = g.stepTimes.back();
        for (int f : flags)
            g.flags[std::size_t(f)] = 1;
        return g;
    }
    void Winds(std::initializer_list<double> speeds, double direction = 0)
    {
        MeteogramSamples.clear();
        for (double s : speeds) {
            WeatherSample w;
            w.windValid = true;
            w.windSpeed = s;
            w.windDirection = direction;
            MeteogramSamples.push_back(w);
        }
    }
    void Complete()
    {
        MeteogramMode = true;
        PartialRenderRequested = false;
        Frame();
    }
    void Partial()
    {
        MeteogramMode = true;
        PartialRenderRequested = true;
        Frame();
    }
    static float WindY(double knots) { return float(540 - knots * 440 / MeteogramScale.WindTop); }
};

TEST(MeteogramLayout, TheDayAxisIgnoresMinutesAndRepeatsAMidnightStart)
{
    struct Case {
        const char* what;
        double first, last;  // local day counts
        std::vector<int> xs;
        std::vector<double> days;
    };
    const double d = std::floor(DateTime(5, 3, 2024, 0, 0, 0, 0).dayCount);
    const Case cases[] = {
        // 06:30 to 06:30 the next day: the first day starts at 00:30 (x 60 + 0.75 * 680).
        {"06:30", d + 6.5 / 24, d + 1 + 6.5 / 24, {60, 570, 740}, {d, d + 1, 0}},
        // A 00 h start: its day twice at x 60, then two more days.
        {"midnight", d, d + 2.5, {60, 60, 332, 604, 740}, {d, d, d + 1, d + 2, 0}},
    };
    for (const Case& c : cases) {
        const MeteogramGeometry g(800, 600, c.first, c.last);
        const std::vector<MeteogramDay> axis = MeteogramDayAxis(g, c.first, c.last);
        ASSERT_EQ(axis.size(), c.xs.size()) << c.what;
        for (std::size_t i = 0; i < axis.size(); ++i) {
            EXPECT_EQ(axis[i].x, c.xs[i]) << c.what << " " << i;
            EXPECT_EQ(axis[i].closing, i + 1 == axis.size()) << c.what;
            if (!axis[i].closing) {
                EXPECT_DOUBLE_EQ(axis[i].day, c.days[i]) << c.what << " " << i;
            }
        }
    }
    // A single step: every x at 60, nothing divided by zero.
    const MeteogramGeometry one(800, 600, d, d);
    EXPECT_EQ(one.X(d + 0.25), 60.0f);
    for (const MeteogramDay& day : MeteogramDayAxis(one, d, d))
        EXPECT_TRUE(day.x == 60 || day.closing);
}

TEST(MeteogramLayout, BarbsByTheSpeedClass)
{
    struct Case {
        double knots;
        int full, half;
        bool pennant;
    };
    const Case cases[] = {{0, 0, 1, false},   {7.4, 0, 1, false},  {7.5, 1, 0, false},   {12.5, 1, 1, false},
                          {17.5, 2, 0, false}, {22.5, 2, 1, false}, {27.5, 3, 0, false},  {32.5, 3, 1, false},
                          {37.5, 4, 0, false}, {44.9, 4, 0, false}, {45, 0, 0, true},    {80, 0, 0, true}};
    const gfx::PointF P{100, 300};
    for (const Case& c : cases) {
        const std::vector<MeteogramLine> lines = MeteogramBarbLines(P, 0, c.knots, 10);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines[0].from, P);
        EXPECT_NEAR(lines[0].to.y, 280, 1e-4) << "the shaft, 20 up for a north wind";
        int full = 0, half = 0;
        for (std::size_t i = 1; i < lines.size() && !c.pennant; ++i) {
            const double length = std::hypot(lines[i].to.x - lines[i].from.x, lines[i].to.y - lines[i].from.y);
            (std::abs(length - 5) < 1e-3 ? full : half) += 1;
            EXPECT_NEAR(length, std::abs(length - 5) < 1e-3 ? 5 : 2.5, 1e-3) << c.knots;
        }
        EXPECT_EQ(full, c.full) << c.knots;
        EXPECT_EQ(half, c.half) << c.knots;
        if (c.pennant) {
            ASSERT_EQ(lines.size(), 3u) << c.knots;
            const gfx::PointF Q{105, 282.5f};  // 0.875 up the shaft, half the barb length aside
            EXPECT_NEAR(lines[1].to.x, Q.x, 1e-4);
            EXPECT_NEAR(lines[1].to.y, Q.y, 1e-4);
            EXPECT_NEAR(lines[2].from.y, 285, 1e-4) << "from 0.75 up the shaft";
        }
    }
}

TEST(MeteogramLayout, TheValueLine)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    auto wind = [](double direction, double knots) {
        WeatherSample s;
        s.windValid = true;
        s.windDirection = direction;
        s.windSpeed = knots;
        return s;
    };
    WeatherSample full = wind(145.7, 10);
    full.cloudValid = full.capeValid = full.rainValid = full.humidityValid = full.temperatureValid =
        full.pressureValid = true;
    full.cloud = 40;
    full.cape = 120.4;
    full.rain = 1.26;
    full.humidity = 81;
    full.temperature = -5;
    full.pressure = 1013.26;
    WeatherSample mild = wind(45, 10);
    mild.temperatureValid = true;
    mild.temperature = 12;
    WeatherSample missing = wind(5.4, 3);
    missing.cloudValid = missing.rainValid = missing.pressureValid = true;
    missing.cloud = -1;      // no cover: left out
    missing.rain = -0.5;     // left out
    missing.pressure = 0;    // left out
    WeatherSample calm = wind(0, 1);  // 1.852 km/h: no wind chill
    calm.temperatureValid = true;
    calm.temperature = 5;
    WeatherSample warmChill = wind(300, 3);  // 5.6 km/h at 10 degrees, the edges of the formula
    warmChill.temperatureValid = true;
    warmChill.temperature = 10;
    const struct {
        WeatherSample sample;
        const char* text;
    } cases[] = {
        {full, "Wind : 145\u00b0 10.0 kt (3 Bf)\tCloud cover : 40 %\tCAPE : 120 J/kg\tPrecipitation : 1.3 mm"
               "\tHumidity : 81 %\tTemperature : -5.0 \u00b0C | -11.3 WC\tPressure : 1013.3 hPa"},
        {mild, "Wind : 045\u00b0 10.0 kt (3 Bf)\tTemperature : 12.0 \u00b0C"},
        {missing, "Wind : 005\u00b0 3.0 kt (1 Bf)"},
        {calm, "Wind : 000\u00b0 1.0 kt (1 Bf)\tTemperature : 5.0 \u00b0C"},
        {warmChill, "Wind : 300\u00b0 3.0 kt (1 Bf)\tTemperature : 10.0 \u00b0C | 9.6 WC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeteogramValueLine(c.sample, LanguageTable), c.text);
}

TEST_F(MeteogramViewTest, DayBandsCurveCloseButtonAndTitle)
{
    // 06:30 to 06:30 the next day, every 6 h: the day changes at x 570.
    const double first = std::floor(DateTime(5, 3, 2024, 0, 0, 0, 0).dayCount) + 6.5 / 24;
    Provide(first, 5, 6, {WindGrib::kWind});
    Winds({10, 20, 30, 20, 10});
    Complete();
    EXPECT_EQ(Pixel(300, 210), 0xFFD2D2D2u) << std::hex << Pixel(300, 210) << ": the first day light grey";
    EXPECT_EQ(Pixel(650, 210), 0xFFC0C0C0u) << std::hex << Pixel(650, 210) << ": the second grey";
    EXPECT_EQ(Pixel(30, 300), 0xFFFFFFFFu) << "white beside the plot";
    // The wind curve from (60, 466.7) through x 230, 400, 570, 740; the
    // middle of its second segment, (315, 356.7).
    const uint32_t curve = Pixel(315, 356);
    EXPECT_GT((curve >> 16) & 0xFF, 0xC0u) << std::hex << curve;
    EXPECT_LT((curve >> 8) & 0xFF, 0x80u) << std::hex << curve;
    EXPECT_EQ(Pixel(784, 22) & 0xFFFFFF, 0xFF0000u) << "the close circle at (784, 16)";
    EXPECT_EQ(MeteogramButtons.close.x, 784.0f);
    EXPECT_EQ(MeteogramButtons.time.right, 740.0f);
    EXPECT_EQ(MeteogramButtons.time.bottom, 540.0f);
    int title = 0;  // right-aligned, ending at x 740
    for (uint32_t x = 600; x < 740; ++x)
        title += Darkest(x, 38) < 0x60;
    EXPECT_GT(title, 5);
}

TEST_F(MeteogramViewTest, GradientCurvesTakeTheClassColours)
{
    const double first = DateTime(5, 3, 2024, 0, 0, 0, 0).dayCount;
    Provide(first, 2, 24, {WindGrib::kWind});
    Winds({0, 60});
    const std::vector<int> colours = WindColors;
    const int interval = WindColorInterval;
    WindColors = {0x0000FF, 0xFF0000};  // red below the interval, blue above
    WindColorInterval = 30;
    MainViewport.Meteogram.WindCurveType = 2;
    Complete();
    // The filled figure from (60, 540) to (740, 100): its colour runs from
    // red at the left to blue at the right along the bottom line.
    const uint32_t left = Pixel(70, 535), right = Pixel(730, 535);
    EXPECT_GT((left >> 16) & 0xFF, 0xE0u) << std::hex << left;
    EXPECT_LT(left & 0xFF, 0x20u) << std::hex << left;
    EXPECT_GT(right & 0xFF, 0xE0u) << std::hex << right;
    EXPECT_LT((right >> 16) & 0xFF, 0x20u) << std::hex << right;
    EXPECT_EQ(Pixel(100, 200), 0xFFC0C0C0u) << "above the curve, the band of the one day";
    MainViewport.Meteogram.WindCurveType = 3;
    Complete();
    EXPECT_EQ(Pixel(730, 535), 0xFFC0C0C0u) << std::hex << Pixel(730, 535) << ": no curve for type 3";
    WindColors = colours;
    WindColorInterval = interval;
}

TEST_F(MeteogramViewTest, ABarbPerSpeedClass)
{
    const double first = DateTime(5, 3, 2024, 0, 0, 0, 0).dayCount;
    Provide(first, 5, 6, {WindGrib::kWind});
    Winds({5, 7.5, 20, 44.9, 45});  // from the north: shafts point up
    MainViewport.Meteogram.Barbs = true;
    MainViewport.Meteogram.WindCurveType = 3;
    Complete();
    const gfx::PointF S{0, -20}, E{float(5 * std::cos(-M_PI / 8)), float(5 * std::sin(-M_PI / 8))};
    auto at = [&](int k, double f, double e) {
        const gfx::PointF P{float(60 + 170 * k), WindY(MeteogramSamples[std::size_t(k)].windSpeed)};
        return gfx::PointF{float(P.x + f * S.x + e * E.x), float(P.y + f * S.y + e * E.y)};
    };
    EXPECT_LT(Darkest(at(0, 0.5, 0)), 0x70) << "a shaft";
    EXPECT_LT(Darkest(at(0, 0.9, 0.35)), 0x80) << "5 kt: a half feather at 0.9";
    EXPECT_GE(Darkest(at(0, 0.9, 0.9)), 0xB0) << "5 kt: only half long";
    EXPECT_GE(Darkest(at(0, 1, 0.8)), 0xB0) << "5 kt: none at the tip";
    EXPECT_LT(Darkest(at(1, 1, 0.8)), 0x80) << "7.5 kt: a full feather at the tip";
    EXPECT_GE(Darkest(at(1, 0.8, 0.7)), 0xB0) << "7.5 kt: nothing more";
    EXPECT_LT(Darkest(at(2, 0.9, 0.8)), 0x80) << "20 kt: the second feather";
    EXPECT_LT(Darkest(at(3, 0.7, 0.8)), 0x80) << "44.9 kt: the fourth feather";
    // 45 kt: a pennant from the tip to Q = P + 0.875 S + (5, 0), no feather.
    const gfx::PointF tip = at(4, 1, 0), Q{tip.x + 5, tip.y + 2.5f};
    EXPECT_LT(Darkest(gfx::PointF{(tip.x + Q.x) / 2, (tip.y + Q.y) / 2}), 0x80) << "45 kt: a pennant";
}

TEST_F(MeteogramViewTest, NowAndDisplayedTimeLinesOnlyWithinThePeriod)
{
    const double now = UtcNowPlus(0);
    Provide(now - 1, 3, 24, {WindGrib::kWind});
    Winds({0, 0, 0});
    MainViewport.Meteogram.Wind = false;
    CurrentTime = DateTime::FromDayCount(now - 0.5);  // x 230, drawn at 229, 3 wide
    Complete();
    EXPECT_LT(Darkest(400, 300), 0x90) << "the now line at x 400";
    EXPECT_LT(Pixel(228, 300) & 0xFF, 0x20u) << std::hex << Pixel(228, 300);
    EXPECT_LT(Pixel(229, 300) & 0xFF, 0x20u) << std::hex << Pixel(229, 300);
    CurrentTime = DateTime::FromDayCount(now + 1.5);
    Complete();
    // The day stripes alternate by the time of day the test runs at.
    const std::uint32_t after = Pixel(228, 300);
    EXPECT_TRUE(after == 0xFFD2D2D2u || after == 0xFFC0C0C0u)
        << "no displayed-time line after the period: " << std::hex << after;
}

// The second parameter's scale stands at the right edge: "6000 J/kg" is
// wider than its 50 DIP from x 750 and shows whole, on one line.
TEST_F(MeteogramViewTest, ARightHandLabelShowsWholeOnOneLine)
{
    const double first = DateTime(5, 3, 2024, 0, 0, 0, 0).dayCount;
    Provide(first, 3, 6, {WindGrib::kWind, WindGrib::kCape});
    Winds({10, 10, 10});
    MainViewport.Meteogram.Convection = true;
    MeteogramFirstParameter = 1;
    MeteogramScale.CapeTop = 6000;
    Complete();
    gfx::TextFormat format = MainRenderContext.TextShell12;
    format.SetWordWrapping(gfx::WordWrapping::NoWrap);
    gfx::TextLayout layout;
    ASSERT_TRUE(gfx::Succeeded(gfx::TextLayout::Create(std::string_view("6000 J/kg"), format, 500, 20, layout)));
    const float width = layout.GetMetrics().width;
    ASSERT_GT(width, 50.0f) << "the text fits its box: nothing to show";
    // The top label's row (its box from y 88 to 100), right of the plot.
    int left = 800, right = -1, below = 0;
    for (uint32_t x = 741; x < 800; ++x) {
        for (uint32_t y = 86; y < 101; ++y)
            if ((Pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu) {
                left = std::min(left, int(x));
                right = std::max(right, int(x));
            }
        for (uint32_t y = 104; y < 112; ++y)
            below += (Pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
    }
    ASSERT_GE(right, 0) << "no label";
    EXPECT_GE(right - left + 1, int(width) - 1) << "the label is cut at the window's edge: " << left << " to " << right;
    EXPECT_EQ(below, 0) << "the label wraps below its line";
}

TEST_F(MeteogramViewTest, DryConstantAndSingleStepFilesDraw)
{
    // One step and three, every value the same: no rain, 10 degrees and
    // 1010 hPa everywhere, so the rain, temperature and pressure scales
    // have no height.
    auto& m = MainViewport.Meteogram;
    m.Barbs = m.Precipitation = m.Temperature = m.Pressure = true;
    MeteogramFirstParameter = 1;
    MeteogramScale.RainTop = 0;
    MeteogramScale.TemperatureTop = 10;
    MeteogramScale.TemperatureRange = 0;
    MeteogramScale.PressureTop = 1010;
    MeteogramScale.PressureRange = 0;
    fixtures::GribFolder folder;
    for (int steps : {1, 3}) {
        std::vector<fixtures::FixtureMessage> messages;
        for (int k = 0; k < steps; ++k) {
            const std::string time = "set timeRangeIndicator=0; set indicatorOfUnitOfTimeRange=1; set P1=" +
                                     std::to_string(6 * k) + "; set P2=0;";
            messages.push_back({fixtures::FieldKeys(1, "u", 6 * k), 15.4});
            messages.push_back({fixtures::FieldKeys(1, "v", 6 * k), 0});
            messages.push_back({fixtures::FieldKeys(1, "msl", 6 * k), 101000});
            messages.push_back({"set indicatorOfParameter=61; set indicatorOfTypeOfLevel=1; set level=0;" + time, 0});
            messages.push_back(
                {"set indicatorOfParameter=11; set indicatorOfTypeOfLevel=105; set level=2;" + time, 283.15});
        }
        const std::string name = "steps" + std::to_string(steps) + ".grb";
        ASSERT_TRUE(fixtures::MakeGribFile(folder, name, 1, messages));
        Provide(0, 1, 0, {});
        WindGrib& g = *TheWindLibrary.dataObjects[0];
        ASSERT_TRUE(g.Load(folder / name));
        ASSERT_EQ(g.stepTimes.size(), std::size_t(steps));
        ASSERT_TRUE(g.flags[WindGrib::kRain] && g.flags[WindGrib::kTemperature] && g.flags[WindGrib::kPressure]);
        MeteogramPoint = {10, 40};
        MeteogramSamples.clear();
        for (double t : g.stepTimes) {
            WeatherSample s;
            ASSERT_TRUE(g.WeatherAt(10, 40, t, s));
            MeteogramSamples.push_back(s);
        }
        Complete();
        // The barb of the first step at x 60, for the single step too: a
        // west wind's shaft runs 20 to the left.
        const double knots = MeteogramSamples[0].windSpeed;
        EXPECT_LT(Darkest(50, uint32_t(WindY(knots))), 0x70) << steps;
        if (steps == 3) {
            EXPECT_LT(Darkest(300, 539), 0x80) << "the flat curves on the bottom line";
        }
        CurrentTime = DateTime::FromDayCount(g.firstStepTime);
        MouseGeoPosition.x = 400;
        MeteogramHoverFlags[10] = true;
        Partial();
        if (steps == 1) {
            EXPECT_DOUBLE_EQ(MeteogramHoverTime, g.firstStepTime) << "a single step's period has no length";
        }
        int valueInk = 0;
        for (uint32_t x = 62; x < 300; ++x)
            valueInk += Darkest(x, 72) < 0x60;
        EXPECT_GT(valueInk, 10) << steps << ": the read-out";
        MeteogramHoverFlags[10] = false;
    }
}

// A file of four 3-hourly steps that ecCodes wrote: the buttons, the
// cursor and read-out at the mouse, and the tooltips one at a time.
TEST_F(MeteogramViewTest, TheParameterBarAndTheReadOut)
{
    fixtures::GribFolder folder;
    ASSERT_TRUE(fixtures::MakeWindFile(folder, "a.grb", 1, 20240305, 1200, fixtures::kSampleGrid, {0, 3, 6, 9}, 5));
    Provide(0, 1, 0, {});
    ASSERT_TRUE(TheWindLibrary.dataObjects[0]->Load(folder / "a.grb"));
    const WindGrib& g = *TheWindLibrary.dataObjects[0];
    MeteogramPoint = {10, 40};
    auto& m = MainViewport.Meteogram;
    m.Pressure = true;
    MeteogramSecondParameter = 7;
    Winds({9.7, 9.7, 9.7, 9.7});
    Complete();
    Partial();
    // x0 = (800 - 272) / 2 = 264: wind at 264, pressure at 504; no file buttons.
    EXPECT_EQ(MeteogramButtons.boxes[0].left, 264.0f);
    EXPECT_EQ(MeteogramButtons.boxes[6].left, 504.0f);
    EXPECT_EQ(MeteogramButtons.boxes[0].top, 20.0f);
    EXPECT_EQ(MeteogramButtons.boxes[7].right, 0.0f) << "one file: no previous button";
    EXPECT_EQ(Pixel(265, 21), 0xFFDCDCDCu) << std::hex << Pixel(265, 21) << ": a shown curve's box";
    EXPECT_EQ(Pixel(305, 21), 0xFFFFFFFFu) << "cloud cover is not shown";
    // The file has no cloud cover: its icon at a quarter of its ink.
    int ink = 255, faint = 255;
    for (uint32_t y = 22; y < 50; ++y)
        for (uint32_t x = 266; x < 294; ++x) {
            ink = std::min<int>(ink, Pixel(x, y) & 0xFF);
            faint = std::min<int>(faint, Pixel(x + 40, y) & 0xFF);
        }
    EXPECT_LT(ink, 0x60);
    EXPECT_GT(faint, 0xA0) << "quarter opacity";
    EXPECT_LT(faint, 0xF8);

    // The mouse over the plot at x 400: half way through the steps.
    MouseGeoPosition.x = 400;
    MouseGeoPosition.y = 300;
    MeteogramHoverFlags[10] = true;
    Partial();
    EXPECT_NEAR(MeteogramHoverTime, (g.firstStepTime + g.lastStepTime) / 2, 1e-9);
    // The dashed cursor and the wind's dot at 5 m/s (9.7 kt).
    EXPECT_LT(Darkest(400, uint32_t(WindY(9.72) - 6)), 0x80);
    const uint32_t dot = Pixel(400, uint32_t(WindY(5 * kMsToKnots)));
    EXPECT_GT((dot >> 16) & 0xFF, 0xC0u) << std::hex << dot;
    EXPECT_LT(dot & 0xFF, 0x60u) << std::hex << dot;
    int dateInk = 0, valueInk = 0;
    for (uint32_t x = 62; x < 300; ++x) {
        dateInk += Darkest(x, 38) < 0x60;
        valueInk += Darkest(x, 72) < 0x60;
    }
    EXPECT_GT(dateInk, 10);
    EXPECT_GT(valueInk, 10);

    // Two hover flags: the first shows its tooltip and is cleared.
    MeteogramHoverFlags[1] = MeteogramHoverFlags[2] = true;
    Partial();
    EXPECT_FALSE(MeteogramHoverFlags[1]);
    EXPECT_TRUE(MeteogramHoverFlags[2]);
    Partial();
    EXPECT_FALSE(MeteogramHoverFlags[2]);
    EXPECT_TRUE(MeteogramHoverFlags[10]) << "the plot's flag is the shell's";

    // Two files: the previous and next buttons at x0 + 360 and x0 + 400.
    TheWindLibrary.entries.push_back(TheWindLibrary.entries[0]);
    Partial();
    EXPECT_EQ(MeteogramButtons.boxes[7].left, 624.0f);
    EXPECT_EQ(MeteogramButtons.boxes[8].left, 664.0f);
    TheWindLibrary.entries.pop_back();
}

} // namespace
