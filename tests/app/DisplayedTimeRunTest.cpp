// The displayed time on the main toolbar of the running program: in live
// mode (the simulated boat sailing) it follows the clock by itself; outside
// it the time shown stays where it was put. The program runs on a clock
// moved by libfaketime, so that a minute turns over seconds after the
// start; the toolbar's date is read by tesseract and compared with that
// clock.
#include "ProgramRunFixture.h"
#include "ScreenText.h"
#include "ToolbarLayout.h"
#include "support/ShellCommand.h"

#include <chrono>
#include <cstdio>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

class DisplayedTimeRun : public ProgramRun {
protected:
    // The program started with its clock `offset_` seconds ahead of ours,
    // chosen so that it reads `second` past the minute now; -1 when it did
    // not reach its loop.
    pid_t StartAtSecond(int second)
    {
        ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n"));
        const std::time_t now = std::time(nullptr);
        offset_ = ((second - int(now % 60)) % 60 + 60) % 60;
        const pid_t pid = Spawn({CORVANE_BINARY},
                                {"HOME=" + home_.path().string(), "DISPLAY=" + display_.Name(), "PATH=/usr/bin:/bin",
                                 "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1", "LANG=en_GB.UTF-8",
                                 std::string("LD_PRELOAD=") + FakeTimeLibrary,
                                 "FAKETIME=+" + std::to_string(offset_) + "s"},
                                CORVANE_SOURCE_DIR, (home_.path() / "output.txt").c_str());
        if (pid <= 0 || !WaitForLogLine(log_, "Loop", pid)) {
            Stop(pid);
            return -1;
        }
        std::this_thread::sleep_for(700ms);
        return pid;
    }
    // The program's clock, UTC.
    std::time_t ProgramNow() const { return std::time(nullptr) + offset_; }
    // "HH:MM" of a time of the program's clock.
    static std::string HourMinute(std::time_t t)
    {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", utc.tm_hour, utc.tm_min);
        return text;
    }
    // "HH:MM" at the end of the toolbar's date ("Mon 28/12 - 01:01"),
    // light on grey; empty when it does not read so.
    std::string ShownTime()
    {
        const WidgetRect date = MainToolbarOnScreen(WindowKeys("[BoatData]\nLon=5\nLat=43\n"))[MainBtnDateTime];
        const Picture shot = Screenshot(display_.Name(), home_.path() / "date.ppm");
        // The grey box stands a few pixels above the button's place.
        const std::string text = OneLine(ReadScreenText(shot, date.left, date.top - 6, date.right - date.left,
                                                        date.bottom - date.top + 6, home_.path(), "--psm 7", 3, true));
        return text.size() >= 5 && text[text.size() - 3] == ':' ? text.substr(text.size() - 5) : text;
    }
    // Waits until the program's clock has passed the minute after `t` by
    // two seconds.
    void PassMinuteAfter(std::time_t t) const
    {
        const std::time_t next = t - t % 60 + 60;
        while (ProgramNow() < next + 2)
            std::this_thread::sleep_for(100ms);
    }

    int offset_ = 0;
};

bool ToolsThere()
{
    return ToolExists("xdotool") && ToolExists("tesseract") && std::filesystem::exists(FakeTimeLibrary);
}

TEST_F(DisplayedTimeRun, OutsideLiveModeTheShownTimeStaysWhereItWasPut)
{
    if (!ToolsThere())
        GTEST_SKIP() << "xdotool, tesseract or libfaketime is not installed";
    const pid_t pid = StartAtSecond(48);
    ASSERT_GT(pid, 0) << Output();
    const std::time_t read = ProgramNow();
    const std::string shown = ShownTime();
    // The start shows now; read within the same minute unless the start was
    // slow enough to pass it.
    ASSERT_TRUE(shown == HourMinute(read) || shown == HourMinute(read - 60)) << shown << " at " << HourMinute(read);
    PassMinuteAfter(read);
    EXPECT_EQ(ShownTime(), shown) << "the shown time moved without live mode";
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

TEST_F(DisplayedTimeRun, InLiveModeTheShownTimeFollowsTheClock)
{
    if (!ToolsThere())
        GTEST_SKIP() << "xdotool, tesseract or libfaketime is not installed";
    const pid_t pid = StartAtSecond(40);
    ASSERT_GT(pid, 0) << Output();
    // "Start Simulation" on the "Log NMEA" page: the boat sails, live.
    ASSERT_FALSE(OnBoatPage(display_.Name(), 700, 460, 4, {"alt+s"}, home_.path()).id.empty()) << Output();
    std::this_thread::sleep_for(1500ms);
    const std::time_t read = ProgramNow();
    EXPECT_EQ(ShownTime(), HourMinute(read));
    PassMinuteAfter(read);
    const std::time_t later = ProgramNow();
    EXPECT_EQ(ShownTime(), HourMinute(later)) << "the shown time did not follow the clock";
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
