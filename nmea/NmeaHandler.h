#pragma once
#include "core/LonLat.h"
#include "core/NavData.h"
#include "nmea/AisTarget.h"
#include "nmea/NmeaInfo.h"
#include "nmea/NmeaMonitor.h"
#include "nmea/NmeaParser.h"
#include "nmea/NmeaRecorder.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What the shell does for the NMEA input: redraws, timers, toolbar states,
// dialogs. Every hook may stay empty (headless use and tests).
struct NmeaShellHooks {
    std::function<void()> redrawMainWindow;
    std::function<void(int milliseconds)> armTraceTimer;  // timer 47
    std::function<bool()> liveTickRunning;                // timer 45
    std::function<void()> startLiveTick;
    std::function<void(LonLat)> updateErblOrigins;
    std::function<void()> updateWindRanges;
    std::function<void(bool enabled)> setAisButton;       // enabled, or disabled and released
    std::function<bool()> boatButtonEnabled;
    std::function<void()> enableBoatButtons;              // Boat, Repeaters, Man Over Board
    std::function<void(bool pressed)> setBoatButtonPressed;
    std::function<bool()> aisListOpen;
    std::function<void()> aisListChanged;                 // the targets changed while the list is open
    std::function<bool()> serialPageVisible;
    std::function<bool()> networkPageVisible;
    std::function<void(const std::string& text)> showSerialMonitor;  // also sets the status text
    std::function<void(const std::string& text)> showNetworkMonitor;
    // All inputs silent: disable the boat buttons, stop the live tick,
    // close the AIS list, clear the monitor fields.
    std::function<void()> inputsStopped;
};

// The settings the handler reads (Config.ini).
struct NmeaHandlerSettings {
    double TraceTimestep = 10;  // [BoatData], seconds
    double Damping = 0;         // [BoatData], seconds
    bool MoveTheMap = false;    // [BoatData]
    bool ShowBoat = true;       // [BoatData]
    double OffsetDepth = 0.3;   // [Repeaters], metres
    double TimeLife = 5;        // [AIS], minutes
    bool NoScroll = true;       // [Serial], monitor mode
    bool Identifiers = false;   // [Serial], monitor mode
};

struct ComparisonRecording {
    bool on = false;
    std::vector<NavData> samples;
};

// The no-data watchdog: 3000 ms after the last block the input is lost;
// while nothing comes it fires again every 3000 ms. The clock is injected.
class NmeaWatchdog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds Period{3000};

    explicit NmeaWatchdog(Clock clock = [] { return std::chrono::steady_clock::now(); }) : clock_(std::move(clock)) {}
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void Arm() { deadline_ = clock_() + Period; armed_ = true; }
    // True once per elapsed period while no block re-armed it.
    bool Poll()
    {
        if (!armed_ || clock_() < deadline_) return false;
        deadline_ += Period;
        if (deadline_ < clock_()) deadline_ = clock_() + Period;
        return true;
    }
    bool Armed() const { return armed_; }

private:
    Clock clock_;
    std::chrono::steady_clock::time_point deadline_{};
    bool armed_ = false;
};

// The live NMEA records: one instance, owned by the shell. Every member is
// touched on the user-interface thread only: the serial and network
// threads hand their blocks over through the poster (NmeaInputs.h).
struct NmeaLive {
    NmeaParser parser;
    NmeaInfo info;
    NavData ownStorage;
    NavData* ownBoat = &ownStorage;        // OwnBoatData; the shell may point it at its own sample
    std::vector<LonLat> traceLine;
    std::vector<NavData> dampingWindow;
    std::array<ComparisonRecording, 2> comparisonRecordings;
    std::map<std::uint32_t, AisTarget> aisTargets;  // AisTargetList
    std::vector<AisTarget> aisListTargets;
    double lastAisExpiryCheck = -1e9;      // day count of the last look for silent targets
    double lastBlockRedraw = -1e9;         // day count of the last redraw a block asked for
    LonLat previousPosition;
    bool previousPositionSet = false;
    bool fixSeen = false;                  // a valid fix has been received
    double lastHeadingTrueTime = -1e9;     // day count of the last sentence giving each heading
    double lastHeadingMagneticTime = -1e9;
    NmeaMonitor serialMonitor, networkMonitor;
    NmeaRecorder recorder;
    NmeaWatchdog watchdog;

    bool boatSimulationRunning = false;
    bool receivingSerial = false;
    bool receivingNetwork = false;
    bool inputStarted = false;             // NmeaInputStarted
    // TraceSampleDue: set by the trace timer, read and cleared by the
    // handler; the shell points it at its own flag.
    bool traceSampleDueStorage = false;
    bool* traceSampleDue = &traceSampleDueStorage;
    bool windRangesReset = false;

    NmeaHandlerSettings settings;
    NmeaShellHooks shell;
    // The current UTC time as a day count; the system clock by default.
    std::function<double()> utcNow;

    NmeaLive();
    // Start of the inputs: record zeroed (heading true very negative: none
    // yet), parser ready, a trace sample due.
    void Start();
};

// Blocks closer together than this share one redraw of the window.
inline constexpr double BlockRedrawIntervalDays = 0.2 / 86400.0;

// A heading older than this is not used for the current and the true wind.
inline constexpr double HeadingLifetimeDays = 3.0 / 86400.0;

// One block of received text, whatever its source.
void OnNmeaData(NmeaLive& live, int length, const char* text);

// The AIS list's copies of the live targets, in MMSI order, with their
// range, bearing and CPA from the own boat.
void CopyAisListTargets(NmeaLive& live);

// The watchdog expired (timer 46): both inputs marked silent.
void OnNmeaWatchdog(NmeaLive& live);

// With no input receiving any more: record zeroed, monitors cleared and
// the shell told.
void UpdateNmeaInputState(NmeaLive& live);
