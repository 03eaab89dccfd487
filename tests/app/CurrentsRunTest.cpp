// The running program with a GRIB current file in its Gribs folder and the
// current arrows and speed field switched on in its settings: the file in
// Config/Currents.xml, the current under the mouse in the status strip,
// the black arrows over the speed colours, and toolbar button 11; the
// coloured arrows of a varied current against ecCodes' values; a weather
// file imported on the currents page is refused in an error box.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ScreenText.h"
#include "ToolbarLayout.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"
#include "render/ToolbarSetup.h"

#include <cmath>
#include <fstream>
#include <map>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// Dark text pixels of the status strip's current field (client x 770 to 900).
int CurrentFieldInk(const Picture& shot, int clientHeight)
{
    int ink = 0;
    for (int y = clientHeight - 22; y < clientHeight; ++y)
        for (int x = 772; x < 898; ++x)
            ink += Close(shot.At(100 + x, 60 + y), 0x000000, 60);
    return ink;
}

// A GRIB 2 current file of today from 0 h, every `step` hours to 48 h:
// the same eastward and northward components (m/s, rows from the north)
// at every step.
bool MakeCurrentFile(const fixtures::GribFolder& made, const std::string& name, const fixtures::GridKeys& grid,
                     const std::vector<double>& east, const std::vector<double>& north, int step)
{
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    std::string rules = "set dataDate=" + std::string(today) + "; set dataTime=0; set bitsPerValue=16;\n";
    for (int hours = 0; hours <= 48; hours += step)
        for (int number : {2, 3})
            rules += fixtures::GridRules(grid) + "\nset discipline=10; set parameterCategory=1; set parameterNumber=" +
                     std::to_string(number) + "; set typeOfFirstFixedSurface=1; set productDefinitionTemplateNumber=0; "
                     "set indicatorOfUnitOfTimeRange=1; set forecastTime=" + std::to_string(hours) +
                     ";\nset bitmapPresent=0;\nset values=" + fixtures::ValueList(number == 2 ? east : north) +
                     ";\nwrite \"" + made / name + "\";\n";
    return fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib2.tmpl", made) &&
           std::filesystem::exists(made / name);
}

