#pragma once
#include "core/DateTime.h"
#include "core/LonLat.h"
#include "core/Stopwatch.h"
#include "platform/gfx/Window.h"
#include "weather/WeatherSample.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The state the main window's handlers, the map frame, the dialogs and the
// routing driver share: one variable per thing. Widgets keep their own
// visibility (MainToolbar.Shown, TimeBar.visible, RoutingToolbar.Shown,
// RepeaterGrid.shown); the charts-changed flag is MainViewport.ViewChanged.

class wxWindow;
class RenderContext;
namespace ui {
struct MenuModel;
}
class PointKdTree;
class TideStationList;
struct AisTarget;
struct NavData;
class Polar;
struct KdPoint;
struct RacerEntry;
struct RoutingPoint;
struct RoutingResults;
struct StoredRouting;

// ---- The main window ----

// What the shell needs of its main window. The toolkit's frame implements
// it; tests give a window without a display.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    virtual const gfx::Window& Surface() const = 0;  // what the frame is drawn for
    virtual wxWindow* Owner() const { return nullptr; }  // owner of dialogs and boxes
    // The window of the map: the parent of controls laid over it.
    virtual wxWindow* MapPane() const { return Owner(); }
    virtual void Place(int x, int y, int width, int height) = 0;  // outer rectangle, screen pixels
    virtual void Move(int x, int y) = 0;
    virtual void OuterSize(int& width, int& height) const = 0;
    virtual void ScreenSize(int& width, int& height) const = 0;
    virtual void Show() = 0;
    virtual bool Shown() const { return true; }  // false until Show
    virtual bool IsIconic() const = 0;
    virtual void Present() = 0;     // shows the frame drawn last, now
    virtual void Invalidate() = 0;  // a paint comes later
    virtual void Close() = 0;       // as the user's close
    // The system menu: the About item (422) added at start-up, and an item's
    // text set again by its id where the menu holds it.
    virtual void AddAboutItem(const std::wstring&) {}
    virtual void SetSystemMenuText(int /*id*/, const std::wstring& /*text*/) {}
    virtual void Minimise() {}
    // Fills its monitor without a frame, or comes back to its placement.
    virtual void SetFullScreen(bool) {}
    virtual bool IsFullScreen() const { return false; }
    // Full screen or maximised: its place and size are not its placement.
    virtual bool FillsScreen() const { return IsFullScreen(); }
    // Holds the mouse while a button is down (drags leave the window).
    virtual void CaptureMouse() {}
    virtual void ReleaseMouse() {}
    // The pointer now, in client device pixels; false when it cannot be read.
    virtual bool PointerInClient(int& /*x*/, int& /*y*/) const { return false; }
    // The frame's title line (the data sources in use).
    virtual void SetTitle(const std::wstring& /*title*/) {}
    // Shows a pop-up menu at a client point (device pixels) and waits for
    // the choice: its command id, 0 when none was chosen.
    virtual int ShowMenu(const ui::MenuModel& /*menu*/, int /*x*/, int /*y*/) { return 0; }
};

extern ShellWindow* MainWindow;

// Start-up.
extern Stopwatch StartupStopwatch;
extern std::wstring WindowTitle;
extern bool FirstRunSession;  // the disclaimer was accepted in this run

// Main window state.
extern bool ClosingFlag;
extern bool LiveMode, LiveBeforeMinimise, Minimised;
extern int TickTimerId;          // 45 while the live tick runs, else 0
extern int TickPeriodMs;         // timers 45 and 48
// The next frame reuses the cached frame and draws the overlays only.
extern bool PartialRenderRequested;
extern bool KeepBoatCentred;
extern bool TraceSampleDue;      // the next position update appends a trace point
extern bool SimulationRunning;
extern int SimulationTimerId;
// The bars were shown by the pointer and timer 51 runs to hide them.
extern bool BarsHoverState;
extern bool NoWindData;
extern bool ShowWavesLayer;  // the wave field of the main toolbar
extern bool RoutingRunValid;

// While a progress bar covers the time bar, input is locked out (the frame
// still paints).
extern bool ProgressLockout;

// The network NMEA input: the socket (-1 when none), the two receiving
// flags (serial, network) and the monitor text of the last block.
extern int NmeaSocket;
extern bool NmeaReceiving[2];
extern std::string NetworkMonitorText;
extern bool SerialMonitorShown, NetworkMonitorShown;

