// The chart pages in the running program, driven by xdotool on a virtual
// display: Tab opens the options dialog, a click on the Chart picture shows
// the coastline page, a place-name box ticked there reaches Config.ini at
// once, and so does a click on the vector page's opacity trackbar.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;

TEST_F(ProgramRun, TheChartPagesWriteTheirSettingsAtOnce)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideBoatFiles();
    std::ofstream(data_ / "Config" / "Config.ini")
        << "[Version]\nFirstOpening=0\nLog=1\n[Windows]\nX=100\nY=60\nWidth=1200\nHeight=800\n"
        << "[Gshhs]\nShowCoastalCities=0\n";
    std::ofstream(data_ / "Config" / "Define.ini").flush();
    ProvideCoastlineLevels();

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "460"}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Tab"}));
    const WindowBox dialog = FindWindow(d, "Options", scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << Output();

    // The Chart picture (category 4), then the first box of its first page.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 39, 213)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 91, 36)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Gshhs", "ShowCoastalCities"), "1");

    // The vector chart page, and a click on its opacity trackbar's left part.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 168, 16)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "OpacityVector").empty());
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 235, 90)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    const std::string opacity = IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "OpacityVector");
    ASSERT_FALSE(opacity.empty()) << Output();
    EXPECT_LT(std::stod(opacity), 0.9);
    EXPECT_GT(std::stod(opacity), 0.0);

    // Close, then the session ends.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 534, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << Output();
}

} // namespace
