/*
 * Joins the one LiveBoat to the rest of the program. InstallLiveBoat fills the boat's sources and
 * sets the callbacks through which timers and the NMEA handler reach it; without it the boat has
 * no clock, weather or polar. The boat and the handler work on the same sample and trace line.
 * StartBoatSimulation puts the boat, the input flags and the view into the simulated state and
 * then starts the timer, while InputsStopped takes the live display down again.
 */
#include "app/LiveBoatWiring.h"
#include "app/MapFitting.h"
#include "app/DialogHooks.h"

#include "app/AppInitialise.h"
#include "app/LiveBoat.h"
#include "app/NmeaInput.h"
#include "app/RefreshDisplay.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/Viewport.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "nmea/NmeaHandler.h"
#include "options/NmeaPageParts.h"
#include "platform/ui/PostToUi.h"
#include "platform/ui/UiTimers.h"
#include "render/RepeaterPanel.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "routing/Polar.h"
#include "shellstate/ShellState.h"

#include <ctime>

namespace {

// The lambdas look at MapSources when they are called, not now, so a source set or emptied later
// takes effect without installing again. The random source is left unset, so the simulation draws
// from the boat's own generator.
void FillSources(LiveBoat& boat)
{
    NmeaLive& live = MainNmeaLive();
    LiveBoatSources& s = boat.sources;
    s.utcNow = [] { return UtcNowDayCount(); };
    s.displayedTime = [] { return CurrentTime.dayCount; };
    s.receiving = [] { return NmeaReceiving[0] || NmeaReceiving[1]; };
    s.weatherAt = [](float lon, float lat, double t, WeatherSample& w) {
        return MapSources.weatherAt && MapSources.weatherAt(lon, lat, t, w);
    };
    s.wavesAt = [](float lon, float lat, double t, WeatherSample& w) {
        return MapSources.wavesAt && MapSources.wavesAt(lon, lat, t, w);
    };
    s.currentAt = [](float lon, float lat, double t, double& direction, double& knots) {
        return MapSources.currentAt && MapSources.currentAt(lon, lat, t, direction, knots);
    };
    s.depthAt = [](float lon, float lat, double& depth) {
        return MapSources.depthAt && MapSources.depthAt(lon, lat, depth);
    };
    s.polar = [] { return static_cast<const Polar*>(PolarPtr.get()); };
    s.userRoute = [] { return &UserRoute.Points; };
    s.updateErblOrigins = [](LonLat p) { PostErblOrigins(ui::PostToUi, p); };
    // Holds live by reference, so that object must outlive the boat's sources. Several recordings
    // can run at once, and each one that is on gets its own copy of the sample.
    s.recordSample = [&live](const NavData& sample) {
        for (ComparisonRecording& r : live.comparisonRecordings)
            if (r.on) r.samples.push_back(sample);
    };
    s.updateRepeaters = [](const NavData& sample) {
        if (RepeaterGrid.shown) RepeaterGrid.UpdateValues(sample);
    };
    s.redraw = [] { RedrawMainWindow(); };
    // The simulation calls this in every step, and an id of 0 means that no timer runs, so a
    // running timer is not set again.
    s.startLiveTick = [] {
        if (TickTimerId == 0) TickTimerId = ui::SetTimer(ui::TimerLiveTick, TickPeriodMs);
    };
}

// A button of the main toolbar by its name in the toolbar's table (the
// tooltips it shows come from the language); null when it is not there.
ToolbarButton* MainButton(std::wstring_view name)
{
    // Names and buttons are paired by index, so the table and the button list must keep the same
    // order. The double bound covers a toolbar that holds fewer buttons than the table.
    for (std::size_t i = 0; i < std::size_t(MainToolbarCount) && i < MainToolbar.Buttons.size(); ++i)
        if (name == MainToolbarEntries[i].tooltip) return &MainToolbar.Buttons[i];
    return nullptr;
}

void SetButton(std::wstring_view tooltip, bool enabled, bool checked)
{
    if (ToolbarButton* b = MainButton(tooltip)) {
        b->Enabled = enabled;
        b->Checked = checked;
    }
}

// The repeaters come back as the sailor had them before the input stopped.
void EnableBoatButtons()
{
    for (const wchar_t* name : {L"Boat", L"Repeaters", L"Man Over Board"})
        if (ToolbarButton* b = MainButton(name)) b->Enabled = true;
    // Must come before the button is looked up, because its check mark is taken from this flag.
    RepeaterGrid.shown = RepeaterGrid.shownBeforeHiding;
    if (ToolbarButton* b = MainButton(L"Repeaters")) b->Checked = RepeaterGrid.shown;
}

// Every input silent: no live display, no live tick, the boat buttons off,
// the pages' monitors empty.
void InputsStopped()
{
    EmptyNmeaMonitors();
    Settings.BoatData.MoveTheMap = false;
    // Only the visible state goes; shownBeforeHiding is left alone here, and EnableBoatButtons
    // later restores from it.
    RepeaterGrid.shown = false;
    AisShown = false;
    SelectedAisMmsi = 0;
    LiveLayersOff = false;
    LiveMode = false;
    ui::KillTimer(ui::TimerLiveTick);
    // Has to go with killing the timer: with the old id still in place, startLiveTick would take
    // the timer as running and never set it again.
    TickTimerId = 0;
    SetButton(L"Boat", false, false);
    SetButton(L"Repeaters", false, false);
    SetButton(L"Automatic Identification System", false, false);
    if (ToolbarButton* b = MainButton(L"Man Over Board")) b->Enabled = false;
    for (int dialog : {621, 601, 602})
        if (DialogIsOpen(dialog)) CloseDialog(dialog);
}

}  // namespace

