/*
 * Undoes the main view's Mercator projection, so that ReadPointer can store where the pointer lies
 * on the map for the hit tests and edge scrolling.
 */
#include "app/PointerPosition.h"

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "core/Viewport.h"
#include "render/DpiScale.h"
#include "shellstate/ShellState.h"

#include <cmath>

LonLat PointerPosition(double xDips, double yDips)
{
    const Viewport& v = MainViewport;
    const double lon = (xDips - v.TransX) / v.Zoom;
    // TransY is the equator's height on the screen: there the exponent is 0, atan(1) is pi / 4 and
    // the latitude comes out as 0.
    const double lat = (2.0 * std::atan(std::exp(-(yDips - v.TransY) / v.Zoom * nav::Pi / 180.0)) - nav::Pi / 2.0) *
                       180.0 / nav::Pi;
    return {WrapLon180(float(lon)), float(lat)};
}

void ReadPointer(int x, int y)
{
    const double sx = DpiScale.x > 0.0f ? DpiScale.x : 1.0f, sy = DpiScale.y > 0.0f ? DpiScale.y : 1.0f;
    const double xd = x / sx, yd = y / sy;
    // Only the stored DIPs are cut to whole numbers; the position below is computed from the exact
    // ones.
    MouseGeoPosition.x = int(xd);
    MouseGeoPosition.y = int(yd);
    const LonLat p = PointerPosition(xd, yd);
    MouseGeoPosition.lon = p.lon;
    MouseGeoPosition.lat = p.lat;
}
