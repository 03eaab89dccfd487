// The zoom step factor of Config.ini in the running program: one that
// would not zoom in (negative, below 1, not a number) gives way to 1.3,
// which one F7 applies and the shut-down writes back.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include "core/Viewport.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, AZoomFactorThatWouldNotZoomInStepsBy13)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    for (const char* factor : {"-1e300", "0.5", "nan"}) {
        SCOPED_TRACE(factor);
        ProvideLaterRun(ToolbarRunKeys(40, 600 + 3.0 * 40, 400 + MercatorY(48.0) * 40,
                                       std::string("ZoomFactor=") + factor + "\n"));
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        const std::string& d = display_.Name();
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + 700), std::to_string(60 + 450)}));
        const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
        ASSERT_TRUE(XDoTool(d, {"key", "F7"}));
        SettledScreenshotWhen(d, home_.path() / "after.ppm", [&](const Picture& shot) { return shot.rgb != before.rgb; },
                              15);
        ASSERT_EQ(Terminate(pid), 0) << Output();
        const std::string saved = ReadFile(data_ / "Config" / "Config.ini");
        const std::string zoom = IniValue(saved, "Map", "Zoom"), step = IniValue(saved, "Map", "ZoomFactor");
        ASSERT_FALSE(zoom.empty() || step.empty()) << saved;
        EXPECT_NEAR(std::stod(zoom), 40 * 1.3, 1e-6);
        EXPECT_DOUBLE_EQ(std::stod(step), 1.3);
        std::filesystem::remove_all(data_);
    }
}

} // namespace
