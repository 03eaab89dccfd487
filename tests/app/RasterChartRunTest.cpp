// The program run with a BSB/KAP chart folder listed in Config/DirBsb.xml:
// the set loads ("BSB ok"), the map starts without charts, and a click on
// the main toolbar's raster button (xdotool) draws the chart where its
// georeference puts it. Where the button stands is worked out by the same
// layout code, in this process. The map menu's chart list then names it:
// its entry shows the chart's information, the chart highlighted meanwhile.
#include "ProgramRunFixture.h"
#include "charts/BsbFixtures.h"

#include "ToolbarLayout.h"

#include "core/Viewport.h"
#include "support/ShellCommand.h"

#include <algorithm>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, AKapChartListedInDirBsbIsDrawnOnceTheRasterButtonIsOn)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // A chart of 300 x 200 pixels over 7 W .. 6 W from 48.8 N (open sea) in
    // four quarters of one colour each.
    const bsbfix::MercatorGrid grid = bsbfix::SquareGrid(300, 200, -7.0, -6.0);
    kap::Image image = kap::MakeImage(grid.width, grid.height);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            image.At(x, y) = std::uint8_t(1 + (x >= 150) + 2 * (y >= 100));
    kap::Header header = bsbfix::MercatorHeader(grid, 4);
    header.name = "Approches de Brest";
    header.palette = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 200, 40}};
    const std::filesystem::path charts = home_.path() / "My Charts";
    std::filesystem::create_directories(charts);
    kap::Save(charts / "Approaches.kap", kap::File(header.Text(), image, 3));
    ProvideRunFolder();
    std::ofstream(data_ / "Config" / "DirBsb.xml")
        << "<?xml version=\"1.0\"?>\n<Charts creator=\"Corvane\" xmlns:corvane=\"https://corvane.org/xml/1\">\n"
        << "\t<dir path=\"" << charts.string() << "/\" />\n</Charts>\n";
    // The view: 600 DIPs a degree (two a raster pixel), 7 W at x = 400 and
    // 48.8 N at y = 250 of the window at 100, 60.
    const double zoom = 600, transX = 400 + 7 * zoom, transY = 250 + MercatorY(48.8) * zoom;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n")
           << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n[Gshhs]\nColorSea=3368601\n"
           << "[Map]\nRasterActive=1\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\n";
    WriteRunConfig(config.str());

    // The raster button's place, from the same settings.
    const WidgetRect button = MainToolbarOnScreen(config.str())[MainBtnRasterChart];
    ASSERT_GT(button.right, button.left);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    auto screen = [&](double lon, double lat) {
        return std::pair<int, int>{100 + int(lon * zoom + transX), 60 + int(transY - MercatorY(lat) * zoom)};
    };
    const auto [middleX, middleY] = screen(grid.Lon(75), grid.Lat(50));
    // Every chart display starts off, whatever Config.ini said.
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(before.Valid());
    EXPECT_EQ(before.At(middleX, middleY), 0x996633u) << std::hex << before.At(middleX, middleY);

    const Picture shot = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                          middleX, middleY, before, home_.path() / "after.ppm");
    // The menu's last item is the chart list; its first entry, the chart.
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.OpenMenu(middleX - 100, middleY - 60));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "5"}));
    ASSERT_TRUE(XDoTool(d, {"key", "--delay", "150", "Up", "Right", "Return"}));
    const WindowBox box = FindWindow(d, "Approaches", home_.path());
    EXPECT_FALSE(box.id.empty()) << "no information on the chart\n" << VisibleWindowNames(d, home_.path());
    if (!box.id.empty()) {
        std::this_thread::sleep_for(500ms);
        const Picture highlighted = SettledScreenshot(d, home_.path() / "highlighted.ppm");
        const auto [x, y] = screen(grid.Lon(75), grid.Lat(150));  // away from the box
        EXPECT_NE(highlighted.At(x, y), 0x2828C8u) << "the chart is not highlighted";
        XDoTool(d, {"key", "Return"});
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    const std::vector<std::string> events = LogEvents(log_);
    EXPECT_NE(std::find(events.begin(), events.end(), "BSB ok"), events.end()) << ReadFile(log_);
    EXPECT_TRUE(std::filesystem::exists(data_ / "Config" / "DatabaseBSB"));
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "RasterActive"), "1");
    ASSERT_TRUE(shot.Valid());

    // Each quarter's colour at its middle, the sea beside the chart.
    struct Probe { double x, y; uint32_t colour; };  // raster pixels
    const Probe probes[] = {{75, 50, 0xC82828}, {225, 50, 0x28C828}, {75, 150, 0x2828C8}, {225, 150, 0xDCC828},
                            {-40, 100, 0x996633}, {150, -30, 0x996633}};
    for (const Probe& p : probes) {
        const auto [x, y] = screen(grid.Lon(p.x), grid.Lat(p.y));
        EXPECT_EQ(shot.At(x, y), p.colour) << p.x << "," << p.y << " at " << x << "," << y << ": " << std::hex
                                           << shot.At(x, y);
    }
    // The corners where the quarters meet and the chart's own corners, where
    // the georeference puts them, to a raster pixel (2 DIPs).
    const auto [edgeX, edgeY] = screen(grid.Lon(150), grid.Lat(100));
    EXPECT_EQ(shot.At(edgeX - 3, edgeY - 3), 0xC82828u);
    EXPECT_EQ(shot.At(edgeX + 3, edgeY + 3), 0xDCC828u);
    const auto [topX, topY] = screen(grid.west, grid.north);
    EXPECT_EQ(shot.At(topX + 3, topY + 3), 0xC82828u);
    EXPECT_EQ(shot.At(topX - 3, topY - 3), 0x996633u);
    const auto [bottomX, bottomY] = screen(grid.east, grid.south);
    EXPECT_EQ(shot.At(bottomX - 3, bottomY - 3), 0xDCC828u);
    EXPECT_EQ(shot.At(bottomX + 3, bottomY + 3), 0x996633u);
}

}  // namespace
