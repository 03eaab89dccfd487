// The tile maps window in the running program, driven by xdotool: a box
// drawn on the map through "GRIB request zone", its own menu's "Download
// tile maps...", the zoom levels typed and Start the download: the local
// server is asked for every tile of the box at each level, and the web tile
// layer, switched on to read its cache, draws them.
#include "FileBoxRun.h"
#include "RoutingRunScreen.h"
#include "SilentServer.h"
#include "ToolbarLayout.h"
#include "charts/TileServer.h"
#include "charts/WebTiles.h"
#include "core/Viewport.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <set>

namespace {

using namespace programrun;
using namespace routingrun;

double LonAt(int x) { return (x - TransX) / Zoom; }
double LatAt(int y)
{
    const double m = (TransY - y) / Zoom * std::numbers::pi / 180;
    return std::atan(std::sinh(m)) * 180 / std::numbers::pi;
}

// The server answers every tile with one of 256 x 256 pixels of
// (200, 40, 160), made by PIL; false when none was made.
bool ServeMagentaTile(const TileServer& server, const std::filesystem::path& scratch)
{
    CommandOutput("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGB', (256, 256), (200, 40, 160)).save('" +
                  (scratch / "tile.png").string() + "')\"");
    const std::string bytes = ReadFile(scratch / "tile.png");
    server.Serve(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return !bytes.empty();
}

TEST_F(ProgramRun, TheTileMapsWindowFillsTheCacheTheTileLayerDraws)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const auto scratch = home_.path();
    TileServer server(scratch / "server");
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(ServeMagentaTile(server, scratch)) << "python3-pil made no tile";
    // The web tiles from the cache only.
    const std::string tileKeys = "[TileMap]\nByInternet=0\nType=3\nServer3=" + server.Host() + "\n";
    ProvideBorderlessRun(Zoom, TransX, TransY, tileKeys);
    std::ostringstream config;
    config << WindowKeys("Borderless=1\n") << "[Map]\nZoom=" << Zoom
           << "\nTransX=" << TransX << "\nTransY=" << TransY << "\n" << tileKeys;
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    const auto keys = [&](std::vector<std::string> k) {
        k.insert(k.begin(), {"key", "--delay", "120"});
        ASSERT_TRUE(XDoTool(d, k));
        std::this_thread::sleep_for(300ms);
    };

    // The box from (450, 300) to (750, 500) of the window, drawn from its
    // south-east corner.
    ASSERT_TRUE(pointer.Choose(500, 300, 7));
    ASSERT_TRUE(pointer.Move(750, 500));
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    ASSERT_TRUE(pointer.Move(600, 400));
    ASSERT_TRUE(pointer.Move(450, 300));
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(pointer.Choose(600, 400, 3));
    const WindowBox window = FindWindow(d, "Download tile maps...", scratch);
    ASSERT_FALSE(window.id.empty()) << "no tile maps window\n" << Output();
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(XDoTool(d, {"windowfocus", window.id}));
    std::this_thread::sleep_for(300ms);
    // The source, then the first and the last level: 8 to 10.
    keys({"Tab", "ctrl+a"});
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "80", "8"}));
    keys({"Tab", "ctrl+a"});
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "80", "10"}));
    keys({"Tab", "alt+s"});

    std::set<std::string> expected;
    for (int z = 8; z <= 10; ++z)
        for (int x = LonToTileX(LonAt(450), z); x <= LonToTileX(LonAt(750), z); ++x)
            for (int y = LatToTileY(LatAt(300), z); y <= LatToTileY(LatAt(500), z); ++y)
                expected.insert(TileAddress(3, z, x, y));
    std::vector<std::string> requests;
    for (int i = 0; i < 100 && requests.size() < expected.size(); ++i) {
        std::this_thread::sleep_for(100ms);
        requests = server.Requests();
    }
    std::this_thread::sleep_for(500ms);
    requests = server.Requests();
    EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()), expected) << Output();
    EXPECT_EQ(requests.size(), expected.size());

    // Closed, and the web tiles switched on (button 18): the layer reads
    // the cache at the view's level (9) and draws the served tile's colour
    // inside the box.
    keys({"Escape"});
    EXPECT_FALSE(WindowShown(d, "Download tile maps...", scratch));
    const WidgetRect tiles = MainToolbarOnScreen(config.str())[MainBtnTiles];
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((tiles.left + tiles.right) / 2),
                            std::to_string((tiles.top + tiles.bottom) / 2)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(pointer.Move(1150, 750));
    const Picture shot = SettledScreenshot(d, scratch / "tiles.ppm");
    ASSERT_TRUE(shot.Valid());
    const int drawn = Count(shot, Left + 480, Top + 320, Left + 720, Top + 470,
                            [](uint32_t c) { return Near(c, 200, 40, 160, 12); });
    EXPECT_GT(drawn, 240 * 150 / 2) << "the cached tiles are not drawn";
    Stop(pid);
}

