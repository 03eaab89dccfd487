// Weather files added on the winds page as a user adds one, their 2 m
// temperature shown by its toolbar button: at every grid point probed the
// map's colour field takes the colour class of ecCodes' value there, and
// shows no colour where ecCodes has none. One file has its rows alternately
// east and west and octet-wide values; one takes, for its temperature, the
// bit map of the field before it in its message.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ToolbarLayout.h"
#include "WindGribFixture.h"
#include "weather/CatalogueFixtures.h"
#include "weather/GribLayout.h"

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
const fixtures::GridKeys kGrid{kNi, kNj, 55, -45, 40, -15, 1, 1, 0};
constexpr uint32_t kSea = 0x336699;  // on the screen; the settings' Windows word is 0x996633

double Celsius(int column, int row)  // row from the south
{
    return -3.0 + 2.0 * row + 0.4 * std::sin(column * 0.7);
}

// grib_filter rules writing u 6 m/s and v 1 m/s at 10 m, at the hours, to a file.
std::string WindRules(int hours, const std::string& file)
{
    return fixtures::FieldKeys(2, "u", hours) + "\nset values=" +
           fixtures::ValueList(std::vector<double>(kNi * kNj, 6.0)) + ";\nwrite \"" + file + "\";\n" +
           fixtures::FieldKeys(2, "v", hours) + "\nset values=" +
           fixtures::ValueList(std::vector<double>(kNi * kNj, 1.0)) + ";\nwrite \"" + file + "\";\n";
}

// Runs the rules on ecCodes' edition 2 sample; true when they ran.
bool RunFilter(const std::filesystem::path& scratch, const std::string& rules)
{
    std::ofstream(scratch / "fixture.rules") << rules;
    int status = -1;
    CommandOutput("grib_filter '" + (scratch / "fixture.rules").string() + "' " + fixtures::kSamples +
                      "regular_ll_sfc_grib2.tmpl 2>/dev/null",
                  &status);
    return status == 0;
}

// ecCodes' value of message `count` at the grid point nearest a position.
double EcCodesAt(const std::string& file, int count, double lat, double lon)
{
    std::istringstream out(CommandOutput("grib_get -w count=" + std::to_string(count) + " -l " +
                                         std::to_string(lat) + "," + std::to_string(lon) + ",1 " + file +
                                         " 2>/dev/null"));
    std::string value;
    out >> value;
    return value.empty() || value == "nan" || std::stod(value) == 9999 ? std::nan("") : std::stod(value);
}

// The temperature class most pixels around a screen point show beside the
// value labels: the class colours at the layer's opacity over the sea; -1
// when no class shows (the sea).
int ClassAround(const Picture& shot, int x, int y)
{
    WeatherColorTables tables;
    const WindColorScale scale = DefaultWindColorScale();
    tables.Set(int(scale.colours.size()), scale.colours.data(), scale.interval);
    int votes[20] = {};
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            // The nearest class colour, when it is near.
            const uint32_t pixel = shot.At(x + dx, y + dy);
            int best = -1, nearest = 13;
            for (int k = 0; k < 20; ++k) {
                const uint32_t c = Over(tables.WeatherColorTable[size_t(kTemperatureColors + k)], 0.6, kSea);
                int distance = 0;
                for (int shift = 0; shift <= 16; shift += 8)
                    distance += std::abs(int((c >> shift) & 0xFF) - int((pixel >> shift) & 0xFF));
                if (distance < nearest) {
                    nearest = distance;
                    best = k;
                }
            }
            if (best >= 0)
                ++votes[best];
        }
    const int* most = std::max_element(votes, votes + 20);
    return *most >= 20 ? int(most - votes) : -1;
}

class TemperatureField : public ProgramRun {
protected:
    // 20 pixels a degree over the open Atlantic; the view is fitted to the
    // file when it is added.
    std::string Settings() const
    {
        std::ostringstream config;
        config << WindowKeys("Borderless=0\n") << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
               << "[Gshhs]\nShowShorelines=0\nColorSea=" << 0x996633 << "\n[Map]\nZoom=20\nTransX=1200\nTransY="
               << 420 + MercatorY(47) * 20 << "\n";
        return config.str();
    }

    // Today 00 UTC, as grib_filter's dataDate.
    static std::string Today()
    {
        const std::time_t now = std::time(nullptr);
        char today[16];
        std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
        return today;
    }

