// The shipped coastlines in the running program, with the lakes shown:
// over the Great Lakes at the zoom of the low level, then one step out to
// the crude level, the map's land and water agree with GMT's own reading
// of the same shorelines (`gmt select`), lakes included.
#include "ProgramRunFixture.h"
#include "ViewSteps.h"

#include "support/ShellCommand.h"

#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr int kLeft = 100, kTop = 60, kWidth = 1200, kHeight = 800;
constexpr uint32_t kLand = 0xDDD9A6, kSea = 0xDFF0FF;

double Mercator(double lat) { return 57.29577951308232 * std::log(std::tan(M_PI / 4 + lat * M_PI / 360)); }

struct Sample {
    int x, y;  // client pixel
    double lon, lat;
};

struct Agreement {
    int compared = 0, agreeing = 0, lakes = 0, lakesBlue = 0;
};

// Client pixels every `step` DIPs away from the bars, each with its four
// neighbours 3 DIPs off, as positions for GMT.
std::vector<Sample> Samples(double zoom, double transX, double transY, int step)
{
    std::vector<Sample> samples;
    for (int y = 100; y < kHeight - 40; y += step)
        for (int x = 20; x < kWidth - 60; x += step)
            for (auto [dx, dy] : {std::pair{0, 0}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}}) {
                const double px = x + dx + 0.5, py = y + dy + 0.5;
                const double m = (transY - py) / zoom;
                const double lat = (2 * std::atan(std::exp(m * M_PI / 180)) - M_PI / 2) * 180 / M_PI;
                samples.push_back({x + dx, y + dy, (px - transX) / zoom, lat});
            }
    return samples;
}

// Which of the samples GMT keeps with the wet/dry choice `keep`
// (ocean/land/lake/island/pond).
std::vector<bool> GmtKeeps(const std::vector<Sample>& samples, char resolution, const std::string& keep,
                           const std::filesystem::path& scratch)
{
    std::ostringstream in;
    in.precision(10);
    for (std::size_t k = 0; k < samples.size(); ++k) in << samples[k].lon << " " << samples[k].lat << " " << k << "\n";
    const std::filesystem::path file = scratch / "points.txt";
    std::ofstream(file) << in.str();
    std::istringstream out(CommandOutput("cd '" + scratch.string() + "' && gmt select '" + file.string() + "' -D" +
                                         resolution + " -N" + keep + " 2>/dev/null"));
    std::vector<bool> kept(samples.size(), false);
    for (std::string line; std::getline(out, line);) {
        std::istringstream fields(line);
        double lon = 0, lat = 0;
        std::size_t k = 0;
        if (fields >> lon >> lat >> k && k < kept.size()) kept[k] = true;
    }
    return kept;
}

// The screenshot's colour at each sample away from the shores against
// GMT's land (islands in lakes count with their lake: the cells hold no
// third level).
Agreement Compare(const Picture& shot, double zoom, double transX, double transY, int step, char resolution,
                  const std::filesystem::path& scratch)
{
    const std::vector<Sample> samples = Samples(zoom, transX, transY, step);
    const std::vector<bool> land = GmtKeeps(samples, resolution, "s/k/s/s/s", scratch);
    const std::vector<bool> lake = GmtKeeps(samples, resolution, "s/s/k/k/k", scratch);
    Agreement a;
    for (std::size_t k = 0; k + 4 < samples.size(); k += 5) {
        bool clear = true;
        for (std::size_t n = 1; n < 5; ++n) clear = clear && land[k + n] == land[k] && lake[k + n] == lake[k];
        if (!clear) continue;
        const uint32_t on = shot.At(kLeft + samples[k].x, kTop + samples[k].y);
        ++a.compared;
        a.agreeing += on == (land[k] ? kLand : kSea);
        if (lake[k]) {
            ++a.lakes;
            a.lakesBlue += on == kSea;
        }
    }
    return a;
}

TEST_F(ProgramRun, TheShippedCoastlinesWithTheirLakesAgreeWithGmtAtTwoLevels)
{
    if (!ToolExists("xdotool") || !ToolExists("gmt")) GTEST_SKIP() << "xdotool or gmt is not installed";
    // Level 1 (40 DIPs a degree) with the Great Lakes at the middle.
    double zoom = 40, transX = kWidth / 2 + 84.0 * zoom, transY = kHeight / 2 + Mercator(45.0) * zoom;
    std::ostringstream map;
    map.precision(17);
    map << "[Map]\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\nZoomFactor=3\n"
        << "[Gshhs]\nShowLakes=1\nShowCoastalCities=0\n";
    ProvideLaterRun(WindowKeys("Borderless=0\n") + "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n" +
                    map.str());
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    XDoTool(d, {"mousemove", std::to_string(kLeft + kWidth - 5), std::to_string(kTop + kHeight - 5)});
    const Picture low = SettledScreenshotWhen(d, scratch / "low.ppm", [&](const Picture& p) {
        return p.At(kLeft + kWidth / 2, kTop + kHeight / 2) == kLand;
    });
    ASSERT_TRUE(low.Valid());
    auto check = [&](const Picture& shot, int step, char resolution, int lakes, double lakesShare) {
        const Agreement a = Compare(shot, zoom, transX, transY, step, resolution, scratch);
        ASSERT_GT(a.compared, 3000);
        EXPECT_GE(double(a.agreeing) / a.compared, 0.98) << a.agreeing << " of " << a.compared << " at " << resolution;
        ASSERT_GT(a.lakes, lakes);
        EXPECT_GE(double(a.lakesBlue) / a.lakes, lakesShare) << a.lakesBlue << " of " << a.lakes << " lake points";
    };
    check(low, 12, 'l', 400, 0.97);

    // F6: one step out about the middle, to the crude level.
    XDoTool(d, {"key", "F6"});
    StepOutAboutTheMiddle(3, kWidth, kHeight, zoom, transX, transY);
    const Picture crude =
        SettledScreenshotWhen(d, scratch / "crude.ppm", [&](const Picture& p) { return p.rgb != low.rgb; });
    ASSERT_TRUE(crude.Valid());
    check(crude, 6, 'c', 100, 0.95);

    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
