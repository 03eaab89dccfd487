/*
 * Connects the NMEA inputs to the shell, so that received blocks update one live record and the
 * shell's flags, timers, map and monitors follow it. The serial link and the UDP listener belong
 * to NmeaInputs, which hands its work to the UI thread; the TCP client is a socket watched on the
 * UI loop, and its blocks enter through Hooks.OnNmeaData. InstallNmeaInput has to run first,
 * because it creates the inputs object that other functions use without a check. The connect
 * functions close the other links before they open their own.
 */
#include "app/NmeaInput.h"

#include "app/ProgramEntry.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "shellstate/ShellState.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "navobjects/ShapeList.h"
#include "nmea/NmeaInputs.h"
#include "options/NetworkNmeaPage.h"
#include "options/NmeaPageParts.h"
#include "platform/ui/PostToUi.h"
#include "platform/ui/UiTimers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

NmeaLive live;
std::unique_ptr<NmeaInputs> inputs;

// The own boat's values where the shell draws and saves them; the watchdog
// (timer 46) re-armed while a block comes in.
void AfterNmeaBlock()
{
    const NavData& own = *live.ownBoat;
    // A block without a valid position leaves the last known one in the settings.
    if (own.positionValid) {
        Settings.BoatData.Lon = float(own.BoatPosition.lon);
        Settings.BoatData.Lat = float(own.BoatPosition.lat);
    }
    if (NmeaReceiving[0] || NmeaReceiving[1])
        ui::SetTimer(ui::TimerNmeaWatchdog, int(NmeaWatchdog::Period.count()));
}

// Copies from the shell to the live record; index 0 is the serial link and 1 the network. The work
// posted by MainNmeaInputs copies the other way, so this has to run before the handler reads the
// flags on the TCP path.
void SyncReceivingFlags()
{
    live.receivingSerial = NmeaReceiving[0];
    live.receivingNetwork = NmeaReceiving[1];
}

} // namespace

// Needs the inputs object to exist already. The values are copies, so a change in Settings has no
// effect on the link or the handler until this runs again.
void RefreshNmeaInputSettings()
{
    NmeaInputSettings& in = inputs->settings;
    in.Port = Settings.Serial.Port;
    in.BaudRate = Settings.Serial.BaudRate;
    in.Parity = Settings.Serial.Parity;
    in.Device = Settings.Serial.Device;
    in.ConnectAtStart = Settings.Serial.ConnectAtStart;
    const int ip[4] = {Settings.Wifi.IP0, Settings.Wifi.IP1, Settings.Wifi.IP2, Settings.Wifi.IP3};
    for (int i = 0; i < 4; ++i)
        in.IP[i] = ip[i];
    in.WifiPort = Settings.Wifi.Port;
    in.UDP = Settings.Wifi.UDP;

    NmeaHandlerSettings& h = live.settings;
    h.TraceTimestep = Settings.BoatData.TraceTimestep;
    h.Damping = Settings.BoatData.Damping;
    h.MoveTheMap = Settings.BoatData.MoveTheMap;
    h.ShowBoat = MainViewport.Boat.ShowBoat;
    h.OffsetDepth = Settings.Repeaters.OffsetDepth;
    h.TimeLife = Settings.Ais.TimeLife;
    h.NoScroll = Settings.Serial.NoScroll;
    h.Identifiers = Settings.Serial.Identifiers;
}