// The Atlantic from 35 W to 5 W, 40 N to 55 N, every half degree: an
// eastward current of 1 m/s (1.94 kn, the yellow class). The view: 20 pixels
// a degree, 20 W and 47 N at the client's (600, 400).
TEST_F(ProgramRun, AGribCurrentFileShowsArrowsSpeedFieldAndStatus)
{
    const double transY = 400 + MercatorY(47) * 20;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n")
           << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Gshhs]\nColorSea=3368601\n[Map]\nZoom=20\nTransX=1000\nTransY=" << transY << "\n"
           << "[Currents]\nShowArrows=1\nShowGradient=1\n";
    ProvideLaterRun(config.str());
    const WidgetRect button = MainToolbarOnScreen(config.str())[MainBtnCurrents];

    const fixtures::GridKeys atlantic{61, 31, 55, -35, 40, -5, 0.5, 0.5, 0};
    const std::size_t points = std::size_t(atlantic.ni * atlantic.nj);
    fixtures::GribFolder made;
    ASSERT_TRUE(MakeCurrentFile(made, "atlantic-currents.grb2", atlantic, std::vector<double>(points, 1.0),
                                std::vector<double>(points, 0.0), 6));
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(made / "atlantic-currents.grb2", data_ / "Gribs" / "atlantic-currents.grb2");

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string d = display_.Name();
    const auto move = [&](int x, int y) { return XDoTool(d, {"mousemove", std::to_string(100 + x), std::to_string(60 + y)}); };
    const uint32_t sea = 0x996633;
    // Each picture waits for the state it shows, as long as a busy machine
    // takes to draw it (about half a minute at the most), then holds still.
    // Over the file: the window up (the sea east of the file) with the
    // current under the pointer, the pointer moved there again meanwhile,
    // as the window may come up under it after the first move.
    ASSERT_TRUE(move(645, 445));
    const Picture inside = SettledScreenshotWhen(
        d, home_.path() / "inside.ppm",
        [&](const Picture& p) { return Close(p.At(100 + 950, 60 + 300), sea, 6) && CurrentFieldInk(p, 800) > 20; },
        150, [&] { move(644, 445) && move(645, 445); });
    // East of the file (0 E at x 1000): the current field's text changed.
    ASSERT_TRUE(move(1050, 445));
    const Picture outside = SettledScreenshotWhen(
        d, home_.path() / "outside.ppm",
        [&](const Picture& p) { return Differing(inside, p, 100 + 772, 60 + 778, 100 + 898, 60 + 800) > 0; }, 150);
    // Button 11 switches the arrows off, the speed field stays: the map
    // over the file redrawn.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((button.left + button.right) / 2),
                            std::to_string((button.top + button.bottom) / 2)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_TRUE(move(1050, 445));
    const Picture off = SettledScreenshotWhen(
        d, home_.path() / "off.ppm",
        [&](const Picture& p) { return Differing(outside, p, 100 + 300, 60 + 150, 100 + 900, 60 + 700) > 0; }, 150);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    ASSERT_TRUE(inside.Valid() && outside.Valid() && off.Valid());

    const std::string catalogue = ReadFile(data_ / "Config" / "Currents.xml");
    EXPECT_NE(catalogue.find("<Name>atlantic-currents.grb2</Name>"), std::string::npos) << catalogue;

    // The current field of the status strip: black text over the file, the
    // grey no-current text beside it.
    EXPECT_GT(CurrentFieldInk(inside, 800), 20);
    EXPECT_EQ(CurrentFieldInk(outside, 800), 0);

    const auto at = [&](int x, int y) { return inside.At(100 + x, 60 + y); };
    const uint32_t field = Over(0x80FFFF00, 0.6, sea);
    // Columns every 9th grid point at this scale (10 e^-0.06 rounds to 9):
    // 35 W at x 300, then 30.5 W at x 390; rows from 40 N every 4.5 degrees.
    const int row = int(std::lround(400 - (MercatorY(44.5) - MercatorY(47)) * 20));
    // The shaft is half a pixel wide: darker than the field, not black.
    const auto sum = [](uint32_t c) { return int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF); };
    const auto darker = [&](uint32_t c) { return sum(c) < sum(field) - 150; };
    const auto shaft = [&](const Picture& p) {
        int n = 0;
        for (int x = 383; x <= 397; ++x)
            for (int y = row - 1; y <= row + 1; ++y)
                n += darker(p.At(100 + x, 60 + y));
        return n;
    };
    EXPECT_GT(shaft(inside), 10) << "the arrow at (390, " << row << ")";
    EXPECT_EQ(shaft(off), 0) << "the arrows after button 11";
    EXPECT_TRUE(Close(off.At(100 + 500, 60 + 300), field, 6));
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Currents", "ShowArrows"), "0");
    for (auto [x, y] : {std::pair{345, row + 40}, {500, 300}, {700, 500}})
        EXPECT_TRUE(Close(at(x, y), field, 6)) << x << "," << y << std::hex << ": " << at(x, y) << " not " << field;
    // East of the file the sea alone.
    EXPECT_TRUE(Close(at(950, 300), sea, 6)) << std::hex << at(950, 300);
}

