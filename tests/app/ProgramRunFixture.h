#pragma once
// The program itself, started from the repository root on a display of
// its own (Xvfb) with a fresh HOME: the process, the display, the log and
// screenshots.
#include "LoopbackFeed.h"
#include "render/RenderContext.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace programrun {

using namespace std::chrono_literals;

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* folder,
            const char* output, int keepFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder)
        posix_spawn_file_actions_addchdir_np(&actions, folder);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    (void)keepFd;
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child, looking at least once; its exit code, -1 when it did
// not end in time, -2 when it is no child of ours (already waited for).
inline int WaitFor(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (got < 0)
            return -2;
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(20ms);
    }
}

// Kills the child when it still runs. A child already waited for is left
// alone: its number may belong to another process by now.
inline void Stop(pid_t pid)
{
    if (pid > 0 && WaitFor(pid, 0ms) == -1) {
        ::kill(pid, SIGKILL);
        WaitFor(pid, 5000ms);
    }
}

// A virtual display of 1600 x 1000 (or `screen`, "WxHxD") for one test.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const char* screen = "1600x1000x24")
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                              nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char buffer[32] = {};
        std::size_t got = 0;
        while (got < sizeof buffer - 1) {  // the display number and a line end
            const ssize_t n = ::read(fds[0], buffer + got, sizeof buffer - 1 - got);
            if (n <= 0)
                break;
            got += std::size_t(n);
            if (buffer[got - 1] == '\n')
                break;
        }
        ::close(fds[0]);
        if (got > 0)
            name_ = ":" + std::string(buffer, buffer + got - (buffer[got - 1] == '\n'));
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            WaitFor(pid_, 5000ms);
        }
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The event texts of the log, without their times.
inline std::vector<std::string> LogEvents(const std::filesystem::path& log)
{
    std::vector<std::string> events;
    std::istringstream in(ReadFile(log));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 11 && line[2] == ':' && line.compare(8, 3, " : ") == 0)
            events.push_back(line.substr(11));
    }
    return events;
}

inline bool WaitForLogLine(const std::filesystem::path& log, const std::string& text, pid_t pid)
{
    for (int i = 0; i < 1500; ++i) {
        for (const auto& e : LogEvents(log))
            if (e == text)
                return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    bool Valid() const { return width > 0 && rgb.size() == std::size_t(width) * height * 3; }
    uint32_t At(int x, int y) const
    {
        const std::size_t i = (std::size_t(y) * width + x) * 3;
        return uint32_t(uint8_t(rgb[i])) << 16 | uint32_t(uint8_t(rgb[i + 1])) << 8 | uint8_t(rgb[i + 2]);
    }
};

// A binary PPM file of 8-bit channels; invalid when it is not one.
inline Picture ReadPpm(const std::filesystem::path& file)
{
    Picture p;
    std::istringstream in(ReadFile(file));
    std::string magic;
    int maxValue = 0;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255)
        return {};
    p.rgb.assign(std::istreambuf_iterator<char>(in), {});
    return p;
}

// The whole screen, through ImageMagick's import, as binary PPM.
inline Picture Screenshot(const std::string& display, const std::filesystem::path& file)
{
    const pid_t pid = Spawn({"import", "-display", display, "-window", "root", "-depth", "8", "ppm:" + file.string()},
                            {"PATH=/usr/bin:/bin"}, nullptr, "/dev/null");
    if (pid < 0 || WaitFor(pid, 20000ms) != 0)
        return {};
    return ReadPpm(file);
}

// Pixels of a screenshot band that differ between two pictures.
inline int Differing(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// Pixels of a box of the screenshot (clipped to it) that pass a test.
template <class Test>
int Count(const Picture& p, int left, int top, int right, int bottom, Test test)
{
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, p.width); ++x)
            if (test(p.At(x, y)))
                ++n;
    return n;
}

