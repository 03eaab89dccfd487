// The meteogram in the running program, driven by xdotool: a right click
// inside a loaded weather file, "Meteogram" from the map's menu, the
// forecast of that point, the read-out under the pointer, the wind curve
// chosen by the right button, a curve switched by its button, the next and
// previous file, and the close circle back to the map.
#include "ProgramRunFixture.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// Darkest channel in a box of the window's client (at 100, 60 on the screen).
int Darkest(const Picture& shot, int left, int top, int right, int bottom)
{
    int darkest = 255;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int shift = 0; shift <= 16; shift += 8)
                darkest = std::min(darkest, int((shot.At(100 + x, 60 + y) >> shift) & 0xFF));
    return darkest;
}

TEST_F(ProgramRun, TheMeteogramOfARightClickedPoint)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // 35 W to 5 W, 40 N to 55 N, every 6 h for two days from today 00 UTC:
    // wind from the west rising by 2 m/s a step, pressure and temperature.
    // Two such files, the second a day later.
    const std::time_t now = std::time(nullptr);
    fixtures::GribFolder made;
    std::filesystem::create_directories(data_ / "Gribs");
    const fixtures::GridKeys atlantic{31, 16, 55, -35, 40, -5, 1, 1, 0};
    for (int file = 0; file < 2; ++file) {
        char day[16];
        const std::time_t t = now + file * 86400;
        std::strftime(day, sizeof day, "%Y%m%d", std::gmtime(&t));
        const std::string name = file == 0 ? "today.grb2" : "tomorrow.grb2";
        std::string rules = "set dataDate=" + std::string(day) + "; set dataTime=0; set bitsPerValue=16;\n";
        for (int hours = 0; hours <= 48; hours += 6) {
            const std::pair<const char*, double> fields[] = {
                {"u", 3.0 + hours / 3.0}, {"v", 0.0}, {"msl", 101000.0 + 40 * hours}, {"t2m", 283.15 - hours / 6.0}};
            for (auto [field, value] : fields) {
                const std::string keys =
                    std::string(field) == "t2m"
                        ? "set discipline=0; set parameterCategory=0; set parameterNumber=0; "
                          "set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; "
                          "set scaledValueOfFirstFixedSurface=2; set productDefinitionTemplateNumber=0; "
                          "set indicatorOfUnitOfTimeRange=1; set forecastTime=" + std::to_string(hours) + ";"
                        : fixtures::FieldKeys(2, field, hours);
                rules += fixtures::GridRules(atlantic) + "\n" + keys + "\nset bitmapPresent=0;\nset values=" +
                         fixtures::ValueList(std::vector<double>(31 * 16, value)) + ";\nwrite \"" + made / name +
                         "\";\n";
            }
        }
        ASSERT_TRUE(fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib2.tmpl", made, name + ".rules"));
        std::filesystem::copy_file(made / name, data_ / "Gribs" / name);
    }
    // 20 pixels a degree, 20 W 47 N at the client's (600, 400).
    ProvideBorderlessRun(20, 1000, 400 + MercatorY(47) * 20,
                         "[Meteogram]\nWind=1\nPressure=1\nBarbs=1\nWindCurveType=2\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    auto move = [&](int x, int y) { ASSERT_TRUE(pointer.Move(x, y)); };
    auto click = [&](int x, int y) { ASSERT_TRUE(pointer.Click(x, y)); };
    auto choose = [&](int x, int y, int n) { ASSERT_TRUE(pointer.Choose(x, y, n)); };
    auto shot = [&](const char* name) { return SettledScreenshot(d, home_.path() / name); };
    // Client (x, y) is screen (100 + x, 60 + y).
    auto at = [](const Picture& p, int x, int y) { return p.At(100 + x, 60 + y); };
    auto config = [&] { return ReadFile(data_ / "Config" / "Config.ini"); };

    // The map's menu: title, route, objects, mark, shape, measure, zone,
    // weather, wind pointer, then "Meteogram" (the tenth).
    const Picture map = shot("map.ppm");
    choose(600, 400, 10);
    move(600, 420);  // over the plot: the buttons and the read-out
    const Picture meteogram = shot("meteogram.ppm");
    ASSERT_TRUE(meteogram.Valid());
    EXPECT_EQ(at(meteogram, 30, 300), 0xFFFFFFu) << std::hex << at(meteogram, 30, 300) << " (map: "
                                                 << at(map, 30, 300) << ")";
    EXPECT_EQ(at(meteogram, 1184, 22), 0xFF0000u) << "the close circle";
    // W 1200, H 800: the plot from (60, 100) to (1140, 740); the wind's
    // filled gradient curve reaches the bottom line at the left.
    int coloured = 0;
    for (int x = 70; x < 1130; x += 10) {
        const uint32_t p = at(meteogram, x, 735);
        coloured += ((p >> 16) & 0xFF) != ((p >> 8) & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF);
    }
    EXPECT_GT(coloured, 80) << "the wind curve under the whole period";
    // x0 = (1200 - 272) / 2 = 464: the wind button's shown box; the value
    // and date lines; the dashed cursor at x 600.
    EXPECT_EQ(at(meteogram, 465, 21), 0xDCDCDCu) << std::hex << at(meteogram, 465, 21);
    EXPECT_LT(Darkest(meteogram, 160, 65, 400, 80), 0x60) << "the value line";
    EXPECT_LT(Darkest(meteogram, 160, 30, 400, 45), 0x60) << "the date line";
    EXPECT_LT(Darkest(meteogram, 599, 150, 602, 250), 0x80) << "the dashed cursor";
    // The pressure scale's labels on one line each: the lowest, "1010 hPa"
    // from x 1145 above the plot's bottom line, leaves the rows below it
    // (no day starts there) white.
    EXPECT_LT(Darkest(meteogram, 1145, 728, 1195, 740), 0x60) << "no lowest pressure label";
    EXPECT_GT(Darkest(meteogram, 1145, 745, 1195, 753), 0xC0) << "a pressure label wraps below its line";

    // The wind curve by the right button: the first of the three styles.
    choose(600, 420, 1);
    EXPECT_EQ(IniValue(config(), "Meteogram", "WindCurveType"), "0") << config();
    move(600, 420);
    const Picture lines = shot("lines.ppm");
    coloured = 0;
    for (int x = 70; x < 1130; x += 10)
        coloured += at(lines, x, 735) != at(meteogram, x, 735);
    EXPECT_GT(coloured, 80) << "no filled curve";

    // Temperature by its button (x0 + 200): Wind, chosen first, goes.
    click(680, 36);
    EXPECT_EQ(IniValue(config(), "Meteogram", "Temperature"), "1") << config();
    EXPECT_EQ(IniValue(config(), "Meteogram", "Wind"), "0");
    EXPECT_EQ(IniValue(config(), "Meteogram", "Pressure"), "1");

    // The next file (x0 + 400) brings the other title, the previous one
    // (x0 + 360) the first again.
    move(600, 420);
    const Picture first = shot("first.ppm");
    click(880, 36);
    move(600, 420);
    const Picture second = shot("second.ppm");
    click(840, 36);
    move(600, 420);
    const Picture back = shot("back.ppm");
    EXPECT_GT(Differing(first, second, 100 + 740, 60 + 25, 100 + 1140, 60 + 55), 20) << "another title";
    EXPECT_EQ(Differing(first, back, 100 + 740, 60 + 25, 100 + 1140, 60 + 55), 0) << "the first title";

    // The close circle: the map again.
    click(1184, 16);
    const Picture closed = shot("closed.ppm");
    EXPECT_EQ(Differing(map, closed, 100 + 20, 60 + 200, 100 + 50, 60 + 600), 0) << "the map's left edge";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

} // namespace
