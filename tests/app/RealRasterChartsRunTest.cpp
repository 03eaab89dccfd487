// NOAA raster charts (Mercator, polyconic, Lambert conic; two of them
// skewed) in the running program: their folder added on the raster chart
// page as a user does, then each chart shown at its own scale and zoomed out
// twice with F6. Inside each chart's coverage the window's pixels equal
// GDAL's warp of the chart onto the view's Mercator plane (nearest
// neighbour); outside it the map is the one drawn with the raster charts
// off.
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"

#include "core/Viewport.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr int kLeft = 100, kTop = 60;  // the client on the screen
constexpr int kWidth = 1200, kHeight = 800;
constexpr double kZoomFactor = 1.45;

struct MapView {
    double zoom, transX, transY;
    // F6: one step out about the client's middle.
    MapView Out() const
    {
        const double c = 1.0 / kZoomFactor;
        return {zoom * c, kWidth / 2 * (1 - c) + c * transX, kHeight / 2 * (1 - c) + c * transY};
    }
};

struct RealChart {
    const char* file;
    double lon, lat;       // the view's middle
    double metresAPixel;  // the raster's pixel at the middle's latitude, east-west
    std::vector<std::pair<double, double>> coverage;  // (lon, lat) from its "PLY/" lines
    MapView Native() const
    {
        const double zoom = 111319.49 * std::cos(lat * M_PI / 180) / metresAPixel;
        return {zoom, kWidth / 2 - lon * zoom, kHeight / 2 + MercatorY(lat) * zoom};
    }
};

std::vector<std::pair<double, double>> Coverage(const std::filesystem::path& kap)
{
    std::vector<std::pair<double, double>> points;
    const std::string text = ReadFile(kap);
    std::istringstream in(text.substr(0, text.find('\x1a')));
    for (std::string line; std::getline(in, line);) {
        int n;
        double lat, lon;
        if (std::sscanf(line.c_str(), "PLY/%d,%lf,%lf", &n, &lat, &lon) == 3) points.push_back({lon, lat});
    }
    return points;
}

// Signed distance of a client point to the polygon's boundary: positive
// inside.
double Inside(const std::vector<std::pair<double, double>>& poly, double x, double y)
{
    bool in = false;
    double nearest = 1e18;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto [xi, yi] = poly[i];
        const auto [xj, yj] = poly[j];
        if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj)) in = !in;
        const double dx = xi - xj, dy = yi - yj, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((x - xj) * dx + (y - yj) * dy) / l2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(x - (xj + t * dx), y - (yj + t * dy)));
    }
    return in ? nearest : -nearest;
}

struct Comparison {
    int inside = 0, agreeing = 0;     // chart pixels against GDAL
    int outside = 0, unchanged = 0;  // map pixels against the map without charts
};

// The shot of the charts against GDAL's picture of `kap` and against the
// same view without charts, away from the bars over the map.
Comparison Compare(const Picture& shot, const Picture& plain, const std::filesystem::path& kap, const RealChart& chart,
                   const MapView& v, const std::filesystem::path& scratch)
{
    Comparison c;
    const std::filesystem::path out = scratch / "gdal.rgba";
    std::ostringstream command;
    command.precision(17);
    command << "/usr/bin/python3 '" << CORVANE_SOURCE_DIR << "/tests/app/kap_view.py' '" << kap.string() << "' "
            << v.zoom << " " << v.transX << " " << v.transY << " 0 0 " << kWidth << " " << kHeight << " '"
            << out.string() << "'";
    int status = -1;
    const std::string said = CommandOutput(command.str() + " 2>&1", &status);
    const std::string gdal = ReadFile(out);
    EXPECT_EQ(gdal.size(), std::size_t(kWidth) * kHeight * 4) << said;
    if (gdal.size() != std::size_t(kWidth) * kHeight * 4) return c;
    std::vector<std::pair<double, double>> poly;
    for (const auto& [lon, lat] : chart.coverage)
        poly.push_back({lon * v.zoom + v.transX, v.transY - MercatorY(lat) * v.zoom});
    for (int y = 80; y < kHeight - 40; ++y)
        for (int x = 50; x < kWidth - 10; ++x) {
            const double d = Inside(poly, x + 0.5, y + 0.5);
            const uint32_t on = shot.At(kLeft + x, kTop + y);
            const std::size_t i = (std::size_t(y) * kWidth + x) * 4;
            if (d > 3 && uint8_t(gdal[i + 3]) == 255) {
                ++c.inside;
                const uint32_t g = uint32_t(uint8_t(gdal[i])) << 16 | uint32_t(uint8_t(gdal[i + 1])) << 8 |
                                   uint8_t(gdal[i + 2]);
                c.agreeing += on == g;
            } else if (d < -3 && plain.Valid()) {
                ++c.outside;
                c.unchanged += on == plain.At(kLeft + x, kTop + y);
            }
        }
    return c;
}

