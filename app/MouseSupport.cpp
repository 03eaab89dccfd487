/*
 * Gives the map's mouse handlers their common tools: hit tests at the pointer, scrolling at the
 * view's edges, sounds, pop-up menus and the limits on placing route points. The hit tests and
 * EdgeScroll read MouseGeoPosition, which holds DIPs, together with MainViewport, so the pointer
 * record has to be filled for the current event before they are called. The route checks at the
 * end take their points and limits as arguments and change nothing; the caller acts on the answer.
 */
#include "app/MouseSupport.h"

#include "app/MainWindowProc.h"
#include "app/MapMouse.h"
#include "app/Redraw.h"
#include "app/WindAnimation.h"
#include "app/WorkerThreads.h"
#include "core/Configuration.h"
#include "core/NavMath.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/TooltipTexts.h"
#include "navobjects/GpxFileSets.h"
#include "nmea/AisTarget.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Sound.h"
#include "platform/ui/UiMessage.h"
#include "render/DpiScale.h"
#include "shellstate/ShellState.h"

namespace mouse {

bool StopAnimation()
{
    if (!AnimationWorker.Running())
        return false;
    StopWindAnimation();
    return true;
}

bool NmeaInputReceived() { return NmeaReceiving[0] || NmeaReceiving[1]; }

void Hand() { ui::SetCursor(ui::CursorKind::Hand); }

void PlaySound(int wave)
{
    if (Settings.Toolbars.Sounds)
        ui::PlayWaveAsync(ProgramFolder / "Data" / "Sounds" / ("Wave" + std::to_string(wave) + ".wav"));
}

void PlayClickSound() { PlaySound(503); }

void ShowMenuAndSend(const ui::MenuModel& menu, int x, int y)
{
    if (!MainWindow || menu.Empty())
        return;
    if (!StationHoverName.empty()) {  // the menu takes the mouse
        StationHoverName.clear();
        PartialRenderRequested = true;
        RedrawMainWindow();
    }
    const int command = MainWindow->ShowMenu(menu, x, y);
    // Command 0 is never sent on; it is also the number PanelMenu gives its title line.
    if (command == 0)
        return;
    ui::UiMessage m;
    m.kind = ui::MessageKind::Command;
    m.id = command;
    // Called directly and not posted, so the command handler has run by the time this function
    // returns.
    MainWndProc(m);
}

LonLat Pointer() { return {MouseGeoPosition.lon, MouseGeoPosition.lat}; }

void EdgeScroll()
{
    Viewport& v = MainViewport;
    const float sx = DpiScale.x > 0.0f ? DpiScale.x : 1.0f, sy = DpiScale.y > 0.0f ? DpiScale.y : 1.0f;
    const float ex = 20.0f * sx, ey = 20.0f * sy;
    const float x = MouseGeoPosition.x * sx, y = MouseGeoPosition.y * sy;
    // Screen x is lon * Zoom + TransX, so a larger TransX moves the map right and brings in what
    // lies to the west; a larger TransY below brings in the north.
    if (x < ex)
        v.TransX += ex;
    else if (x > v.ClientWidth - ex)
        v.TransX -= ex;
    if (y < ey)
        v.TransY += ey;
    else if (y > v.ClientHeight - ey)
        v.TransY -= ey;
}

bool NearPointer(LonLat p)
{
    float x = 0, y = 0;
    MainViewport.PointToScreen(p, x, y);
    const float r = float(MainViewport.PixelsForSelection);
    const float mx = float(MouseGeoPosition.x), my = float(MouseGeoPosition.y);
    return mx - r < x && x < mx + r && my - r < y && y < my + r;
}

unsigned AisTargetAtPointer()
{
    const auto* targets = MapSources.aisTargets ? MapSources.aisTargets() : nullptr;
    if (!targets)
        return 0;
    const Viewport& v = MainViewport;
    const float r = float(v.PixelsForSelection);
    const float mx = float(MouseGeoPosition.x), my = float(MouseGeoPosition.y);
    // The first target in the container's order that fits wins, even when a later one lies nearer
    // to the pointer.
    for (const auto& [mmsi, t] : *targets) {
        float lon = t.longitude;
        if (t.latitude < v.South || t.latitude > v.North)
            continue;
        if (lon < v.West || lon > v.East) {
            // A view across the date line has East above 180. With West 170 and East 190, a target
            // at -175 is tested as 185 and kept.
            if (!(v.East > 180.0f && lon + 360.0f >= v.West && lon + 360.0f <= v.East))
                continue;
            lon += 360.0f;
        }
        const float x = float(lon * v.Zoom + v.TransX), y = v.LatToY(t.latitude);
        if (mx - r < x && x < mx + r && my - r < y && y < my + r)
            return mmsi;
    }
    return 0;
}

} // namespace mouse

LonLat SnapToMarkFiles(LonLat p)
{
    LonLat mark;
    // With Magnet off the mark files are not searched, and without a mark near by the point comes
    // back unchanged.
    if (CurrentRoutingConfig.Magnet && MarkFiles.FindNear(p.lon, p.lat, 0.01, mark))
        return mark;
    return p;
}

bool RouteAppendAllowed(const std::vector<LonLat>& points, LonLat p, float minLength)
{
    if (points.empty())
        return true;
    const LonLat last = points.back();
    // Limits are in nautical miles and distances in metres: a minLength of 0.5 asks for more than
    // 926 m. The test is strict, so a second click on the same spot adds no point even with a
    // limit of 0.
    return GreatCircleDistance(last.lon, last.lat, p.lon, p.lat) > double(minLength) * 1852.0;
}

bool RouteDragAllowed(const std::vector<LonLat>& points, int s, LonLat p, float minLength, float maxLength)
{
    const int n = int(points.size());
    if (s < 0 || s >= n)
        return false;
    const double lo = double(minLength) * 1852.0, hi = double(maxLength) * 1852.0;
    auto to = [&](int i) { return GreatCircleDistance(points[std::size_t(i)].lon, points[std::size_t(i)].lat, p.lon, p.lat); };
    // The first point is measured to its successor, the others to their predecessor. A lone point
    // has no neighbour, so 3704 m, two nautical miles, stands in for the distance.
    double d = s == 0 ? (n < 2 ? 3704.0 : to(1)) : to(s - 1);
    // An inner point needs both legs within the limits. The second leg is measured only when the
    // first has passed; otherwise d keeps the failing value for the return below.
    if (lo < d && d < hi && s != n - 1)
        d = to(s + 1);
    return lo < d && d < hi;
}
