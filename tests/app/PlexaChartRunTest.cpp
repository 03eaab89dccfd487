// The program run with a Plexa chart folder listed in Config/DirPlexa.xml and
// [Map] TypeRaster=1: the chart library beside the program reads a generated
// archive ("Plexa ok"), the map starts without charts, and a click on the
// main toolbar's raster button draws the chart's tiles where its
// georeference puts them.
#include "ProgramRunFixture.h"

#include "PlexaQuarterChart.h"
#include "ToolbarLayout.h"

#include <algorithm>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// A run with the chart's folder in Config/DirPlexa.xml and [Map]
// TypeRaster=1, in the quarter chart's view.
class PlexaChartRun : public ProgramRun, protected QuarterChartView {
protected:
    std::string config;

    void ProvideChartRun()
    {
        config = ViewSettings("TypeRaster=1\nRasterActive=1\n");
        ProvideLaterRun(config);
        const std::filesystem::path charts = home_.path() / "Plexa Charts";
        std::filesystem::create_directories(charts);
        ASSERT_TRUE(WriteQuarterChart(charts / "Quarters.plexa"));
        ListPlexaFolder(data_, charts);
    }
    // The program started, and the screen once the raster button has put the
    // chart up, with the screen before; false when either did not come.
    bool StartWithChartShown(pid_t& pid, Picture& before, Picture& shown)
    {
        const WidgetRect button = MainToolbarOnScreen(config)[MainBtnRasterChart];
        if (button.right <= button.left)
            return false;
        pid = StartToLoop();
        if (pid <= 0)
            return false;
        const auto [middleX, middleY] = Screen(2.25, 45.75);
        before = SettledScreenshot(display_.Name(), home_.path() / "before.ppm");
        shown = ClickThenSettled(display_.Name(), (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                 middleX, middleY, before, home_.path() / "after.ppm");
        return before.Valid() && shown.Valid();
    }
    void Finish(pid_t pid)
    {
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
        Stop(pid);
    }
};

struct Probe {
    double lon, lat;
    uint32_t colour;  // 0: the map as it was before
};

TEST_F(PlexaChartRun, APlexaChartListedInDirPlexaIsDrawnOnceTheRasterButtonIsOn)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideChartRun();
    pid_t pid = -1;
    Picture before, shot;
    ASSERT_TRUE(StartWithChartShown(pid, before, shot)) << Output();
    Finish(pid);
    const std::vector<std::string> events = LogEvents(log_);
    EXPECT_NE(std::find(events.begin(), events.end(), "Plexa ok"), events.end()) << ReadFile(log_);

    // Each tile's colour at its middle (away from the outline and its title);
    // beside the chart the map as it was.
    const Probe probes[] = {{2.3, 45.7, 0xC82828}, {2.7, 45.7, 0x28C828}, {2.3, 45.3, 0x2828C8},
                            {2.7, 45.3, 0xDCC828}, {1.7, 45.5, 0}, {3.3, 45.5, 0}, {2.5, 44.8, 0}};
    for (const Probe& p : probes) {
        const auto [x, y] = Screen(p.lon, p.lat);
        const uint32_t expected = p.colour ? p.colour : before.At(x, y);
        EXPECT_EQ(shot.At(x, y), expected) << p.lon << "," << p.lat << " at " << x << "," << y << ": " << std::hex
                                           << shot.At(x, y);
    }
}

// Tiles of four PNG kinds (4-bit palette, 16-bit grey, 2-bit palette with a
// half transparent colour, 16-bit RGB with alpha) come out in the colours
// PIL decodes from the same tiles.
TEST_F(PlexaChartRun, EveryKindOfTileIsDrawnInTheColourPilDecodes)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    config = ViewSettings("TypeRaster=1\nRasterActive=1\n");
    ProvideLaterRun(config);
    const std::filesystem::path charts = home_.path() / "Plexa Charts";
    std::filesystem::create_directories(charts);
    int status = -1;
    std::istringstream pil(CommandOutput("/usr/bin/python3 '" CORVANE_SOURCE_DIR
                                         "/tests/fixtures/make_plexa_chart.py' kinds '" +
                                             (charts / "Kinds.plexa").string() + "'",
                                         &status));
    ASSERT_EQ(status, 0);
    ListPlexaFolder(data_, charts);
    std::vector<uint32_t> colours;
    for (std::string word; pil >> word;)
        colours.push_back(std::uint32_t(std::stoul(word, nullptr, 16)));
    ASSERT_EQ(colours.size(), 4u);

    pid_t pid = -1;
    Picture before, shot;
    ASSERT_TRUE(StartWithChartShown(pid, before, shot)) << Output();
    Finish(pid);
    const std::pair<double, double> middles[] = {{2.3, 45.7}, {2.7, 45.7}, {2.3, 45.3}, {2.7, 45.3}};
    for (int i = 0; i < 4; ++i) {
        const auto [x, y] = Screen(middles[i].first, middles[i].second);
        EXPECT_EQ(shot.At(x, y), colours[std::size_t(i)]) << "tile " << i << ": " << std::hex << shot.At(x, y);
    }
}