// Whether the map differs between two shots, away from the bars and the
// status strip (which follows the pointer).
bool MapDiffers(const Picture& a, const Picture& b)
{
    if (!a.Valid() || !b.Valid()) return true;
    return Differing(a, b, kLeft + 50, kTop + 80, kLeft + kWidth - 10, kTop + kHeight - 40) > 0;
}

class RealRasterCharts : public ProgramRun {
protected:
    std::string Config(const MapView& v) const
    {
        std::ostringstream zoomFactor;
        zoomFactor << "ZoomFactor=" << kZoomFactor << "\n";
        return ToolbarRunKeys(v.zoom, v.transX, v.transY, zoomFactor.str());
    }
    WidgetRect RasterButton(const MapView& v) const { return MainToolbarOnScreen(Config(v))[MainBtnRasterChart]; }
    void Click(const WidgetRect& b) const
    {
        XDoTool(display_.Name(), {"mousemove", std::to_string((b.left + b.right) / 2),
                                  std::to_string((b.top + b.bottom) / 2)});
        std::this_thread::sleep_for(300ms);
        XDoTool(display_.Name(), {"click", "1"});
        std::this_thread::sleep_for(300ms);
        Rest();
    }
    // The button clicked until the screen differs from `from` (a click can
    // come before the window takes the pointer): the settled screen.
    Picture Toggle(const WidgetRect& b, const Picture& from) const
    {
        Picture now;
        for (int i = 0; i < 3; ++i) {
            Click(b);
            now = SettledScreenshotWhen(display_.Name(), home_.path() / "toggled.ppm",
                                        [&](const Picture& p) { return MapDiffers(p, from); }, 15);
            if (MapDiffers(now, from)) break;
        }
        return now;
    }
    // The pointer over the map's corner, away from the probes: the keys go
    // to the window under it.
    void Rest() const
    {
        XDoTool(display_.Name(), {"mousemove", std::to_string(kLeft + kWidth - 5), std::to_string(kTop + kHeight - 5)});
    }
    // The chart at its own scale and two steps out, the raster charts on
    // when this starts: each view against GDAL, the first also against the
    // map without charts (the raster button off and on again).
    void CheckViews(const RealChart& chart, const std::filesystem::path& kap)
    {
        const std::string& d = display_.Name();
        const WidgetRect button = RasterButton(chart.Native());
        MapView v = chart.Native();
        Picture previous;
        for (int step = 0; step < 3; ++step) {
            // The new view drawn: unlike the shot before.
            const Picture shot = SettledScreenshotWhen(d, home_.path() / "on.ppm", [&](const Picture& p) {
                return !previous.Valid() || MapDiffers(p, previous);
            });
            ASSERT_TRUE(shot.Valid());
            Picture plain;
            if (step == 0) {
                plain = Toggle(button, shot);
                previous = Toggle(button, plain);
            } else {
                previous = shot;
            }
            const Comparison c = Compare(shot, plain, kap, chart, v, home_.path());
            const std::string where = std::string(chart.file) + " at " + std::to_string(std::pow(kZoomFactor, step)) +
                                      " raster pixels a window pixel";
            ASSERT_GT(c.inside, 20000) << where;
            EXPECT_GE(double(c.agreeing) / c.inside, 0.95) << where << ": " << c.agreeing << " of " << c.inside;
            if (step == 0 && c.outside > 0) {  // the polyconic chart fills its first view
                EXPECT_GE(double(c.unchanged) / c.outside, 0.99) << where << ": " << c.unchanged << " of " << c.outside;
            }
            XDoTool(d, {"key", "F6"});
            v = v.Out();
        }
    }
};

