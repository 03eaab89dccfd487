#pragma once
#include "core/LonLat.h"
#include "weather/WeatherSample.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class RenderContext;
struct AisTarget;
struct StoredRouting;

// The view flags and hover state that the map frame reads and that the
// input handlers, dialogs and the routing driver write. The charts-changed
// flag is MainViewport.ViewChanged (core/Viewport.h); the shell's own state
// (partial-render request, mouse position, live flags, the window's
// published rectangles) is in app/ShellState.h.

// The right click on the live button toggles it (live view: weather off).
extern bool LiveViewMode;

// Frame kinds and full-window views.
extern bool MapDragging;       // the map is being dragged: quick frames only
extern bool PolarEditView;     // the polar fills the window
extern bool SailSetViewShown;  // the sail-set diagram fills the window
extern bool MeteogramMode;     // the meteogram fills the window

// The router redraws after one isochrone: its time (day count) and the
// wind, current and wave entries of its first point.
struct IsochroneRedrawState {
    bool active = false;
    double time = 0.0;
    int windEntry = -1, currentEntry = -1, waveEntry = -1;
};
extern IsochroneRedrawState IsochroneRedraw;

extern bool SweepRunning;  // a parameter sweep runs

// A user mark being moved: the rubber-band line runs from it to the mouse.
extern bool MarkMoveActive;
extern LonLat MarkMovePosition;

// The mouse adds points to the user's route, measures with the measuring
// line, or draws a barrier (the layers then draw a rubber band to the mouse).
extern bool RouteEditMode, MeasureMode, BarrierEditMode;
// The barrier lock switch: while on, barriers show no vertex handles.
extern bool BarrierLock;
// The MMSI shown in the AIS target dialog, 0 when none.
extern std::uint32_t SelectedAisMmsi;
// The leg the measuring tool measures (points - 1), for its tooltip.
extern int MeasuredSegment;

// The selection zone is being created or moved with the mouse.
extern bool SelectionZoneCreating, SelectionZoneMoving;

// The grid switches of the coastline and raster chart buttons.
extern bool CoastGridMode, RasterGridMode;

// Toggles of the main toolbar that are not settings.
extern bool MbTilesShown, BathymetryShown;

// Hover state kept by the mouse handlers (a change asks for a partial render).
extern bool GpsIndicatorHovered;
extern std::wstring MarkHoverText;      // with [Marks] Type 1
extern std::wstring StationHoverName;   // tide or tidal-stream station
extern std::wstring HoveredBarrierName;
extern std::array<bool, 2> TimeBarHoverFlags;  // first bar, second bar
// [0] the playback runs, [1] minus, [2] plus, [3] play/stop hovered.
extern std::array<bool, 4> FilmButtonFlags;
struct InstrumentGraphClick {
    bool shown = false;
    std::string text;
};
extern InstrumentGraphClick InstrumentGraphClickText;
extern bool RepeaterGribCellHovered;  // a repeater cell of types 17 to 20
// [0] a leg of the user route, [1] a leg of the measuring line is hovered
// (the leg and its bearing are the line's HitLeg and HitBearing).
extern std::array<bool, 2> RouteHoverFlags;
extern bool RoutingPointHovered;  // an isochrone point is under the mouse
extern bool AisShown;  // the AIS display is on
struct HoveredAis {
    bool active = false;
    std::uint32_t mmsi = 0;
};
extern HoveredAis HoveredAisTarget;
extern int HoveredStoredRouting;  // index in the stored routings, -1 when none

// Long operations shown by banners under the first time bar.
extern bool BathymetryImportBusy, BathymetryLoadBusy, ScreenshotSaved;
extern float SweepTitleTop;  // DIP; the displayed-files tooltip writes it

// The sweep title's run values (the routing driver keeps them; the sweep
// switches are the Scan settings of CurrentRoutingConfig).
struct SweepTitleValues {
    int runCounter = 0;
    std::string polarName;  // with ScanBoats
    int power = 100, windIntensity = 100, windLag = 0, currentIntensity = 100, currentLag = 0, startShift = 0;
};
extern SweepTitleValues SweepTitle;

// Where the map layers get what other subsystems know; each is filled in
// by its owner when it lands. Empty ones answer "nothing".
struct MapDataSources {
    // Points of the routing track (the TrackVector), and the one selected
    // on the time bar (at or beyond the end: none).
    std::function<int()> trackPointCount;
    std::function<int()> selectedTrackPoint;
    // Stored routings in the list, and one of them by index (null outside).
    std::function<int()> storedRoutingCount;
    std::function<const StoredRouting*(int index)> storedRouting;
    // The live AIS targets by MMSI (null while there are none), and whether
    // the AIS target details window is visible.
    std::function<const std::map<std::uint32_t, AisTarget>*()> aisTargets;
    std::function<bool()> aisDetailsVisible;
    // Weather of the active weather file at a position and time (day count):
    // false when there is none. Fills the wind part of the sample.
    std::function<bool(float lon, float lat, double time, WeatherSample&)> weatherAt;
    // Waves of the active wave file: false when none. Fills the wave part.
    std::function<bool(float lon, float lat, double time, WeatherSample&)> wavesAt;
    // Current: false when none; direction (towards, degrees) and knots.
    std::function<bool(float lon, float lat, double time, double& direction, double& knots)> currentAt;
    // Depth of the loaded bathymetry grid (metres, negative below the
    // surface): false when no grid or no value.
    std::function<bool(float lon, float lat, double& depth)> depthAt;
    // Names and intensities of the files the map shows.
    std::function<bool(std::string& name, int& intensity)> windFile;
    std::function<bool(std::string& name, int& intensity)> currentFile;
    // The HDOP of the own boat's fix (metres).
    std::function<double()> hdop;
    // The weather entries stored in a track point (wind GRIB, current, wave
    // GRIB); false for a point the track does not have.
    std::function<bool(int point, int& wind, int& current, int& wave)> trackPointEntries;
    // The active entries of the wind, current and wave libraries.
    std::function<void(int& wind, int& current, int& wave)> activeEntries;
    // The own boat's true wind (direction it comes from, knots); false while
    // it is not valid.
    std::function<bool(double& direction, double& speed)> trueWind;
    // Whether the machine runs on mains power; false when the power status
    // cannot be read.
    std::function<bool(bool& onMains)> onMainsPower;
    // The wind particle animation runs.
    std::function<bool()> animationRunning;
};
extern MapDataSources MapSources;

// The gauge of one tide station at its position (the tides' owner fills it in).
class TideStationList;
extern std::function<void(RenderContext&, const TideStationList&, float lon, float lat, int station)> DrawTideGauge;

// Whether a station at lon, lat lies in the view's bounds (inclusive), or,
// when the east bound passes 180, at lon + 360.
bool StationInView(float lon, float lat, float west, float east, float south, float north);

inline int SelectedTrackPointNow() { return MapSources.selectedTrackPoint ? MapSources.selectedTrackPoint() : 0; }
