/*
 * Routes the main window's messages to the code that handles them. Most mouse, key and command
 * input goes on through the optional callbacks in Hooks, while socket reads, timers, system
 * commands and window placement are handled here. Network NMEA blocks are read for a short,
 * bounded time at each wake-up and passed on through Hooks. Minimising and restoring work as a
 * pair over shared globals: the first saves the live and repeater states and stops the tick timer,
 * the second puts them back.
 */
#include "app/MainWindowProc.h"
#include "app/DialogHooks.h"

#include "app/AppShutdown.h"
#include "app/MapMouse.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "shellstate/ShellState.h"
#include "core/Configuration.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "dialogs/MessageDialogs.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/UiTimers.h"
#include "render/DpiScale.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"

#include <cstdio>
#include <cstring>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>

// The one table of callbacks shared by the program. An entry may be empty, so each call in this
// file tests it first.
ShellHooks Hooks;

namespace {

using ui::MessageKind;
using ui::UiMessage;

// Works by exclusion: a kind not listed counts as input. Close, Move, Size and SysCommand are
// therefore dropped too while the progress lock holds, and a newly added kind would be as well.
bool IsInput(MessageKind kind)
{
    return kind != MessageKind::Paint && kind != MessageKind::Timer && kind != MessageKind::Socket &&
           kind != MessageKind::GetMinMaxInfo && kind != MessageKind::DisplayChange && kind != MessageKind::Create &&
           kind != MessageKind::Destroy;
}

void ConsoleTrace(const char* text)
{
    if (DefineSwitches.CONNECTIONS) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

// One block of the network NMEA socket: at most 512 bytes, up to the first
// zero byte. False when none waited.
bool ReadNmeaSocketBlock()
{
    ConsoleTrace("#");
    if (NmeaSocket < 0)
        return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(NmeaSocket, &readable);
    // Seconds, then microseconds: the wait is at most 10 µs, so an idle socket hardly delays the
    // window's loop.
    timeval wait{0, 10};
    if (::select(NmeaSocket + 1, &readable, nullptr, nullptr, &wait) <= 0)
        return false;
    char buffer[512] = {};
    const ssize_t received = ::recv(NmeaSocket, buffer, sizeof buffer, 0);
    // Zero means the peer has closed the connection and a negative value an error; neither gives a
    // block.
    if (received <= 0)
        return false;
    // A full buffer has no terminating zero, so the search is bounded by the bytes received. With
    // 300 received and a zero at offset 120 the length is 120.
    const int length = int(strnlen(buffer, std::size_t(received)));
    const std::string_view block(buffer, std::size_t(length));
    NetworkMonitorText = Hooks.FilterNmeaMonitorText ? Hooks.FilterNmeaMonitorText(block) : std::string(block);
    // A block that starts with a zero byte still counts as read, so the caller's loop goes on, but
    // it does not mark the input as receiving.
    if (block.empty())
        return true;
    // Element 1 is set by this network reader; the watchdog timer clears both elements. It is
    // raised before the state update and before the data is handed on.
    NmeaReceiving[1] = true;
    if (Hooks.UpdateNmeaInputState)
        Hooks.UpdateNmeaInputState();
    if (Hooks.OnNmeaData)
        Hooks.OnNmeaData(buffer, length);
    return true;
}

// What waits on the socket, block after block, for up to 20 ms: the loop
// wakes for the socket between frames and other work, so one block a
// wake-up falls behind a busy feed (1,000 AIS messages a second are some
// hundred blocks).
void ReadNmeaSocket()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    // The first read is made whatever the clock says. When nothing waits, the short sleep keeps
    // repeated empty wake-ups from spinning.
    if (!ReadNmeaSocketBlock()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // The condition does the work, so the body is empty. The deadline is checked between blocks,
    // so a block begun just before it is still finished. The socket is tested again because it may
    // have been closed while a block was handled.
    while (NmeaSocket >= 0 && std::chrono::steady_clock::now() < until && ReadNmeaSocketBlock()) {
    }
}

void OnSocket(const UiMessage& m)
{
    // A close is handled even when it carries an error, so the socket is still released.
    if (m.error != 0 && m.code != ui::SocketClose)
        return;
    if (m.code == ui::SocketRead)
        ReadNmeaSocket();
    else if (m.code == ui::SocketClose) {
        ConsoleTrace("(#)");
        if (Hooks.CloseNmeaSocket)
            Hooks.CloseNmeaSocket();
        // In live mode the next tick refreshes the display anyway.
        if (!LiveMode)
            RedrawMainWindow();
    }
}

void OnSysCommand(const UiMessage& m)
{
    switch (m.id) {
    case ui::SysCommandAbout:
        PartialRenderRequested = true;
        RedrawMainWindow();
        if (MainWindow && MainWindow->Owner())
            RunAboutDialog(MainWindow->Owner());
        break;
    case ui::SysCommandMinimize:
        RepeaterGrid.shownBeforeHiding = RepeaterGrid.shown;
        // LiveMode itself stays as it is; only the copy is taken for the restore.
        LiveBeforeMinimise = LiveMode;
        Minimised = true;
        ui::KillTimer(ui::TimerLiveTick);
        // Zero marks the timer as stopped, which the restore tests before starting a new one.
        TickTimerId = 0;
        break;
    case ui::SysCommandRestore:
        Minimised = false;
        if (LiveBeforeMinimise)
            LiveMode = true;
        if (TickTimerId == 0 && LiveMode)
            TickTimerId = ui::SetTimer(ui::TimerLiveTick, TickPeriodMs);
        // The repeater button's left click keeps both values equal, so a restore without a
        // minimise before it leaves that choice alone.
        RepeaterGrid.shown = RepeaterGrid.shownBeforeHiding;
        MainViewport.ViewChanged = true;
        RedrawMainWindow();
        break;
    }
}

void OnTimer(int id)
{
    switch (id) {
    case ui::TimerLiveTick:
        if (Minimised || (MainWindow && MainWindow->IsIconic()))
            return;
        if (Hooks.LiveTick)
            Hooks.LiveTick();
        if (Hooks.RefreshAisDialogs && DialogIsOpen(601))
            Hooks.RefreshAisDialogs();
        if (LiveMode) {
            // Assigned, not just raised, so an earlier request is overwritten. With wind arrows
            // shown, or with a single track point, the result is false and the whole map is drawn.
            PartialRenderRequested = !AnyWeatherLayerShown() && TrackPointCount() == 0;
            RefreshDisplay(1);
        }
        break;
    case ui::TimerNmeaWatchdog:
        // A simulation leaves the receiving flags as they are.
        if (SimulationRunning)
            return;
        ConsoleTrace("CUT");
        NmeaReceiving[0] = NmeaReceiving[1] = false;
        if (Hooks.UpdateNmeaInputState)
            Hooks.UpdateNmeaInputState();
        RedrawMainWindow();
        break;
    case ui::TimerTraceSample:
        TraceSampleDue = true;
        break;
    case ui::TimerSimulation:
        if (SimulationRunning && Hooks.AdvanceSimulatedBoat)
            Hooks.AdvanceSimulatedBoat();
        break;
    case ui::TimerStopwatchA:
    case ui::TimerStopwatchB:
        break;  // the analysis page shows its stopwatches itself
    case ui::TimerBarsHover:
        OnBarsHoverTimer();
        break;
    }
}

} // namespace

bool AnyWeatherLayerShown()
{
    const Viewport& v = MainViewport;
    return v.Winds.ShowArrows || v.Winds.ShowGradient || v.ShowClouds || v.ShowCape || v.ShowPrecipitation ||
           v.ShowTemperature || v.Winds.ShowIsobars || v.ShowPressure || v.Currents.ShowArrows || ShowWavesLayer;
}

std::intptr_t MainWndProc(const UiMessage& m)
{
    // A progress bar locks the window: input is dropped, the frame still paints.
    if (ProgressLockout && IsInput(m.kind))
        return 0;
    switch (m.kind) {
    case MessageKind::Create:
        break;
    case MessageKind::Close:
        return ui::DefaultProcessing;
    case MessageKind::Destroy:
        // The flag is raised and the tick timer stopped before the shutdown starts.
        ClosingFlag = true;
        ui::KillTimer(ui::TimerLiveTick);
        TickTimerId = 0;
        AppShutdown();
        break;
    case MessageKind::Move:
        // While the window fills the screen its position is not the one to restore, so it is not
        // stored.
        if (MainWindow && MainWindow->FillsScreen())
            break;  // the placement to come back to stays
        Settings.Windows.X = m.x;
        Settings.Windows.Y = m.y;
        WriteSetting(L"Windows", L"X");
        WriteSetting(L"Windows", L"Y");
        break;
    case MessageKind::Size:
        OnMainSize(m.code, m.width, m.height);
        break;
    case MessageKind::GetMinMaxInfo:
        if (m.minMax) {
            // The minimum is given in DIPs and scaled to pixels: at a scale of 1.5 it is 1710 by
            // 1152.
            m.minMax->minTrackWidth = int(1140 * DpiScale.x);
            m.minMax->minTrackHeight = int(768 * DpiScale.y);
        }
        break;
    case MessageKind::DisplayChange:
        if (MainWindow)
            MainWindow->Invalidate();
        break;
    case MessageKind::Socket:
        OnSocket(m);
        break;
    case MessageKind::KeyDown:
        if (!Hooks.OnMainKeyDown || !Hooks.OnMainKeyDown(m.id, m.keys))
            return ui::DefaultProcessing;
        break;
    case MessageKind::Command:
        if (Hooks.OnMainCommand)
            Hooks.OnMainCommand(m.id, m.code);
        break;
    case MessageKind::SysCommand:
        OnSysCommand(m);
        // The About command is finished here; minimise and restore have only updated state, and
        // the toolkit still has to change the window.
        return m.id == ui::SysCommandAbout ? 0 : ui::DefaultProcessing;
    case MessageKind::Timer:
        OnTimer(m.id);
        break;
    case MessageKind::Paint:
        RedrawMainWindow();
        break;
    case MessageKind::MouseMove:
        if (Hooks.OnMainMouseMove)
            Hooks.OnMainMouseMove(m.x, m.y, m.keys);
        break;
    case MessageKind::LeftButtonDown:
        if (Hooks.OnMainLeftButtonDown)
            Hooks.OnMainLeftButtonDown(m.x, m.y, m.keys);
        break;
    case MessageKind::LeftButtonUp:
        if (Hooks.OnMainLeftButtonUp)
            Hooks.OnMainLeftButtonUp(m.x, m.y, m.keys);
        break;
    case MessageKind::LeftButtonDoubleClick:
        if (MainViewport.Marks.Show) {
            // Converted from pixels to DIPs and cut to whole numbers: x 301 at a scale of 1.5
            // gives 200. The other mouse hooks get the message's coordinates unconverted.
            MouseGeoPosition.x = int(m.x / DpiScale.x);
            MouseGeoPosition.y = int(m.y / DpiScale.y);
            if (Hooks.OnMainDoubleClick)
                Hooks.OnMainDoubleClick(MouseGeoPosition.x, MouseGeoPosition.y);
        }
        break;
    case MessageKind::RightButtonDown:
        if (Hooks.OnMainRightButtonDown)
            Hooks.OnMainRightButtonDown(m.x, m.y, m.keys);
        break;
    case MessageKind::MouseWheel:
        if (Hooks.OnMainMouseWheel)
            Hooks.OnMainMouseWheel(m.x, m.y, m.delta, m.keys);
        break;
    }
    return 0;
}
