// The running program over a live feed on a loopback socket: the true-wind
// arrow at the top of the map, worked out by hand from the fed heading and
// apparent wind, and the boat's outline at the length of its [BoatData]
// from the first frame, and the boat display buttons' vector lengths in
// minutes; and, on a machine whose power supplies are a
// fixture, the battery icon of the status strip.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ScreenText.h"
#include "support/ShellCommand.h"

#include "core/Viewport.h"
#include "routing/Polar.h"

#include <sys/socket.h>

#include <cmath>

namespace {

using namespace programrun;

// The bounding box of the pixels that differ between two pictures inside a
// screen rectangle; empty (right < left) when none does.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
Box Changed(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    Box box;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (!Close(a.At(x, y), b.At(x, y), 24)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The changed rows of one screen column inside [top, bottom).
int ChangedRows(const Picture& a, const Picture& b, int x, int top, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        n += !Close(a.At(x, y), b.At(x, y), 24);
    return n;
}

bool Red(uint32_t c) { return ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40; }

// The fix of a boat lying still at `position` (NMEA's four fields), stamped
// now, with its heading and its apparent wind (angle, R, knots).
std::string BoatLyingStill(const std::string& position, const std::string& heading, const std::string& wind)
{
    char stamp[32], date[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%H%M%S", std::gmtime(&now));
    std::strftime(date, sizeof date, "%d%m%y", std::gmtime(&now));
    using loopbackfeed::Sentence;
    return Sentence(std::string("$GPRMC,") + stamp + ",A," + position + ",0.0,000.0," + date + ",,,A") +
           Sentence(std::string("$GPGGA,") + stamp + "," + position + ",1,08,0.9,10.0,M,46.9,M,,") +
           Sentence("$HCHDG," + heading + ",0.0,E,0.0,E") + Sentence("$WIMWV," + wind + ",N,A");
}

// The boat lies still at 48 30 N, 4 15 W heading south; the apparent wind
// blows at 20 kn from 270 degrees off the bow. At rest the true wind is the
// apparent one: from 180 + 270 = 090, 20 kn, so the arrow points west. The view: 250000
// pixels a degree with the boat at client (600, 450), where a metre is
// 250000 / (111319.49 cos 48.5) pixels across.
TEST_F(ProgramRun, TrueWindArrowAndTheHullAtTheBoatsLength)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    const double zoom = 250000, lat = 48.5, lon = -4.25;
    const double transX = 600 - lon * zoom, transY = 450 + MercatorY(lat) * zoom;
    ProvideBorderlessRun(zoom, transX, transY,
                         "[BoatData]\nLength=20\nWidth=5\nShowCircles=0\nShowTrace=0\nSchemaDisplay=0\n"
                         "MoveTheMap=0\nColorBoat=255\n" + loopbackfeed::NetworkInputAt(port));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string& d = display_.Name();
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "900"}));  // off the window
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(before.Valid());