// Western Europe at 20 DIPs a degree (its coasts to see a drag by), the
// OpenStreetMap tiles asked of `host` switched on from the main toolbar
// (button 18) in the running program; its process, or -1.
class WebTilesRun : public ProgramRun {
protected:
    pid_t StartWithWebTiles(const std::string& host)
    {
        const double zoom = 20, transX = 900, transY = 400 + MercatorY(47) * zoom;
        const std::string tileKeys = "[TileMap]\nByInternet=1\nType=3\nServer3=" + host + "\n";
        ProvideBorderlessRun(zoom, transX, transY, tileKeys);
        std::ostringstream config;
        config << WindowKeys("Borderless=1\n") << "[Map]\nZoom=" << zoom << "\nTransX=" << transX
               << "\nTransY=" << transY << "\n" << tileKeys;
        const pid_t pid = StartToLoop();
        if (pid <= 0)
            return -1;
        const WidgetRect tiles = MainToolbarOnScreen(config.str())[MainBtnTiles];
        const bool clicked = XDoTool(display_.Name(), {"mousemove", std::to_string((tiles.left + tiles.right) / 2),
                                                       std::to_string((tiles.top + tiles.bottom) / 2)}) &&
                             XDoTool(display_.Name(), {"click", "1"}) &&
                             XDoTool(display_.Name(), {"mousemove", "1250", "20"});
        if (!clicked)
            Stop(pid);
        return clicked ? pid : -1;
    }
};

template <class Done>
bool WaitUntil(Done done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    return done();
}

// The tiles of the view asked of the server as the layer is switched on:
// the map shows each one as it arrives, and each is asked once.
TEST_F(WebTilesRun, TheTilesOfTheViewAreDrawnAsTheyArrive)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const auto scratch = home_.path();
    TileServer server(scratch / "server", 0.2);
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(ServeMagentaTile(server, scratch)) << "python3-pil made no tile";
    const pid_t pid = StartWithWebTiles(server.Host());
    ASSERT_GT(pid, 0) << Output();
    const auto tileColour = [](const Picture& shot) {
        return Count(shot, 110, 120, 1290, 830, [](uint32_t c) { return Near(c, 200, 40, 160, 12); });
    };
    const int map = 1180 * 710;
    const Picture shot = SettledScreenshotWhen(
        display_.Name(), scratch / "tiles.ppm", [&](const Picture& p) { return tileColour(p) > map * 9 / 10; }, 50);
    EXPECT_GT(tileColour(shot), map * 9 / 10) << "the arrived tiles are not drawn";
    const std::vector<std::string> requests = server.Requests();
    EXPECT_FALSE(requests.empty());
    EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()).size(), requests.size())
        << "a tile was asked for again";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

// The web tiles of the view asked of a server that takes the connection and
// never answers: the map follows a drag while the tiles are held, each tile
// gives up within its time-out and leaves the map as it was, and the program
// ends at once while tiles are still on their way.
TEST_F(WebTilesRun, ASilentTileServerLeavesTheMapWorkingAndTheProgramEndsAtOnce)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    HoldingServer server;
    ASSERT_NE(server.Port(), 0);
    const pid_t pid = StartWithWebTiles("127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    ASSERT_TRUE(WaitUntil([&] { return server.Taken() > 0; }, 20s)) << "no tile asked for\n" << Output();
    const auto asked = std::chrono::steady_clock::now();
    const auto messages = [&] { return WindowIds(d, "^Corvane$", scratch).size(); };
    const std::size_t windows = messages();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");

    // The map follows a drag while the server holds every tile.
    ASSERT_TRUE(pointer.Move(600, 400));
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    std::this_thread::sleep_for(250ms);
    for (auto [x, y] : {std::pair{640, 420}, std::pair{700, 450}})
        ASSERT_TRUE(pointer.Move(x, y));
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    ASSERT_TRUE(pointer.Move(1150, 20));
    const Picture panned = SettledScreenshotWhen(
        d, scratch / "panned.ppm", [&](const Picture& shot) { return Differing(before, shot, 150, 110, 1200, 760) > 1000; });
    EXPECT_GT(Differing(before, panned, 150, 110, 1200, 760), 1000) << "the map did not follow the drag";
    EXPECT_EQ(server.Ended(), 0) << "the window waited for the tiles";
    const int held = server.Taken();

    // Each held tile gives up within its ten seconds; the map stays as it
    // was, without a message.
    EXPECT_TRUE(WaitUntil([&] { return server.Ended() >= held; }, 25s)) << server.Ended() << " of " << held;
    const auto gaveUp = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(gaveUp, 16s) << "a tile outlasted its time-out";
    EXPECT_GT(gaveUp, 8s) << "a tile gave up early";
    const Picture after = SettledScreenshot(d, scratch / "after.ppm");
    EXPECT_EQ(Differing(panned, after, 150, 110, 1200, 760), 0) << "a missing tile changed the map";
    EXPECT_EQ(messages(), windows);

    // The dragged view's tiles on their way: the program ends before their
    // ten seconds have run.
    ASSERT_TRUE(WaitUntil([&] { return server.Taken() > held; }, 10s));
    const auto taken = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    EXPECT_LT(std::chrono::steady_clock::now() - taken, 9s) << "the end waited for a tile";
    Stop(pid);
}

} // namespace
