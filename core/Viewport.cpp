/*
 * Keeps a Mercator map view and converts between positions and window coordinates. Zoom, TransX
 * and TransY are the primary values: UpdateViewport first corrects the offsets, then derives the
 * bounds from them and the scale figures from the bounds, so these steps cannot be swapped. The
 * longitude projections also read West and East, to choose between a longitude and its copy 360
 * degrees away, so after a change of zoom or offsets they need an update before they agree with
 * the new view.
 */
#include "core/Viewport.h"

#include "core/NavMath.h"
#include "platform/Machine.h"

#include <cmath>

using namespace nav;

Viewport MainViewport;
std::vector<std::function<void(const Viewport&)>> ViewUpdateListeners;
long long ProcessMemoryMB = 0;
long long AvailablePhysicalMB = 0;

// Grows without limit towards the poles, and beyond 90 degrees the tangent turns negative and the
// result is NaN. Latitude 45 gives about 50.5.
double MercatorY(double latitude)
{
    return RadToDeg * std::log(std::tan(Pi / 4.0 + latitude * DegToRad / 2.0));
}

double InverseMercatorY(double m)
{
    return (2.0 * std::atan(std::exp(m * DegToRad)) - HalfPi) * RadToDeg;
}

bool Viewport::InsideLon(float lon, float& used) const
{
    if (lon >= West && lon <= East) {
        used = lon;
        return true;
    }
    // East is not wrapped, so a view from 170 to 200 holds longitude -170 as 190.
    if (East > 180.0f && lon + 360.0f >= West && lon + 360.0f <= East) {
        used = lon + 360.0f;
        return true;
    }
    return false;
}

// 2 inside (the longitude used returned), 1 nearer the west side, 3 nearer
// the east side, each moved by 360 to lie on that side of the view.
int Viewport::ClassifyLon(float lon, float& used) const
{
    if (InsideLon(lon, used))
        return 2;
    // Degrees from the west side going west; the next line gives those from the east side going
    // east. With a view from -170 to -130, longitude 170 is 20 degrees beyond West and 300 beyond
    // East, so it is placed at -190.
    const float d = lon < West ? West - lon : 360.0f - lon + West;
    const float other = 360.0f - std::fabs(West - East) - d;
    if (d < other) {
        used = lon > West ? lon - 360.0f : lon;
        return 1;
    }
    used = lon < East ? lon + 360.0f : lon;
    return 3;
}

float Viewport::LonToX(float lon) const
{
    float used = lon;
    ClassifyLon(lon, used);
    return static_cast<float>(used * Zoom + TransX);
}

float Viewport::LatToY(float lat) const
{
    return static_cast<float>(TransY - MercatorY(lat) * Zoom);
}

bool Viewport::PointToScreen(LonLat point, float& x, float& y) const
{
    float lon = point.lon;
    if (point.lat < South || point.lat > North || !InsideLon(point.lon, lon))
        return false;
    x = static_cast<float>(lon * Zoom + TransX);
    y = LatToY(point.lat);
    return true;
}

bool Viewport::SegmentLons(LonLat a, LonLat b, float& lonA, float& lonB) const
{
    lonA = a.lon, lonB = b.lon;
    const int classA = ClassifyLon(a.lon, lonA);
    const int classB = ClassifyLon(b.lon, lonB);
    const bool insideA = classA == 2, insideB = classB == 2;
    if (insideA || insideB) {
        // An inside end keeps its place and the other moves a full turn, so the line takes the
        // short way. In a view from -10 to 100, a segment from 90 to -110 has its far end classed
        // west; 360 is added and it is drawn to 250, leaving through the east side.
        if (std::fabs(lonA - lonB) > 180.0f) {
            float& other = insideA ? lonB : lonA;
            const int otherClass = insideA ? classB : classA;
            if (otherClass == 1)
                other += 360.0f;
            else if (otherClass == 3)
                other -= 360.0f;
        }
    } else {
        // Latitude is tested only when both longitudes are outside, so true does not promise that
        // part of the line is visible.
        if (a.lat > North && b.lat > North)
            return false;
        if (a.lat < South && b.lat < South)
            return false;
        // Two ends beyond the same side cannot cross the view. With ends on opposite sides, a span
        // over 180 degrees means the short way runs round the back of the globe.
        if (classA == classB)
            return false;
        if (std::fabs((lonA - lonB) * Zoom) > 180.0 * Zoom)
            return false;
    }
    return true;
}

