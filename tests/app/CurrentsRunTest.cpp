// The running program with a GRIB current file in its Gribs folder and the
// current arrows and speed field switched on in its settings: the file in
// Config/Currents.xml, the current under the mouse in the status strip,
// the black arrows over the speed colours, and toolbar button 11; a
// weather file imported on the currents page is refused in an error box.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ToolbarLayout.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"
#include "render/ToolbarSetup.h"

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

    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    const fixtures::GridKeys atlantic{61, 31, 55, -35, 40, -5, 0.5, 0.5, 0};
    fixtures::GribFolder made;
    std::string rules = "set dataDate=" + std::string(today) + "; set dataTime=0; set bitsPerValue=16;\n";
    for (int hours = 0; hours <= 48; hours += 6) {
        for (int number : {2, 3}) {
            const std::vector<double> values(size_t(atlantic.ni * atlantic.nj), number == 2 ? 1.0 : 0.0);
            rules += fixtures::GridRules(atlantic) + "\nset discipline=10; set parameterCategory=1; set parameterNumber=" +
                     std::to_string(number) + "; set typeOfFirstFixedSurface=1; set productDefinitionTemplateNumber=0; "
                     "set indicatorOfUnitOfTimeRange=1; set forecastTime=" + std::to_string(hours) +
                     ";\nset bitmapPresent=0;\nset values=" + fixtures::ValueList(values) + ";\nwrite \"" +
                     made / "atlantic-currents.grb2" + "\";\n";
        }
    }
    ASSERT_TRUE(fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib2.tmpl", made));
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
    const auto text = DarkTextExtent(shot, box.x, box.x + box.width, box.y, box.y + box.height);
    EXPECT_GT(text.second - text.first, 100) << "a box without its text";
    ASSERT_TRUE(XDoTool(d, {"key", "--window", box.id, "Return"}));
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_EQ(Terminate(pid), 0) << Output();

    const std::string catalogue = ReadFile(data_ / "Config" / "Currents.xml");
    EXPECT_NE(catalogue.find("<gribs"), std::string::npos) << catalogue;
    EXPECT_EQ(catalogue.find("forecast"), std::string::npos) << catalogue;
}

} // namespace
