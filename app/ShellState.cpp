/*
 * Gives storage and starting values to the state that the shell's source files share through
 * extern declarations. There is no logic here, so the code that writes a value must keep it
 * consistent with the others. MainWindow starts null, and callers such as ShowMessage and
 * UpdateStatusBar test it before use.
 */
#include "app/ShellState.h"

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
bool RepeaterPanelShown = false, RepeaterPanelShownSaved = false;
bool TraceSampleDue = false;
bool SimulationRunning = false;
int SimulationTimerId = 0;
bool BarsHoverState = false;
bool MainToolbarShown = true, TimeBarShown = false, TrackTimeBarShown = false;
bool NoWindData = true;
bool ShowWavesLayer = false;
bool RoutingRunValid = false;
bool ProgressLockout = false;

// -1 stands for no socket because 0 can be a valid descriptor.
int NmeaSocket = -1;
bool NmeaReceiving[2] = {false, false};
std::string NetworkMonitorText;
bool NetworkMonitorShown = false;

DateTime CurrentTime;
DateTime DepartureTime;
MousePosition MouseGeoPosition;
// Half of each side is the middle: (600, 400) in a client area of 1200 x 800.
double FollowFractionX = 0.5, FollowFractionY = 0.5;
bool MoveTheMapPrevious = false;

// Zero-sized shapes contain no point, as the tests are strict, so nothing is hit until they are
// filled in.
std::array<RectF4, 3> CaptionButtonRects;
CircleF LiveButton;
std::array<RectF4, 3> PlaybackControls;
float StatusStripTop = 0.0f;
double ScreenMetresPerPixel = 0.0;
float TouchSwitchX = 0.0f, TouchSwitchY = 0.0f;

LonLat AreaBox[2];
bool AreaBoxArmed = false, AreaBoxFirstCorner = false, AreaBoxShown = false, AreaBoxHandleDrag = false;
int AreaBoxDragMode = 0;
IntPoint LastDragPoint;
std::array<IntRect, 9> ZoneHandles;
bool TileMapsOpen = false, TileDownloadRunning = false;

std::array<int, 15> StoredRoutingColors{};
float LastKnownCog = 180.0f, LastKnownSog = 0.0f;
std::vector<std::string> MBTilesFiles;