bool Viewport::SegmentToScreen(LonLat a, LonLat b, float& ax, float& ay, float& bx, float& by) const
{
    // SegmentLons writes its results even when it returns false; the locals keep the caller's
    // outputs untouched then.
    float lonA, lonB;
    if (!SegmentLons(a, b, lonA, lonB))
        return false;
    ax = static_cast<float>(lonA * Zoom + TransX);
    bx = static_cast<float>(lonB * Zoom + TransX);
    ay = LatToY(a.lat);
    by = LatToY(b.lat);
    return true;
}

bool Viewport::SegmentToScreen(LonLat a, LonLat b, double mercatorA, double mercatorB, float& ax, float& ay, float& bx,
                               float& by) const
{
    float lonA, lonB;
    if (!SegmentLons(a, b, lonA, lonB))
        return false;
    ax = static_cast<float>(lonA * Zoom + TransX);
    bx = static_cast<float>(lonB * Zoom + TransX);
    ay = static_cast<float>(TransY - mercatorA * Zoom);
    by = static_cast<float>(TransY - mercatorB * Zoom);
    return true;
}

float Viewport::XToLon(double x) const
{
    double lon = (x - TransX) / Zoom;
    // A zero Zoom gives infinity or NaN, which is passed on unfolded. Otherwise 550 becomes 190,
    // then -170.
    if (std::isfinite(lon)) {
        lon = std::fmod(lon, 360.0);
        if (lon > 180.0)
            lon -= 360.0;
        else if (lon < -180.0)
            lon += 360.0;
    }
    return static_cast<float>(lon);
}

float Viewport::YToLat(double y) const
{
    return static_cast<float>(InverseMercatorY((TransY - y) / Zoom));
}

void Viewport::ScreenToLonLat(double x, double y, LonLat& point) const
{
    point.lon = XToLon(x);
    point.lat = YToLat(y);
}

void SetViewportClientSize(Viewport& view, int clientWidth, int clientHeight)
{
    view.ClientWidth = clientWidth;
    view.ClientHeight = clientHeight;
    // The client's share of the desktop in pixels is applied to the screen's millimetres: 960 of
    // 1920 pixels on a 480 mm screen is 240 mm. With no desktop size the former value stays.
    if (view.DesktopWidth > 0)
        view.ClientWidthMm = static_cast<double>(view.ScreenWidthMm) * clientWidth / view.DesktopWidth;
    if (view.DesktopHeight > 0)
        view.ClientHeightMm = static_cast<double>(view.ScreenHeightMm) * clientHeight / view.DesktopHeight;
    view.MapHeight = static_cast<int>(view.HeightDips()) - 23;
    view.MinZoom = static_cast<float>(view.WidthDips() / 170.0);
    view.MaxZoom = 300000.0f;
    // The offsets and bounds still belong to the old size and zoom until UpdateViewport runs.
    if (view.Zoom < view.MinZoom)
        view.Zoom = view.MinZoom;
}