namespace {

void InstallShellSide()
{
    NmeaShellHooks& shell = live.shell;
    shell.redrawMainWindow = [] { RedrawMainWindow(); };
    shell.armTraceTimer = [](int ms) { ui::SetTimer(ui::TimerTraceSample, ms); };
    shell.liveTickRunning = [] { return ui::IsTimerRunning(ui::TimerLiveTick); };
    // The timer's id is kept in TickTimerId, so the shell knows the tick started from here as
    // well.
    shell.startLiveTick = [] { TickTimerId = ui::SetTimer(ui::TimerLiveTick, TickPeriodMs); };
    shell.updateErblOrigins = [](LonLat boat) { PostErblOrigins(ui::PostToUi, boat); };
    // The pages' monitors while their page shows. The TCP client's monitor
    // text is made once per block by the shell's socket read
    // (FilterNmeaMonitorText below); the UDP listener's by the handler.
    shell.serialPageVisible = [] { return SerialMonitorShown && bool(NmeaMonitorSinks[0]); };
    shell.showSerialMonitor = [](const std::string& text) {
        if (NmeaMonitorSinks[0])
            NmeaMonitorSinks[0](text);
    };
    shell.networkPageVisible = [] {
        return NetworkMonitorShown && bool(NmeaMonitorSinks[1]) && inputs && inputs->SocketOpen();
    };
    shell.showNetworkMonitor = [](const std::string& text) {
        if (NmeaMonitorSinks[1])
            NmeaMonitorSinks[1](text);
    };
}

void CloseSocket()
{
    // The watch goes before the descriptor is closed, since the system may give the same number to
    // the next file or socket opened.
    UnwatchNmeaSocket();
    if (NmeaSocket >= 0)
        ::close(NmeaSocket);
    NmeaSocket = -1;
    // The flag is cleared and copied to the live record before the state update, which would
    // otherwise still see the network as receiving.
    NmeaReceiving[1] = false;
    SyncReceivingFlags();
    UpdateNmeaInputState(live);
}

} // namespace

NmeaLive& MainNmeaLive() { return live; }

// Creates the object on the first call and returns the same one afterwards.
NmeaInputs& MainNmeaInputs()
{
    if (!inputs) {
        // Serial blocks run the handler on the UI thread; the shell's view of
        // the input follows each one.
        inputs = std::make_unique<NmeaInputs>(live, [](std::function<void()> work) {
            ui::PostToUi([work = std::move(work)] {
                // The handler runs first, as it sets the receiving flags that are then copied to
                // the shell.
                work();
                NmeaReceiving[0] = live.receivingSerial;
                // The live network flag is taken over only while the UDP listener is open. With
                // the TCP client the shell keeps this flag itself, and a serial block must not
                // overwrite it.
                if (inputs && inputs->SocketOpen())
                    NmeaReceiving[1] = live.receivingNetwork;
                AfterNmeaBlock();
            });
        });
    }
    return *inputs;
}

// Works from the settings copied last and does not refresh them. The old links are closed before
// the address is checked, so a false result leaves no earlier input running.
bool ConnectNmeaTcpOnUiLoop()
{
    MainNmeaInputs().DisconnectNmeaSerial();
    NmeaReceiving[0] = false;
    CloseNmeaNetwork();
    const NmeaInputSettings& in = inputs->settings;
    char host[64];
    std::snprintf(host, sizeof host, "%d.%d.%d.%d", in.IP[0], in.IP[1], in.IP[2], in.IP[3]);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The four numbers are checked here as well: inet_pton refuses a part above 255 or below 0.
    if (in.WifiPort <= 0 || in.WifiPort > 65535 || ::inet_pton(AF_INET, host, &address.sin_addr) != 1)
        return false;
    address.sin_port = htons(std::uint16_t(in.WifiPort));
    // Non-blocking, because connect would otherwise hold up the user interface until the other
    // side answers or times out.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // EINPROGRESS is the usual answer of a non-blocking connect and no failure. The function then
    // returns true before the connection is made.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return false;
    }
    // If the watch fails, the descriptor is still ours to close, and NmeaSocket is reset so that a
    // later CloseSocket does not close the same number again.
    if (!WatchNmeaSocket(fd)) {
        ::close(fd);
        NmeaSocket = -1;
        return false;
    }
    live.receivingNetwork = false;
    *live.traceSampleDue = true;
    live.inputStarted = true;
    return true;
}

