// The running program with a GRIB file of cloud, CAPE, rain, humidity,
// temperature and pressure: each field's toolbar button shows its colour
// layer, and the colour at a point is the class of ecCodes' value there, at
// the weather opacity over the map.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ToolbarLayout.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"

#include <functional>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The Atlantic from 35 W to 5 W, 40 N to 55 N, every half degree, in three
// bands of 10 degrees (20 columns each) of one value each.
const fixtures::GridKeys kAtlantic{61, 31, 55, -35, 40, -5, 0.5, 0.5, 0};

struct Field {
    const char* keys;       // grib_filter keys of the field
    double values[3];       // west, middle and east band, in the file's units
    double shown[3];        // what the program makes of them
    uint32_t colours[3];    // 0xAARRGGBB of their classes
    int button;             // the toolbar button that shows it
    bool rightClick;
};

// The keys of a surface field; `level` 2: at 2 m above the ground.
std::string SurfaceKeys(int category, int number, int level = 0)
{
    const std::string surface = level ? "set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; "
                                        "set scaledValueOfFirstFixedSurface=" + std::to_string(level) + ";"
                                      : "set typeOfFirstFixedSurface=1;";
    return "set discipline=0; set parameterCategory=" + std::to_string(category) + "; set parameterNumber=" +
           std::to_string(number) + "; " + surface;
}

// Runs over the Atlantic grid at 20 pixels a degree, 20 W and 47 N at the
// client's (600, 400), without wind arrows; the file made in the test's
// Gribs folder.
class AtlanticRun : public ProgramRun {
protected:
    // The rules of one field at a forecast hour, its value by grid column
    // and row (from the north).
    std::string FieldRules(const std::string& keys, int hours, const std::function<double(int column, int row)>& value)
    {
        std::vector<double> values;
        for (int j = 0; j < kAtlantic.nj; ++j)
            for (int i = 0; i < kAtlantic.ni; ++i)
                values.push_back(value(i, j));
        return fixtures::GridRules(kAtlantic) + "\n" + keys +
               " set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=1; set forecastTime=" +
               std::to_string(hours) + ";\nset bitmapPresent=0;\nset values=" + fixtures::ValueList(values) +
               ";\nwrite \"" + file_ + "\";\n";
    }
    // The file of the fields of a run (reference time `run`, to the hour),
    // copied into the Gribs folder.
    bool ProvideFile(std::time_t run, const std::string& fields)
    {
        char date[16], hour[8];
        std::strftime(date, sizeof date, "%Y%m%d", std::gmtime(&run));
        std::strftime(hour, sizeof hour, "%H00", std::gmtime(&run));
        const std::string rules =
            "set dataDate=" + std::string(date) + "; set dataTime=" + hour + "; set bitsPerValue=24;\n" + fields;
        if (!fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib2.tmpl", made_))
            return false;
        std::filesystem::create_directories(data_ / "Gribs");
        std::filesystem::copy_file(file_, data_ / "Gribs" / "fields.grb2");
        return true;
    }
    // Today at 00:00 UTC.
    static std::time_t Today()
    {
        const std::time_t now = std::time(nullptr);
        return now - now % 86400;
    }
    // The screen point of a position.
    int X(double lon) const { return 100 + int(std::lround(lon * 20 + 1000)); }
    int Y(double lat) const { return 60 + int(std::lround(transY_ - MercatorY(lat) * 20)); }

    fixtures::GribFolder made_;
    const std::string file_ = made_ / "fields.grb2";
    const double transY_ = 400 + MercatorY(47) * 20;
    const std::string config_ = ToolbarRunKeys(20, 1000, transY_, "", "[Winds]\nShowArrows=0\n");
};

TEST_F(AtlanticRun, EachWeatherFieldShowsTheColourOfItsValue)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or grib_filter is not installed";
    // The colours of the classes, from the colour tables: cloud 10 % wide
    // (alpha A0), the others alpha C0; rain below 0.1 mm transparent.
    const std::string cloud = SurfaceKeys(6, 1), cape = SurfaceKeys(7, 6), rain = SurfaceKeys(1, 8),
                      humidity = SurfaceKeys(1, 1, 2), temperature = SurfaceKeys(0, 0, 2);
    const std::string pressure = "set discipline=0; set parameterCategory=3; set parameterNumber=1; "
                                 "set typeOfFirstFixedSurface=101;";
    const Field fields[] = {
        {cloud.c_str(), {5, 45, 100}, {5, 45, 100}, {0xA00000FF, 0xA07070FF, 0xA0FCFCFF}, MainBtnClouds, false},
        {cape.c_str(), {0, 550, 3000}, {0, 550, 3000}, {0xC00064FE, 0xC000FA00, 0xC0FE0096}, MainBtnCape, false},
        {rain.c_str(), {0.05, 3, 60}, {0.05, 3, 60}, {0, 0xC00096FE, 0xC0640064}, MainBtnPrecipitation, false},
        {humidity.c_str(), {30, 85, 99}, {30, 85, 99}, {0xC00064FE, 0xC0FEC800, 0xC0B40032}, MainBtnHumidity, false},
        {temperature.c_str(), {263.15, 278.15, 308.15}, {-10, 5, 35}, {0xC00064FE, 0xC000E678, 0xC0FE0096},
         MainBtnTemperature, false},
        {pressure.c_str(), {98000, 101300, 104500}, {980, 1013, 1045}, {0xC01C326B, 0xC0FFFFFF, 0xC0B01A20},
         MainBtnIsobars, true},
    };