// Whether the file holds the text within five seconds.
inline bool FileHolds(const std::filesystem::path& file, const std::string& text)
{
    for (int i = 0; i < 250; ++i) {
        if (ReadFile(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The screen once it holds still: screenshots a quarter of a second apart
// until two agree (at most about ten seconds), so that a busy machine's late
// first frame is not probed half drawn.
inline Picture SettledScreenshot(const std::string& display, const std::filesystem::path& file)
{
    Picture last = Screenshot(display, file);
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Picture next = Screenshot(display, file);
        if (next.Valid() && last.Valid() && next.rgb == last.rgb)
            return next;
        last = std::move(next);
    }
    return last;
}

// The screen once `shown` holds for a screenshot (up to `tries` of them,
// 200 ms apart, a busy machine taking its time), then held still; `again`
// runs before each look (the pointer moved once more, say).
template <class Shown>
Picture SettledScreenshotWhen(const std::string& display, const std::filesystem::path& file, Shown shown,
                              int tries = 25, const std::function<void()>& again = {})
{
    for (int k = 0; k < tries; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (again)
            again();
        const Picture shot = Screenshot(display, file);
        if (shot.Valid() && shown(shot))
            break;
    }
    return SettledScreenshot(display, file);
}

// The [Windows] keys of the runs' window, at (100, 60) and 1200 x 800 DIPs,
// and `more` after them.
inline std::string WindowKeys(const std::string& more = "")
{
    return "[Windows]\nX=100\nY=60\nWidth=1200\nHeight=800\n" + more;
}

// Config.ini keys of a run whose toolbars always show (no sounds, no
// tooltips) over the view (zoom, transX, transY), with `map` after the
// [Map] keys and `more` after them: the window keys first.
inline std::string ToolbarRunKeys(double zoom, double transX, double transY, const std::string& map = "",
                                  const std::string& more = "")
{
    std::ostringstream keys;
    keys.precision(17);
    keys << WindowKeys("Borderless=0\n") << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
         << "[Map]\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\n" << map << more;
    return keys.str();
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
        data_ = home_.path() / "Documents" / "Corvane";
        log_ = data_ / "Config" / "Log.txt";
    }
    // The toolkit's warnings and any assertion of GTK or GLib on the
    // program's standard error are faults of the program (a widget given
    // less room than it needs, a widget used after it was destroyed).
    void TearDown() override
    {
        std::istringstream output(ReadFile(home_.path() / "output.txt"));
        for (std::string line; std::getline(output, line);)
            EXPECT_FALSE(ToolkitFault(line)) << line;
    }
    static bool ToolkitFault(const std::string& line)
    {
        for (const char* domain : {"Gtk-", "Gdk-", "GLib-", "GLib-GObject-", "GLib-GIO-", "GdkPixbuf-", "Pango-"})
            for (const char* level : {"WARNING", "CRITICAL"})
                if (line.find(std::string(domain) + level + " **") != std::string::npos)
                    return true;
        return false;
    }
    // The finer coastline levels are built at set-up, not shipped: the
    // coarsest one stands in for them in the user's folder, so that no
    // missing-file message covers the window.
    void ProvideCoastlineLevels()
    {
        std::filesystem::create_directories(data_ / "Gshhs");
        for (const char* level : {"i", "h", "f"})
            std::filesystem::create_symlink(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Gshhs" / "poly-c-1.dat",
                                       data_ / "Gshhs" / (std::string("poly-") + level + "-1.dat"));
    }
    // A later run's data folder: the shipped polar and sail set copied, so
    // that no polar file dialog waits at the start.
    void ProvideBoatFiles()
    {
        std::filesystem::create_directories(data_ / "Config");
        for (const char* sub : {"Polars", "Sails"}) {
            std::filesystem::create_directories(data_ / sub);
            for (const auto& entry :
                 std::filesystem::directory_iterator(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / sub))
                std::filesystem::copy_file(entry.path(), data_ / sub / entry.path().filename());
        }
    }
    // A later run's data folder but its Config.ini: the boat files,
    // Define.ini holding `define` and the coastline levels.
    void ProvideRunFolder(const std::string& define = "")
    {
        ProvideBoatFiles();
        std::ofstream(data_ / "Config" / "Define.ini") << define;
        ProvideCoastlineLevels();
    }
    // Config.ini of a later run that logs: `settings` after [Version].
    void WriteRunConfig(const std::string& settings)
    {
        std::filesystem::create_directories(data_ / "Config");
        std::ofstream(data_ / "Config" / "Config.ini") << "[Version]\nFirstOpening=0\nLog=1\n" << settings;
    }
    void ProvideLaterRun(const std::string& settings, const std::string& define = "")
    {
        ProvideRunFolder(define);
        WriteRunConfig(settings);
    }
    // A later run for a borderless window of 1200 x 800 at (100, 60) over
    // the view (Zoom, TransX, TransY), with `more` INI text after the [Map]
    // keys.
    void ProvideBorderlessRun(double zoom, double transX, double transY, const std::string& more = "")
    {
        std::ostringstream map;
        map << "[Map]\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\n";
        ProvideLaterRun(WindowKeys("Borderless=1\n") + map.str() + more);
    }
    // The [Routing] keys of a run in 10-minute steps under the manual wind
    // (`wind` holds its keys; `more` adds keys), without land tests or
    // sensitivity tests, redrawn after every isochrone; and the user route
    // from (47 N, 6 W) to (46 N, 8 W) with the first boat's file, without
    // the engine (another route with its ends given).
    static std::string RoutingRunKeys(const std::string& wind, const std::string& more = "")
    {
        return "[Routing]\nMethod=2\nTimestepAuto=0\nTimestep=10\nUniqueWind=1\n" + wind +
               "CheckOnLand=0\nAvoidCoasts=0\nEllipse=0\nTestSensitivityPolar=0\nRenderAfter=1\n" + more;
    }
    void ProvideRoutingRoute(double fromLat = 47, double fromLon = -6, double toLat = 46, double toLon = -8)
    {
        std::filesystem::create_directories(data_ / "Boats");
        std::ofstream(data_ / "Boats" / "Boat1.ini") << "[Boat]\nEngine=0\n";
        std::ofstream(data_ / "Config" / "Route.gpx")
            << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\"><rte><name>r</name><rtept lat=\""
            << fromLat << "\" lon=\"" << fromLon << "\"/><rtept lat=\"" << toLat << "\" lon=\"" << toLon
            << "\"/></rte></gpx>\n";
    }
    // Starts the program and waits for its message loop, then a little for
    // the first frame; -1 when it did not get there (the program stopped,
    // see Output()).
    pid_t StartToLoop(const std::filesystem::path& programFolder = CORVANE_SOURCE_DIR)
    {
        return StartToLoop(std::vector<std::string>{}, programFolder);
    }
    // The same with `moreEnvironment` added to the program's environment.
    pid_t StartToLoop(const std::vector<std::string>& moreEnvironment,
                      const std::filesystem::path& programFolder = CORVANE_SOURCE_DIR)
    {
        const std::filesystem::path shot = home_.path() / "start.ppm";
        const Picture empty = Screenshot(display_.Name(), shot);
        const pid_t pid = Start(moreEnvironment, programFolder);
        if (pid <= 0 || !WaitForLogLine(log_, "Loop", pid)) {
            Stop(pid);
            return -1;
        }
        // A loaded machine can paint the window seconds after the loop
        // starts: a click before that is lost.
        for (int i = 0; i < 75 && empty.Valid(); ++i) {
            const Picture now = Screenshot(display_.Name(), shot);
            if (!now.Valid() || now.width != empty.width || now.height != empty.height ||
                Differing(empty, now, 0, 0, now.width, now.height) > 5000)
                break;
            std::this_thread::sleep_for(200ms);
        }
        std::filesystem::remove(shot);
        std::this_thread::sleep_for(700ms);
        return pid;
    }
    // Starts the program, waits for its message loop, connects the network
    // input of NetworkInputAt on the "Wi-Fi" page (Tab, Boat, "Wi-Fi",
    // Connect, Close) and takes its call on the feed's `server`: the peer
    // socket, or -1 (the program stopped, the failure recorded) when one of
    // them does not come.
    int StartCalledBy(int server, pid_t& pid);
    std::string Output() const { return ReadFile(home_.path() / "output.txt") + ReadFile(log_); }
    // SIGTERM, as a session's end sends it: the exit code, -1 when it did
    // not end within twenty seconds (then killed).
    int Terminate(pid_t pid)
    {
        if (::kill(pid, SIGTERM) != 0)
            return -1;
        const int code = WaitFor(pid, std::chrono::milliseconds(20000));
        Stop(pid);
        return code;
    }
    // The program's environment: its own HOME and display, then `more`.
    std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> env = {"HOME=" + home_.path().string(), "DISPLAY=" + display_.Name(),
                                        "PATH=/usr/bin:/bin",          "GSETTINGS_BACKEND=memory",
                                        "NO_AT_BRIDGE=1",              "LANG=en_GB.UTF-8"};
        for (const std::string& e : more) {  // a variable given again replaces the first
            const std::string key = e.substr(0, e.find('=') + 1);
            std::erase_if(env, [&](const std::string& v) { return v.compare(0, key.size(), key) == 0; });
            env.push_back(e);
        }
        return env;
    }
    // From the repository root, or from another program folder (one whose
    // Data/ lacks some shipped files, say).
    pid_t Start(const std::vector<std::string>& moreEnvironment = {},
                const std::filesystem::path& programFolder = CORVANE_SOURCE_DIR)
    {
        return Spawn({CORVANE_BINARY}, ProgramEnvironment(moreEnvironment), programFolder.c_str(),
                     (home_.path() / "output.txt").c_str());
    }
    pid_t Start(const std::filesystem::path& programFolder) { return Start({}, programFolder); }

    TempHome home_;
    VirtualDisplay display_;
    std::filesystem::path data_, log_;
};

// The position under a client DIP of the view (Zoom, TransX, TransY).
struct View {
    double zoom, transX, transY;
    double Lon(double x) const { return (x - transX) / zoom; }
    double Lat(double y) const
    {
        return (2 * std::atan(std::exp(-(y - transY) / zoom * std::numbers::pi / 180)) - std::numbers::pi / 2) * 180 /
               std::numbers::pi;
    }
};

// Runs xdotool with these arguments on the display; false when it fails or
// takes more than ten seconds. Its output goes to `output` when given.
inline bool XDoTool(const std::string& display, const std::vector<std::string>& args, const char* output = "/dev/null")
{
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = Spawn(command, {"DISPLAY=" + display, "PATH=/usr/bin:/bin"}, nullptr, output);
    const bool done = pid > 0 && WaitFor(pid, 10000ms) == 0;
    Stop(pid);
    return done;
}

// Asks the window `id` (xdotool's decimal id) to close as a window
// manager's close button does: a WM_DELETE_WINDOW message. xdotool's
// windowclose destroys the window under its program instead.
bool CloseAsWindowManager(const std::string& display, const std::string& id);  // WindowClose.cpp

// The pointer and the buttons over the client of the borderless window at
// (100, 60) on the screen, each step given time to draw.
struct ClientPointer {
    std::string display;

    bool Move(int x, int y) const
    {
        const bool done = XDoTool(display, {"mousemove", std::to_string(100 + x), std::to_string(60 + y)});
        std::this_thread::sleep_for(250ms);
        return done;
    }
    bool Click(int x, int y, const char* button = "1") const
    {
        const bool done = Move(x, y) && XDoTool(display, {"click", button});
        std::this_thread::sleep_for(500ms);
        return done;
    }
    // The menu the right button opens at (x, y), once it is drawn (a busy
    // machine may take seconds, and keys sent before it shows go to the
    // map); false when no menu showed.
    bool OpenMenu(int x, int y) const
    {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("corvane-menu-" + std::to_string(::getpid()) + ".ppm");
        if (!Move(x, y))
            return false;
        const Picture before = Screenshot(display, file);
        if (!before.Valid() || !XDoTool(display, {"click", "3"}))
            return false;
        const int sx = 100 + x, sy = 60 + y;
        const int left = std::max(0, sx - 300), right = std::min(before.width, sx + 300);
        const int top = std::max(0, sy - 500), bottom = std::min(before.height, sy + 500);
        bool shown = false;
        for (int k = 0; k < 50 && !shown; ++k) {
            std::this_thread::sleep_for(200ms);
            const Picture shot = Screenshot(display, file);
            shown = shot.Valid() && shot.width == before.width && shot.height == before.height &&
                    Differing(before, shot, left, top, right, bottom) > 3000;
        }
        std::filesystem::remove(file);
        std::this_thread::sleep_for(200ms);
        return shown;
    }
    // The n-th item (a title counts) of the menu the right button opens at
    // (x, y), chosen from the keyboard with the pointer off the menu (the
    // keys `more` after it, into a submenu); then the pointer back at
    // (x, y), over the window the keys went to.
    bool Choose(int x, int y, int n, const std::vector<std::string>& more = {}) const
    {
        if (!OpenMenu(x, y))
            return false;
        std::vector<std::string> keys = {"key", "--delay", "100"};
        keys.insert(keys.end(), std::size_t(n), "Down");
        keys.insert(keys.end(), more.begin(), more.end());
        keys.push_back("Return");
        const bool done = XDoTool(display, {"mousemove", "1590", "5"}) && XDoTool(display, keys);
        std::this_thread::sleep_for(600ms);
        return done && Move(x, y);
    }
};

// A click at the screen point (a toolbar button), the pointer then moved off
// the map, and the screen once it holds still after the pixel at (x, y) has
// left its colour in `before` (or after about five seconds, a busy machine
// taking its time); an invalid picture when xdotool failed.
inline Picture ClickThenSettled(const std::string& display, int buttonX, int buttonY, int x, int y,
                                const Picture& before, const std::filesystem::path& file)
{
    using namespace std::chrono_literals;
    if (!XDoTool(display, {"mousemove", std::to_string(buttonX), std::to_string(buttonY)}))
        return {};
    std::this_thread::sleep_for(300ms);
    if (!XDoTool(display, {"click", "1"}))
        return {};
    std::this_thread::sleep_for(300ms);
    if (!XDoTool(display, {"mousemove", "1250", "760"}))
        return {};
    return SettledScreenshotWhen(display, file, [&](const Picture& shot) { return shot.At(x, y) != before.At(x, y); });
}

// The horizontal extent, in screen pixels, of the dark text in a box of a
// screenshot; {0, -1} when the box holds none (grey texts are not dark).
inline std::pair<int, int> DarkTextExtent(const Picture& shot, int left, int right, int top, int bottom)
{
    std::pair<int, int> extent{0, -1};
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y) {
            const uint32_t c = shot.At(x, y);
            if (((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60) {
                if (extent.second < 0)
                    extent.first = x;
                extent.second = x;
            }
        }
    return extent;
}

// The width in DIP of a strip text, laid out as the strip lays it out.
inline float StripTextWidth(const std::string& utf8)
{
    static const bool ready = gfx::Succeeded(MainRenderContext.Initialize(CORVANE_SOURCE_DIR));
    if (!ready)
        return -1;
    gfx::TextFormat format = MainRenderContext.TextShell12;
    format.SetWordWrapping(gfx::WordWrapping::NoWrap);
    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(std::string_view(utf8), format, 2000, 30, layout)))
        return -1;
    return layout.GetMetrics().width;
}