// The TCP socket belongs to the shell and the UDP socket to NmeaInputs, so both are tried. Calling
// this with nothing open is allowed, as CloseSocket skips a negative descriptor.
void CloseNmeaNetwork()
{
    CloseSocket();
    if (inputs && inputs->SocketOpen())
        inputs->CloseNmeaSocket();
    NmeaReceiving[1] = false;
    ShowNetworkInputState();
}

bool NmeaNetworkOpen() { return NmeaSocket >= 0 || (inputs && inputs->SocketOpen()); }

bool ConnectNmeaNetwork()
{
    // Comes first because the choice between TCP and UDP below is read from the refreshed copy.
    RefreshNmeaInputSettings();
    if (!inputs->settings.UDP)
        return ConnectNmeaTcpOnUiLoop();
    inputs->DisconnectNmeaSerial();
    NmeaReceiving[0] = false;
    CloseNmeaNetwork();
    // Port 0 would listen on any free port.
    if (inputs->settings.WifiPort < 1 || inputs->settings.WifiPort > 65535)
        return false;
    return inputs->ListenNmeaUdp();
}

bool ConnectNmeaSerialInput()
{
    RefreshNmeaInputSettings();
    CloseNmeaNetwork();
    NmeaReceiving[0] = false;
    return inputs->ConnectNmeaSerial();
}

void InstallNmeaInput(bool cleanFinishAtStart)
{
    // Creates the inputs object now, because the hooks set below use it later.
    MainNmeaInputs();
    InstallShellSide();
    // The trace timer and the Trace option set the shell's flag; the
    // handler reads the same one.
    live.traceSampleDue = &TraceSampleDue;
    // The map's AIS layer and tooltips read the live targets.
    MapSources.aisTargets = [] { return &live.aisTargets; };
    // The waypoint line reads the destination the input names.
    MapSources.activeWaypoint = [](double& lon, double& lat) {
        const NavData& own = *live.ownBoat;
        // Without a complete destination the caller's lon and lat are left untouched.
        if (!own.waypointKnown || !own.waypointLongitude.valid || !own.waypointLatitude.valid)
            return false;
        lon = own.waypointLongitude.value;
        lat = own.waypointLatitude.value;
        return true;
    };

    Hooks.OnNmeaData = [](const char* text, int length) {
        // The handler works on the live record, so the shell's current flags have to be there
        // before the block is handled.
        SyncReceivingFlags();
        OnNmeaData(live, length, text);
        AfterNmeaBlock();
        // The socket is tested after the block has been handled, so the monitor is not refreshed
        // once the TCP connection is closed.
        if (NmeaSocket >= 0 && NetworkMonitorShown && NmeaMonitorSinks[1])
            NmeaMonitorSinks[1](NetworkMonitorText);
    };
    Hooks.FilterNmeaMonitorText = [](std::string_view block) {
        // The filter works on the monitor record in live, which lasts from block to block, and on
        // the options as last copied by RefreshNmeaInputSettings.
        return FilterNmeaMonitorText(live.networkMonitor, block, live.settings.NoScroll, live.settings.Identifiers);
    };
    Hooks.UpdateNmeaInputState = [] {
        SyncReceivingFlags();
        UpdateNmeaInputState(live);
    };
    Hooks.CloseNmeaSocket = CloseNmeaNetwork;
    Hooks.ClearNmeaMonitors = [] {
        live.serialMonitor.Clear();
        live.networkMonitor.Clear();
    };
    // Captured by value, since the hook is called after InstallNmeaInput has returned.
    Hooks.StartNmeaInput = [cleanFinishAtStart] {
        RefreshNmeaInputSettings();
        inputs->StartInputs(cleanFinishAtStart);
        NmeaReceiving[0] = false;
    };
    Hooks.StopNmeaInput = [] {
        live.recorder.Close();
        live.parser.Clear();
        if (inputs)
            inputs->DisconnectNmeaSerial();
        NmeaReceiving[0] = false;
        CloseNmeaNetwork();
        // Cleared after the links are closed; the map's AIS layer reads this same container.
        live.aisTargets.clear();
        live.aisListTargets.clear();
    };
}
