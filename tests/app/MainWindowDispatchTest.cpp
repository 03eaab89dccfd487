// The main window's logic driven by injected message records: timers,
// minimise and restore, size limits, the NMEA socket, the progress
// lock-out, placement writes and the shut-down.
#include "ShellFixture.h"

#include "app/MainWindowProc.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "app/Redraw.h"
#include "app/WorkerThreads.h"
#include "core/Viewport.h"
#include "platform/ui/MainFrame.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Fills in only the kind, id and code. A test that needs coordinates, sizes, an error or a
// size-limit block sets those fields on the returned copy before handing it to MainWndProc.
ui::UiMessage Message(ui::MessageKind kind, int id = 0, int code = 0)
{
    ui::UiMessage m;
    m.kind = kind;
    m.id = id;
    m.code = code;
    return m;
}

using MainWindowDispatch = ShellTest;

TEST_F(MainWindowDispatch, MinimumTrackingSizeIs1140By768DipsAtEveryScale)
{
    struct Case { float scale; int width, height; };
    // The expected sizes are 1140 by 768 times the scale: 1.5 gives 1710 by 1152. The scale
    // changes between requests, so the limits have to be worked out for each request.
    const Case cases[] = {{1.0f, 1140, 768}, {1.5f, 1710, 1152}, {2.0f, 2280, 1536}};
    for (const auto& c : cases) {
        DpiScale = {c.scale, c.scale};
        ui::MinMaxInfo info;
        ui::UiMessage m = Message(ui::MessageKind::GetMinMaxInfo);
        // The answer comes back through this pointer, not through the return value, which is just
        // 0.
        m.minMax = &info;
        EXPECT_EQ(MainWndProc(m), 0);
        EXPECT_EQ(info.minTrackWidth, c.width) << c.scale;
        EXPECT_EQ(info.minTrackHeight, c.height) << c.scale;
    }
}

TEST_F(MainWindowDispatch, LiveTickStopsWhileMinimisedAndComesBackAtItsPeriodOnRestore)
{
    int ticks = 0;
    Hooks.LiveTick = [&] { ++ticks; };
    LiveMode = true;
    RepeaterGrid.shown = true;
    // Live mode is set up by hand with its flag, panel, timer and timer id together, since the
    // minimise and the restore have to deal with each of them.
    TickTimerId = ui::SetTimer(ui::TimerLiveTick, TickPeriodMs);

    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerLiveTick));
    EXPECT_EQ(ticks, 1);
    // The window does its own bookkeeping and still returns DefaultProcessing, so the minimise
    // itself is left to the default handling.
    EXPECT_EQ(MainWndProc(Message(ui::MessageKind::SysCommand, ui::SysCommandMinimize)), ui::DefaultProcessing);
    EXPECT_TRUE(Minimised);
    EXPECT_FALSE(ui::IsTimerRunning(ui::TimerLiveTick));
    EXPECT_EQ(TickTimerId, 0);
    RepeaterGrid.shown = false;
    // The timer is stopped, but a tick record can still arrive, for example one queued earlier. It
    // has to be dropped, so the count stays at 1.
    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerLiveTick));
    EXPECT_EQ(ticks, 1) << "a minimised window does not tick";

    LiveMode = false;  // the restore brings back what was on before
    // With the view marked as unchanged, the frame expected below has to come from the restore
    // itself.
    MainViewport.ViewChanged = false;
    const long long frames = RenderedFrames;
    MainWndProc(Message(ui::MessageKind::SysCommand, ui::SysCommandRestore));
    EXPECT_FALSE(Minimised);
    EXPECT_TRUE(LiveMode);
    EXPECT_EQ(ui::TimerPeriod(ui::TimerLiveTick), 1000);
    EXPECT_EQ(TickTimerId, int(ui::TimerLiveTick));
    EXPECT_TRUE(RepeaterGrid.shown);
    EXPECT_GT(RenderedFrames, frames);
    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerLiveTick));
    EXPECT_EQ(ticks, 2);
}

