// The mouse on the map of the running program, driven by xdotool on a
// virtual display: a drag pans, a wheel notch zooms about the pointer, the
// close button of the borderless window quits; the view the program saves
// ([Map] Zoom, TransX, TransY) is the one the formulas give.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <cmath>

namespace {

using namespace programrun;

// Runs xdotool with these arguments on the display; false when it fails.
bool XDoTool(const std::string& display, const std::vector<std::string>& args)
{
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = Spawn(command, {"DISPLAY=" + display, "PATH=/usr/bin:/bin"}, nullptr, "/dev/null");
    return pid > 0 && WaitFor(pid, 10000ms) == 0;
}

double IniNumber(const std::string& text, const std::string& section, const std::string& key)
{
    const std::string value = IniValue(text, section, key);
    return value.empty() ? NAN : std::stod(value);
}

TEST_F(ProgramRun, DragPansWheelZoomsAboutThePointerAndTheCloseButtonQuits)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    std::filesystem::create_directories(data_ / "Config");
    for (const char* sub : {"Polars", "Sails"}) {
        std::filesystem::create_directories(data_ / sub);
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / sub))
            std::filesystem::copy_file(entry.path(), data_ / sub / entry.path().filename());
    }
    // A borderless window at 100, 60 of 1200 x 800 over Brittany.
    const double zoom0 = 2000, transX0 = 8600, transY0 = 110200;
    std::ofstream(data_ / "Config" / "Config.ini")
        << "[Version]\nFirstOpening=0\nLog=1\n[Windows]\nX=100\nY=60\nWidth=1200\nHeight=800\nBorderless=1\n"
        << "[Map]\nZoom=" << zoom0 << "\nTransX=" << transX0 << "\nTransY=" << transY0 << "\nZoomFactor=1.3\n";
    std::ofstream(data_ / "Config" / "Define.ini").flush();
    ProvideCoastlineLevels();

    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << ReadFile(home_.path() / "output.txt") << ReadFile(log_);
    std::this_thread::sleep_for(700ms);

    const std::string& d = display_.Name();
    auto at = [](int x, int y) { return std::vector<std::string>{"mousemove", std::to_string(100 + x), std::to_string(60 + y)}; };
    // Drag from (600, 400) to (650, 420) client DIPs, in steps.
    ASSERT_TRUE(XDoTool(d, at(600, 400)));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    std::this_thread::sleep_for(100ms);
    for (auto [x, y] : {std::pair{615, 405}, std::pair{630, 412}, std::pair{650, 420}}) {
        ASSERT_TRUE(XDoTool(d, at(x, y)));
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    std::this_thread::sleep_for(300ms);
    // One wheel notch up at the pointer.
    ASSERT_TRUE(XDoTool(d, {"click", "4"}));
    std::this_thread::sleep_for(500ms);
    // The close button of the borderless window (the last 40 DIPs of the top edge).
    ASSERT_TRUE(XDoTool(d, at(1180, 13)));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));

    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << "the close button did not end the program\n" << ReadFile(home_.path() / "output.txt");
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    const double transX1 = transX0 + 50, transY1 = transY0 + 20;  // the pan
    const double c = 1.3;                                          // the notch about (650, 420)
    const double zoom = IniNumber(config, "Map", "Zoom");
    const double transX = IniNumber(config, "Map", "TransX");
    const double transY = IniNumber(config, "Map", "TransY");
    EXPECT_NEAR(zoom, zoom0 * c, 1e-5 * zoom0 * c) << config;
    EXPECT_NEAR(transX, 650 * (1 - c) + c * transX1, 1e-5 * std::fabs(c * transX1)) << config;
    EXPECT_NEAR(transY, 420 * (1 - c) + c * transY1, 1e-5 * std::fabs(c * transY1)) << config;
    EXPECT_NE(config.find("CleanFinish=1"), std::string::npos);
}

} // namespace
