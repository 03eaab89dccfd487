// The routing display bar of the running program: absent while there is
// no routing result, shown once a routing has run, and its "centred" button
// brings the middle of the selected track segment (the last one, which
// ends at the route's arrival) to the middle of the map; while the routing
// runs, its progress bar grows over the time bar.
#include "RoutingRunScreen.h"
#include "support/ShellCommand.h"

#include "core/Viewport.h"

#include <cmath>

namespace {

using namespace programrun;
using namespace routingrun;

double IniNumber(const std::string& text, const std::string& section, const std::string& key)
{
    const std::string value = IniValue(text, section, key);
    return value.empty() ? std::nan("") : std::stod(value);
}

// The manual wind of the four boats: 14 kt from the north-west.
std::string SteadyWind()
{
    std::string wind;
    for (const char* n : {"0", "1", "2", "3"})
        wind += std::string("WindForce") + n + "=14\nWindDirection" + n + "=315\n";
    return wind;
}

TEST_F(ProgramRun, TheRoutingBarComesWithAResultAndCentresTheSelectedSegment)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::string wind = SteadyWind();
    ProvideBorderlessRun(Zoom, TransX, TransY, RoutingRunKeys(wind, "ShowIsochrones=0\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "500"}));
    const Picture before = SettledScreenshot(d, shot);
    ASSERT_TRUE(before.Valid());
    // Without a result the bar's column is the map's: the same sea all down.
    const uint32_t sea = before.At(Left + 20, Top + 400);
    EXPECT_LT(Count(before, Left + 2, Top + 60, Left + 40, Top + 760, [&](uint32_t c) { return c != sea; }), 50)
        << "a routing bar before any routing";

    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    ASSERT_TRUE(XDoTool(d, {"key", "End"}));  // the last track point selected
    const Picture routed = SettledScreenshot(d, shot);
    ASSERT_TRUE(routed.Valid());
    // The bar: its first changed row is its top; twenty 32-DIP buttons 4 DIP apart.
    int barTop = -1;
    for (int y = Top + 30; y < Top + 200 && barTop < 0; ++y)
        for (int x = Left + 2; x < Left + 40; ++x)
            if (routed.At(x, y) != before.At(x, y)) {
                barTop = y;
                break;
            }
    ASSERT_GE(barTop, 0) << "no routing bar after the routing";
    EXPECT_GT(Count(routed, Left + 2, barTop, Left + 40, barTop + 20 * 36, [&](uint32_t c) { return c != sea; }), 2000);

    // The "centred" button, the seventeenth.
    const int x = Left + 20, y = barTop + 4 + 16 * 36 + 16;
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "500"}));
    const Picture centred = SettledScreenshot(d, shot);
    ASSERT_TRUE(centred.Valid());
    EXPECT_GT(Differing(routed, centred, Left + 100, Top + 100, Left + 1100, Top + 700), 1000) << "the map did not move";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0);
    Stop(pid);

    // The view written at the end: its middle within a step's run (10
    // minutes) of the arrival at 46 N, 8 W. The map is 1200 DIP wide and
    // about 780 high under the status strip.
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    const double zoom = IniNumber(config, "Map", "Zoom"), tx = IniNumber(config, "Map", "TransX"),
                 ty = IniNumber(config, "Map", "TransY");
    ASSERT_TRUE(std::isfinite(zoom) && std::isfinite(tx) && std::isfinite(ty)) << config;
    const double lon = (600 - tx) / zoom;
    EXPECT_NEAR(lon, -8.0, 0.06) << config;
    bool nearArrival = false;
    for (double h = 760; h <= 800; h += 2)
        nearArrival = nearArrival || std::fabs(InverseMercatorY((ty - h / 2) / zoom) - 46.0) < 0.06;
    EXPECT_TRUE(nearArrival) << "the middle at " << InverseMercatorY((ty - 390) / zoom) << " N\n" << config;
}

} // namespace

namespace {

using namespace programrun;
using namespace routingrun;

// With the bars shown only near the pointer, a routing leaves them hidden
// at its end; the pointer at the top brings them.
TEST_F(ProgramRun, ARoutingLeavesTheTimeBarsHiddenWhenTheyAreNotAlwaysVisible)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::string wind = SteadyWind();
    ProvideBorderlessRun(Zoom, TransX, TransY,
                         RoutingRunKeys(wind, "ShowIsochrones=0\n") + "[Toolbars]\nAlwaysVisible=0\n");
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "600"}));
    const Picture before = SettledScreenshot(d, shot);
    ASSERT_TRUE(before.Valid());

    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    std::this_thread::sleep_for(500ms);
    const Picture after = SettledScreenshot(d, shot);
    ASSERT_TRUE(after.Valid());
    // The bars' band under the date field (which shows the track's time
    // now), left of the route's start and the wind over its track.
    const int west = Left + 200, east = Left + 750, north = Top + 50, south = Top + 100;
    EXPECT_LT(Differing(before, after, west, north, east, south), 100) << "a time bar shown after the run";

    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", std::to_string(Top + 20)}));
    std::this_thread::sleep_for(500ms);
    const Picture near = SettledScreenshot(d, shot);
    ASSERT_TRUE(near.Valid());
    EXPECT_GT(Differing(before, near, west, north, east, south), 2000) << "the bars near the pointer";
    Stop(pid);
}

