// A weather file whose rows run alternately east and west, with its 2 m
// temperature in octet-wide values, added on the winds page as a user adds
// one: the temperature field the map shows takes, at every grid point
// probed, the colour class of ecCodes' value there.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ToolbarLayout.h"
#include "WindGribFixture.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"
#include "weather/WeatherColorClasses.h"
#include "weather/WeatherColorTables.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr int kNi = 31, kNj = 16;  // 45 W to 15 W, 55 N to 40 N, every degree

double Celsius(int column, int row)  // row from the south
{
    return -3.0 + 2.0 * row + 0.4 * std::sin(column * 0.7);
}

// ecCodes' value of message `count` at the grid point nearest a position.
double EcCodesAt(const std::string& file, int count, double lat, double lon)
{
    std::istringstream out(CommandOutput("grib_get -w count=" + std::to_string(count) + " -l " +
                                         std::to_string(lat) + "," + std::to_string(lon) + ",1 " + file +
                                         " 2>/dev/null"));
    double value = std::nan("");
    out >> value;
    return value;
}

TEST_F(ProgramRun, AnAlternateRowFileShowsItsTemperatureAsEcCodesReadsIt)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or ecCodes missing";
    // 20 pixels a degree, 30 W 47 N at the client's (600, 420), over the open Atlantic.
    const double zoom = 20, transX = 600 + 30 * zoom, transY = 420 + MercatorY(47) * zoom;
    const uint32_t sea = 0x996633;  // a Windows word, 0x00BBGGRR: 0x336699 on the screen
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n") << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Gshhs]\nShowShorelines=0\nColorSea=" << sea << "\n[Map]\nZoom=" << zoom << "\nTransX=" << transX
           << "\nTransY=" << transY << "\n";
    ProvideLaterRun(config.str());
    std::filesystem::create_directories(data_ / "Gribs");
    ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "older.grb", {"older.grb", 20240301, 1200, 5, 4, 0.5}));

    // Today 00 UTC, hours 0, 24 and 48: u, v at 10 m and the temperature,
    // the rows given from the north, every other one from the east.
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    const std::filesystem::path& scratch = home_.path();
    const fixtures::GridKeys grid{kNi, kNj, 55, -45, 40, -15, 1, 1, 0};
    std::vector<double> kelvin;
    for (int line = 0; line < kNj; ++line)
        for (int p = 0; p < kNi; ++p)
            kelvin.push_back(273.15 + Celsius(line % 2 ? kNi - 1 - p : p, kNj - 1 - line));
    std::string rules = "set dataDate=" + std::string(today) + "; set dataTime=0;\n" + fixtures::GridRules(grid) +
                        "\nset alternativeRowScanning=1;\n";
    for (int hours : {0, 24, 48}) {
        rules += fixtures::FieldKeys(2, "u", hours) + "\nset bitsPerValue=16; set values=" +
                 fixtures::ValueList(std::vector<double>(kNi * kNj, 6.0)) + ";\nwrite \"" +
                 (scratch / "rows.grb2").string() + "\";\n";
        rules += fixtures::FieldKeys(2, "v", hours) + "\nset values=" +
                 fixtures::ValueList(std::vector<double>(kNi * kNj, 1.0)) + ";\nwrite \"" +
                 (scratch / "rows.grb2").string() + "\";\n";
        rules += "set parameterCategory=0; set parameterNumber=0; set scaledValueOfFirstFixedSurface=2;\n"
                 "set bitsPerValue=8; set values=" + fixtures::ValueList(kelvin) + ";\nwrite \"" +
                 (scratch / "rows.grb2").string() + "\";\n";
    }
    std::ofstream(scratch / "rows.rules") << rules;
    int status = -1;
    CommandOutput("grib_filter '" + (scratch / "rows.rules").string() + "' " + fixtures::kSamples +
                      "regular_ll_sfc_grib2.tmpl 2>/dev/null",
                  &status);
    ASSERT_EQ(status, 0);
    const std::string file = (scratch / "rows.grb2").string();
    ASSERT_NE(CommandOutput("grib_get -w count=3 -p alternativeRowScanning,bitsPerValue,packingType " + file)
                  .find("1 8 grid_simple"),
              std::string::npos);
    // ecCodes lays every row the same way: its own conversion to rows that
    // all run one way is what it reads.
    const std::string oneWay = (scratch / "oneway.grb2").string();
    CommandOutput("grib_set -w alternativeRowScanning=1 -s swapScanningAlternativeRows=1 " + file + " " + oneWay +
                      " 2>/dev/null",
                  &status);
    ASSERT_EQ(status, 0);

    // Where the buttons stand, by the same layout code.
    int barBottom = 0;  // of the time bar, on the screen
    const auto buttons = MainToolbarOnScreen(config.str(), [&](const gfx::Window& window) {
        InitTimeBar(&window);
        barBottom = 60 + TimeBar.GetRect().bottom;
    });

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto click = [&](int x, int y) {
        return XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}) && XDoTool(d, {"click", "1"});
    };

    // The winds page: Add... beside the list, the chooser on the home
    // folder, the file's name typed, Open until it is taken.
    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    const Picture page = SettledScreenshot(d, scratch / "page.ppm");
    int firstRow = -1;  // the highlighted row of the file shown
    for (int y = options.y; y < options.y + options.height && firstRow < 0; ++y) {
        int run = 0;
        for (int x = options.x + 1; x < options.x + options.width && run < 150; ++x) {
            const uint32_t c = page.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            run = (std::max({r, g, b}) - std::min({r, g, b}) >= 40 && c == page.At(x - 1, y)) ? run + 1 : 0;
        }
        if (run >= 150)
            firstRow = y;
    }
    ASSERT_GE(firstRow, 0) << "no highlighted row";
    ASSERT_TRUE(click(options.x + options.width - 60, firstRow - 8));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(XDoTool(d, {"key", "ctrl+l"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "50", "rows.grb2"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
    for (int i = 0; i < 20 && !std::filesystem::exists(data_ / "Gribs" / "rows.grb2"); ++i) {
        std::this_thread::sleep_for(500ms);
        if (!std::filesystem::exists(data_ / "Gribs" / "rows.grb2"))
            click(1198, 846);
    }
    ASSERT_TRUE(std::filesystem::exists(data_ / "Gribs" / "rows.grb2")) << "the file was not added";
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    std::this_thread::sleep_for(800ms);

    // The temperature by its button (the gradient goes), the wind symbols off.
    const auto centre = [&](int button) {
        const WidgetRect& r = buttons[size_t(button)];
        return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const auto [tx, ty] = centre(MainBtnTemperature);
    ASSERT_TRUE(click(tx, ty));
    std::this_thread::sleep_for(600ms);
    const auto [ax, ay] = centre(MainBtnWindArrows);
    ASSERT_TRUE(click(ax, ay));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "820"}));
    const Picture shot = SettledScreenshot(d, scratch / "temperature.ppm");
    ASSERT_TRUE(shot.Valid());

    // The view the program fitted to the file, as it saves it on leaving.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    const std::string saved = ReadFile(data_ / "Config" / "Config.ini");
    const double fitZoom = std::stod(IniValue(saved, "Map", "Zoom"));
    const double fitX = std::stod(IniValue(saved, "Map", "TransX"));
    const double fitY = std::stod(IniValue(saved, "Map", "TransY"));

    // The colour of each class at the layer's opacity over the sea; -1 for
    // a pixel of none (a value label's text).
    WeatherColorTables tables;
    const WindColorScale scale = DefaultWindColorScale();
    tables.Set(int(scale.colours.size()), scale.colours.data(), scale.interval);
    const auto shown = [&](uint32_t pixel) {
        int best = -1, distance = 1 << 30;
        for (int k = 0; k < 20; ++k) {
            const uint32_t c = Over(tables.WeatherColorTable[size_t(kTemperatureColors + k)], 0.6, 0x336699);
            int dist = 0;
            for (int shift = 0; shift <= 16; shift += 8)
                dist += std::abs(int((c >> shift) & 0xFF) - int((pixel >> shift) & 0xFF));
            if (dist < distance) {
                distance = dist;
                best = k;
            }
        }
        return distance <= 12 ? best : -1;
    };
    // The class most pixels around a point show, beside the labels.
    const auto classAround = [&](int x, int y) {
        int votes[20] = {};
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (const int k = shown(shot.At(x + dx, y + dy)); k >= 0)
                    ++votes[k];
        const int* most = std::max_element(votes, votes + 20);
        return *most >= 20 ? int(most - votes) : -1;
    };
    int probed = 0, wrong = 0;
    for (int row = 1; row < kNj - 1; ++row) {
        const double lat = 40 + row;
        const int y = 60 + int(std::lround(fitY - MercatorY(lat) * fitZoom));
        if (y < barBottom + 10 || y > 60 + 800 - 40)
            continue;
        for (int column = 1; column < kNi - 1; column += 4) {
            const double lon = -45 + column;
            const int x = 100 + int(std::lround(lon * fitZoom + fitX));
            const double kelvinThere = EcCodesAt(oneWay, 3, lat, lon + 360);
            ASSERT_FALSE(std::isnan(kelvinThere));
            const int expected = TemperatureClass(kelvinThere - 273.15);
            const int got = classAround(x, y);
            ++probed;
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << lat << " N " << -lon << " W at " << x << "," << y << ": class " << got
                              << " shown, ecCodes " << kelvinThere << " K (class " << expected << ")";
        }
    }
    EXPECT_GE(probed, 60);
    EXPECT_EQ(wrong, 0) << "of " << probed;
}

} // namespace