TEST_F(MainWindowDispatch, TimerBodiesByIdAndUnknownIdsIgnored)
{
    int inputStates = 0, steps = 0;
    Hooks.UpdateNmeaInputState = [&] { ++inputStates; };
    Hooks.AdvanceSimulatedBoat = [&] { ++steps; };

    NmeaReceiving[0] = NmeaReceiving[1] = true;
    SimulationRunning = true;
    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerNmeaWatchdog));
    EXPECT_TRUE(NmeaReceiving[0]) << "the simulated boat keeps its input";
    SimulationRunning = false;
    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerNmeaWatchdog));
    EXPECT_FALSE(NmeaReceiving[0]);
    EXPECT_FALSE(NmeaReceiving[1]);
    // One call in total: the watchdog tick during the simulation neither cleared the flags nor
    // reported a new input state, and the second tick did both.
    EXPECT_EQ(inputStates, 1);

    TraceSampleDue = false;
    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerTraceSample));
    EXPECT_TRUE(TraceSampleDue);

    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerSimulation));
    EXPECT_EQ(steps, 0) << "no step while no simulation runs";
    SimulationRunning = true;
    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerSimulation));
    EXPECT_EQ(steps, 1);
    SimulationRunning = false;

    // Both bars, the toolbar and the hover state start out on, with AlwaysVisible off, so a single
    // hover tick with the pointer 11 below the time bar has to hide them together.
    BarsHoverState = MainToolbar.Shown = TimeBar.visible = SecondTimeBar.visible = true;
    Settings.Toolbars.AlwaysVisible = false;
    MouseGeoPosition.y = TimeBar.Bottom() + 11;  // away from the bars
    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerBarsHover));
    EXPECT_FALSE(BarsHoverState || MainToolbar.Shown || TimeBar.visible || SecondTimeBar.visible);

    // An id without a timer body is swallowed with 0 and not passed on as DefaultProcessing.
    for (int id : {0, 44, 53, 1000})
        EXPECT_EQ(MainWndProc(Message(ui::MessageKind::Timer, id)), 0) << id;
}

// Uses a connected pair of local sockets as the network input. The test writes to fds_[1], and
// MainWndProc reads fds_[0] through NmeaSocket when a SocketRead record arrives. The hooks collect
// the blocks handed on and count the requests to close.
class NmeaSocketDispatch : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
        NmeaSocket = fds_[0];
        Hooks.OnNmeaData = [this](const char* text, int length) { blocks_.emplace_back(text, std::size_t(length)); };
        // The hook only counts and leaves the descriptor open, so TearDown can close both ends
        // itself without closing one twice.
        Hooks.CloseNmeaSocket = [this] { ++closes_; };
    }
    void TearDown() override
    {
        ::close(fds_[0]);
        ::close(fds_[1]);
        // The number is cleared because the system may give a closed descriptor's number to the
        // next file or socket opened.
        NmeaSocket = -1;
        ShellTest::TearDown();
    }
    // The whole text has to go out in one write, because the block sizes expected by the tests are
    // worked out from it.
    void Send(const std::string& bytes) { ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // One read event hands on one block at most, so a test calls this once for each block it
    // expects.
    void Read() { MainWndProc(Message(ui::MessageKind::Socket, 0, ui::SocketRead)); }

    int fds_[2] = {-1, -1};
    std::vector<std::string> blocks_;
    int closes_ = 0;
};

TEST_F(NmeaSocketDispatch, ReadsAreBlocksOfAtMost512BytesCutAtAZeroByte)
{
    // 600 bytes against a limit of 512: the first event takes 512, and the remaining 88 wait in
    // the socket for the second event.
    Send(std::string(600, 'A'));
    Read();
    Read();
    ASSERT_EQ(blocks_.size(), 2u);
    EXPECT_EQ(blocks_[0], std::string(512, 'A')) << "512 bytes without a zero byte are taken whole";
    EXPECT_EQ(blocks_[1], std::string(88, 'A'));
    EXPECT_TRUE(NmeaReceiving[1]);

    // The length is given because a plain literal would end at the zero byte: 6 characters, the
    // zero and 4 more make 11. The part after the zero is read and dropped, so the next read finds
    // nothing left.
    Send(std::string("$GPGLL\0tail", 11));
    Read();
    ASSERT_EQ(blocks_.size(), 3u);
    EXPECT_EQ(blocks_[2], "$GPGLL");
    EXPECT_EQ(NetworkMonitorText, "$GPGLL");

    Read();  // nothing readable: only a short wait
    EXPECT_EQ(blocks_.size(), 3u);
}