    // Starts the program with another file in use, adds `name` (in the
    // home folder) on the winds page, switches the temperature on and the
    // wind symbols off, and keeps the screen; then ends the program and
    // reads the view it saved.
    void AddAndShowTemperature(const std::string& name)
    {
        ProvideLaterRun(Settings());
        std::filesystem::create_directories(data_ / "Gribs");
        ASSERT_TRUE(windgrib::MakeWindFile(data_ / "Gribs" / "older.grb", {"older.grb", 20240301, 1200, 5, 4, 0.5}));
        const auto buttons = MainToolbarOnScreen(Settings(), [&](const gfx::Window& window) {
            InitTimeBar(&window);
            barBottom_ = 60 + TimeBar.GetRect().bottom;
        });

        const std::filesystem::path& scratch = home_.path();
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        const std::string& d = display_.Name();
        const auto click = [&](int x, int y) {
            return XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}) && XDoTool(d, {"click", "1"});
        };
        // Add... beside the list, level with the highlighted row of the file
        // shown; the chooser on the home folder, the name typed, Open until
        // the file is taken.
        const WindowBox options = OptionsFromMap(d, scratch);
        ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
        const Picture page = SettledScreenshot(d, scratch / "page.ppm");
        int firstRow = -1;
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
        ASSERT_TRUE(XDoTool(d, {"type", "--delay", "50", name}));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
        const std::filesystem::path added = data_ / "Gribs" / name;
        for (int i = 0; i < 20 && !std::filesystem::exists(added); ++i) {
            std::this_thread::sleep_for(500ms);
            if (!std::filesystem::exists(added))
                click(1198, 846);
        }
        ASSERT_TRUE(std::filesystem::exists(added)) << "the file was not added";
        std::this_thread::sleep_for(800ms);
        ASSERT_TRUE(CloseOptionsDialog(d, options));
        std::this_thread::sleep_for(800ms);

        // The temperature by its button (the wind gradient goes), then the wind symbols off.
        for (const int button : {MainBtnTemperature, MainBtnWindArrows}) {
            const WidgetRect& r = buttons[size_t(button)];
            ASSERT_TRUE(click((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            std::this_thread::sleep_for(600ms);
        }
        ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "820"}));
        shot_ = SettledScreenshot(d, scratch / "temperature.ppm");
        ASSERT_TRUE(shot_.Valid());

        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
        Stop(pid);
        const std::string saved = ReadFile(data_ / "Config" / "Config.ini");
        zoom_ = std::stod(IniValue(saved, "Map", "Zoom"));
        transX_ = std::stod(IniValue(saved, "Map", "TransX"));
        transY_ = std::stod(IniValue(saved, "Map", "TransY"));
    }

    // Where a grid point stands on the screen; false under the bars or below the map.
    bool OnScreen(int column, int row, int& x, int& y) const
    {
        x = 100 + int(std::lround((-45.0 + column) * zoom_ + transX_));
        y = 60 + int(std::lround(transY_ - MercatorY(40.0 + row) * zoom_));
        return y >= barBottom_ + 10 && y <= 60 + 800 - 40 && x >= 100 && x < 1300;
    }

    // Each probed grid point (column, row from the south) against ecCodes'
    // value of message `count` of the file: its class, or no colour where
    // ecCodes has no value. Returns the points probed.
    int CompareProbes(const std::string& file, int count, const std::vector<std::pair<int, int>>& probes)
    {
        int probed = 0, wrong = 0;
        for (const auto& [column, row] : probes) {
            int x = 0, y = 0;
            if (!OnScreen(column, row, x, y))
                continue;
            const double lat = 40 + row, lon = -45 + column;
            const double kelvin = EcCodesAt(file, count, lat, lon + 360);
            const int expected = std::isnan(kelvin) ? -1 : TemperatureClass(kelvin - 273.15);
            const int got = ClassAround(shot_, x, y);
            ++probed;
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << lat << " N " << -lon << " W at " << x << "," << y << ": class " << got
                              << " shown, ecCodes " << kelvin << " K (class " << expected << ")";
        }
        EXPECT_EQ(wrong, 0) << "of " << probed;
        return probed;
    }

    Picture shot_;
    double zoom_ = 0, transX_ = 0, transY_ = 0;
    int barBottom_ = 0;
};

TEST_F(TemperatureField, AnAlternateRowFileShowsItsTemperatureAsEcCodesReadsIt)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or ecCodes missing";
    // Hours 0, 24 and 48: u, v at 10 m and the temperature, the rows given
    // from the north, every other one from the east.
    const std::filesystem::path& scratch = home_.path();
    const std::string file = (scratch / "rows.grb2").string();
    std::vector<double> kelvin;
    for (int line = 0; line < kNj; ++line)
        for (int p = 0; p < kNi; ++p)
            kelvin.push_back(273.15 + Celsius(line % 2 ? kNi - 1 - p : p, kNj - 1 - line));
    std::string rules = "set dataDate=" + Today() + "; set dataTime=0;\n" + fixtures::GridRules(kGrid) +
                        "\nset alternativeRowScanning=1;\n";
    for (int hours : {0, 24, 48}) {
        rules += "set bitsPerValue=16;\n" + WindRules(hours, file);
        rules += "set parameterCategory=0; set parameterNumber=0; set scaledValueOfFirstFixedSurface=2;\n"
                 "set bitsPerValue=8; set values=" + fixtures::ValueList(kelvin) + ";\nwrite \"" + file + "\";\n";
    }
    ASSERT_TRUE(RunFilter(scratch, rules));
    ASSERT_NE(CommandOutput("grib_get -w count=3 -p alternativeRowScanning,bitsPerValue,packingType " + file)
                  .find("1 8 grid_simple"),
              std::string::npos);
    // ecCodes lays every row the same way: its own conversion to rows that
    // all run one way is what it reads.
    const std::string oneWay = fixtures::RowsOneWay(file);
    ASSERT_TRUE(std::filesystem::exists(oneWay));

    AddAndShowTemperature("rows.grb2");
    if (HasFatalFailure())
        return;
    std::vector<std::pair<int, int>> probes;
    for (int row = 1; row < kNj - 1; ++row)
        for (int column = 1; column < kNi - 1; column += 4)
            probes.push_back({column, row});
    EXPECT_GE(CompareProbes(oneWay, 3, probes), 60);
}