    // A run 6 to 12 hours ago, steps 0, 6 and 12 (now lies between the
    // last two), the same values at every step (rain: in every step, its
    // totals never above the 200 mm a total may reach), a light westerly
    // beside them.
    std::string rules;
    for (int hours = 0; hours <= 12; hours += 6) {
        rules += FieldRules(fixtures::FieldKeys(2, "u", hours), hours, [](int, int) { return 3.0; });
        rules += FieldRules(fixtures::FieldKeys(2, "v", hours), hours, [](int, int) { return 0.0; });
        // Rain as totals since the run's start, the same amount every step.
        for (const Field& f : fields)
            rules += FieldRules(f.keys, hours, [&](int column, int) {
                return f.values[std::min(column / 20, 2)] * (&f == &fields[2] ? 1 + hours / 6 : 1);
            });
    }
    const std::time_t now = std::time(nullptr);
    ASSERT_TRUE(ProvideFile(now - now % 21600 - 21600, rules));

    // The bands' middles at x 400, 600 and 800; the points a little off
    // them, clear of the value labels of the lattice.
    ProvideLaterRun(config_);
    const auto buttons = MainToolbarOnScreen(config_);
    const int points[3] = {420, 620, 820};
    const int y = 430;

    // The values ecCodes reads at the points (a band's middle column).
    for (const Field& f : fields) {
        const std::vector<fixtures::OraclePoint> read = fixtures::OracleValues(file_, 3 + int(&f - fields));
        ASSERT_EQ(read.size(), size_t(kAtlantic.ni * kAtlantic.nj));
        for (int band = 0; band < 3; ++band)
            EXPECT_NEAR(read[size_t(16 * kAtlantic.ni + 10 + 20 * band)].value, f.values[band],
                        1e-3 * (1 + std::fabs(f.values[band])));
    }

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const Picture map = SettledScreenshot(d, home_.path() / "map.ppm");
    ASSERT_TRUE(map.Valid());
    Picture last = map;
    for (const Field& f : fields) {
        SCOPED_TRACE(f.keys);
        const WidgetRect& b = buttons[size_t(f.button)];
        const int bx = (b.left + b.right) / 2, by = (b.top + b.bottom) / 2;
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(bx), std::to_string(by)}));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(XDoTool(d, {"click", f.rightClick ? "3" : "1"}));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "760"}));
        const Picture shot = SettledScreenshotWhen(d, home_.path() / "layer.ppm", [&](const Picture& s) {
            return s.At(100 + points[1], 60 + y) != last.At(100 + points[1], 60 + y);
        });
        ASSERT_TRUE(shot.Valid());
        for (int band = 0; band < 3; ++band) {
            const uint32_t under = map.At(100 + points[band], 60 + y);
            const uint32_t want = Over(f.colours[band], 0.6, under);
            const uint32_t got = shot.At(100 + points[band], 60 + y);
            EXPECT_TRUE(Close(got, want, 3)) << f.shown[band] << ": " << std::hex << got << " not " << want;
        }
        last = shot;
    }
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// A file whose step in force lacks its cloud (the later steps have it):
// the Clouds button shows the red "No TCDC" at every hundredth grid point
// in view, and neither colours nor value labels.
TEST_F(AtlanticRun, AStepWithoutCloudShowsTheMessageInstead)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or grib_filter is not installed";
    // The run an hour ago, steps at 0, 6 and 12 hours: cloud from the second on.
    std::string rules;
    for (int hours : {0, 6, 12}) {
        rules += FieldRules(fixtures::FieldKeys(2, "u", hours), hours, [](int, int) { return 3.0; });
        rules += FieldRules(fixtures::FieldKeys(2, "v", hours), hours, [](int, int) { return 0.0; });
        if (hours > 0)
            rules += FieldRules(SurfaceKeys(6, 1), hours, [](int, int) { return 50.0; });
    }
    ASSERT_TRUE(ProvideFile(std::time(nullptr) - 3600, rules));
    ProvideLaterRun(config_);
    const WidgetRect clouds = MainToolbarOnScreen(config_)[MainBtnClouds];
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const Picture map = SettledScreenshot(d, home_.path() / "map.ppm");
    // Grid point p: column p % 61 from 35 W, row p / 61 from 40 N.
    const auto pointX = [&](int p) { return X(-35 + 0.5 * (p % 61)); };
    const auto pointY = [&](int p) { return Y(40 + 0.5 * (p / 61)); };
    const auto red = [](uint32_t c) { return (c >> 16) > 200 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90; };
    const auto redIn = [&](const Picture& shot, int p) {
        return Count(shot, pointX(p), pointY(p), pointX(p) + 60, pointY(p) + 16, red);
    };
    const Picture shot = ClickThenSettled(d, (clouds.left + clouds.right) / 2, (clouds.top + clouds.bottom) / 2,
                                          pointX(300) + 5, pointY(300) + 8, map, home_.path() / "clouds.ppm");
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(Terminate(pid), 0) << Output();

    for (int p = 0; p < 61 * 31; p += 100) {
        if (pointX(p) + 60 < 100 + 1200 && pointY(p) > 60 + 130) {  // in view, below the bars
            EXPECT_GT(redIn(shot, p), 15) << "no message at point " << p;
        }
    }
    EXPECT_EQ(redIn(shot, 50), 0) << "a message between the hundredth points";
    // The map between the messages as it was: no colours; no labels at a lattice node.
    EXPECT_EQ(shot.At(100 + 610, 60 + 425), map.At(100 + 610, 60 + 425));
    EXPECT_EQ(Differing(map, shot, 100 + 600, 60 + 400, 100 + 640, 60 + 416), 0);
}