// The displayed time and the routing's start.
extern DateTime CurrentTime;
extern DateTime DepartureTime;

// Where the followed boat sits in the window (fractions of the client size).
extern double FollowFractionX, FollowFractionY;
extern bool MoveTheMapPrevious;

// ---- Pointer ----

struct MousePosition {
    int x = 0, y = 0;       // DIPs
    float lon = 0, lat = 0;
};
struct IntPoint { int x = 0, y = 0; };
// Filled at the start of every mouse handler.
extern MousePosition MouseGeoPosition;
extern IntPoint DragAnchor;         // last step of a pan or panel drag, DIPs
extern LonLat RightClickPosition;   // last right click on the free map (the meteogram's point)
extern LonLat MovePosition;         // computed by the last mouse move

// ---- Edit modes and drags (none is saved) ----

extern bool RouteDrawMode, RoutePointDrag, RouteInsertPending;
extern bool BarrierDrawMode, BarrierPointDrag, BarrierInsertPending;
extern bool MeasureMode, MeasurePointDrag, MeasureInsertPending;
extern bool FigureAddMode, RblEndPending, MultiRblAddMode;
extern bool FigureVertexDrag, RblPointDrag, MultiRblVertexDrag, ErblEndDrag, ShapeMoveDrag;
extern bool ShapesLocked;
// A user mark being moved: the rubber band runs from MarkMoveOrigin to the mouse.
extern bool MarkMoveMode;
extern LonLat MarkMoveOrigin;
extern bool LaylineTargetPending, LaylineTargetActive, LaylineTargetDrag, LaylineUpwind;
extern LonLat LaylineTarget;
// The waypoint and its panel (drawn by the wind pointer layer).
extern bool GotoWaypointActive, GotoWaypointDrag;
extern LonLat GotoWaypoint;
extern bool MapPanDrag, MapPanned;  // MapPanned: quick frames while the map follows the mouse
extern bool PanelDrag, TimeBarDrag, SecondTimeBarDrag, TouchSwitchDrag;
extern std::array<float, 2> TouchSwitchPressOrigin;  // the switch centre at the press

// ---- Views in place of the map interaction ----

extern bool MeteogramMode;      // the meteogram of RightClickPosition fills the window
extern bool PolarViewMode;      // the polar diagram with the sail grid fills the window
extern bool PolarDiagramShown;  // the polar being edited is drawn over the map (key P)
extern bool SavedLiveMode;      // LiveMode to restore when such a view closes
extern bool MobActive;
extern bool LiveLayersOff;      // live redraws switch the weather layers off
extern bool PointerTrajectoryShown;  // the trajectory from the pointer (key Y, command 223)
extern bool AnchorInfoShown;         // the S-57 anchorage information (key A)
extern bool RepeaterDialogOpen;      // the repeater dialog of a right-clicked cell

// ---- Geometry the layers publish for the mouse (DIPs) ----

struct RectF4 {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool StrictlyContains(float x, float y) const { return left < x && x < right && top < y && y < bottom; }
};
struct CircleF {
    float x = 0, y = 0, radius = 0;
    bool StrictlyContains(float px, float py) const
    {
        return (px - x) * (px - x) + (py - y) * (py - y) < radius * radius;
    }
};
extern std::array<RectF4, 3> CaptionButtonRects;  // minimise, full screen, close
extern CircleF LiveButton;
extern std::array<RectF4, 3> PlaybackControls;  // slower, play, faster
extern float StatusStripTop;
constexpr float StatusStripHeight = 23.0f;
extern double ScreenMetresPerPixel;
// The touch-screen switch ([TouchScreen] X and Y the centre): half size (TouchPadRadius) and the
// placement code 0..8 against the client edges.
extern std::array<float, 2> TouchPadRadius;
extern int TouchPadEdge;

// The repeater graph panel at the left of the map.
extern bool RepeaterGraphShown;
constexpr float RepeaterGraphWidth = 300.0f;
extern int RepeaterGraphKind;  // repeater type the graph shows
extern std::array<int, 2> RepeaterGraphCell;  // row and column of the clicked cell
struct RepeaterGraphRects {
    CircleF close;
    RectF4 plus, minus, clear, area;
};
extern RepeaterGraphRects RepeaterGraphControls;
// The graph's samples as last drawn, and its read-out.
struct GraphSample {
    float x = 0, y = 0;
    double value = 0, time = 0;
};
extern std::vector<GraphSample> RepeaterGraphSamples;
struct InstrumentGraphClick {
    bool shown = false;
    std::string text;   // "HH:MM:SS : value"
    double time = 0.0;  // the sample's day count
};
extern InstrumentGraphClick InstrumentGraphClickText;
extern bool InstrumentHistoryCleared;