// An edition 2 message of field a with field b's sections 4 to 7 behind,
// b's bit map section replaced by one that names a's (indicator 254).
std::vector<unsigned char> WithEarlierBitMap(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    using fixtures::Grib2Section;
    std::vector<unsigned char> m(a.begin(), a.end() - 4);
    m.insert(m.end(), b.begin() + long(Grib2Section(b, 0, 4)), b.begin() + long(Grib2Section(b, 0, 6)));
    m.insert(m.end(), {0, 0, 0, 6, 6, 254});
    m.insert(m.end(), b.begin() + long(Grib2Section(b, 0, 7)), b.end());
    fixtures::PutBigEndian(m, 8, 8, m.size());
    return m;
}

TEST_F(TemperatureField, ATemperatureWithTheBitMapOfTheFieldBeforeShowsNoColourOverItsMask)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or ecCodes missing";
    // u and v at 10 m, then one message of the mean sea level pressure and
    // the temperature, both complex-packed and masked over 37 W to 31 W,
    // 45 N to 49 N; the temperature's bit map is the pressure's.
    const std::filesystem::path& scratch = home_.path();
    const auto masked = [](int column, int row) { return column >= 8 && column <= 14 && row >= 5 && row <= 9; };
    std::vector<double> pressure, kelvin;
    for (int line = 0; line < kNj; ++line)
        for (int column = 0; column < kNi; ++column) {
            const int row = kNj - 1 - line;
            pressure.push_back(masked(column, row) ? 9999 : 101000 + 50.0 * column);
            kelvin.push_back(masked(column, row) ? 9999 : 273.15 + Celsius(column, row));
        }
    const std::string winds = (scratch / "winds.grb2").string();
    std::string rules = "set dataDate=" + Today() + "; set dataTime=0;\n" + fixtures::GridRules(kGrid) +
                        "\nset bitsPerValue=16;\n";
    for (int hours : {0, 24}) {
        rules += WindRules(hours, winds);
        for (const char* field : {"msl", "t2m"}) {
            const std::string name = (scratch / (std::string(field) + std::to_string(hours) + ".grb2")).string();
            rules += (field[0] == 'm' ? fixtures::FieldKeys(2, "msl", hours)
                                      : "set parameterCategory=0; set parameterNumber=0; set typeOfFirstFixedSurface=103;"
                                        " set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=2;") +
                     "\nset bitmapPresent=1; set missingValue=9999; set values=" +
                     fixtures::ValueList(field[0] == 'm' ? pressure : kelvin) + ";\nwrite \"" + name +
                     "\";\nset bitmapPresent=0;\n";
        }
    }
    ASSERT_TRUE(RunFilter(scratch, rules));
    std::vector<unsigned char> bytes = ReadBytes(winds);
    for (int hours : {0, 24}) {
        const auto packed = [&](const char* field) {
            const std::string name = (scratch / (std::string(field) + std::to_string(hours) + ".grb2")).string();
            CommandOutput("grib_set -r -s packingType=grid_complex " + name + " " + name + ".complex 2>/dev/null");
            return ReadBytes(name + ".complex");
        };
        const std::vector<unsigned char> message = WithEarlierBitMap(packed("msl"), packed("t2m"));
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    const std::string file = (scratch / "mask.grb2").string();
    WriteBytes(file, bytes);
    // Fields 1 to 4 the winds, 5 and 6 the pressure and temperature of hour 0.
    ASSERT_NE(CommandOutput("grib_get -w count=6 -p bitMapIndicator,packingType,numberOfMissing " + file)
                  .find("grid_complex 35"),
              std::string::npos)
        << CommandOutput("grib_get -p count,shortName,bitMapIndicator,packingType,numberOfMissing " + file);

    AddAndShowTemperature("mask.grb2");
    if (HasFatalFailure())
        return;
    // Inside the mask, where every cell around the point lies in it, and
    // two points or more away from it, where none of them touches it.
    std::vector<std::pair<int, int>> probes;
    for (int row = 1; row < kNj - 1; ++row)
        for (int column = 1; column < kNi - 1; ++column) {
            const bool inside = column > 8 && column < 14 && row > 5 && row < 9;
            const bool away = column < 7 || column > 15 || row < 4 || row > 10;
            if (inside || (away && (column + row) % 3 == 0))
                probes.push_back({column, row});
        }
    EXPECT_GE(CompareProbes(file, 6, probes), 40);
}

} // namespace