TEST_F(NmeaSocketDispatch, AnEmptyBlockIsNotHandedOnAndCloseClosesTheSocket)
{
    // The zero byte comes first, which cuts the block to length 0. Neither the data hook nor the
    // receiving flag may react to it.
    Send(std::string("\0$GPRMC", 7));
    Read();
    EXPECT_TRUE(blocks_.empty());
    EXPECT_FALSE(NmeaReceiving[1]);

    ui::UiMessage failed = Message(ui::MessageKind::Socket, 0, ui::SocketRead);
    failed.error = 104;
    // Data is really waiting in the socket here, so the empty list shows that the error on the
    // record alone kept it from being read.
    Send("$GPRMC\r\n");
    MainWndProc(failed);
    EXPECT_TRUE(blocks_.empty()) << "a read event with an error is ignored";

    MainWndProc(Message(ui::MessageKind::Socket, 0, ui::SocketClose));
    EXPECT_EQ(closes_, 1);
}

TEST_F(MainWindowDispatch, ProgressLockoutDropsInputButStillPaints)
{
    int inputs = 0;
    // The three mouse hooks share one signature, so one counter serves them all, and the total has
    // to stay 0 during the lock-out whichever of them is called.
    Hooks.OnMainMouseMove = Hooks.OnMainLeftButtonDown = Hooks.OnMainRightButtonDown =
        [&](int, int, unsigned) { ++inputs; };
    // Counts the key and reports it as handled in one expression, since the count is above 0 after
    // the increment.
    Hooks.OnMainKeyDown = [&](int, unsigned) { return ++inputs > 0; };
    Hooks.OnMainCommand = [&](int, int) { ++inputs; };
    {
        // The lock-out lasts as long as this object. The end of the block lifts it, which the
        // checks after the block rely on.
        ProgressLockoutScope lock;
        for (auto kind : {ui::MessageKind::MouseMove, ui::MessageKind::LeftButtonDown, ui::MessageKind::RightButtonDown,
                          ui::MessageKind::KeyDown, ui::MessageKind::Command})
            EXPECT_EQ(MainWndProc(Message(kind)), 0);
        EXPECT_EQ(MainWndProc(Message(ui::MessageKind::Close)), 0) << "closing is refused too";
        const long long frames = RenderedFrames;
        MainWndProc(Message(ui::MessageKind::Paint));
        EXPECT_EQ(RenderedFrames, frames + 1);
        EXPECT_EQ(inputs, 0);
    }
    EXPECT_FALSE(ProgressLockout);
    // The same records get through again: closing goes to the default handling, and the mouse move
    // takes the count from 0 to 1.
    EXPECT_EQ(MainWndProc(Message(ui::MessageKind::Close)), ui::DefaultProcessing);
    MainWndProc(Message(ui::MessageKind::MouseMove));
    EXPECT_EQ(inputs, 1);
}

TEST_F(MainWindowDispatch, PaintDrawsTheSeaColourOverTheMap)
{
    // The setting holds blue 33, green 66 and red 99, while the bitmap is read as alpha, red,
    // green, blue. The expected pixel is therefore 0xFF996633.
    Settings.Gshhs.ColorSea = 0x336699;  // 0x00BBGGRR
    MainWndProc(Message(ui::MessageKind::Paint));
    const gfx::Bitmap& frame = MainRenderContext.Target.TargetBitmap();
    ASSERT_TRUE(frame);
    // A width of 800 makes 799 the last column, so the third point below checks that the sea
    // reaches the right edge.
    EXPECT_EQ(frame.PixelSize().width, 800u);
    // The map area: below the toolbar band, right of the routing bar,
    // above the status strip.
    for (auto [x, y] : {std::pair{60u, 100u}, {400u, 300u}, {799u, 560u}})
        EXPECT_EQ(frame.PixelAt(x, y), 0xFF996633u) << x << "," << y;
    EXPECT_GE(window_.presented, 1);
}

