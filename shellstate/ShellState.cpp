/*
 * Gives the shell's shared variables their storage and their start values; there is no logic here.
 * The start values describe a session in which nothing is open, selected or dragged, and several
 * double as "none" markers that readers test for. Objects are set up in the order they stand here,
 * but the order against globals of other source files is not fixed, so initialisers elsewhere
 * should not read them.
 */
#include "shellstate/ShellState.h"

// Null until a window is assigned, and nothing here owns or deletes it.
ShellWindow* MainWindow = nullptr;
Stopwatch StartupStopwatch;
std::wstring WindowTitle;
bool FirstRunSession = false;

bool ClosingFlag = false;
bool LiveMode = false, LiveBeforeMinimise = false, Minimised = false;
int TickTimerId = 0;
int TickPeriodMs = 1000;
bool PartialRenderRequested = false;
bool KeepBoatCentred = false;
bool TraceSampleDue = false;
bool SimulationRunning = false;
int SimulationTimerId = 0;
bool BarsHoverState = false;
bool NoWindData = true;
bool ShowWavesLayer = false;
bool RoutingRunValid = false;
bool ProgressLockout = false;

// 0 can be a valid socket, so -1 marks the absence of one.
int NmeaSocket = -1;
bool NmeaReceiving[2] = {false, false};
std::string NetworkMonitorText;
bool SerialMonitorShown = false, NetworkMonitorShown = false;

DateTime CurrentTime;
DateTime DepartureTime;
// Halves put the boat in the middle: in a client area 1000 wide it sits at 500.
double FollowFractionX = 0.5, FollowFractionY = 0.5;
bool MoveTheMapPrevious = false;

MousePosition MouseGeoPosition{.x = 0, .y = -1};  // above the window until the mouse moves
IntPoint DragAnchor;
LonLat RightClickPosition;
LonLat MovePosition;

bool RouteDrawMode = false, RoutePointDrag = false, RouteInsertPending = false;
bool BarrierDrawMode = false, BarrierPointDrag = false, BarrierInsertPending = false;
bool MeasureMode = false, MeasurePointDrag = false, MeasureInsertPending = false;
bool FigureAddMode = false, RblEndPending = false, MultiRblAddMode = false;
bool FigureVertexDrag = false, RblPointDrag = false, MultiRblVertexDrag = false, ErblEndDrag = false,
     ShapeMoveDrag = false;
bool ShapesLocked = false;
bool MarkMoveMode = false;
LonLat MarkMoveOrigin;
bool LaylineTargetPending = false, LaylineTargetActive = false, LaylineTargetDrag = false, LaylineUpwind = true;
LonLat LaylineTarget;
bool GotoWaypointActive = false, GotoWaypointDrag = false;
LonLat GotoWaypoint;
bool MapPanDrag = false, MapPanned = false;
bool PanelDrag = false, TimeBarDrag = false, SecondTimeBarDrag = false, TouchSwitchDrag = false;
std::array<float, 2> TouchSwitchPressOrigin{};

bool MeteogramMode = false;
bool PolarViewMode = false;
bool PolarDiagramShown = false;
bool SavedLiveMode = false;
bool MobActive = false;
bool LiveLayersOff = false;
bool PointerTrajectoryShown = false;
bool AnchorInfoShown = false;
bool RepeaterDialogOpen = false;

// Until a layer publishes real geometry the rectangles are all zero. StrictlyContains uses strict
// comparisons, so such a rectangle contains no point and the mouse cannot hit it.
std::array<RectF4, 3> CaptionButtonRects;
// A radius of 0 likewise matches nothing, since a squared distance is never below 0.
CircleF LiveButton;
std::array<RectF4, 3> PlaybackControls;
float StatusStripTop = 0.0f;
double ScreenMetresPerPixel = 0.0;
std::array<float, 2> TouchPadRadius{};
int TouchPadEdge = 4;

bool RepeaterGraphShown = false;
int RepeaterGraphKind = 0;
std::array<int, 2> RepeaterGraphCell = {0, 0};
RepeaterGraphRects RepeaterGraphControls;
std::vector<GraphSample> RepeaterGraphSamples;
InstrumentGraphClick InstrumentGraphClickText;
bool InstrumentHistoryCleared = false;
bool VmgPanelShown = false;
CircleF VmgPanelClose;
MeteogramRects MeteogramButtons;
// Parameters are numbered from 1, so 0 means none was clicked.
int MeteogramClickedParameter = 0;
bool MeteogramCursorActive = false;
PolarViewRects PolarViewButtons;
// Sails are counted from 0, hence -1 for no selection.
int SelectedSail = -1;
bool PolarGridClick = false;
GotoWaypointRects GotoWaypointPanel;

LonLat AreaBox[2];
bool AreaBoxArmed = false, AreaBoxFirstCorner = false, AreaBoxShown = false, AreaBoxHandleDrag = false;
// 0 is no grip, because the modes are one above the grip index: the interior grip, index 4, is
// mode 5.
int AreaBoxDragMode = 0;
IntPoint LastDragPoint;
std::array<IntRect, 9> ZoneHandles;
bool TileMapsOpen = false, TileDownloadRunning = false;
LonLat TileDownloadArea[2];
int TileZoomFrom = 3, TileZoomTo = 17;

int SelectedStationKind = 0;
// Kind and index belong together: the index means something only in the list that the kind names.
int SelectedStationIndex = -1;
std::wstring SelectedStationName;

bool GpsIndicatorHovered = false;
std::wstring MarkHoverText;
std::wstring HoveredBarrierName;
std::array<bool, 2> TimeBarHoverFlags{};
std::array<bool, 4> FilmButtonFlags{};
bool RepeaterGribCellHovered = false;
std::array<bool, 2> RouteHoverFlags{};
bool RaceShown = false;
bool RoutingPointHovered = false;
int RoutingPointHoverIndex = -1;
LonLat RoutingPointHoverPos;
bool AisShown = false;
HoveredAis HoveredAisTarget;
std::uint32_t SelectedAisMmsi = 0;
int HoveredStoredRouting = -1;
// The boxes use 0 to 8, the close circle 9 and the time box 10.
std::array<bool, 11> MeteogramHoverFlags{};
bool PolarCloseHover = false;
std::array<bool, 3> CaptionButtonHover{};
std::array<bool, 6> BoatDisplayButtonHover{};
bool TouchScreenMode = false;

// Its library entries start at -1 from the member defaults, as 0 would be a real entry.
IsochroneRedrawState IsochroneRedraw;
bool SweepRunning = false;
int MeasuredSegment = 0;
bool CoastGridMode = false, RasterGridMode = false;
bool MbTilesShown = false, BathymetryShown = false;
bool WaveGridMode = false;
bool ShowGusts = false;
bool RoutingCentered = false;
LonLat MobPosition, MobDriftPosition;
DateTime MobTime;
double MobDriftTime = 0.0;
bool BathymetryImportBusy = false, BathymetryLoadBusy = false, ScreenshotSaved = false;
bool RoutingClearedNoticeShown = false;
float SweepTitleTop = 0.0f;
SweepTitleValues SweepTitle;

// With 15 entries, routing 17 takes entry 2, the same colour as routing 2.
std::array<int, 15> StoredRoutingColors{};
float LastKnownCog = 180.0f, LastKnownSog = 0.0f;
std::vector<std::string> MBTilesFiles;

// Every source starts as an empty std::function, and calling one throws std::bad_function_call.
// Test a source before calling it, as SelectedTrackPointNow does when it falls back to 0.
MapDataSources MapSources;
