// The running program with a GRIB file active and the wind layers switched
// on in its settings: barbs, the gradient, isobars and the zone probed on
// the screen.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"
#include "weather/WeatherColorClasses.h"
#include "weather/WindGrib.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The Atlantic from 35 W to 5 W, 40 N to 55 N, every half degree: wind from
// the west at 7 m/s, 1000 hPa at 35 W rising 1 hPa a degree eastwards (the
// 1015 isobar along 20 W). The view: 20 pixels a degree, 20 W and 47 N at
// the client's (600, 400), so the isobars run down columns 20 pixels apart.
TEST_F(ProgramRun, AGribFileShowsBarbsGradientIsobarsAndZone)
{
    const double transY = 400 + MercatorY(47) * 20;
    std::ostringstream config;
    config << WindowKeys() << "[Gshhs]\nColorSea=3368601\n[Map]\nZoom=20\nTransX=1000\nTransY=" << transY << "\n"
           << "[Winds]\nShowArrows=1\nShowGradient=1\nShowIsobars=1\nShowZones=1\n";
    ProvideLaterRun(config.str());

    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    const fixtures::GridKeys atlantic{61, 31, 55, -35, 40, -5, 0.5, 0.5, 0};
    fixtures::GribFolder made;
    std::string rules = "set dataDate=" + std::string(today) + "; set dataTime=0; set bitsPerValue=24;\n";
    for (int hours = 0; hours <= 48; hours += 6) {
        for (const char* field : {"u", "v", "msl"}) {
            std::vector<double> values;
            for (int j = 0; j < atlantic.nj; ++j)
                for (int i = 0; i < atlantic.ni; ++i)
                    values.push_back(field[0] == 'u' ? 7.0 : field[0] == 'v' ? 0.0 : 100000 + 50.0 * i);
            rules += fixtures::GridRules(atlantic) + "\n" + fixtures::FieldKeys(2, field, hours) +
                     "\nset bitmapPresent=0;\nset values=" + fixtures::ValueList(values) + ";\nwrite \"" +
                     made / "wind.grb2" + "\";\n";
        }
    }
    ASSERT_TRUE(fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib2.tmpl", made));
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(made / "wind.grb2", data_ / "Gribs" / "wind.grb2");

    // The gradient's colour: the per-knot entry of the file's speed.
    WindGrib grib;
    ASSERT_TRUE(grib.Load(made / "wind.grb2"));
    const WindColorScale scale = DefaultWindColorScale();
    grib.SetColorTables(int(scale.colours.size()), scale.colours.data(), scale.interval);
    double direction = 0, knots = 0;
    ASSERT_TRUE(grib.WindAt(-20, 47, (double(now) - 315532800.0) / 86400.0, direction, knots, false));
    const uint32_t sea = 0x996633;
    const uint32_t gradient = Over(WindSpeedColor(grib.colorTables, knots, true), 0.6, sea);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const Picture shot = Screenshot(display_.Name(), home_.path() / "screen.ppm");
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    ASSERT_TRUE(shot.Valid());

    // Client (x, y) is screen (100 + x, 60 + y).
    const auto at = [&](int x, int y) { return shot.At(100 + x, 60 + y); };
    // The gradient between the lines and symbols.
    for (auto [x, y] : {std::pair{610, 425}, {510, 325}, {710, 475}})
        EXPECT_TRUE(Close(at(x, y), gradient, 6)) << x << "," << y << std::hex << ": " << at(x, y) << " not " << gradient;
    // The 1015 isobar two pixels wide on columns 599 and 600, grey.
    EXPECT_EQ(at(599, 425), 0x808080u) << std::hex << at(599, 425);
    EXPECT_EQ(at(600, 425), 0x808080u) << std::hex << at(600, 425);
    // The barb of the lattice node (600, 400): its shaft runs 30 pixels
    // west (wind from the west), white over the gradient.
    for (int x : {575, 585, 595})
        EXPECT_EQ(at(x, 400), 0xFFFFFFu) << x << std::hex << ": " << at(x, 400);
    // The zone: the file's title in bold beside the corner (35 W, 55 N), in
    // the zone colour (0x400040).
    const int cornerX = 600 - 15 * 20, cornerY = int(400 - (MercatorY(55) - MercatorY(47)) * 20);
    int title = 0;
    for (int y = cornerY - 14; y < cornerY + 2; ++y)
        for (int x = cornerX + 14; x < cornerX + 60; ++x)
            title += Close(at(x, y), 0x400040, 0x30);
    EXPECT_GT(title, 10);
    int outline = 0;  // the west edge, between the symbols
    for (int y = cornerY + 20; y < cornerY + 200; ++y)
        outline += Close(at(cornerX, y), 0x400040, 0x40) || Close(at(cornerX - 1, y), 0x400040, 0x40);
    EXPECT_GT(outline, 100);
}

// The manual wind with the gradient on tints the whole window, sea and
// land, in the scale colour of its whole knots at the weather opacity: 8.9
// knots in the built-in scale's third colour (0, 220, 225); 100 knots in
// the last colour of a program folder's own two-colour scale.
TEST_F(ProgramRun, TheManualWindTintsTheWindowInItsScaleColour)
{
    struct Case {
        const char* knots;
        const char* scaleFile;  // Data/Colors/Wind.txt; none: the built-in scale
        uint32_t colour;        // 0xRRGGBB
    };
    const Case cases[] = {
        {"8.9", nullptr, 0x00DCE1},
        {"100", "RGB/255,0,0\nRGB/0,0,255\nINTERVAL/3\n", 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knots);
        std::filesystem::path program = CORVANE_SOURCE_DIR;
        if (c.scaleFile) {
            program = home_.path() / "Program";
            std::filesystem::create_directories(program / "Data" / "Colors");
            for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data"))
                if (entry.path().filename() != "Colors")
                    std::filesystem::create_directory_symlink(entry.path(), program / "Data" / entry.path().filename());
            std::ofstream(program / "Data" / "Colors" / "Wind.txt") << c.scaleFile;
        }
        std::filesystem::remove_all(data_);
        ProvideLaterRun(WindowKeys("Borderless=1\n") +
                        "[Gshhs]\nColorSea=3368601\nColorLand=8421504\n[Map]\nZoom=20\nTransX=1000\nTransY=1500\n"
                        "OpacityWeather=0.6\n[Winds]\nShowGradient=1\n[Routing]\nUniqueWind=1\nWindNbDates=0\n"
                        "WindForce0=" + std::string(c.knots) + "\n");
        const pid_t pid = StartToLoop(program);
        ASSERT_GT(pid, 0) << Output();
        const Picture shot = SettledScreenshot(display_.Name(), home_.path() / "tint.ppm");
        EXPECT_EQ(Terminate(pid), 0) << Output();
        ASSERT_TRUE(shot.Valid());
        // Client (x, y) is screen (100 + x, 60 + y): open sea off Iberia,
        // and land in Spain.
        for (auto [x, y, under] : {std::tuple{200, 300, 0x996633u}, {500, 600, 0x996633u}, {1000, 550, 0x808080u}}) {
            const uint32_t expected = Over(0xFF000000u | c.colour, 0.6, under);
            EXPECT_TRUE(Close(shot.At(100 + x, 60 + y), expected, 3))
                << x << "," << y << std::hex << ": " << shot.At(100 + x, 60 + y) << " not " << expected;
        }
    }
}

} // namespace