TEST_F(MainWindowDispatch, MovesAndSizesAreWrittenToTheConfigurationAtOnce)
{
    ui::UiMessage move = Message(ui::MessageKind::Move);
    move.x = 123;
    move.y = 45;
    MainWndProc(move);
    EXPECT_EQ(ConfigInt(L"Windows", L"X"), 123);
    EXPECT_EQ(ConfigInt(L"Windows", L"Y"), 45);

    MainViewport.Borderless = true;
    MainViewport.Zoom = 1.0;
    // The outer window size differs from the client size in the record. The configuration keeps
    // the outer 1176 by 839, while the zoom and the layout follow the client's 1160 by 800.
    window_.width = 1176;
    window_.height = 839;
    ui::UiMessage size = Message(ui::MessageKind::Size, 0, ui::SizeRestored);
    size.width = 1160;
    size.height = 800;
    MainWndProc(size);
    EXPECT_EQ(ConfigInt(L"Windows", L"Width"), 1176);
    EXPECT_EQ(ConfigInt(L"Windows", L"Height"), 839);
    // The minimum zoom is the client width divided by 170, here about 6.82. The starting zoom of
    // 1.0 lies below it and is lifted to the same value.
    EXPECT_NEAR(MainViewport.MinZoom, 1160.0 / 170.0, 1e-4);
    EXPECT_NEAR(MainViewport.Zoom, 1160.0 / 170.0, 1e-4) << "a smaller zoom is raised to the minimum";
    EXPECT_FLOAT_EQ(StatusStripTop, 800.0f - 23.0f);
    // The three caption buttons take up 120 at the right edge, from 1040 to 1160, and move with
    // the client width.
    EXPECT_FLOAT_EQ(CaptionButtonRects[2].right, 1160.0f);
    EXPECT_FLOAT_EQ(CaptionButtonRects[0].left, 1160.0f - 120.0f);
    EXPECT_FLOAT_EQ(LiveButton.x, 1160.0f - 24.0f);
    EXPECT_FLOAT_EQ(LiveButton.y, 48.0f);

    // Filling the screen keeps the placement to come back to; the caption
    // buttons follow the client's edge.
    window_.fullScreen = true;
    window_.width = 1600;
    window_.height = 1000;
    // A full-screen window reports its corner as 0, 0. Writing that down would lose the 123, 45 to
    // which the window has to return.
    move.x = move.y = 0;
    MainWndProc(move);
    size.width = 1600;
    size.height = 1000;
    MainWndProc(size);
    EXPECT_EQ(Settings.Windows.X, 123);
    EXPECT_EQ(ConfigInt(L"Windows", L"Y"), 45);
    EXPECT_EQ(Settings.Windows.Width, 1176);
    EXPECT_EQ(ConfigInt(L"Windows", L"Height"), 839);
    EXPECT_FLOAT_EQ(CaptionButtonRects[2].right, 1600.0f);
}

TEST_F(MainWindowDispatch, ARedrawFromAWorkerThreadIsPostedToTheUserInterfaceThread)
{
    const long long frames = RenderedFrames;
    // The join guarantees that the request has been made before the frames are compared, so an
    // unchanged count means the redraw was posted and not that it is merely late.
    std::thread([] { RedrawMainWindow(); }).join();
    EXPECT_EQ(RenderedFrames, frames);
    ui::RunPostedTasks();
    EXPECT_EQ(RenderedFrames, frames + 1);
}

TEST_F(MainWindowDispatch, DestroyRunsTheShutDownJoiningWorkersAndClosingTheSerialLinkRegardless)
{
    std::atomic<bool> stopped{false};
    // The worker sets stopped only 20 ms after its flag drops. A shut-down that lowered the flag
    // without joining would reach the check below with stopped still false.
    ASSERT_TRUE(PlaybackWorker.Start([&](const std::atomic<bool>& running) {
        while (running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // still busy after the flag drops
        stopped = true;
    }));
    int inputStops = 0;
    Hooks.StopNmeaInput = [&] { ++inputStops; };
    NmeaReceiving[0] = false;  // the link never received anything
    // Every timer in the range is started, so the check after the shut-down catches a single one
    // left running.
    for (int id = ui::FirstTimerId; id <= ui::LastTimerId; ++id)
        ui::SetTimer(id, 1000);

    MainWndProc(Message(ui::MessageKind::Destroy));
    EXPECT_TRUE(ClosingFlag);
    EXPECT_TRUE(stopped) << "the playback thread was joined before the shut-down went on";
    EXPECT_FALSE(PlaybackWorker.Joinable());
    EXPECT_EQ(inputStops, 1);
    for (int id = ui::FirstTimerId; id <= ui::LastTimerId; ++id)
        EXPECT_FALSE(ui::IsTimerRunning(id)) << id;
    EXPECT_EQ(ConfigInt(L"Windows", L"CleanFinish"), 1);
    EXPECT_EQ(ConfigInt(L"Version", L"FirstOpening"), 0);
    EXPECT_EQ(MainWindow, nullptr);

    // With the pointer back in place the second call has a window again, so the count staying at 1
    // comes from the shut-down running once and not from a missing window.
    MainWindow = &window_;
    AppShutdown();  // once only
    EXPECT_EQ(inputStops, 1);
}

} // namespace