// With the switch for them in Define.ini, the pressure layer rings its
// highs and lows: red round a high, blue round a low, the radius growing
// with the distance of ecCodes' pressure there from 1013.2 hPa.
TEST_F(AtlanticRun, PressureHighsAndLowsAreRingedWhenSwitchedOn)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or grib_filter is not installed";
    // 1013 hPa all over (a plateau: no centre) but a high of 1045 at 25 W
    // 50 N (column 20, row 10 from the north) and a low of 980 at 15 W 45 N
    // (column 40, row 20): their rings reach out of the cells round them,
    // which the isobars fill.
    std::string rules;
    for (int hours = 0; hours <= 48; hours += 6) {
        rules += FieldRules(fixtures::FieldKeys(2, "u", hours), hours, [](int, int) { return 3.0; });
        rules += FieldRules(fixtures::FieldKeys(2, "v", hours), hours, [](int, int) { return 0.0; });
        rules += FieldRules(fixtures::FieldKeys(2, "msl", hours), hours, [](int i, int j) {
            return i == 20 && j == 10 ? 104500.0 : i == 40 && j == 20 ? 98000.0 : 101300.0;
        });
    }
    ASSERT_TRUE(ProvideFile(Today(), rules));
    const std::vector<fixtures::OraclePoint> read = fixtures::OracleValues(file_, 3);
    ASSERT_EQ(read.size(), size_t(kAtlantic.ni * kAtlantic.nj));
    const double high = read[10 * 61 + 20].value / 100, low = read[20 * 61 + 40].value / 100;

    ProvideLaterRun(config_, "[Define]\nSHOW_PRESSURE_CRITICAL_PTS=1\n");
    const WidgetRect isobars = MainToolbarOnScreen(config_)[MainBtnIsobars];
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const Picture map = SettledScreenshot(d, home_.path() / "map.ppm");
    // The pressure layer: the right button on the isobars.
    const int hx = X(-25), hy = Y(50), lx = X(-15), ly = Y(45);
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((isobars.left + isobars.right) / 2),
                            std::to_string((isobars.top + isobars.bottom) / 2)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"click", "3"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "760"}));
    const Picture shot = SettledScreenshotWhen(d, home_.path() / "pressure.ppm", [&](const Picture& s) {
        return s.At(hx + 30, hy + 30) != map.At(hx + 30, hy + 30);
    });
    ASSERT_TRUE(shot.Valid());

    // The mean distance from the centre of the ring's pixels within 20 of it.
    const auto ring = [&](int cx, int cy, bool red, int& count) {
        double sum = 0;
        count = 0;
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -20; dx <= 20; ++dx) {
                const uint32_t c = shot.At(cx + dx, cy + dy);
                const int r = int(c >> 16), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
                if (g < 80 && (red ? r > 200 && b < 80 : b > 200 && r < 80)) {
                    sum += std::hypot(dx, dy);
                    ++count;
                }
            }
        return count ? sum / count : 0.0;
    };
    int count = 0;
    EXPECT_NEAR(ring(hx, hy, true, count), (high - 1013.2) * 0.3 + 3, 1.0) << high << " hPa";
    EXPECT_GT(count, 30) << "no red ring round the high";
    EXPECT_NEAR(ring(lx, ly, false, count), (1013.2 - low) * 0.3 + 3, 1.0) << low << " hPa";
    EXPECT_GT(count, 30) << "no blue ring round the low";
    // The plateau has none.
    ring(100 + 400, 60 + 430, true, count);
    EXPECT_EQ(count, 0);
    ring(100 + 400, 60 + 430, false, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
