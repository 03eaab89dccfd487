/*
 * Finds barrier points, stations and zone grips under the pointer and estimates the size of a tile
 * download. Results go into shared selection variables that the mouse handlers and menus read
 * afterwards, so each pick replaces what the one before it left. The zone functions work on
 * AreaBox and ZoneHandles, and the handles must be updated after the box moves for the grips to
 * match it.
 */
#include "app/MapPicking.h"

#include "app/AreaBox.h"
#include "app/ShellHooks.h"
#include "charts/TileDownloadThread.h"
#include "charts/WebTiles.h"
#include "core/NumberText.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "navobjects/BarrierSet.h"
#include "platform/ui/Cursors.h"
#include "shellstate/ShellState.h"
#include "tides/TideStationList.h"

void PickBarrierPoint()
{
    // An edit in progress still needs its selected line and vertex, so the reset below must not
    // run during one.
    if (BarrierDrawMode || BarrierPointDrag || BarrierInsertPending)
        return;
    Barriers.SelectedVertex = -1;
    Barriers.SelectedLine = -1;
    HoveredBarrierName.clear();
    const float mx = float(MouseGeoPosition.x), my = float(MouseGeoPosition.y);
    const float r = float(MainViewport.PixelsForSelection);
    for (std::size_t line = 0; line < Barriers.ScreenLines.size(); ++line) {
        const auto& points = Barriers.ScreenLines[line];
        for (std::size_t i = 0; i < points.size(); ++i) {
            const ScreenPoint p = points[i];
            // The area is an open square around the mouse: at 100 with r = 8, a point at 107 hits
            // and one at 108 does not. The first hit in list order wins, even if a later point is
            // closer.
            if (mx - r < p.x && p.x < mx + r && my - r < p.y && p.y < my + r) {
                Barriers.SelectedLine = int(line);
                Barriers.SelectedVertex = int(i);
                // The names may be fewer than the lines; a barrier without one keeps the name
                // cleared above.
                if (line < Barriers.LineNames.size())
                    HoveredBarrierName = Barriers.LineNames[line];
                return;
            }
        }
    }
}

bool PickStationAtMouse()
{
    SelectedStationName.clear();
    SelectedStationKind = 0;
    SelectedStationIndex = -1;
    const TideStationList* lists[2] = {&TideStations, &ReferencePorts};
    for (int kind = 1; kind <= 2; ++kind) {
        std::wstring name;
        // Latitude goes first here, while NearestStation takes longitude first.
        const int index =
            lists[kind - 1]->StationAtScreenPoint(MouseGeoPosition.lat, MouseGeoPosition.lon, MainViewport, name);
        if (index >= 0) {
            SelectedStationKind = kind;
            SelectedStationIndex = index;
            SelectedStationName = name;
            return true;
        }
    }
    return false;
}

bool FindTideOrStreamStation(std::string name)
{
    // Cleared before the search, so a name that is not found also drops the previous selection.
    SelectedStationName.clear();
    SelectedStationKind = 0;
    SelectedStationIndex = -1;
    const TideStationList* lists[2] = {&TideStations, &ReferencePorts};
    for (int kind = 1; kind <= 2; ++kind) {
        const int index = lists[kind - 1]->FindByName(name);
        if (index >= 0) {
            SelectedStationKind = kind;
            SelectedStationIndex = index;
            SelectedStationName = ToWide(name);
            return true;
        }
    }
    return false;
}

bool SetAreaBoxCursor(int x, int y)
{
    struct Grip {
        int mode;
        ui::CursorKind cursor;
    };
    // Modes count row by row from the top left: 1 to 3 on top, 4 to 6 in the middle, 7 to 9 below,
    // each at ZoneHandles[mode - 1]. The inside, 5, is tried first and so wins where rectangles
    // overlap.
    static const Grip order[] = {
        {5, ui::CursorKind::SizeAll},  {1, ui::CursorKind::SizeNWSE}, {2, ui::CursorKind::SizeNS},
        {3, ui::CursorKind::SizeNESW}, {8, ui::CursorKind::SizeNS},   {4, ui::CursorKind::SizeWE},
        {6, ui::CursorKind::SizeWE},   {7, ui::CursorKind::SizeNESW}, {9, ui::CursorKind::SizeNWSE},
    };
    for (const Grip& g : order) {
        const IntRect& r = ZoneHandles[std::size_t(g.mode - 1)];
        if (r.left < x && x < r.right && r.top < y && y < r.bottom) {
            AreaBoxDragMode = g.mode;
            ui::SetCursor(g.cursor);
            return true;
        }
    }
    AreaBoxDragMode = 0;
    return false;
}

void EstimateTileDownloadSize(int& tiles, std::string& text)
{
    const LonLatBox box = TileAreaOf(AreaBox[0], AreaBox[1]);
    const long long count = CountTileArea(box.northWest, box.southEast, TileZoomFrom, TileZoomTo);
    // Only the returned number is limited to the int range; the size uses the full count. Three
    // billion tiles give 2147483647 here but still about 23.2 TB in the text.
    tiles = count > 0x7fffffff ? 0x7fffffff : int(count);
    const long double bytes = (long double)count * 8500.0L;
    const long double kb = 1024.0L, mb = 1048576.0L, gb = mb * 1024.0L, tb = gb * 1024.0L;
    if (bytes < mb)
        text = "(" + LongDoubleToText(bytes / kb, 1) + " KB)";
    else if (bytes < gb)
        text = "(" + LongDoubleToText(bytes / mb, 1) + " MB)";
    else if (bytes < tb)
        text = "(" + LongDoubleToText(bytes / gb, 1) + " GB)";
    else
        text = "(" + LongDoubleToText(bytes / tb, 1) + " TB)";
}

void UpdateAreaBoxHandles()
{
    UpdateZoneHandles();
    // The estimate is held back while a download runs, and nothing is computed when no hook would
    // show it.
    if (TileMapsOpen && !TileDownloadRunning && Hooks.ShowTileDownloadSize) {
        int tiles = 0;
        std::string text;
        EstimateTileDownloadSize(tiles, text);
        Hooks.ShowTileDownloadSize(tiles, text);
    }
}