// A window on the display: its id and its screen rectangle.
struct WindowBox {
    std::string id;
    int x = 0, y = 0, width = 0, height = 0;
};

// The screen rectangle of the window `id`, as the X server has it.
inline WindowBox WindowGeometry(const std::string& display, const std::string& id, const std::filesystem::path& scratch)
{
    WindowBox box;
    box.id = id;
    const std::string geometry = (scratch / "geometry.txt").string();
    std::filesystem::remove(geometry);
    XDoTool(display, {"getwindowgeometry", "--shell", id}, geometry.c_str());
    std::istringstream lines(ReadFile(geometry));
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") box.x = value;
        if (key == "Y") box.y = value;
        if (key == "WIDTH") box.width = value;
        if (key == "HEIGHT") box.height = value;
    }
    return box;
}

// The visible window whose title is exactly `title`, waiting for it up to
// ten seconds; an empty id when none shows.
inline WindowBox FindWindow(const std::string& display, const std::string& title, const std::filesystem::path& scratch)
{
    const std::string found = (scratch / "found.txt").string();
    std::filesystem::remove(found);
    if (!XDoTool(display, {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, found.c_str()))
        return {};
    std::istringstream ids(ReadFile(found));
    std::string id;
    ids >> id;
    return id.empty() ? WindowBox{} : WindowGeometry(display, id, scratch);
}

// The mouse moved to a place in the options dialog's template (dialog units
// of its 567 x 306 client area).
inline std::vector<std::string> OptionsDialogPoint(const WindowBox& w, int dluX, int dluY)
{
    return {"mousemove", std::to_string(w.x + w.width * dluX / 567), std::to_string(w.y + w.height * dluY / 306)};
}

// The ids of the visible windows whose titles match `pattern` now.
inline std::vector<std::string> WindowIds(const std::string& display, const std::string& pattern,
                                          const std::filesystem::path& scratch)
{
    const std::string found = (scratch / "ids.txt").string();
    std::filesystem::remove(found);
    XDoTool(display, {"search", "--onlyvisible", "--name", pattern}, found.c_str());
    std::vector<std::string> ids;
    std::istringstream in(ReadFile(found));
    for (std::string id; in >> id;)
        ids.push_back(id);
    return ids;
}

// Whether no visible window's title matches `pattern` in two searches in a
// row (one search can miss a window that is still there), waiting up to
// about ten seconds.
inline bool WaitUntilGone(const std::string& display, const std::string& pattern, const std::filesystem::path& scratch)
{
    int absent = 0;
    for (int i = 0; i < 100 && absent < 2; ++i) {
        absent = WindowIds(display, pattern, scratch).empty() ? absent + 1 : 0;
        if (absent < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return absent >= 2;
}

// The names of the visible windows now.
inline std::string VisibleWindowNames(const std::string& display, const std::filesystem::path& scratch)
{
    std::string out;
    for (const std::string& id : WindowIds(display, ".*", scratch)) {
        const std::string name = (scratch / "name.txt").string();
        XDoTool(display, {"getwindowname", id}, name.c_str());
        out += "[" + ReadFile(name) + "]";
    }
    return out;
}

// The map menu's last item at client (x, y) of the window at (100, 60)
// opens the S57 Objects window, titled `title` (a pattern): its box (an
// empty id when it did not show) and the width of the dark text in its
// upper half; Escape closes it again.
inline WindowBox ObjectsWindowFromMapMenu(const std::string& display, int x, int y, const std::string& title,
                                          const std::filesystem::path& scratch, int& textWidth)
{
    using namespace std::chrono_literals;
    textWidth = -1;
    const ClientPointer pointer{display};
    if (!pointer.OpenMenu(x, y))
        return {};
    if (!XDoTool(display, {"mousemove", "1590", "5"}) || !XDoTool(display, {"key", "--delay", "100", "Up", "Return"}))
        return {};
    const WindowBox objects = FindWindow(display, title, scratch);
    if (objects.id.empty())
        return objects;
    std::this_thread::sleep_for(500ms);
    const Picture shown = SettledScreenshot(display, scratch / "objects.ppm");
    const auto text = DarkTextExtent(shown, objects.x + 10, objects.x + objects.width - 10, objects.y + 10,
                                     objects.y + objects.height / 2);
    textWidth = text.second - text.first;
    XDoTool(display, {"key", "Escape"});
    return objects;
}

// Tab with the pointer on the map at the screen point (mapX, mapY): the
// options dialog's box, empty when a step failed or the dialog did not show.
inline WindowBox OptionsFromMap(const std::string& display, const std::filesystem::path& scratch, int mapX = 700,
                                int mapY = 460)
{
    using namespace std::chrono_literals;
    if (!XDoTool(display, {"mousemove", std::to_string(mapX), std::to_string(mapY)}))
        return {};
    std::this_thread::sleep_for(200ms);
    if (!XDoTool(display, {"key", "Tab"}))
        return {};
    return FindWindow(display, "Options", scratch);
}

// Tab on the map, then the Chart picture (category 4): the dialog's box.
inline WindowBox OpenChartCategory(const std::string& display, const std::filesystem::path& scratch)
{
    using namespace std::chrono_literals;
    const WindowBox dialog = OptionsFromMap(display, scratch);
    if (dialog.id.empty())
        return dialog;
    XDoTool(display, OptionsDialogPoint(dialog, 39, 213));
    XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    return dialog;
}

// Tab on the map, the Chart picture, the vector page, its colour scheme
// list opened and these keys typed, then Return: the dialog's box.
inline WindowBox ChooseVectorColourScheme(const std::string& display, const std::filesystem::path& scratch,
                                          const std::vector<std::string>& keys)
{
    using namespace std::chrono_literals;
    const WindowBox options = OpenChartCategory(display, scratch);
    if (options.id.empty())
        return options;
    XDoTool(display, OptionsDialogPoint(options, 168, 16));
    XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    XDoTool(display, OptionsDialogPoint(options, 384, 134));
    XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(600ms);
    std::vector<std::string> typed = {"key", "--delay", "150"};
    typed.insert(typed.end(), keys.begin(), keys.end());
    typed.push_back("Return");
    XDoTool(display, typed);
    std::this_thread::sleep_for(400ms);
    return options;
}

// The Chart category, the page whose tab is at `tabX` and its folder button
// at (137, `buttonY`) in dialog units: the folder dialog titled `title`
// (its id is empty when a step did not open its window); `options` is the
// options dialog's box.
inline WindowBox OpenChartFolderDialog(const std::string& display, const std::filesystem::path& scratch, int tabX,
                                       int buttonY, const std::string& title, WindowBox& options)
{
    using namespace std::chrono_literals;
    options = OpenChartCategory(display, scratch);
    const WindowBox& dialog = options;
    if (dialog.id.empty())
        return dialog;
    XDoTool(display, OptionsDialogPoint(dialog, tabX, 16));
    XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    XDoTool(display, OptionsDialogPoint(dialog, 137, buttonY));
    XDoTool(display, {"click", "1"});
    return FindWindow(display, title, scratch);
}

// The folder `typed` (a path the chooser's location field takes) chosen in
// the toolkit's folder browser that has just been asked for, pressing Open
// until `taken` holds; false when it does not within ten seconds.
template <class Taken>
bool ChooseInFolderBrowser(const std::string& display, const std::string& typed, Taken taken)
{
    using namespace std::chrono_literals;
    const auto at = [&](int x, int y) {
        return XDoTool(display, {"mousemove", std::to_string(x), std::to_string(y)}) &&
               XDoTool(display, {"click", "1"});
    };
    std::this_thread::sleep_for(1500ms);
    // Out of the recent files into Home, then the folder by its path.
    if (!at(208, 108))
        return false;
    std::this_thread::sleep_for(700ms);
    XDoTool(display, {"key", "ctrl+l"});
    std::this_thread::sleep_for(500ms);
    XDoTool(display, {"type", "--delay", "300", typed});
    std::this_thread::sleep_for(500ms);
    // Return goes into the folder; Open (bottom right) until the chooser
    // takes it.
    XDoTool(display, {"key", "Return"});
    std::this_thread::sleep_for(700ms);
    for (int i = 0; i < 20 && !taken(); ++i) {
        at(1198, 846);
        std::this_thread::sleep_for(500ms);
    }
    return taken();
}

// In an open chart folder dialog: Add..., the toolkit's folder chooser, and
// `typed` (a folder under the home, "~/Charts/") taken by it; true once
// the dialog has written its list file `list`.
inline bool AddFolderInFolderDialog(const std::string& display, const WindowBox& folders, const std::string& typed,
                                    const std::filesystem::path& list)
{
    return XDoTool(display, {"mousemove", std::to_string(folders.x + 50), std::to_string(folders.y + folders.height - 26)}) &&
           XDoTool(display, {"click", "1"}) &&
           ChooseInFolderBrowser(display, typed, [&] { return std::filesystem::exists(list); });
}

// The chart folder dialog's Close button.
inline bool CloseFolderDialog(const std::string& display, const WindowBox& folders)
{
    return XDoTool(display, {"mousemove", std::to_string(folders.x + folders.width - 50),
                             std::to_string(folders.y + folders.height - 26)}) &&
           XDoTool(display, {"click", "1"});
}

// The vector page's S-57 folder dialog, `typed` added there (its list file
// `list` written) and the dialog closed, which builds the database; false
// when a step failed. `options` is the options dialog's box.
inline bool AddS57FolderOnVectorPage(const std::string& display, const std::filesystem::path& scratch,
                                     const std::string& typed, const std::filesystem::path& list, WindowBox& options)
{
    const WindowBox folders = OpenChartFolderDialog(display, scratch, 168, 40, "Folders of S57 charts", options);
    return !folders.id.empty() && AddFolderInFolderDialog(display, folders, typed, list) &&
           CloseFolderDialog(display, folders);
}

// Tab on the map at (mapX, mapY) opens the options dialog; the category
// picture at dialog units (39, categoryY), the tab strip and `tabs` steps
// to the right. The dialog found, or an empty box.
inline WindowBox OnOptionsPage(const std::string& display, const std::filesystem::path& scratch, int categoryY,
                               int tabs, int mapX = 700, int mapY = 460)
{
    using namespace std::chrono_literals;
    const WindowBox options = OptionsFromMap(display, scratch, mapX, mapY);
    if (options.id.empty())
        return options;
    XDoTool(display, OptionsDialogPoint(options, 39, categoryY));
    XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    XDoTool(display, OptionsDialogPoint(options, 95, 11));
    XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < tabs; ++i) {
        XDoTool(display, {"key", "Right"});
        std::this_thread::sleep_for(250ms);
    }
    std::this_thread::sleep_for(500ms);
    return options;
}

// The Boat category's page `tabs` steps right of the first, then the keys
// given (Alt and a button's first letter press it).
inline WindowBox OnBoatPage(const std::string& display, int mapX, int mapY, int tabs,
                            const std::vector<std::string>& keys, const std::filesystem::path& scratch)
{
    using namespace std::chrono_literals;
    const WindowBox options = OnOptionsPage(display, scratch, 167, tabs, mapX, mapY);
    if (options.id.empty())
        return options;
    for (const std::string& key : keys) {
        XDoTool(display, {"key", key});
        std::this_thread::sleep_for(400ms);
    }
    return options;
}

// The Close button of the options dialog.
inline bool CloseOptionsDialog(const std::string& display, const WindowBox& options)
{
    using namespace std::chrono_literals;
    const bool clicked = XDoTool(display, OptionsDialogPoint(options, 534, 294)) && XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(400ms);
    return clicked;
}

// The value of a key in one section of an INI text; empty when absent.
inline std::string IniValue(const std::string& text, const std::string& section, const std::string& key)
{
    std::size_t at = text.find("[" + section + "]");
    if (at == std::string::npos)
        return {};
    const std::size_t end = text.find("\n[", at);
    at = text.find("\n" + key + "=", at);
    if (at == std::string::npos || at > end)
        return {};
    at += key.size() + 2;
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

// The key's value in the INI file once it differs from `than`, waiting up
// to two seconds.
inline std::string KeyOnceNot(const std::filesystem::path& file, const char* section, const char* key,
                              const std::string& than)
{
    using namespace std::chrono_literals;
    std::string value = IniValue(ReadFile(file), section, key);
    for (int i = 0; i < 20 && value == than; ++i) {
        std::this_thread::sleep_for(100ms);
        value = IniValue(ReadFile(file), section, key);
    }
    return value;
}

inline int ProgramRun::StartCalledBy(int server, pid_t& pid)
{
    using namespace std::chrono_literals;
    pid = Start();
    EXPECT_GT(pid, 0);
    if (pid <= 0)
        return -1;
    const bool looping = WaitForLogLine(log_, "Loop", pid);
    std::this_thread::sleep_for(700ms);
    const WindowBox options = looping ? OnBoatPage(display_.Name(), 700, 460, 3, {"alt+c"}, home_.path()) : WindowBox{};
    const int peer = options.id.empty() ? -1 : loopbackfeed::AcceptCall(server);
    if (peer >= 0) {
        EXPECT_TRUE(CloseOptionsDialog(display_.Name(), options));
    }
    if (peer < 0 || !looping) {
        ADD_FAILURE() << (peer < 0 ? "no call on the feed\n" : "no message loop\n") << Output();
        Stop(pid);
        if (peer >= 0)
            ::close(peer);
        return -1;
    }
    return peer;
}

} // namespace programrun