// A current that turns from point to point (eight directions, speeds of
// classes 6 to 9), the same at every step, off Biscay every 0.1 degree. At
// 600 pixels a degree every second point has its arrow (10 e^-1.8 rounds
// to 2), 20 pixels long and 2 wide in its class colour over the grey.
TEST_F(ProgramRun, EachGribCurrentArrowPointsAndIsColouredAsEcCodesValuesSay)
{
    if (!ToolExists("grib_filter") || !ToolExists("grib_get_data"))
        GTEST_SKIP() << "ecCodes missing";
    const double zoom = 600, transX = 600 + 6.9 * zoom, transY = 430 + MercatorY(45.3) * zoom;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n") << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Gshhs]\nColorSea=3368601\n[Map]\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY
           << "\n[Currents]\nShowArrows=1\nShowGradient=0\n";
    ProvideLaterRun(config.str());

    const fixtures::GridKeys biscay{15, 7, 45.6, -7.6, 45.0, -6.2, 0.1, 0.1, 0};
    const double knots[4] = {2.2, 2.8, 3.6, 5.0};
    std::vector<double> east, north;  // rows from the north
    for (int j = 0; j < biscay.nj; ++j)
        for (int i = 0; i < biscay.ni; ++i) {
            const int r = biscay.nj - 1 - j, c = i;
            const double bearing = 45.0 * ((c / 2 + 3 * (r / 2)) % 8) * M_PI / 180;
            const double ms = knots[(c / 2 + r / 2) % 4] / 1.9433722907500877;
            east.push_back(ms * std::sin(bearing));
            north.push_back(ms * std::cos(bearing));
        }
    fixtures::GribFolder made;
    const std::string file = made / "turning.grb2";
    ASSERT_TRUE(MakeCurrentFile(made, "turning.grb2", biscay, east, north, 12));
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(file, data_ / "Gribs" / "turning.grb2");

    // ecCodes' components at each grid point.
    std::map<std::pair<long, long>, std::pair<double, double>> oracle;
    const auto key = [](double lat, double lon) {
        return std::pair<long, long>{std::lround(lat * 10), std::lround((lon > 180 ? lon - 360 : lon) * 10)};
    };
    for (const fixtures::OraclePoint& p : fixtures::OracleValues(file, 1))
        oracle[key(p.lat, p.lon)].first = p.value;
    for (const fixtures::OraclePoint& p : fixtures::OracleValues(file, 2))
        oracle[key(p.lat, p.lon)].second = p.value;
    ASSERT_EQ(oracle.size(), 105u);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string d = display_.Name();
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "830"}));
    const uint32_t sea = 0x996633;
    const auto screen = [&](double lon, double lat) {
        return std::pair<double, double>{100 + lon * zoom + transX, 60 + transY - MercatorY(lat) * zoom};
    };
    const auto [fx, fy] = screen(-7.6, 45.0);
    const Picture shot = SettledScreenshotWhen(d, home_.path() / "arrows.ppm", [&](const Picture& p) {
        return !Close(p.At(int(std::floor(fx)), int(std::floor(fy))), sea, 20);
    }, 150);
    EXPECT_EQ(Terminate(pid), 0) << Output();
    ASSERT_TRUE(shot.Valid());

    const uint32_t classes[9] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FFA6, 0xA6FF00, 0xFFFF00, 0xFFB400, 0xFF0000, 0x800080};
    // Pixel n covers [n, n + 1).
    const auto pixel = [&](double x, double y) { return shot.At(int(std::floor(x)), int(std::floor(y))); };
    int arrows = 0;
    for (int c = 0; c < biscay.ni; c += 2)
        for (int r = 0; r < biscay.nj; r += 2) {
            const double lon = -7.6 + 0.1 * c, lat = 45.0 + 0.1 * r;
            const auto [u, v] = oracle[key(lat, lon)];
            const double speed = std::hypot(u, v) * 1.9433722907500877;
            const int cls = speed <= 2.4 ? 6 : speed <= 3.2 ? 7 : speed <= 4 ? 8 : 9;
            // Along the flow on screen, and across it.
            const double b = std::atan2(u, v), ax = std::sin(b), ay = -std::cos(b);
            const auto [x, y] = screen(lon, lat);
            const auto at = [&](double along, double across) {
                return pixel(x + ax * along - ay * across, y + ay * along + ax * across);
            };
            std::ostringstream where;
            where << "arrow at " << lon << ", " << lat << " towards " << b * 180 / M_PI << " deg";
            for (double along : {-7.0, -4.0, 4.0, 7.0})
                EXPECT_FALSE(Close(at(along, 0), sea, 20)) << where.str() << ": shaft at " << along;
            for (double across : {-6.0, 6.0})
                EXPECT_TRUE(Close(at(0, across), sea, 20)) << where.str() << ": beside the shaft";
            // The head at the downstream end only.
            for (double across : {-2.8, 2.8})
                EXPECT_FALSE(Close(at(5.5, across), sea, 20)) << where.str() << ": head " << across;
            for (double across : {-4.0, 4.0})
                EXPECT_TRUE(Close(at(-5.5, across), sea, 20)) << where.str() << ": no head upstream " << across;
            int coloured = 0;
            for (double along = -6; along <= 6; along += 1)
                coloured += Close(at(along, 0), classes[cls - 1], 50);
            EXPECT_GE(coloured, 3) << where.str() << ": class " << cls << " colour, " << speed << " kn";
            ++arrows;
        }
    EXPECT_EQ(arrows, 32);
}