// The boat is built on the first call and bound to the sample that ownBoat points to at that
// moment. The pointer must therefore be set by then, and pointing it elsewhere later does not move
// the boat to another sample.
LiveBoat& MainLiveBoat()
{
    NmeaLive& live = MainNmeaLive();
    static LiveBoat boat(*live.ownBoat, live.traceLine);
    return boat;
}

void InstallLiveBoat()
{
    LiveBoat& boat = MainLiveBoat();
    FillSources(boat);
    boat.PolarDamping = Settings.BoatData.PolarDamping;
    boat.ShowBoat = MainViewport.Boat.ShowBoat;
    NmeaLive& live = MainNmeaLive();

    Hooks.LiveTick = [] {
        LiveBoat& b = MainLiveBoat();
        // The program's flag overrides the boat's before each tick, since it decides whether the
        // tick goes by the sample's time or the clock.
        b.SimulationRunning = SimulationRunning;
        b.PolarDamping = Settings.BoatData.PolarDamping;  // the options may change it
        // The input is the boat's again once the simulation stops.
        MainNmeaLive().boatSimulationRunning = SimulationRunning;
        b.LiveTick();
    };
    Hooks.AdvanceSimulatedBoat = [] {
        LiveBoat& b = MainLiveBoat();
        // Copied before the step, because the first step after a start reads it to decide whether
        // to redraw.
        b.ShowBoat = MainViewport.Boat.ShowBoat;
        b.AdvanceSimulatedBoat();
        // The simulated position is the boat's, saved at shut-down.
        Settings.BoatData.Lon = b.Sample().BoatPosition.lon;
        Settings.BoatData.Lat = b.Sample().BoatPosition.lat;
    };
    live.shell.updateWindRanges = [] {
        NmeaLive& l = MainNmeaLive();
        LiveBoat& b = MainLiveBoat();
        // The handler's request is passed on once and then cleared; left set, it would start the
        // ranges afresh with every sample and they would never widen.
        if (l.windRangesReset) {
            b.SectorResetPending = true;
            l.windRangesReset = false;
        }
        b.UpdateSailingSectors();
    };
    live.shell.inputsStopped = InputsStopped;
    live.shell.enableBoatButtons = EnableBoatButtons;
    live.shell.boatButtonEnabled = [] {
        const ToolbarButton* b = MainButton(L"Boat");
        return b && b->Enabled;
    };
    // The handler's copy of the following setting dates from the input's
    // connection; the button shows the setting as it is now.
    live.shell.setBoatButtonPressed = [](bool) {
        if (ToolbarButton* b = MainButton(L"Boat")) b->Checked = Settings.BoatData.MoveTheMap;
    };
    live.shell.setAisButton = [](bool enabled) {
        if (ToolbarButton* b = MainButton(L"Automatic Identification System")) {
            b->Enabled = enabled;
            // A disabled button must not stay pressed; enabling leaves the check mark as it was.
            if (!enabled) b->Checked = false;
        }
    };

    // The map gets pointers to const, so it can read the sample, trace and polar but not change
    // them through these. They are fetched on each call, so a polar loaded later is found.
    MapSources.ownBoat = [] { return static_cast<const NavData*>(MainNmeaLive().ownBoat); };
    MapSources.traceLine = [] { return static_cast<const std::vector<LonLat>*>(&MainNmeaLive().traceLine); };
    MapSources.polar = [] { return static_cast<const Polar*>(PolarPtr.get()); };
}

// The boat's own start comes first, as the view is centred on the position it sets. The timer
// comes last, so the first step finds all flags in place.
void StartBoatSimulation(std::uint32_t seed)
{
    LiveBoat& boat = MainLiveBoat();
    NmeaLive& live = MainNmeaLive();
    boat.StartBoatSimulation(seed);
    RepeaterGrid.shown = true;
    // The view on the start, so that the user sees the boat sail off.
    CentreViewOn(boat.Sample().BoatPosition);
    MainViewport.Boat.ShowBoat = true;
    boat.ShowBoat = true;
    // Makes the simulation count as input: the live tick then marks the position valid and
    // collects VMG records.
    NmeaReceiving[0] = true;
    live.receivingSerial = true;
    live.boatSimulationRunning = true;
    LiveMode = true;
    EnableBoatButtons();
    // The simulated boat shows its repeaters, whatever the sailor had before.
    RepeaterGrid.shown = true;
    if (ToolbarButton* b = MainButton(L"Repeaters")) b->Checked = true;
    RefreshDisplay(1);
    // Needed besides the boat's own flag, which the live tick overwrites with this one.
    SimulationRunning = true;
    // Set for each start, so that the first step of every simulation redraws the window, not just
    // that of the first.
    boat.FirstSamplePending = true;
    SimulationTimerId = ui::SetTimer(ui::TimerSimulation, TickPeriodMs);
}

// Seeding from the clock gives runs started in different seconds different scatter; the overload
// with a seed repeats the same draws.
void StartBoatSimulation() { StartBoatSimulation(std::uint32_t(std::time(nullptr))); }
