// The selected AIS target's closest-approach lines in the running program,
// over a live feed on a loopback socket: the own boat lies east of the view,
// a vessel in the view steams towards it, and a click on the vessel selects
// it. Its line to its predicted position is drawn orange up to the view's
// edge, along the course GeodSolve gives from its position.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "nmea/AisEncoder.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <ctime>
#include <numbers>
#include <sstream>

namespace {

using namespace programrun;

constexpr double OwnLat = 47.5, OwnLon = -6.0;

double MercatorDegrees(double lat)
{
    return std::log(std::tan(std::numbers::pi / 4 + lat * std::numbers::pi / 360)) * 180 / std::numbers::pi;
}

// RMC of the own boat now at (47 30 N, 6 W), 5.5 kn due west.
std::string OwnFix()
{
    char stamp[32], date[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%H%M%S", std::gmtime(&now));
    std::strftime(date, sizeof date, "%d%m%y", std::gmtime(&now));
    return loopbackfeed::Sentence(std::string("$GPRMC,") + stamp + ",A,4730.000,N,00600.000,W,5.5,270.0," + date +
                                  ",,,A");
}

// A class A report, under way at 12 kn due east, heading 90.
std::string Eastbound(double lat, double lon)
{
    AisBits b;
    b.Put(1, 6).Put(0, 2).Put(227123456, 30).Put(0, 4).Put(0, 8).Put(120, 10).Put(1, 1).Position(lon, 28)
        .Position(lat, 27).Put(900, 12).Put(90, 9).Put(10, 6).Put(0, 25);
    return VdmSentences(b)[0];
}

bool Orange(uint32_t c)
{
    const int r = int(c >> 16) & 0xFF, g = int(c >> 8) & 0xFF, b = int(c) & 0xFF;
    return r > 0xD0 && g > 0x70 && g < 0xC0 && b < 0x50;
}

// Orange pixels of `after` that are not orange in `before` in a column of the
// map's client area, and their mean row.
std::pair<int, double> NewOrangeInColumn(const Picture& before, const Picture& after, int x, int top, int bottom)
{
    int n = 0;
    double rows = 0;
    for (int y = top; y < bottom; ++y)
        if (Orange(after.At(100 + x, 60 + y)) && !Orange(before.At(100 + x, 60 + y))) {
            ++n;
            rows += y;
        }
    return {n, n ? rows / n : 0.0};
}

} // namespace

TEST_F(ProgramRun, TheSelectedAisTargetShowsItsCpaLineUpToTheViewsEdge)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // 2000 DIPs a degree; the view's east edge at 6.2 W, the own boat 0.2
    // degree beyond it, 20 DIPs below the middle row.
    const double zoom = 2000, eastLon = OwnLon - 0.2;
    const View view{zoom, 1200 - eastLon * zoom, 420 + MercatorDegrees(OwnLat) * zoom};
    const double lat = view.Lat(400), lon = view.Lon(900);  // the vessel at client (900, 400)

    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, loopbackfeed::NetworkInputAt(port));
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string target = Eastbound(lat, lon);
    {
        loopbackfeed::RepeatingFeed feed(peer, [&] { return OwnFix() + target; });
        std::this_thread::sleep_for(3s);
        const std::string& d = display_.Name();
        ASSERT_TRUE(PressToolbarButton(d, buttons[std::size_t(MainBtnAis)]));
        const ClientPointer pointer{d};
        ASSERT_TRUE(pointer.Move(600, 700));
        const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
        ASSERT_TRUE(pointer.Click(900, 400));
        const WindowBox details = FindWindow(d, "AIS", home_.path());
        if (!details.id.empty()) {  // off the map
            ASSERT_TRUE(XDoTool(d, {"windowmove", details.id, "1310", "60"}));
        }
        ASSERT_TRUE(pointer.Move(600, 700));
        std::this_thread::sleep_for(1500ms);
        const Picture after = SettledScreenshot(d, home_.path() / "after.ppm");
        ASSERT_TRUE(before.Valid() && after.Valid());

        // The vessel's predicted position, beyond the view: along its course
        // from its reported position (GeodSolve's direct problem), a dozen
        // miles of run at most.
        const std::optional<std::string> ahead =
            CommandOutputWithInput("GeodSolve -p 6", std::to_string(lat) + " " + std::to_string(lon) + " 90 20000\n");
        ASSERT_TRUE(ahead) << "GeodSolve is not installed";
        double endLat = 0, endLon = 0;
        std::istringstream(*ahead) >> endLat >> endLon;
        const double ex = view.transX + endLon * zoom, ey = view.transY - MercatorDegrees(endLat) * zoom;
        for (const int x : {920, 1000, 1100, 1195}) {
            const auto [n, row] = NewOrangeInColumn(before, after, x, 380, 420);
            EXPECT_GE(n, 2) << "no CPA line at x " << x << "\n" << Output();
            if (n > 0) {
                EXPECT_NEAR(row, 400 + (x - 900) * (ey - 400) / (ex - 900), 1.5) << x;
            }
        }
    }
    ::close(peer);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}
