// An unreadable sail file at the start of the running program: an error box
// stops the start-up until the user answers it, then the program goes on to
// its message loop without a sail set.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <fstream>

namespace {

using namespace programrun;

bool Looping(const std::filesystem::path& log)
{
    for (const std::string& e : LogEvents(log))
        if (e == "Loop")
            return true;
    return false;
}

TEST_F(ProgramRun, AnUnreadableSailFileIsReportedInABoxBeforeTheLoop)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys() + "[Routing]\nSetOfSails=broken\n");
    // A polar table saved under the sail set's name: refused.
    std::ofstream(data_ / "Sails" / "broken.sail") << "TWA\\TWS\t6\t8\n52\t5.1\t6.0\n";
    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    const std::string& d = display_.Name();
    const WindowBox box = FindWindow(d, "Corvane", home_.path());
    ASSERT_FALSE(box.id.empty()) << "no box\n" << Output();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(Looping(log_)) << "the start-up went on under the box";
    const Picture shot = Screenshot(d, home_.path() / "box.ppm");
    ASSERT_TRUE(shot.Valid());
    EXPECT_GT(DarkTextExtent(shot, box.x, box.x + box.width, box.y, box.y + box.height).second, 0) << "a box without text";
    ASSERT_TRUE(XDoTool(d, {"key", "--window", box.id, "Return"}));
    EXPECT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0);
    Stop(pid);
}

} // namespace
