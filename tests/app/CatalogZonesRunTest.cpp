// The catalogue zones of the running program: a click on a zone's empty
// square loads that wind file, one on its cross toggles its selection; the
// wheel over the currents button steps to the next current file. Checked in
// the catalogues the program writes at its end.
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"
#include "render/ToolbarSetup.h"


namespace {

using namespace programrun;

// One catalogue entry's flag by the entry's file name.
std::string EntryFlag(const std::string& catalogue, const std::string& name, const std::string& flag)
{
    const std::size_t at = catalogue.find("<Name>" + name + "</Name>");
    if (at == std::string::npos)
        return "";
    const std::size_t end = catalogue.find("</", catalogue.find("<" + flag + ">", at));
    const std::size_t start = catalogue.find("<" + flag + ">", at);
    if (start == std::string::npos || end == std::string::npos)
        return "";
    return catalogue.substr(start + flag.size() + 2, end - start - flag.size() - 2);
}

// A GRIB 2 file of today at 0, 6 and 12 hours on the grid: wind (u, v,
// pressure) or current (discipline 10, east and north).
bool MakeFile(const fixtures::GribFolder& made, const std::string& name, const fixtures::GridKeys& grid, bool current)
{
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    std::string rules = "set dataDate=" + std::string(today) + "; set dataTime=0; set bitsPerValue=16;\n";
    const std::vector<double> ones(std::size_t(grid.ni * grid.nj), 1.0);
    for (int hours = 0; hours <= 12; hours += 6) {
        if (current) {
            for (int number : {2, 3})
                rules += fixtures::GridRules(grid) + "\nset discipline=10; set parameterCategory=1; set parameterNumber=" +
                         std::to_string(number) + "; set typeOfFirstFixedSurface=1; set productDefinitionTemplateNumber=0; "
                         "set indicatorOfUnitOfTimeRange=1; set forecastTime=" + std::to_string(hours) +
                         ";\nset bitmapPresent=0;\nset values=" + fixtures::ValueList(ones) + ";\nwrite \"" + made / name +
                         "\";\n";
        } else {
            for (const char* field : {"u", "v", "msl"})
                rules += fixtures::GridRules(grid) + "\n" + fixtures::FieldKeys(2, field, hours) +
                         "\nset bitmapPresent=0;\nset values=" +
                         fixtures::ValueList(std::vector<double>(ones.size(), field[0] == 'm' ? 101300.0 : 5.0)) +
                         ";\nwrite \"" + made / name + "\";\n";
        }
    }
    return fixtures::Filter(rules, fixtures::kSamples + "regular_ll_sfc_grib2.tmpl", made, name + ".rules");
}

// The view: 20 pixels a degree, 20 W and 47 N at the client's (600, 550).
// The wind files lie over 30 W to 10 W, one from 60 N to 50 N, one from
// 45 N to 35 N; their labels' boxes sit above their north-west corners.
// The north file is the active one at the start (selected and displayed:
// its label has no boxes), the south one is neither.
TEST_F(ProgramRun, ZoneBoxesLoadAndSelectWindFilesAndTheWheelStepsCurrentFiles)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const double transY = 550 + MercatorY(47) * 20;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n") << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Map]\nZoom=20\nTransX=1000\nTransY=" << transY << "\n"
           << "[Winds]\nShowZones=1\nShowZonesNonSelected=1\nShowArrows=0\nShowGradient=0\n";
    ProvideLaterRun(config.str());
    const WidgetRect currents = MainToolbarOnScreen(config.str())[MainBtnCurrents];
    fixtures::GribFolder made;
    const fixtures::GridKeys north{21, 11, 60, -30, 50, -10, 1, 1, 0}, south{21, 11, 45, -30, 35, -10, 1, 1, 0};
    ASSERT_TRUE(MakeFile(made, "north.grb2", north, false));
    ASSERT_TRUE(MakeFile(made, "south.grb2", south, false));
    ASSERT_TRUE(MakeFile(made, "currents-a.grb2", north, true));
    ASSERT_TRUE(MakeFile(made, "currents-b.grb2", south, true));
    std::filesystem::create_directories(data_ / "Gribs");
    for (const char* name : {"north.grb2", "south.grb2", "currents-a.grb2", "currents-b.grb2"})
        std::filesystem::copy_file(made / name, data_ / "Gribs" / name);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    const auto corner = [transY](double lat) {
        return std::pair{int(std::lround(-30 * 20 + 1000.0)), int(std::lround(transY - MercatorY(lat) * 20))};
    };
    const auto [nx, ny] = corner(60);
    const auto [sx, sy] = corner(45);
    pointer.Move(900, 600);
    const Picture shown = SettledScreenshot(d, home_.path() / "zones.ppm");
    ASSERT_TRUE(shown.Valid());
    // The first click loads the south file (its square); then the north
    // file, no longer displayed, shows its boxes, and its cross clears its
    // selection.
    ASSERT_TRUE(pointer.Click(sx + 5, sy - 5));
    const Picture loaded = SettledScreenshot(d, home_.path() / "loaded.ppm");
    ASSERT_TRUE(loaded.Valid());
    EXPECT_GT(Differing(shown, loaded, 100 + sx, 60 + sy - 20, 100 + sx + 300, 60 + sy + 2), 20)
        << "the south label did not change";
    ASSERT_TRUE(pointer.Click(nx + 17, ny - 5));
    // The wheel over the currents button, once down.
    const int bx = (currents.left + currents.right) / 2, by = (currents.top + currents.bottom) / 2;
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(bx), std::to_string(by)}));
    std::this_thread::sleep_for(300ms);
    const std::string currentsBefore = ReadFile(data_ / "Config" / "Currents.xml");
    ASSERT_TRUE(XDoTool(d, {"click", "5"}));
    std::this_thread::sleep_for(800ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);

    const std::string winds = ReadFile(data_ / "Config" / "Winds.xml");
    EXPECT_EQ(EntryFlag(winds, "south.grb2", "Displayed"), "1") << winds;
    EXPECT_EQ(EntryFlag(winds, "south.grb2", "Selected"), "1") << winds;
    EXPECT_EQ(EntryFlag(winds, "north.grb2", "Displayed"), "0") << winds;
    EXPECT_EQ(EntryFlag(winds, "north.grb2", "Selected"), "0") << "the cross toggled it\n" << winds;
    // The first current file is displayed at the start; the wheel steps to
    // the other one.
    EXPECT_EQ(EntryFlag(currentsBefore, "currents-a.grb2", "Displayed"), "1") << currentsBefore;
    const std::string after = ReadFile(data_ / "Config" / "Currents.xml");
    EXPECT_EQ(EntryFlag(after, "currents-a.grb2", "Displayed"), "0") << after;
    EXPECT_EQ(EntryFlag(after, "currents-b.grb2", "Displayed"), "1") << after;
}

} // namespace