    const loopbackfeed::RepeatingFeed feed(
        peer, [] { return BoatLyingStill("4830.000,N,00415.000,W", "180.0", "270.0,R,20.0"); });
    // The arrow: somewhere over the middle of the top of the map.
    const int arrowLeft = 100 + 520, arrowRight = 100 + 680, arrowTop = 60 + 40, arrowBottom = 60 + 200;
    const Picture live = SettledScreenshotWhen(d, home_.path() / "live.ppm", [&](const Picture& p) {
        return Changed(before, p, arrowLeft, arrowTop, arrowRight, arrowBottom).right >= 0 &&
               Count(p, 100 + 400, 60 + 250, 100 + 800, 60 + 650, Red) > 100;
    }, 60);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0);
    Stop(pid);
    ::close(peer);
    ASSERT_TRUE(live.Valid()) << Output();

    // The arrow lies east-west: 50 DIP long and 16 DIP across its head (an
    // outline of 2 DIP round it), its head at the west end.
    const Box arrow = Changed(before, live, arrowLeft, arrowTop, arrowRight, arrowBottom);
    ASSERT_GE(arrow.right, 0) << "no true-wind arrow";
    EXPECT_NEAR(arrow.Width(), 52, 4);
    EXPECT_NEAR(arrow.Height(), 18, 4);
    EXPECT_NEAR((arrow.left + arrow.right) / 2.0, 100 + 600, 3) << "centred on the window";
    int westEnd = 0, eastEnd = 0;  // the tallest column of each end third
    for (int x = arrow.left; x <= arrow.right; ++x) {
        const int rows = ChangedRows(before, live, x, arrow.top, arrow.bottom + 1);
        if (x < arrow.left + arrow.Width() / 3)
            westEnd = std::max(westEnd, rows);
        else if (x > arrow.right - arrow.Width() / 3)
            eastEnd = std::max(eastEnd, rows);
    }
    EXPECT_GT(westEnd, eastEnd + 4)
        << "the head points west, where the wind blows";

    // The hull, heading south: as long as the boat's 20 m, not the 9.85 m
    // of the default boat.
    int top = 1 << 30, bottom = -1;
    for (int y = 60 + 250; y < 60 + 650; ++y)
        for (int x = 100 + 560; x < 100 + 640; ++x)
            if (Red(live.At(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const double perMetre = zoom / (111319.49 * std::cos(lat * std::numbers::pi / 180));
    ASSERT_GE(bottom, 0) << "no hull";
    EXPECT_NEAR(bottom - top + 1, 20 * perMetre, 4) << "hull " << bottom - top + 1 << " px, a metre " << perMetre;

    // The vector lengths of the boat display buttons are minutes: the inside
    // of the second button (x 149 to 199, the row above the status strip).
    ASSERT_TRUE(ToolExists("tesseract"));
    std::string label = ReadScreenText(live, 100 + 151, 60 + 759, 46, 16, home_.path(), "--psm 7", 3);
    std::erase_if(label, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    EXPECT_EQ(label, "15min");
}

// Laylines to a point of the map, placed from the map's menu and a click:
// the boat lies still at 47 N 5 W heading 010 with the apparent wind 10
// degrees on its port bow: a northerly of 15 kn,
// so the laylines run from the mark towards 180 + A (red, south-west) and
// 180 - A (green, south-east), A the polar's best upwind VMG angle at 15
// kn, and the wind arrow stands north of the mark. 6000 pixels a degree,
// the boat at client (600, 600), the mark at (700, 300).
TEST_F(ProgramRun, LaylinesLeaveTheMarkAtTheBestVmgAngleEachSideOfTheWind)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    const double zoom = 6000, lat = 47, lon = -5;
    ProvideBorderlessRun(zoom, 600 - lon * zoom, 600 + MercatorY(lat) * zoom,
                         "[BoatData]\nShowCircles=0\nShowTrace=0\nSchemaDisplay=0\nMoveTheMap=0\n" +
                             loopbackfeed::NetworkInputAt(port));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string& d = display_.Name();
    const loopbackfeed::RepeatingFeed feed(
        peer, [] { return BoatLyingStill("4700.000,N,00500.000,W", "10.0", "350.0,R,15.0"); });
    const int mx = 700, my = 300;
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.Move(900, 700));
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(before.Valid());
    // The fourth line of the map's menu, after its title, the route and the
    // objects: "Laylines to this point"; then the click that places the mark.
    ASSERT_TRUE(pointer.Choose(mx, my, 4));
    ASSERT_TRUE(pointer.Click(mx, my));
    ASSERT_TRUE(pointer.Move(900, 700));
    const auto red = [](uint32_t c) { return Close(c, 0xFF0000, 40); };
    const auto green = [](uint32_t c) { return Close(c, 0x008000, 40); };
    const int cx = 100 + mx, cy = 60 + my;
    const Picture shot = SettledScreenshotWhen(d, home_.path() / "laylines.ppm", [&](const Picture& p) {
        return Count(p, cx - 200, cy + 40, cx, cy + 200, red) > 100 &&
               Count(p, cx, cy + 40, cx + 200, cy + 200, green) > 100;
    });
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0);
    Stop(pid);
    ::close(peer);
    ASSERT_TRUE(shot.Valid()) << Output();

    // Each row below the mark: the middle of the red run west of it and of
    // the green run east of it; the slopes of their lines through the mark
    // against the polar's angle (the program's spline polar).
    const Polar polar(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Polars" / "First 31.7.pol", true);
    ASSERT_TRUE(polar.Usable());
    const double expected = std::tan(polar.GetUpwindVmgAngle(15) * std::numbers::pi / 180);
    const auto middle = [&](int y, int from, int to, auto test) {
        int sum = 0, n = 0;
        for (int x = from; x < to; ++x)
            if (test(shot.At(x, y)))
                sum += x, ++n;
        return n ? double(sum) / n : std::nan("");
    };
    double westSum = 0, eastSum = 0, squares = 0;
    for (int dy = 40; dy <= 240; dy += 10) {  // above the boat
        const double west = middle(cy + dy, cx - 400, cx - 2, red), east = middle(cy + dy, cx + 2, cx + 400, green);
        ASSERT_FALSE(std::isnan(west) || std::isnan(east)) << "row " << dy << " below the mark";
        westSum += (cx - west) * dy, eastSum += (east - cx) * dy, squares += double(dy) * dy;
    }
    EXPECT_NEAR(westSum / squares, expected, 0.02) << "the red layline towards 180 + A";
    EXPECT_NEAR(eastSum / squares, expected, 0.02) << "the green layline towards 180 - A";
    // The wind arrow north of the mark, 15 to 100 DIP up, pointing at it.
    EXPECT_GT(Differing(before, shot, cx - 6, cy - 100, cx + 6, cy - 15), 200) << "no wind arrow north of the mark";
}

} // namespace
