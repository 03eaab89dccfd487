// A routing in the running program on a virtual display: Space starts it
// under the manual wind, the map changes while it grows, Escape stops the
// next one, both runs are in the stored routings, and F8 saves the window
// three times with the numbers 1, 2 and 3.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <fstream>
#include <regex>

namespace {

using namespace programrun;

// The log line of the run's end: its status and the entries stored.
bool WaitForRoutingEnd(const std::filesystem::path& log, pid_t pid, int count, std::string& line)
{
    const auto end = std::chrono::steady_clock::now() + 120s;
    const std::regex pattern("Routing end ([0-9]), ([0-9]+) stored");
    while (std::chrono::steady_clock::now() < end) {
        int seen = 0;
        for (const auto& e : LogEvents(log)) {
            std::smatch m;
            if (std::regex_match(e, m, pattern) && ++seen == count) {
                line = e;
                return true;
            }
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

TEST_F(ProgramRun, SpaceRoutesEscapeStopsF8SavesNumberedScreenshots)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const auto downloads = home_.path() / "Shots";
    std::filesystem::create_directories(downloads);
    // Brittany to the open Atlantic: a long route in 10-minute steps under a
    // steady north-westerly of 14 kt, so that the second run is still
    // growing when Escape comes.
    ProvideBorderlessRun(300, 2000, 16800,
                         "[Folders]\nDownload=" + downloads.string() + "\n" +
                             RoutingRunKeys("WindForce=14\nWindDirection=315\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";

    const Picture before = SettledScreenshot(d, shot);
    ASSERT_TRUE(before.Valid());
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    std::string end;
    ASSERT_TRUE(WaitForRoutingEnd(log_, pid, 1, end)) << Output();
    EXPECT_EQ(end, "Routing end 0, 1 stored") << "the run arrived";
    const Picture after = SettledScreenshot(d, shot);
    ASSERT_TRUE(after.Valid());
    EXPECT_TRUE(before.rgb != after.rgb) << "the result and its stored routing change the map";

    // The second run: Escape stops it while it grows.
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(XDoTool(d, {"keydown", "Escape"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"keyup", "Escape"}));
    // The failure report of the stopped run waits for its button.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
    ASSERT_TRUE(WaitForRoutingEnd(log_, pid, 2, end)) << Output();
    EXPECT_EQ(end, "Routing end 2, 2 stored") << "stopped by the user, its partial result kept";
    std::this_thread::sleep_for(500ms);

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(XDoTool(d, {"key", "F8"}));
        std::this_thread::sleep_for(700ms);
    }
    Stop(pid);
    const std::string check = CommandOutput(
        "/usr/bin/python3 -c \"import glob,re,sys\nfrom PIL import Image\n"
        "names=sorted(glob.glob(sys.argv[1]+'/*.png'))\n"
        "for n in names:\n  im=Image.open(n); im.load(); print(re.sub(r'^.*/','',n), im.size[0], im.size[1])\n\" " +
        downloads.string());
    const std::regex line("Corvane [0-9]{4}-[0-9]{2}-[0-9]{2} - [0-9]{4} - ([123])\\.png 1200 800");
    std::smatch m;
    std::vector<std::string> numbers;
    std::istringstream lines(check);
    for (std::string l; std::getline(lines, l);)
        if (std::regex_match(l, m, line)) numbers.push_back(m[1]);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"})) << check;
}

} // namespace
