#pragma once
#include "core/DateTime.h"
#include "core/LonLat.h"
#include "core/Stopwatch.h"
#include "platform/gfx/Window.h"

#include <array>
#include <atomic>
#include <string>
#include <vector>

class wxWindow;

// What the shell needs of its main window. The toolkit's frame implements
// it; tests give a window without a display.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    virtual const gfx::Window& Surface() const = 0;  // what the frame is drawn for
    virtual wxWindow* Owner() const { return nullptr; }  // owner of dialogs and boxes
    virtual void Place(int x, int y, int width, int height) = 0;  // outer rectangle, screen pixels
    virtual void Move(int x, int y) = 0;
    virtual void OuterSize(int& width, int& height) const = 0;
    virtual void ScreenSize(int& width, int& height) const = 0;
    virtual void Show() = 0;
    virtual bool IsIconic() const = 0;
    virtual void Present() = 0;     // shows the frame drawn last, now
    virtual void Invalidate() = 0;  // a paint comes later
    virtual void Close() = 0;       // as the user's close
    virtual void AddAboutItem(const std::wstring&) {}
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
extern bool PartialRenderRequested;
extern bool KeepBoatCentred;
extern bool RepeaterPanelShown, RepeaterPanelShownSaved;
extern bool TraceSampleDue;
extern bool SimulationRunning;
extern int SimulationTimerId;
extern bool BarsHoverState;
extern bool MainToolbarShown, TimeBarShown, TrackTimeBarShown;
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
extern bool NetworkMonitorShown;

// The displayed time and the routing's start.
extern DateTime CurrentTime;
extern DateTime DepartureTime;

struct MousePosition {
    int x = 0, y = 0;       // DIPs
    float lon = 0, lat = 0;
};
extern MousePosition MouseGeoPosition;

// Where the followed boat sits in the window (fractions of the client size).
extern double FollowFractionX, FollowFractionY;
extern bool MoveTheMapPrevious;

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
extern std::array<RectF4, 3> CaptionButtonRects;  // DIPs, at the top right
extern CircleF LiveButton;
extern std::array<RectF4, 3> PlaybackControls;  // slower, play, faster
extern float StatusStripTop;
constexpr float StatusStripHeight = 23.0f;
extern double ScreenMetresPerPixel;
extern float TouchSwitchX, TouchSwitchY;

// The area box of the GRIB request and tile download: north-west corner
// (lon1, lat1), south-east corner (lon2, lat2), and its nine grips (DIPs,
// row by row: corner 1, top edge, corner, left edge, interior, ...).
extern LonLat AreaBox[2];
extern bool AreaBoxArmed, AreaBoxFirstCorner, AreaBoxShown, AreaBoxHandleDrag;
extern int AreaBoxDragMode;
struct IntPoint { int x = 0, y = 0; };
extern IntPoint LastDragPoint;
struct IntRect { int left = 0, top = 0, right = 0, bottom = 0; };
extern std::array<IntRect, 9> ZoneHandles;
extern bool TileMapsOpen, TileDownloadRunning;

// The colours of stored routings, routing k taking entry k modulo 15.
extern std::array<int, 15> StoredRoutingColors;

// The NMEA handler's last-known course (180 at start) and speed (0).
extern float LastKnownCog, LastKnownSog;

// MBTiles packages found at start-up.
extern std::vector<std::string> MBTilesFiles;