extern bool VmgPanelShown;
extern CircleF VmgPanelClose;

// The meteogram's nine curve boxes, close circle and time box.
struct MeteogramRects {
    std::array<RectF4, 9> boxes;
    CircleF close;
    RectF4 time;
};
extern MeteogramRects MeteogramButtons;
extern int MeteogramClickedParameter;
extern bool MeteogramCursorActive;

// The polar view's close circle, sail boxes and five buttons.
struct PolarViewRects {
    CircleF close;
    std::vector<RectF4> sails;
    RectF4 addSail, defaults, load, saveAs, save;
};
extern PolarViewRects PolarViewButtons;
extern int SelectedSail;     // -1 none
extern bool PolarGridClick;  // the next polar frame writes SelectedSail under the pointer

struct GotoWaypointRects {
    CircleF close;
    RectF4 move;
};
extern GotoWaypointRects GotoWaypointPanel;

// ---- The request zone ----

// The area box of the GRIB request and tile download: north-west corner
// (lon1, lat1), south-east corner (lon2, lat2), and its nine grips (DIPs,
// row by row: corner 1, top edge, corner, left edge, interior, ...): grip
// k is the one AreaBoxDragMode k + 1 drags.
extern LonLat AreaBox[2];
extern bool AreaBoxArmed, AreaBoxFirstCorner, AreaBoxShown, AreaBoxHandleDrag;
extern int AreaBoxDragMode;
extern IntPoint LastDragPoint;
struct IntRect { int left = 0, top = 0, right = 0, bottom = 0; };
extern std::array<IntRect, 9> ZoneHandles;
extern bool TileMapsOpen, TileDownloadRunning;
// The tile a download fetches now (corners), kept by the download thread.
extern LonLat TileDownloadArea[2];
extern int TileZoomFrom, TileZoomTo;  // zoom levels of a tile download

// ---- Picking ----

extern int SelectedStationKind;   // 0 none, 1 tide station, 2 tidal-stream station
extern int SelectedStationIndex;  // in the list of that kind, -1 none
extern std::wstring SelectedStationName;

// ---- Hover state (a change asks for a partial render) ----

extern bool GpsIndicatorHovered;  // the live indicator
// The mark name under the mouse with [Marks] Type 1: at most 255 characters.
constexpr std::size_t kMarkTooltipLength = 255;
extern std::wstring MarkHoverText;
extern std::wstring HoveredBarrierName;
extern std::array<bool, 2> TimeBarHoverFlags;  // first bar, second bar
// [0] the playback runs, [1] slower, [2] faster, [3] play/stop hovered.
extern std::array<bool, 4> FilmButtonFlags;
extern bool RepeaterGribCellHovered;  // a repeater cell of types 17 to 20
// [0] a leg of the user route, [1] a leg of the measuring line is hovered
// (the leg and its bearing are the line's HitLeg and HitBearing).
extern std::array<bool, 2> RouteHoverFlags;
// The routing point under the mouse.
extern bool RoutingPointHovered;
extern int RoutingPointHoverIndex;  // in the pool, -1 none
extern LonLat RoutingPointHoverPos;
extern bool AisShown;  // the AIS display is on
struct HoveredAis {
    bool active = false;
    std::uint32_t mmsi = 0;
};
extern HoveredAis HoveredAisTarget;
extern std::uint32_t SelectedAisMmsi;  // shown in the AIS target dialog, 0 none
extern int HoveredStoredRouting;  // index in the stored routings, -1 when none
extern std::array<bool, 11> MeteogramHoverFlags;  // nine boxes, close, time
extern bool PolarCloseHover;
extern std::array<bool, 3> CaptionButtonHover;  // cleared once drawn
// The boat display buttons (the scale layer's BoatDisplayButtons).
extern std::array<bool, 6> BoatDisplayButtonHover;
extern bool TouchScreenMode;

// ---- Frame kinds and run states ----