bool UpdateViewport(Viewport& view, const ViewUpdateInputs& in)
{
    // A view that has no size or scale yet has nothing to derive.
    if (!(view.Zoom > 0.0) || !(view.DpiX > 0.0f) || !(view.DpiY > 0.0f))
        return false;
    const double zoom = view.Zoom;
    const double w = view.WidthDips();
    const double h = view.HeightDips();

    // 1. Keep a live boat at its place on the screen.
    bool followed = false;
    if (in.followBoat) {
        const float lon = static_cast<float>(in.boatLon), lat = static_cast<float>(in.boatLat);
        const bool latInside = lat >= view.South && lat <= view.North;
        const bool lonInside = (lon >= view.West && lon <= view.East) ||
                               (view.East > 180.0f && lon + 360.0f >= view.West && lon + 360.0f <= view.East);
        // The bounds are still those of the previous update, so a boat outside them does not pull
        // the view back.
        if (latInside && lonInside) {
            // Solves x = lon * Zoom + TransX for the offset that puts the boat at the wanted
            // fraction of the width.
            view.TransX = view.ClientWidth * in.followFractionX / view.DpiX - in.boatLon * zoom;
            view.TransY = (view.ClientHeight + view.ToolbarBottom) * in.followFractionY / view.DpiY +
                          MercatorY(in.boatLat) * zoom;
            view.ViewMoved = true;
            followed = true;
        }
    }

    // 2. TransX stays within [-180, 180) x Zoom, so West within (-180, 180].
    // Exactly -180 x Zoom is kept: moving it back to +180 would undo the
    // first rule at the next update and the view would change every frame.
    if (view.TransX >= 180.0 * zoom)
        view.TransX -= 360.0 * zoom;
    else if (view.TransX < -180.0 * zoom)
        view.TransX += 360.0 * zoom;

    // 3. The top stops at Mercator 180 (85.05 N), the bottom at Mercator -139
    // (about 80 S).
    if (view.TransY / zoom > 180.0)
        view.TransY = 180.0 * zoom;
    else if (view.TransY < h - 139.0 * zoom)
        view.TransY = h - 139.0 * zoom;

    // 4, 5. Bounds, and whether the charts must be composed again.
    view.West = static_cast<float>(-view.TransX / zoom);
    view.East = static_cast<float>((w - view.TransX) / zoom);
    view.North = view.YToLat(0.0);
    view.South = view.YToLat(h);
    const float bounds[4] = {view.West, view.North, view.East, view.South};
    for (int i = 0; i < 4; ++i)
        if (bounds[i] != view.LastRenderedBounds[i])
            view.ViewMoved = true;

    // 6. Wrapped bounds and the hemisphere flags.
    view.WestNormalised = view.West > 180.0f ? view.West - 360.0f : view.West;
    view.EastNormalised = view.East > 180.0f ? view.East - 360.0f : view.East;
    view.SpansZero = view.WestNormalised < 0.0f && view.EastNormalised > 0.0f;
    // A view from 170 to 200 has wrapped bounds 170 and -160; West above East is the sign that it
    // crosses the 180th meridian.
    view.Crosses180 = view.WestNormalised > view.EastNormalised;
    view.ZeroOrEastSide = view.SpansZero || (view.WestNormalised > 0.0f && view.EastNormalised < 180.0f &&
                                             view.WestNormalised >= -180.0f);

    // 7. Scale figures.
    view.CentreLon = (static_cast<double>(view.West) + view.East) / 2.0;
    view.CentreLat = (static_cast<double>(view.South) + view.North) / 2.0;
    const float centreLat = static_cast<float>(view.CentreLat);
    view.ViewWidthMetres = GreatCircleDistance(view.West, centreLat, view.East, centreLat);
    view.ScaleDenominator = view.ClientWidthMm > 0.0 ? view.ViewWidthMetres / (view.ClientWidthMm * 0.001) : 0.0;
    view.DipsPerMetre = view.ViewWidthMetres > 0.0 ? view.ClientWidth / (view.DpiX * view.ViewWidthMetres) : 0.0;
    view.DipsPerMile = view.DipsPerMetre * NauticalMile;
    // One knot covers LengthInMinute / 60 miles in that time: 6 minutes at 100 DIPs per mile makes
    // 10 DIPs per knot.
    view.LengthInMinuteDips = static_cast<float>(view.Routing.LengthInMinute * view.DipsPerMile / 60.0);
    view.LengthArrowDips = static_cast<float>(view.Boat.LengthArrow * view.DipsPerMile / 60.0);

    // 8. Bring the middle of the selected routing segment to the centre; the
    // bounds follow at the next update.
    if (in.centreOnSegment) {
        // LonToX needs the West and East set in step 4, so this cannot move up. The limits of
        // steps 2 and 3 reach the new offsets only at the next update.
        const double x = (view.LonToX(in.segmentFrom.lon) + view.LonToX(in.segmentTo.lon)) / 2.0;
        const double y = (view.LatToY(in.segmentFrom.lat) + view.LatToY(in.segmentTo.lat)) / 2.0;
        view.TransX += w * 0.5 - x;
        view.TransY += h * 0.5 - y;
    }

    // 9. Coastline detail level.
    const int factors[5] = {view.Factor0, view.Factor1, view.Factor2, view.Factor3, view.Factor4};
    int level = 0;
    // Counts the leading factors that zoom has reached and stops at the first it has not, so the
    // factors should ascend: with 10, 20, 40, 80, 160 a zoom of 50 gives level 3.
    while (level < 5 && zoom >= factors[level])
        ++level;
    view.CoastlineLevel = level;

    // 10. The chart view record and the coastline reader.
    for (const auto& listener : ViewUpdateListeners)
        if (listener)
            listener(view);

    // 11.
    if (view.ViewMoved)
        for (int i = 0; i < 4; ++i)
            view.LastRenderedBounds[i] = bounds[i];

    // 12. Memory figures for the release of charts out of view.
    if (in.measureMemory) {
        // When the reading fails, both figures keep their previous values.
        if (const auto memory = machine::ReadMemory()) {
            ProcessMemoryMB = static_cast<long long>(memory->processBytes >> 20);
            AvailablePhysicalMB = static_cast<long long>(memory->availableBytes >> 20);
        }
    }
    return followed;
}