TEST_F(RealRasterCharts, EachChartAddedOnThePageIsDrawnAsGdalWarpsIt)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("bsb");
    const std::filesystem::path real = RealDataFile("bsb");
    std::vector<RealChart> charts = {{"12205_7.KAP", -76.31, 35.88, 5.08, {}},
                                     {"14771_1.KAP", -75.805, 44.45, 1.0, {}},
                                     {"14988_2.KAP", -91.591, 48.124, 2.68, {}}};
    const std::filesystem::path folder = home_.path() / "Charts";
    std::filesystem::create_directories(folder);
    for (RealChart& c : charts) {
        SKIP_WITHOUT_REAL_DATA("bsb/" + std::string(c.file));
        std::filesystem::create_symlink(real / c.file, folder / c.file);
        c.coverage = Coverage(real / c.file);
        ASSERT_GE(c.coverage.size(), 3u) << c.file;
    }

    // The first run: the folder added on the raster page builds the charts
    // and switches them on.
    ProvideLaterRun(Config(charts[0].Native()));
    pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    WindowBox dialog;
    const WindowBox folders = OpenChartFolderDialog(d, home_.path(), 232, 40, "Folders of BSB charts", dialog);
    ASSERT_FALSE(folders.id.empty()) << VisibleWindowNames(d, home_.path());
    ASSERT_TRUE(AddFolderInFolderDialog(d, folders, "~/Charts/", data_ / "Config" / "DirBsb.xml"));
    ASSERT_TRUE(CloseFolderDialog(d, folders));
    const std::filesystem::path database = data_ / "Config" / "DatabaseBSB";
    for (int i = 0; i < 100 && !std::filesystem::exists(database); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::filesystem::exists(database));
    // Close, on the dialog raised above the main window (the folder box's
    // end can leave it below without a window manager).
    for (int attempt = 0; attempt < 3 && !WindowIds(d, "^Options$", home_.path()).empty(); ++attempt) {
        XDoTool(d, {"windowraise", dialog.id});
        CloseOptionsDialog(d, dialog);
        WaitUntilGone(d, "^Options$", home_.path());
    }
    Rest();
    EXPECT_TRUE(WindowIds(d, "Options", home_.path()).empty());
    // All three charts are in the list.
    const std::string list = ReadFile(database);
    for (const RealChart& c : charts) EXPECT_NE(list.find(c.file), std::string::npos) << c.file;
    CheckViews(charts[0], real / charts[0].file);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    // The others in later runs from the list the page made, each switched on
    // with the raster button.
    for (std::size_t k = 1; k < charts.size(); ++k) {
        WriteRunConfig(Config(charts[k].Native()));
        pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        Rest();
        const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
        Toggle(RasterButton(charts[k].Native()), before);
        CheckViews(charts[k], real / charts[k].file);
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
        Stop(pid);
    }
}

// The map menu's chart list on the Lambert conic chart (a polygon slightly
// off the window's axes, so its part of the view is a stack of many
// rectangles): while its information shows, every pixel of the chart
// inside its outline is under the red highlight, with no seam between the
// rectangles.
TEST_F(RealRasterCharts, TheHighlightOfAChartCoversAllOfItsPart)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("bsb/14988_2.KAP");
    RealChart chart{"14988_2.KAP", -91.591, 48.124, 2.68, Coverage(RealDataFile("bsb/14988_2.KAP"))};
    ASSERT_GE(chart.coverage.size(), 3u);
    const std::filesystem::path folder = home_.path() / "Charts";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(RealDataFile("bsb/14988_2.KAP"), folder / chart.file);
    const MapView v = chart.Native();
    ProvideLaterRun(Config(v));
    std::ofstream(data_ / "Config" / "DirBsb.xml")
        << "<?xml version=\"1.0\"?>\n<Charts creator=\"Corvane\">\n\t<dir path=\"" << folder.string()
        << "/\" />\n</Charts>\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    Rest();
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    const Picture shown = Toggle(RasterButton(v), before);
    ASSERT_TRUE(shown.Valid());

    // The menu's last item is the chart list; its first entry, the chart.
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.OpenMenu(kLeft + kWidth / 2 + 150, kTop + kHeight / 2 + 150));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "5"}));
    ASSERT_TRUE(XDoTool(d, {"key", "--delay", "150", "Up", "Right", "Return"}));
    const WindowBox box = FindWindow(d, "14988_2", home_.path());
    ASSERT_FALSE(box.id.empty()) << "no information on the chart\n" << VisibleWindowNames(d, home_.path());
    std::this_thread::sleep_for(500ms);
    const Picture highlighted = SettledScreenshot(d, home_.path() / "highlighted.ppm");
    XDoTool(d, {"key", "Return"});
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    ASSERT_TRUE(highlighted.Valid());

    // Inside the outline (away from its edge) no pixel is as it was before
    // the highlight: the box covers some, the red tint all the others.
    std::vector<std::pair<double, double>> poly;
    for (const auto& [lon, lat] : chart.coverage)
        poly.push_back({lon * v.zoom + v.transX, v.transY - MercatorY(lat) * v.zoom});
    int inside = 0, unchanged = 0, firstX = -1, firstY = -1;
    for (int y = 80; y < kHeight - 40; ++y)
        for (int x = 50; x < kWidth - 10; ++x) {
            if (Inside(poly, x + 0.5, y + 0.5) <= 3) continue;
            ++inside;
            if (highlighted.At(kLeft + x, kTop + y) == shown.At(kLeft + x, kTop + y) && unchanged++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    EXPECT_GT(inside, 100000);
    EXPECT_EQ(unchanged, 0) << "of " << inside << ", the first at " << firstX << "," << firstY;
}

}  // namespace
