// The running program in busy waters: 3,000 AIS targets reporting 1,000
// times a second over a loopback TCP feed, the AIS layer shown, first with
// the AIS list closed, then open. The position text of the status strip
// must follow the pointer at once, and the program's reading must keep up
// with the feed.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "support/ShellCommand.h"
#include "tests/nmea/AisEncoder.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <mutex>
#include <numbers>

namespace {

using namespace programrun;
using Clock = std::chrono::steady_clock;

constexpr int Targets = 3000, Columns = 60;
constexpr int MessagesPerSecond = 1000;
constexpr std::uint32_t FirstMmsi = 227000000;
constexpr double Lat = 48.5, Lon = -4.25, Zoom = 6000;

double MercatorDegrees(double lat)
{
    return std::log(std::tan(std::numbers::pi / 4 + lat * std::numbers::pi / 360)) * 180 / std::numbers::pi;
}

std::string PositionReport(std::uint32_t mmsi, double lat, double lon, int heading)
{
    AisBits b;
    b.Put(1, 6).Put(0, 2).Put(mmsi, 30).Put(0, 4).Put(0, 8).Put(55, 10).Put(1, 1).Position(lon, 28).Position(lat, 27)
        .Put(heading * 10, 12).Put(heading, 9).Put(30, 6).Put(0, 25);
    return VdmSentences(b)[0];
}

std::string StaticReport(std::uint32_t mmsi)
{
    AisBits b;
    b.Put(5, 6).Put(0, 2).Put(mmsi, 30).Put(0, 2).Put(9000000, 30).Text("CALL", 7)
        .Text("SHIP " + std::to_string(mmsi % 10000), 20).Put(70, 8).Put(100, 9).Put(20, 9).Put(8, 6).Put(8, 6)
        .Put(1, 4).Put(7, 4).Put(5, 5).Put(12, 5).Put(0, 6).Put(60, 8).Text("BREST", 20).Put(0, 2);
    std::string both;
    for (const std::string& s : VdmSentences(b, 2))
        both += s;
    return both;
}

// The targets on a grid of 60 x 50 over the middle of the view, drifting a
// little with every round; the own boat at the grid's middle.
class BusyFeed {
public:
    explicit BusyFeed(int peer) : peer_(peer)
    {
        // A program that stops reading must not hold the feed (and the test) for good.
        const timeval patience{0, 500000};
        ::setsockopt(peer_, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        for (int k = 0; k < Targets; ++k)
            statics_.push_back(StaticReport(FirstMmsi + std::uint32_t(k)));
        for (int round = 0; round < 4; ++round)
            for (int k = 0; k < Targets; ++k) {
                const double lat = Lat + (k / Columns - 25) * 0.0014 + round * 0.00002;
                const double lon = Lon + (k % Columns - 30) * 0.0025 + round * 0.00003;
                reports_.push_back(PositionReport(FirstMmsi + std::uint32_t(k), lat, lon, (k * 7 + round) % 360));
            }
        thread_ = std::thread([this] { Run(); });
    }
    ~BusyFeed()
    {
        on_ = false;
        thread_.join();
    }
    // Bytes sent a second so far.
    double ByteRate() const
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        return seconds > 0 ? double(bytes_) / seconds : 0;
    }

private:
    void Run()
    {
        const auto start = start_;
        long sent = 0;
        auto lastFix = start - std::chrono::seconds(2);
        while (on_) {
            std::string block;
            const auto now = Clock::now();
            if (now - lastFix >= std::chrono::seconds(1)) {
                block += loopbackfeed::FixAt4830N00415W("090.0");
                lastFix = now;
            }
            const long due = long(std::chrono::duration<double>(now - start).count() * MessagesPerSecond);
            for (; sent < due; ++sent) {
                if (sent < Targets) {
                    block += statics_[std::size_t(sent)];
                } else {
                    block += reports_[std::size_t(sent % long(reports_.size()))];
                }
            }
            if (!block.empty() && ::send(peer_, block.data(), block.size(), MSG_NOSIGNAL) != ssize_t(block.size()))
                return;
            bytes_ += long(block.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    int peer_;
    std::vector<std::string> statics_, reports_;
    std::atomic<bool> on_{true};
    const Clock::time_point start_ = Clock::now();
    std::atomic<long> bytes_{0};
    std::thread thread_;
};

// A box of the screen read straight from the X server, quick enough to
// watch for a change every millisecond or two.
class ScreenBox {
public:
    ScreenBox(const std::string& display, int x, int y, int width, int height)
        : dpy_(XOpenDisplay(display.c_str())), x_(x), y_(y), width_(width), height_(height)
    {
    }
    ~ScreenBox()
    {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool Open() const { return dpy_ != nullptr; }
    std::vector<std::uint32_t> Read() const
    {
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), x_, y_, unsigned(width_), unsigned(height_), AllPlanes,
                                  ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                pixels.push_back(std::uint32_t(XGetPixel(image, x, y)));
        XDestroyImage(image);
        return pixels;
    }
    // The pointer moved as a user moves it: the server sends the motion.
    void MovePointer(int x, int y) const
    {
        XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, x, y);
        XFlush(dpy_);
    }

private:
    Display* dpy_;
    int x_, y_, width_, height_;
};

struct Delays {
    std::vector<double> seconds;  // one per move; 3 when the text never followed
    double Median() const
    {
        std::vector<double> s = seconds;
        std::sort(s.begin(), s.end());
        return s.empty() ? 3 : s[s.size() / 2];
    }
    double Max() const { return seconds.empty() ? 3 : *std::max_element(seconds.begin(), seconds.end()); }
};

// The pointer between two places of the map, `moves` times, a user's
// pause between moves; each time, how long the position text of the status
// strip took to change. `between` runs in each pause.
Delays PositionTextDelays(const ScreenBox& strip, int moves, const std::function<void()>& between = {})
{
    Delays d;
    const int places[2][2] = {{100 + 350, 60 + 250}, {100 + 850, 60 + 520}};
    for (int i = 0; i < moves; ++i) {
        const std::vector<std::uint32_t> before = strip.Read();
        const auto moved = Clock::now();
        strip.MovePointer(places[i % 2][0] + i, places[i % 2][1]);
        double delay = 3;
        while (Clock::now() - moved < std::chrono::seconds(3)) {
            if (strip.Read() != before) {
                delay = std::chrono::duration<double>(Clock::now() - moved).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        d.seconds.push_back(delay);
        if (between)
            between();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return d;
}

std::string Figures(const Delays& d)
{
    std::ostringstream out;
    out.precision(3);
    out << "median " << d.Median() << " s, max " << d.Max() << " s, all:";
    for (double s : d.seconds)
        out << " " << s;
    return out.str();
}

// The count in the AIS list's title "AIS targets ( n )", -1 when unread.
int ListedCount(const std::string& display, const std::filesystem::path& scratch)
{
    const std::vector<std::string> ids = WindowIds(display, "^AIS targets", scratch);
    if (ids.empty())
        return -1;
    const std::string file = (scratch / "title.txt").string();
    if (!XDoTool(display, {"getwindowname", ids.front()}, file.c_str()))
        return -1;
    const std::string title = ReadFile(file);
    const std::size_t open = title.find("( ");
    return open == std::string::npos ? -1 : std::atoi(title.c_str() + open + 2);
}

// The bytes sent on the connection to the loopback port that the program
// has not read: what waits in its socket's receive queue and in the
// server's send queue (the kernel's table of TCP sockets); -1 when the
// connection is not there.
long UnreadBytes(int serverPort)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    long unread = -1;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        const auto port = [](const std::string& address) {
            return std::stoi(address.substr(address.find(':') + 1), nullptr, 16);
        };
        if (state != "01" || queues.find(':') == std::string::npos)
            continue;
        const long tx = std::stol(queues.substr(0, queues.find(':')), nullptr, 16);
        const long rx = std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
        if (port(remote) == serverPort)  // the program's end
            unread = std::max(unread, 0L) + rx;
        else if (port(local) == serverPort)  // the server's end
            unread = std::max(unread, 0L) + tx;
    }
    return unread;
}

using AisLoadRun = ProgramRun;

TEST_F(AisLoadRun, ThePositionTextFollowsThePointerAndTheInputKeepsUpWithTheListOpen)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    const double transX = 600 - Lon * Zoom, transY = 400 + MercatorDegrees(Lat) * Zoom;
    ProvideBorderlessRun(Zoom, transX, transY,
                         "[BoatData]\nMoveTheMap=0\nShowTrace=0\n[AIS]\nSortColumn=2\n" +
                             loopbackfeed::NetworkInputAt(port));
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string& d = display_.Name();
    const auto scratch = home_.path();
    const ScreenBox strip(d, 100 + 3, 60 + 800 - 21, 160, 19);
    ASSERT_TRUE(strip.Open());

    // The peer: the same moves before any target, what the machine itself
    // takes from the pointer to the strip's pixels (more on a busy machine).
    const Delays quiet = PositionTextDelays(strip, 12);
    Delays closed, open;
    std::vector<std::pair<double, double>> backlog;  // seconds into the run, seconds behind the feed
    int listed = -1;
    {
        BusyFeed feed(peer);
        std::this_thread::sleep_for(6s);  // every target named and placed
        EXPECT_TRUE(PressToolbarButton(d, buttons[MainBtnAis]));  // the AIS layer
        std::this_thread::sleep_for(3s);
        closed = PositionTextDelays(strip, 12);

        EXPECT_TRUE(PressToolbarButton(d, buttons[MainBtnAis], "3"));  // the AIS list
        const WindowBox list = FindWindow(d, "AIS targets.*", scratch);
        EXPECT_FALSE(list.id.empty()) << "no AIS list\n" << VisibleWindowNames(d, scratch);
        if (!list.id.empty()) {
            XDoTool(d, {"windowmove", list.id, "100", "900"});  // off the map
            const auto opened = Clock::now();
            open = PositionTextDelays(strip, 20, [&] {
                const long unread = UnreadBytes(port);
                if (unread >= 0 && feed.ByteRate() > 0)
                    backlog.emplace_back(std::chrono::duration<double>(Clock::now() - opened).count(),
                                         double(unread) / feed.ByteRate());
            });
            listed = ListedCount(d, scratch);
        }
    }
    ::close(peer);
    const Picture shot = Screenshot(d, scratch / "busy.ppm");
    EXPECT_EQ(Terminate(pid), 0) << Output();
    ASSERT_TRUE(shot.Valid());

    // What the targets add to the machine's own delay.
    EXPECT_LT(closed.Median() - quiet.Median(), 0.1) << "list closed: " << Figures(closed) << "; without targets: "
                                                     << Figures(quiet);
    EXPECT_LT(open.Median() - quiet.Median(), 0.25) << "list open: " << Figures(open) << "; without targets: "
                                                    << Figures(quiet);
    EXPECT_LT(open.Max(), 1.0) << "list open: " << Figures(open);
    EXPECT_GE(listed, Targets) << "the list's title";
    ASSERT_GE(backlog.size(), 10u) << "no connection to the feed in the kernel's table";
    std::ostringstream lags;
    for (const auto& [t, behind] : backlog)
        lags << " " << t << ":" << behind;
    // Behind by no more than a blink, and not falling further behind.
    double early = 0, late = 0;
    for (std::size_t i = 0; i < backlog.size(); ++i)
        (i < backlog.size() / 2 ? early : late) = std::max(i < backlog.size() / 2 ? early : late, backlog[i].second);
    EXPECT_LT(late, 0.5) << "seconds into the run : behind" << lags.str();
    EXPECT_LT(late, early + 0.25) << "seconds into the run : behind" << lags.str();
    std::printf("position text, list closed: %s\nlist open: %s\nbehind the feed:%s\n", Figures(closed).c_str(),
                Figures(open).c_str(), lags.str().c_str());
}

} // namespace
