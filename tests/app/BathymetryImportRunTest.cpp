// An ESRI ASCII grid copied into the bathymetry folder, in the running
// program: the bathymetry page's Convert button offers it in its file box,
// the grid becomes a .dtm of the folder and the depth layer is shown; at
// probed cells the map shows the band colour of the depth GDAL reads there
// (gdallocationinfo), land where the grid is above the sea. A grid of
// millions of values shows the progress bar over the time bar while it is
// read.
#include "FileBoxRun.h"
#include "ProgramRunFixture.h"

#include "core/Viewport.h"
#include "support/ShellCommand.h"

#include <fstream>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The layer's colours by the default contours (10, 20 and 50 m).
uint32_t BandColour(double elevation)
{
    if (elevation >= 0) return 0x7D6D60;
    if (elevation > -10) return 0x6699FF;
    if (elevation > -20) return 0xCCEBFF;
    if (elevation > -50) return 0xEBEBEB;
    return 0xFFFFFF;
}

TEST_F(ProgramRun, AnAsciiGridCopiedIntoTheBathyFolderIsImportedFromThePageAndDrawn)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!ToolExists("gdallocationinfo")) GTEST_SKIP() << "gdallocationinfo is not installed";
    // 6 W to 2 W, 46 N to 50 N in cells of 0.05 degrees: a quarter in each
    // band, an island in the middle.
    const double zoom = 150, transX = 600 + 4 * zoom, transY = 400 + MercatorY(48) * zoom;
    ProvideLaterRun(ToolbarRunKeys(zoom, transX, transY, "", "[Bathymetry]\nOpacity=1\n"));
    std::filesystem::create_directories(data_ / "Bathy");
    const std::filesystem::path grid = data_ / "Bathy" / "Iroise.asc";
    {
        std::ofstream out(grid);
        out << "ncols 80\nnrows 80\nxllcorner -6\nyllcorner 46\ncellsize 0.05\nNODATA_value -9999\n";
        for (int r = 0; r < 80; ++r) {
            for (int c = 0; c < 80; ++c) {
                const bool west = c < 40, north = r < 40;
                double v = west ? (north ? -5.5 : -32) : (north ? -15.25 : -120);
                if (c >= 36 && c < 44 && r >= 36 && r < 44) v = 4;
                out << v << (c < 79 ? " " : "\n");
            }
        }
    }

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    // The chart category's fifth page, its Convert button.
    const WindowBox dialog = OpenChartCategory(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << Output();
    XDoTool(d, OptionsDialogPoint(dialog, 360, 16));
    XDoTool(d, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    XDoTool(d, OptionsDialogPoint(dialog, 446, 86));
    XDoTool(d, {"click", "1"});
    const char* title = "Data file from the EMODnet DTM";
    ASSERT_FALSE(FindWindow(d, title, scratch).id.empty()) << "no file box\n" << VisibleWindowNames(d, scratch);
    std::this_thread::sleep_for(1000ms);  // the box takes the keys once it is drawn
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "40", "Iroise.asc"}));  // the box opens in the Bathy folder
    ASSERT_TRUE(ConfirmBox(d, title, scratch));
    const std::filesystem::path dtm = data_ / "Bathy" / "Iroise.dtm";
    for (int i = 0; i < 100 && !std::filesystem::exists(dtm); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::filesystem::exists(dtm)) << Output();
    std::this_thread::sleep_for(500ms);
    XDoTool(d, OptionsDialogPoint(dialog, 534, 294));
    XDoTool(d, {"click", "1"});
    XDoTool(d, {"mousemove", "1295", "855"});

    struct Probe { double lon, lat; };  // cell centres
    const Probe probes[] = {{-4.975, 48.975}, {-2.975, 48.975}, {-4.975, 46.975}, {-2.975, 46.975}, {-3.975, 48.025}};
    auto screen = [&](const Probe& p) {
        return std::pair<int, int>{100 + int(p.lon * zoom + transX), 60 + int(transY - MercatorY(p.lat) * zoom)};
    };
    const auto [firstX, firstY] = screen(probes[0]);
    const Picture shot = SettledScreenshotWhen(d, scratch / "depths.ppm", [&](const Picture& p) {
        return p.At(firstX, firstY) == 0x6699FFu;
    });
    ASSERT_TRUE(shot.Valid());
    for (const Probe& p : probes) {
        std::ostringstream command;
        command << "gdallocationinfo -valonly -geoloc '" << grid.string() << "' " << p.lon << " " << p.lat;
        const double elevation = std::stod(CommandOutput(command.str()));
        const auto [x, y] = screen(p);
        EXPECT_EQ(shot.At(x, y), BandColour(elevation))
            << p.lon << "," << p.lat << " (" << elevation << " m): " << std::hex << shot.At(x, y);
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Bathymetry", "File"), "Iroise");
}

// Pixels of the progress bar's ground ([Toolbars] ColorTooltime0 by
// default, 180 grey) on the time bar's row of the client.
int ProgressGroundPixels(const Picture& shot)
{
    int n = 0;
    for (int y = 60 + 30; y < 60 + 80; ++y)
        for (int x = 100 + 150; x < 100 + 1050; ++x) n += shot.At(x, y) == 0xB4B4B4u;
    return n;
}

TEST_F(ProgramRun, AGridOfMillionsOfValuesShowsTheProgressBarWhileItIsImported)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(ToolbarRunKeys(150, 600 + 4 * 150.0, 400 + MercatorY(48) * 150));
    std::filesystem::create_directories(data_ / "Bathy");
    const std::filesystem::path grid = data_ / "Bathy" / "Large.asc";
    {
        std::ofstream out(grid);
        out << "ncols 3000\nnrows 2000\nxllcorner -6\nyllcorner 46\ncellsize 0.002\nNODATA_value -9999\n";
        std::string row;
        for (int c = 0; c < 3000; ++c) row += c % 10 == 9 ? "-12.25\n" : "-12.25 ";
        for (int r = 0; r < 2000; ++r) out << row;
    }
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());
    EXPECT_LT(ProgressGroundPixels(before), 100);
    const WindowBox dialog = OpenChartCategory(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << Output();
    XDoTool(d, OptionsDialogPoint(dialog, 360, 16));
    XDoTool(d, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    XDoTool(d, OptionsDialogPoint(dialog, 446, 86));
    XDoTool(d, {"click", "1"});
    const char* title = "Data file from the EMODnet DTM";
    ASSERT_FALSE(FindWindow(d, title, scratch).id.empty()) << "no file box\n" << VisibleWindowNames(d, scratch);
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "40", "Large.asc"}));
    // Return until the box closes, looking at once after each.
    for (int i = 0; i < 10 && WindowShown(d, title, scratch); ++i) {
        XDoTool(d, {"key", "Return"});
        std::this_thread::sleep_for(150ms);
    }
    // While the .dtm is not written yet, the grid is being read.
    const std::filesystem::path dtm = data_ / "Bathy" / "Large.dtm";
    int looks = 0, withBar = 0;
    for (int i = 0; i < 300 && !std::filesystem::exists(dtm); ++i) {
        const Picture shot = Screenshot(d, scratch / "during.ppm");
        if (std::filesystem::exists(dtm)) break;
        ++looks;
        withBar += shot.Valid() && ProgressGroundPixels(shot) > 2000;
    }
    for (int i = 0; i < 100 && !std::filesystem::exists(dtm); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::filesystem::exists(dtm)) << Output();
    ASSERT_GT(looks, 0) << "the grid was read before a look";
    EXPECT_GE(withBar, 1) << "no progress bar in " << looks << " looks while the grid was read";
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
