#pragma once
#include "platform/ui/PopupMenu.h"

// The map's context menus as the right button finds them: which case the
// point under the pointer (MouseGeoPosition) is, in the order the cases are
// tried, and the menu of each, built from the state as it is now.

enum class MapMenuCase {
    RerunRouting,  // a routing point is hovered and a track exists
    RoutePoint,
    MeasurePoint,
    RouteLeg,
    MeasureLeg,
    Barrier,
    Mark,
    Figure,
    MultiRbl,
    Object,
    Laylines,
    RequestArea,
    Map,
};

// Runs the picks in order (the barrier point while [Barriers] Lock is off,
// the route point, ...) and gives the first case that applies; the picks
// leave their selections as the commands then use them.
MapMenuCase PickMapMenuCase();
ui::MenuModel BuildMapMenu(MapMenuCase which);

// The meteogram's menu of the three wind curves, the current one checked.
ui::MenuModel WindCurveMenu();
// The polar view's one-item menu of a sail box.
ui::MenuModel SailBoxMenu();
