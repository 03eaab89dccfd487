// The pictures of the running program's status strip and touch switch: on a
// machine whose power supplies are a fixture (a battery at 60 %,
// discharging, bound over /sys/class/power_supply in a mount namespace of
// the program's own) the strip shows the battery's icon beside its charge;
// the touch switch shows its tablet inside its circle.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <cstdlib>
#include <fstream>

namespace {

using namespace programrun;

bool Dark(uint32_t c) { return ((c >> 16) & 0xFF) < 0x70 && ((c >> 8) & 0xFF) < 0x70 && (c & 0xFF) < 0x70; }

class StatusIcons : public ProgramRun {
protected:
    // The program in a mount namespace where the power supply folder is
    // `supplies`; -1 when it does not reach its message loop.
    pid_t StartWithPowerSupplies(const std::filesystem::path& supplies)
    {
        const std::string inner = "mount --bind '" + supplies.string() + "' /sys/class/power_supply && exec '" +
                                  std::string(CORVANE_BINARY) + "'";
        const pid_t pid = Spawn({"/usr/bin/unshare", "-m", "/bin/sh", "-c", inner},
                                {"HOME=" + home_.path().string(), "DISPLAY=" + display_.Name(), "PATH=/usr/bin:/bin",
                                 "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1", "LANG=en_GB.UTF-8"},
                                CORVANE_SOURCE_DIR, (home_.path() / "output.txt").c_str());
        if (pid <= 0 || !WaitForLogLine(log_, "Loop", pid)) {
            Stop(pid);
            return -1;
        }
        return pid;
    }
};

TEST_F(StatusIcons, TheBatteryIconAndTheTouchSwitchPicture)
{
    if (!ToolExists("unshare") || std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace for this user";
    const std::filesystem::path supplies = home_.path() / "power_supply";
    std::filesystem::create_directories(supplies / "BAT0");
    std::ofstream(supplies / "BAT0" / "type") << "Battery\n";
    std::ofstream(supplies / "BAT0" / "capacity") << "60\n";
    std::ofstream(supplies / "BAT0" / "status") << "Discharging\n";
    // A window wide enough for the strip's battery field (1300 to 1370 DIP).
    ProvideLaterRun("[Windows]\nX=20\nY=60\nWidth=1500\nHeight=800\nBorderless=1\n"
                    "[TouchScreen]\nSwitchVisible=1\nX=700\nY=400\n");
    const pid_t pid = StartWithPowerSupplies(supplies);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1000", "300"}));
    const int left = 20, top = 60, stripTop = top + 800 - 20;
    const Picture shot = SettledScreenshotWhen(d, home_.path() / "shot.ppm", [&](const Picture& p) {
        return Count(p, left + 1320, stripTop, left + 1370, stripTop + 20, Dark) > 10;
    });
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0);
    Stop(pid);
    ASSERT_TRUE(shot.Valid());

    // The charge and its icon: three bars of a battery, dark on the strip.
    EXPECT_GT(Count(shot, left + 1320, stripTop, left + 1370, stripTop + 20, Dark), 10) << "no charge text";
    const int icon = Count(shot, left + 1300, stripTop + 3, left + 1316, stripTop + 19, Dark);
    EXPECT_GT(icon, 25) << "no battery icon";
    EXPECT_LT(icon, 16 * 16 - 40) << "the icon's box is not a picture";
    // The tablet's outline inside the switch's circle (radius 22 DIP, the
    // picture 32 DIP square): dark pixels within 12 DIP of its centre.
    EXPECT_GT(Count(shot, left + 688, top + 388, left + 712, top + 412, Dark), 30) << "no tablet in the switch";
}

} // namespace