// The bar's icons are files of the icon set the settings name: a set of
// its own whose routing icons are plain red squares shows twenty of them.
TEST_F(ProgramRun, TheRoutingBarDrawsTheIconsOfTheChosenIconSet)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::filesystem::path shipped = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data";
    const std::filesystem::path program = home_.path() / "Program";
    std::filesystem::create_directories(program / "Data" / "Icons" / "Red");
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "Icons")
            std::filesystem::create_directory_symlink(entry.path(), program / "Data" / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "Icons" / "Set05"))
        if (entry.path().filename().string().rfind("RTG_", 0) != 0)
            std::filesystem::create_symlink(entry.path(), program / "Data" / "Icons" / "Red" / entry.path().filename());
        else {
            int status = -1;
            CommandOutput("/usr/bin/python3 -c \"import PIL.Image, sys; PIL.Image.new('RGBA', (32, 32), "
                          "(255, 0, 0, 255)).save(sys.argv[1])\" '" +
                              (program / "Data" / "Icons" / "Red" / entry.path().filename()).string() + "'",
                          &status);
            ASSERT_EQ(status, 0);
        }
    const std::string wind = SteadyWind();
    ProvideBorderlessRun(Zoom, TransX, TransY, RoutingRunKeys(wind, "ShowIsochrones=0\n") + "[Toolbars]\nMainIcons=Red\n");
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop(program);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "500"}));
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    const Picture routed = SettledScreenshot(d, shot);
    ASSERT_TRUE(routed.Valid());
    // Twenty squares of 32 x 32 in the bar's column, the hovered and the
    // checked ones drawn in their own forms.
    const int red = Count(routed, Left, Top + 30, Left + 44, Top + 800, [](uint32_t c) { return c == 0xFF0000; });
    EXPECT_GT(red, 16 * 32 * 32) << "the bar's icons are not the set's";
    Stop(pid);
}

// The routing's progress over the time bar, in the bar's colours of the
// settings (a red ground, a blue bar): on the screen while the routing
// keeps the program busy, the blue part growing from the left.
TEST_F(ProgramRun, TheRoutingsProgressBarGrowsOverTheTimeBar)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::string wind = SteadyWind();
    ProvideBorderlessRun(Zoom, TransX, TransY,
                         RoutingRunKeys(wind) + "[Toolbars]\nColorTooltime0=255\nColorTooltime1=16711680\n");
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto file = home_.path() / "shot.ppm";
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "500"}));
    std::this_thread::sleep_for(300ms);

    // Each look: the row of the bars' band with the longest run of ground
    // and bar; where it starts, how long it is and how much of it is bar.
    struct Look {
        int left = -1, length = 0, done = 0;
    };
    const auto look = [&] {
        Look best;
        const Picture p = Screenshot(d, file);
        if (!p.Valid())
            return best;
        for (int y = Top + 30; y < Top + 110; ++y) {
            Look row;  // the first unbroken run of the row
            for (int x = Left; x < Left + 1200; ++x) {
                const uint32_t c = p.At(x, y);
                const bool bar = Near(c, 0, 0, 255, 8), ground = Near(c, 255, 0, 0, 8);
                if (!bar && !ground) {
                    if (row.left >= 0)
                        break;
                    continue;
                }
                if (row.left < 0)
                    row.left = x;
                ++row.length;
                row.done += bar;
            }
            if (row.length > best.length)
                best = row;
        }
        return best;
    };
    ASSERT_LT(look().length, 100) << "the bar's colours before the routing";  // the red of the MOB button
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    std::vector<Look> seen;
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit) {
        const Look l = look();
        if (l.length > 100 && !RoutingEnded(log_))
            seen.push_back(l);
    }
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    ASSERT_GE(seen.size(), 2u) << "no progress bar while the routing ran";
    // The time bar's width of 800 DIPs, from its left edge.
    for (const Look& l : seen) {
        EXPECT_NEAR(l.length, 800, 2);
        EXPECT_EQ(l.left, seen.front().left);
    }
    EXPECT_LT(seen.front().done, seen.back().done) << "the bar did not grow";
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1].done, seen[i].done) << i;
    Stop(pid);
}

} // namespace