// The router redraws after one isochrone: its time (day count) and the
// wind, current and wave entries of its first point.
struct IsochroneRedrawState {
    bool active = false;
    double time = 0.0;
    int windEntry = -1, currentEntry = -1, waveEntry = -1;
};
extern IsochroneRedrawState IsochroneRedraw;
extern bool SweepRunning;  // a parameter sweep runs
extern int MeasuredSegment;  // the leg the measuring tool measures, for its tooltip
// The grid switches of the coastline and raster chart buttons.
extern bool CoastGridMode, RasterGridMode;
// Toggles of the main toolbar that are not settings.
extern bool MbTilesShown, BathymetryShown;
// The second mode of the wave button, and the gust field of the main
// toolbar (the bathymetry's safety mode is the base maps').
extern bool WaveGridMode;
extern bool ShowGusts;
// The routing bar's centre-on-the-layline switch (button 16).
extern bool RoutingCentered;
// The race competitors are drawn (the race options page sets it).
extern bool RaceShown;
// The man-overboard point as first marked and as it drifts with the current,
// the local time it was marked (UTC plus TimeZoneOffset), and the UTC day
// count of the drift's last step (the marking instant at first).
extern LonLat MobPosition, MobDriftPosition;
extern DateTime MobTime;
extern double MobDriftTime;
// Long operations shown by banners under the first time bar.
extern bool BathymetryImportBusy, BathymetryLoadBusy, ScreenshotSaved;
// A wind file chosen while a routing was on the map cleared it.
extern bool RoutingClearedNoticeShown;
extern float SweepTitleTop;  // DIP; the displayed-files tooltip writes it

// The sweep title's run values (the routing driver keeps them; the sweep
// switches are the Scan settings of CurrentRoutingConfig).
struct SweepTitleValues {
    int runCounter = 0;
    std::string polarName;  // with ScanBoats
    int power = 100, windIntensity = 100, windLag = 0, currentIntensity = 100, currentLag = 0, startShift = 0;
};
extern SweepTitleValues SweepTitle;


// The colours of stored routings, routing k taking entry k modulo 15.
extern std::array<int, 15> StoredRoutingColors;
// The NMEA handler's last-known course (180 at start) and speed (0).
extern float LastKnownCog, LastKnownSog;
// MBTiles packages found at start-up.
extern std::vector<std::string> MBTilesFiles;

// ---- What other subsystems know ----

// The routing point pool with its kd-tree (longitude as x, latitude as y)
// and the isochrones of the current leg plus those of all legs.
struct RoutingPoolView {
    const std::vector<RoutingPoint>* pool = nullptr;
    const std::vector<KdPoint>* points = nullptr;
    const PointKdTree* tree = nullptr;
    int isochroneCount = 0;
};

// Where the map layers and handlers get what other subsystems know; each is
// filled in by its owner when it lands. Empty ones answer "nothing".
struct MapDataSources {
    // Points of the routing track (the TrackVector), and the one selected
    // on the time bar (at or beyond the end: none).
    std::function<int()> trackPointCount;
    std::function<int()> selectedTrackPoint;
    // The track's points themselves (null while there is none), a point
    // made the selected one, and the selected stored routing (-1 none).
    std::function<const std::vector<RoutingPoint>*()> trackPoints;
    std::function<void(int point)> selectTrackPoint;
    std::function<int()> selectedStoredRouting;
    // Stored routings in the list, and one of them by index (null outside).
    std::function<int()> storedRoutingCount;
    std::function<const StoredRouting*(int index)> storedRouting;
    // The routing point pool (empty view when none).
    std::function<RoutingPoolView()> routingPool;
    // What the router left for the map: isochrones, their fronts and the
    // statistics of the track (null while there is nothing), and the number
    // of the current routing (it picks the track's palette colour).
    std::function<const RoutingResults*()> routingResults;
    std::function<int()> routingNumber;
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
    // The destination waypoint the NMEA input names (degrees); false while
    // none is known.
    std::function<bool(double& lon, double& lat)> activeWaypoint;
    // The request zone's grips placed again from its corners (the zone
    // layer asks before it draws).
    std::function<void()> updateZoneHandles;
    // The own boat's live sample and its trace (oldest first); null while
    // there is no input.
    std::function<const NavData*()> ownBoat;
    std::function<const std::vector<LonLat>*()> traceLine;
    // The boat's polar; null while none is loaded.
    std::function<const Polar*()> polar;
    // The competitors of the race loaded from the race files (null while
    // there is none).
    std::function<const std::vector<RacerEntry>*()> raceCompetitors;
};
extern MapDataSources MapSources;

inline int SelectedTrackPointNow() { return MapSources.selectedTrackPoint ? MapSources.selectedTrackPoint() : 0; }
