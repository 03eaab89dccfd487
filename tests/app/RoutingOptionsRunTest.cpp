// The routing and route pages in the running program on a virtual display:
// Tab opens the options dialog, the Routing picture shows the routing
// parameters page, Start the routing runs the routing of the user route
// with the page's settings, and the Route picture shows the route page.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <regex>

namespace {

using namespace programrun;

bool WaitForLogText(const std::filesystem::path& log, pid_t pid, const std::regex& pattern, std::string& line)
{
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& e : LogEvents(log))
            if (std::regex_match(e, pattern)) {
                line = e;
                return true;
            }
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Pixels of the dialog's page area (dialog units 79,5 to 559,280) that
// differ between two screenshots.
int PageAreaChanges(const Picture& a, const Picture& b, const WindowBox& w)
{
    return Differing(a, b, w.x + w.width * 80 / 567, w.y + w.height * 20 / 306, w.x + w.width * 558 / 567,
                     w.y + w.height * 278 / 306);
}

TEST_F(ProgramRun, TheRoutingPagesStartTheRoutingAndTheRoutePageShows)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideBorderlessRun(300, 2000, 16800, RoutingRunKeys("WindForce=14\nWindDirection=315\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto shot = scratch / "shot.ppm";

    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "460"}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Tab"}));
    const WindowBox first = FindWindow(d, "Options", scratch);
    ASSERT_FALSE(first.id.empty()) << "no options dialog\n" << Output();
    const Picture forecasts = SettledScreenshot(d, shot);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(first, 39, 74)));  // the Routing picture
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const Picture routing = SettledScreenshot(d, shot);
    ASSERT_TRUE(forecasts.Valid() && routing.Valid());
    EXPECT_GT(PageAreaChanges(forecasts, routing, first), 5000) << "the routing parameters page shows";

    // Start the routing: the dialog closes and the route is computed.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(first, 397, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::string end;
    ASSERT_TRUE(WaitForLogText(log_, pid, std::regex("Routing end ([0-9]), ([0-9]+) stored"), end)) << Output();
    EXPECT_EQ(end, "Routing end 0, 1 stored");

    // Opened again on the Routing category; the Route picture shows the
    // route page.
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "460"}));
    ASSERT_TRUE(XDoTool(d, {"key", "Tab"}));
    const WindowBox again = FindWindow(d, "Options", scratch);
    ASSERT_FALSE(again.id.empty()) << Output();
    const Picture routingAgain = SettledScreenshot(d, shot);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(again, 39, 120)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const Picture route = SettledScreenshot(d, shot);
    ASSERT_TRUE(routingAgain.Valid() && route.Valid());
    EXPECT_GT(PageAreaChanges(routingAgain, route, again), 5000) << "the route page shows";

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(again, 534, 294)));  // Close
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << Output();
}

} // namespace