// The user's intensity, lag and choice of files in Currents.xml, which
// keeps no file dates: a run scans the files again and keeps them.
TEST_F(ProgramRun, TheCurrentFilesKeepTheirIntensityLagAndSelectionOverARun)
{
    if (!ToolExists("grib_filter"))
        GTEST_SKIP() << "ecCodes missing";
    ProvideLaterRun(WindowKeys());
    const fixtures::GridKeys grid{11, 6, 48, -8, 43, -3, 0.5, 1, 0};
    const std::vector<double> one(66, 1.0), none(66, 0.0);
    fixtures::GribFolder made;
    std::filesystem::create_directories(data_ / "Gribs");
    for (const char* name : {"first.grb2", "second.grb2"}) {
        ASSERT_TRUE(MakeCurrentFile(made, name, grid, one, none, 12));
        std::filesystem::copy_file(made / name, data_ / "Gribs" / name);
    }
    const auto entry = [](const std::string& name, int shown, int intensity, int lag) {
        return "\t<grib>\n\t\t<Name>" + name + "</Name>\n\t\t<Type>4</Type>\n\t\t<Selected>" + std::to_string(shown) +
               "</Selected>\n\t\t<Displayed>" + std::to_string(shown) + "</Displayed>\n\t\t<Intensity>" +
               std::to_string(intensity) + "</Intensity>\n\t\t<Lag>" + std::to_string(lag) + "</Lag>\n\t</grib>\n";
    };
    std::ofstream(data_ / "Config" / "Currents.xml")
        << "<?xml version=\"1.0\"?>\n<gribs creator=\"Corvane\">\n"
        << entry("first.grb2", 0, 100, 0) << entry("second.grb2", 1, 150, 30) << "</gribs>\n";

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    EXPECT_EQ(Terminate(pid), 0) << Output();

    // Read back by Python's XML reader.
    const std::string entries = CommandOutput(
        "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as t\n"
        "for e in t.parse(sys.argv[1]).getroot().iter('grib'):\n"
        "    f = {c.tag: c.text for c in e}\n"
        "    print(f['Name'], f['Selected'], f['Displayed'], f['Intensity'], f['Lag'], f['Nx'], f['Lat_2'])\" '" +
        (data_ / "Config" / "Currents.xml").string() + "'");
    EXPECT_EQ(entries, "first.grb2 0 0 100 0 11 48.000000\nsecond.grb2 1 1 150 30 11 48.000000\n");
}

// A forecast without currents chosen with Add... on the currents page:
// an error box says so, and the catalogue does not take the file.
TEST_F(ProgramRun, AFileWithoutCurrentsImportedAsCurrentsIsRefusedInABox)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_filter"))
        GTEST_SKIP() << "xdotool or ecCodes missing";
    ProvideLaterRun(WindowKeys());
    // The forecast lies in the GRIB folder, where the chooser opens.
    std::filesystem::create_directories(data_ / "Gribs");
    const std::filesystem::path& scratch = home_.path();
    fixtures::GribFolder made;
    ASSERT_TRUE(fixtures::MakeWindFile(made, "forecast.grb2", 2));
    std::filesystem::copy_file(made / "forecast.grb2", data_ / "Gribs" / "forecast.grb2");

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::vector<std::string> before = WindowIds(d, "^Corvane$", scratch);
    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    const auto click = [&](int dluX, int dluY) {
        return XDoTool(d, OptionsDialogPoint(options, dluX, dluY)) && XDoTool(d, {"click", "1"});
    };
    ASSERT_TRUE(click(210, 16));  // the Currents tab
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(click(526, 40));  // Add...
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(XDoTool(d, {"key", "ctrl+l"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "50", "forecast.grb2"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));

    // The new window titled Corvane: the box, with its text.
    WindowBox box;
    for (int i = 0; i < 100 && box.id.empty(); ++i) {
        for (const std::string& id : WindowIds(d, "^Corvane$", scratch))
            if (std::find(before.begin(), before.end(), id) == before.end())
                box = WindowGeometry(d, id, scratch);
        if (box.id.empty())
            std::this_thread::sleep_for(200ms);
    }
    ASSERT_FALSE(box.id.empty()) << "no box; windows " << VisibleWindowNames(d, scratch) << "\n" << Output();
    std::this_thread::sleep_for(500ms);
    const Picture shot = Screenshot(d, scratch / "box.ppm");
    ASSERT_TRUE(shot.Valid());
    const std::string text = OneLine(ReadScreenText(shot, box.x, box.y, box.width, box.height, scratch));
    EXPECT_NE(text.find("Wrong grib or grib"), std::string::npos) << text;
    EXPECT_NE(text.find("contain currents"), std::string::npos) << text;
    // OK, the box given the keyboard as a window manager would.
    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", box.id}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
    const auto boxShown = [&] {
        const std::vector<std::string> ids = WindowIds(d, "^Corvane$", scratch);
        return std::find(ids.begin(), ids.end(), box.id) != ids.end();
    };
    for (int i = 0; i < 50 && boxShown(); ++i)
        std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(boxShown()) << "the box stayed";
    // Without a window manager the dialog may have gone under the map.
    ASSERT_TRUE(XDoTool(d, {"windowraise", options.id}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_TRUE(WaitUntilGone(d, "^Options$", scratch)) << "the options dialog did not close";
    EXPECT_EQ(Terminate(pid), 0) << Output();

    const std::string catalogue = ReadFile(data_ / "Config" / "Currents.xml");
    EXPECT_NE(catalogue.find("<gribs"), std::string::npos) << catalogue;
    EXPECT_EQ(catalogue.find("forecast"), std::string::npos) << catalogue;
}

} // namespace
