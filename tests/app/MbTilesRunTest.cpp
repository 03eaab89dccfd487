// MBTiles packages in the running program: a folder holding a damaged
// package beside a valid one, added on the raster chart page as a user
// does. The MBTiles button shows the valid package's tiles as GDAL draws
// the package in Web Mercator, pixel for pixel at zoom level 4 and stretched
// onto their place at level 3 after F6; the damaged one is named in one message,
// told once.
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "ViewSteps.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <algorithm>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr int kLeft = 100, kTop = 60, kWidth = 1200, kHeight = 800;
constexpr int kMbTilesFoldersButtonY = 87;

// Pixels of the tiles of level z wholly inside the map (away from the bars)
// that match GDAL's picture of each tile's square stretched onto its place
// (each pixel's centre sampled between the four nearest picture pixels,
// within 24 a channel; where GDAL has nothing, not compared), and all the
// pixels compared.
std::pair<int, int> TilesAgreeing(const Picture& shot, const std::filesystem::path& package, int z, double zoom,
                                  double transX, double transY, const std::filesystem::path& scratch)
{
    int agreeing = 0, compared = 0;
    const int n = 1 << z;
    const double size = zoom * 360 / n;  // DIPs a tile
    for (int column = 0; column < n; ++column)
        for (int row = 0; row < n; ++row) {
            const double left = (column * 360.0 / n - 180) * zoom + transX;
            const double top = transY - (180 - row * 360.0 / n) * zoom;
            if (left < 50 || top < 80 || left + size > kWidth - 10 || top + size > kHeight - 40) continue;
            const std::filesystem::path out = scratch / "tile.rgb";
            std::filesystem::remove(out);
            CommandOutput("/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/app/mbtiles_tile.py' '" + package.string() +
                          "' " + std::to_string(z) + " " + std::to_string(column) + " " + std::to_string(row) + " '" +
                          out.string() + "'");
            const std::string tile = ReadFile(out);
            if (tile.empty()) continue;  // none in the package
            const std::size_t data = tile.find('\n') + 1;
            if (tile.compare(0, data, "256 256\n") != 0 || tile.size() != data + 256 * 256 * 4) {
                ADD_FAILURE() << "tile " << z << "/" << column << "/" << row << " not of 256 x 256";
                continue;
            }
            auto channel = [&](int x, int y, int c) {
                x = std::clamp(x, 0, 255);
                y = std::clamp(y, 0, 255);
                return double(uint8_t(tile[data + (std::size_t(y) * 256 + x) * 4 + c]));
            };
            for (int py = int(std::ceil(top)); py < int(top + size); ++py)
                for (int px = int(std::ceil(left)); px < int(left + size); ++px) {
                    const double u = (px + 0.5 - left) / size * 256 - 0.5, v = (py + 0.5 - top) / size * 256 - 0.5;
                    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
                    const double fx = u - x0, fy = v - y0;
                    const uint32_t on = shot.At(kLeft + px, kTop + py);
                    if (channel(x0, y0, 3) * channel(x0 + 1, y0, 3) * channel(x0, y0 + 1, 3) *
                            channel(x0 + 1, y0 + 1, 3) == 0)
                        continue;
                    bool near = true;
                    for (int c = 0; c < 3; ++c) {
                        const double expected =
                            (channel(x0, y0, c) * (1 - fx) + channel(x0 + 1, y0, c) * fx) * (1 - fy) +
                            (channel(x0, y0 + 1, c) * (1 - fx) + channel(x0 + 1, y0 + 1, c) * fx) * fy;
                        near = near && std::fabs(double((on >> (16 - 8 * c)) & 0xFF) - expected) <= 24;
                    }
                    ++compared;
                    agreeing += near;
                }
        }
    return {agreeing, compared};
}

int Told(const std::filesystem::path& log)
{
    const std::vector<std::string> events = LogEvents(log);
    return int(std::count_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("MBTiles exception: corrupt.mbtiles: ", 0) == 0;
    }));
}