// The right button's chart list offers the chart; chosen, its information
// box comes up over the chart drawn with the red highlight, which goes once
// the box is closed.
TEST_F(PlexaChartRun, TheRightButtonsChartListShowsTheChartHighlighted)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideChartRun();
    pid_t pid = -1;
    Picture before, shown;
    ASSERT_TRUE(StartWithChartShown(pid, before, shown)) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    // The chart list is the menu's last entry, its first item the chart.
    const auto [atX, atY] = Screen(2.7, 45.3);
    ASSERT_TRUE(pointer.OpenMenu(atX - 100, atY - 60));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "5"}));
    ASSERT_TRUE(XDoTool(d, {"key", "--delay", "150", "Up", "Right", "Return"}));
    const WindowBox box = FindWindow(d, "Quarters", home_.path());
    EXPECT_FALSE(box.id.empty()) << "no information box";
    std::this_thread::sleep_for(500ms);
    const Picture highlighted = SettledScreenshot(d, home_.path() / "highlighted.ppm");
    // Its OK button stands across the bottom of the box.
    if (!box.id.empty()) {
        XDoTool(d, {"mousemove", std::to_string(box.x + box.width / 2), std::to_string(box.y + box.height - 12)});
        XDoTool(d, {"click", "1"});
    }
    std::this_thread::sleep_for(800ms);
    const Picture after = SettledScreenshot(d, home_.path() / "closed.ppm");
    Finish(pid);
    ASSERT_TRUE(highlighted.Valid() && after.Valid());

    // Red at a quarter over the tiles' colours, at their outer corners (the
    // box stands over the middle of the screen).
    const Probe probes[] = {{2.05, 45.95, 0xD51E1E}, {2.95, 45.05, 0xE5961E}};
    for (const Probe& p : probes) {
        const auto [x, y] = Screen(p.lon, p.lat);
        const uint32_t c = highlighted.At(x, y);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((c >> shift) & 0xFF), int((p.colour >> shift) & 0xFF), 3)
                << p.lon << "," << p.lat << ": " << std::hex << c;
        EXPECT_EQ(after.At(x, y), shown.At(x, y)) << "the highlight goes with the box";
    }
}

// The quarter chart (1:2,000,000) is drawn while the view's scale lies
// between about 1:167,000 and 1:4,000,000 (near 3e8 / zoom here); beyond
// either end the raster button leaves the map as the base map drew it.
TEST_F(PlexaChartRun, TheChartIsDrawnOnlyInsideItsScaleWindow)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideChartRun();
    struct Case {
        double zoom;
        bool drawn;
    };
    const Case cases[] = {{1500, true}, {2200, false}, {90, true}, {60, false}};
    const double lon = 2.5, lat = 45.5;
    const std::string& d = display_.Name();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const double transX = 600 - lon * c.zoom, transY = 400 + MercatorY(lat) * c.zoom;
        std::ostringstream map;
        map.precision(12);
        map << "Zoom=" << c.zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\nTypeRaster=1\n";
        config = WindowKeys("Borderless=0\n") + "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n" +
                 "[Gshhs]\nColorSea=3368601\n[Map]\nOpacityRaster=1\n" + map.str();
        WriteRunConfig(config);
        const WidgetRect button = MainToolbarOnScreen(config)[MainBtnRasterChart];
        ASSERT_GT(button.right, button.left);
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        // A point of the upper left tile in the view.
        const double probeLon = lon - 18 / c.zoom, probeLat = lat + 18 / c.zoom;
        const int x = 100 + int(probeLon * c.zoom + transX), y = 60 + int(transY - MercatorY(probeLat) * c.zoom);
        const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
        ASSERT_TRUE(before.Valid());
        const int bx = (button.left + button.right) / 2, by = (button.top + button.bottom) / 2;
        Picture after;
        if (c.drawn) {
            after = ClickThenSettled(d, bx, by, x, y, before, home_.path() / "after.ppm");
        } else {
            ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(bx), std::to_string(by)}));
            std::this_thread::sleep_for(300ms);
            ASSERT_TRUE(XDoTool(d, {"click", "1"}));
            std::this_thread::sleep_for(3s);
            after = SettledScreenshot(d, home_.path() / "after.ppm");
        }
        Finish(pid);
        ASSERT_TRUE(after.Valid());
        EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "RasterActive"), "1");
        // The map below the bars and above the status strip.
        long changed = 0;
        for (int py = 60 + 130; py < 60 + 760; ++py)
            for (int px = 100 + 20; px < 100 + 1180; ++px)
                changed += after.At(px, py) != before.At(px, py);
        if (c.drawn) {
            EXPECT_EQ(after.At(x, y), 0xC82828u) << std::hex << after.At(x, y);
            EXPECT_GT(changed, 5000);
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

}  // namespace
