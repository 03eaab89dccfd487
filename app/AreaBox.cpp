/*
 * Changes the area box while it is dragged and computes the nine rectangles by which a box can be
 * grabbed. Both work from the two opposite corners in AreaBox and convert through MainViewport.
 */
#include "app/AreaBox.h"

#include "app/MapPicking.h"

#include "shellstate/ShellState.h"
#include "core/Viewport.h"

#include <cmath>

void DragAreaBox(int x, int y)
{
    const Viewport& v = MainViewport;
    const float lon = v.XToLon(x);
    const float lat = v.YToLat(y);
    LonLat& a = AreaBox[0];
    LonLat& b = AreaBox[1];
    // Modes 1 to 9 run row by row like ZoneHandles, so mode 3 is the second corner's longitude
    // with the first one's latitude.
    switch (AreaBoxDragMode) {
    case 1: a.lon = lon; a.lat = lat; break;
    case 2: a.lat = lat; break;
    case 3: b.lon = lon; a.lat = lat; break;
    case 4: a.lon = lon; break;
    case 5: {
        const float dx = float(x - LastDragPoint.x), dy = float(y - LastDragPoint.y);
        // Shifted in pixels, so the box keeps its screen size when latitudes are not evenly
        // spaced.
        for (LonLat* corner : {&a, &b}) {
            const float cx = v.LonToX(corner->lon) + dx;
            const float cy = v.LatToY(corner->lat) + dy;
            v.ScreenToLonLat(cx, cy, *corner);
        }
        // The next call then adds only the new movement.
        LastDragPoint = {x, y};
        break;
    }
    case 6: b.lon = lon; break;
    case 7: a.lon = lon; b.lat = lat; break;
    case 8: b.lat = lat; break;
    case 9: b.lon = lon; b.lat = lat; break;
    default: break;
    }
    UpdateAreaBoxHandles();
}

void UpdateZoneHandles()
{
    const Viewport& v = MainViewport;
    const int x1 = int(v.LonToX(AreaBox[0].lon)), y1 = int(v.LatToY(AreaBox[0].lat));
    const int x2 = int(v.LonToX(AreaBox[1].lon)), y2 = int(v.LatToY(AreaBox[1].lat));
    auto square = [](int x, int y) { return IntRect{x - 5, y - 5, x + 5, y + 5}; };
    ZoneHandles = {
        square(x1, y1),
        IntRect{x1 + 5, y1 - 5, x2 - 5, y1 + 5},
        square(x2, y1),
        IntRect{x1 - 5, y1 + 5, x1 + 5, y2 - 5},
        IntRect{x1 + 5, y1 + 5, x2 - 5, y2 - 5},
        IntRect{x2 - 5, y1 + 5, x2 + 5, y2 - 5},
        square(x1, y2),
        IntRect{x1 + 5, y2 - 5, x2 - 5, y2 + 5},
        square(x2, y2),
    };
}