TEST_F(ProgramRun, AMbTilesFolderWithADamagedPackageShowsTheValidOneAtTwoLevels)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("misc/plain_1.mbtiles");
    SKIP_WITHOUT_REAL_DATA("misc/corrupt.mbtiles");
    const std::filesystem::path tiles = home_.path() / "Tiles";
    std::filesystem::create_directories(tiles);
    for (const char* name : {"corrupt.mbtiles", "plain_1.mbtiles"})
        std::filesystem::create_symlink(RealDataFile(std::string("misc/") + name), tiles / name);
    // Level 4: 256 DIPs a tile, the world's middle at the client's middle.
    double zoom = 256 * 16 / 360.0, transX = kWidth / 2, transY = kHeight / 2;
    const std::string config = ToolbarRunKeys(zoom, transX, transY, "ZoomFactor=1.5\n");
    ProvideLaterRun(config);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    WindowBox dialog;
    const WindowBox folders =
        OpenChartFolderDialog(d, scratch, 232, kMbTilesFoldersButtonY, "Folders of MBTiles charts", dialog);
    ASSERT_FALSE(folders.id.empty()) << VisibleWindowNames(d, scratch);
    ASSERT_TRUE(AddFolderInFolderDialog(d, folders, "~/Tiles/", data_ / "Config" / "MBTiles.xml"));
    ASSERT_TRUE(CloseFolderDialog(d, folders));
    std::this_thread::sleep_for(700ms);
    XDoTool(d, OptionsDialogPoint(dialog, 534, 294));
    XDoTool(d, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(WindowIds(d, "Options", scratch).empty());

    // The MBTiles button: one message names the damaged package.
    const WidgetRect button = MainToolbarOnScreen(config)[MainBtnMBTiles];
    const std::string rest[] = {std::to_string(kLeft + kWidth - 5), std::to_string(kTop + kHeight - 5)};
    WindowBox message;
    for (int i = 0; i < 3 && message.id.empty(); ++i) {
        XDoTool(d, {"mousemove", std::to_string((button.left + button.right) / 2),
                    std::to_string((button.top + button.bottom) / 2)});
        std::this_thread::sleep_for(300ms);
        XDoTool(d, {"click", "1"});
        std::this_thread::sleep_for(300ms);
        message = FindWindow(d, "^MBTiles$", scratch);
    }
    ASSERT_FALSE(message.id.empty()) << "no message on the damaged package\n" << VisibleWindowNames(d, scratch);
    EXPECT_EQ(Told(log_), 1) << ReadFile(log_);
    XDoTool(d, {"windowfocus", message.id});
    XDoTool(d, {"key", "Return"});
    XDoTool(d, {"mousemove", rest[0], rest[1]});
    const Picture atFour = SettledScreenshotWhen(
        d, scratch / "four.ppm", [&](const Picture&) { return WindowIds(d, "^MBTiles$", scratch).empty(); });
    ASSERT_TRUE(atFour.Valid());
    const auto [agreeingA, comparedA] = TilesAgreeing(atFour, RealDataFile("misc/plain_1.mbtiles"), 4, zoom, transX, transY, scratch);
    ASSERT_GE(comparedA, 2 * 256 * 256);
    EXPECT_GE(double(agreeingA) / comparedA, 0.95) << agreeingA << " of " << comparedA << " at level 4";

    // F6: one step out about the middle, to level 3 (its tiles a third
    // larger than their images, the map showing no less than 170 degrees
    // across); the damaged package is not told again.
    XDoTool(d, {"key", "F6"});
    StepOutAboutTheMiddle(1.5, kWidth, kHeight, zoom, transX, transY);
    const Picture atThree =
        SettledScreenshotWhen(d, scratch / "three.ppm", [&](const Picture& p) { return p.rgb != atFour.rgb; });
    ASSERT_TRUE(atThree.Valid());
    const auto [agreeingB, comparedB] = TilesAgreeing(atThree, RealDataFile("misc/plain_1.mbtiles"), 3, zoom, transX, transY, scratch);
    ASSERT_GE(comparedB, 2 * 256 * 256);
    EXPECT_GE(double(agreeingB) / comparedB, 0.95) << agreeingB << " of " << comparedB << " at level 3";
    EXPECT_TRUE(WindowIds(d, "^MBTiles$", scratch).empty()) << "told again";
    EXPECT_EQ(Told(log_), 1);

    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
