/*
 * Sets the zoom and translation that place the chart in the map window. A position lands at x =
 * lon * Zoom + TransX and y = M(lat) * Zoom + TransY, and multiplying by DpiX or DpiY gives device
 * pixels. Centring keeps the zoom and solves for the translations, while fitting first derives the
 * zoom from a box. Corner pairs and routes are both reduced to one box for the same routine, which
 * ends by stopping boat following.
 */
#include "app/MapFitting.h"

#include "shellstate/ShellState.h"
#include "core/Bearings.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "render/RepeaterPanel.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

float RepeaterGridWidth = 0.0f;

namespace {

// The Mercator ordinate as the view uses it, growing southwards.
double M(double lat) { return -MercatorY(lat); }
double InverseM(double m) { return InverseMercatorY(-m); }

double ToolbarBottomDips() { return double(MainViewport.ToolbarBottom); }

} // namespace

void CentreViewOnBoat() { CentreViewOn({float(Settings.BoatData.Lon), float(Settings.BoatData.Lat)}); }

void CentreViewOn(LonLat position)
{
    Viewport& v = MainViewport;
    const double dpiX = v.DpiX > 0 ? v.DpiX : 1.0, dpiY = v.DpiY > 0 ? v.DpiY : 1.0;
    const double lon = position.lon, lat = position.lat;
    double xc = v.ClientWidth / 2.0 / dpiX;
    // With a client width of 1000 at dpiX 1 the centre is 500. A grid of 200 moves it to 400, and
    // a graph of 100 on the other side moves it back to 450; the graph counts only while the grid
    // is shown.
    if (RepeaterGrid.shown) {
        xc -= RepeaterGridWidth / 2.0;
        if (RepeaterGraphShown)
            xc += RepeaterGraphWidth / 2.0;
    }
    const double b = ToolbarBottomDips();
    v.TransX = xc - lon * v.Zoom;
    v.TransY = (b + v.ClientHeight) / 2.0 / dpiY - M(lat) * v.Zoom;
    // A centred position gives FollowFractionY = 0.5, because the divisor is twice the middle used
    // above. The test keeps an empty window from dividing by zero and leaves the old fractions in
    // place.
    if (v.ClientWidth > 0 && b + v.ClientHeight > 0) {
        FollowFractionX = (lon * v.Zoom + v.TransX) * dpiX / v.ClientWidth;
        FollowFractionY = (M(lat) * v.Zoom + v.TransY) * dpiY / (b + v.ClientHeight);
    }
}

void RememberBoatScreenPlace()
{
    if (!NmeaReceiving[0] && !NmeaReceiving[1])
        return;
    const Viewport& v = MainViewport;
    const double b = ToolbarBottomDips();
    if (v.ClientWidth <= 0 || b + v.ClientHeight <= 0)
        return;
    const double lon = Settings.BoatData.Lon, lat = Settings.BoatData.Lat;
    FollowFractionX = (lon * v.Zoom + v.TransX) * v.DpiX / v.ClientWidth;
    FollowFractionY = (M(lat) * v.Zoom + v.TransY) * v.DpiY / (b + v.ClientHeight);
}

void StopFollowingBoat()
{
    MoveTheMapPrevious = Settings.BoatData.MoveTheMap;
    Settings.BoatData.MoveTheMap = false;
    if (std::size_t(MainBtnBoat) < MainToolbar.Buttons.size())
        MainToolbar.Buttons[std::size_t(MainBtnBoat)].Checked = false;
    // WriteSetting is given names and no value, so the field has to be false before this call.
    WriteSetting(L"BoatData", L"MoveTheMap");
}

void FitViewToLonLatBox(float lon1, float lon2, float latA, float latB, float k, float e)
{
    Viewport& v = MainViewport;
    const float dpiX = v.DpiX > 0 ? v.DpiX : 1.0f, dpiY = v.DpiY > 0 ? v.DpiY : 1.0f;
    const float w = v.ClientWidth / 2.0f / dpiX;
    const float b = float(ToolbarBottomDips());
    float span, sum;
    // From -170 to 170 the difference is 340, so the box is taken the short way across 180: span
    // 20, sum 360, centre 180. From -20 to 30 it stays direct: span 50, centre 5.
    if (lon1 < 0 && lon2 > 0) {
        const float d = std::fabs(lon1 - lon2);
        if (d < 180) {
            span = d;
            sum = lon1 + lon2;
        } else {
            span = std::fabs(lon1 - lon2 + 360);
            sum = lon1 + lon2 + 360;
        }
    } else if (lon1 > lon2) {
        span = lon2 + 360 - lon1;
        sum = lon1 + 360 + lon2;
    } else {
        span = std::fabs(lon1 - lon2);
        sum = lon1 + lon2;
    }
    const float centreLon = WrapLon180(sum / 2);
    // w is half the width, so the span fills 1 / (2k) of the window: k = 0.7 gives about 71
    // percent, and k = 0.5 would fill it edge to edge.
    const float zoomX = w / (span * k);
    // The map ends at Mercator 180 (85.05 degrees): a grid up to the poles
    // is fitted as far as the map goes, on its own middle latitude.
    const double top = InverseMercatorY(180.0);
    const double mA = M(std::clamp(double(latA), -top, top)), mB = M(std::clamp(double(latB), -top, top));
    // The middle is taken between the Mercator ordinates, not the degrees, so both edges lie
    // equally far from it on the screen.
    const float centreLat = float(InverseM((mA + mB) / 2));
    const float zoomY = float(((v.ClientHeight - b) / 2.0f / dpiY) / (std::fabs(mB - mA) * k));
    float zoom = std::min(zoomX, zoomY);
    // Written as a negated comparison so that a NaN zoom also ends up at MinZoom.
    if (!(zoom > v.MinZoom))
        zoom = v.MinZoom;
    v.Zoom = zoom;
    v.TransX = w - centreLon * v.Zoom;
    v.TransY = (v.ClientHeight + b) / 2.0 / dpiY + e - M(centreLat) * v.Zoom;
    StopFollowingBoat();
}

bool FitViewToBox(LonLat a, LonLat b)
{
    if (a.lon == b.lon || a.lat == b.lat)
        return false;
    FitViewToLonLatBox(std::min(a.lon, b.lon), std::max(a.lon, b.lon), a.lat, b.lat, 0.7f, 0.0f);
    return true;
}

bool FitViewToRoute(const std::vector<LonLat>& points)
{
    if (points.size() < 2)
        return false;
    float west = points[0].lon, east = west, south = points[0].lat, north = south;
    float maxWest = -FLT_MAX, minEast = FLT_MAX;  // the points on each side of 0
    for (const LonLat& p : points) {
        west = std::min(west, p.lon);
        east = std::max(east, p.lon);
        south = std::min(south, p.lat);
        north = std::max(north, p.lat);
        if (p.lon < 0)
            maxWest = std::max(maxWest, p.lon);
        else
            minEast = std::min(minEast, p.lon);
    }
    // Points on both sides: the route crosses 180 degrees when that makes it
    // the narrower; its west limit is then negative and its east positive.
    if (west < 0 && east >= 0 && maxWest + 360 - minEast < east - west) {
        // Points at -175, -170 and 170 give 20 degrees across 180 against 345 directly, so the
        // limits become -170 and 170. The shared fit then sees a difference of 340 and takes the
        // short way itself.
        west = maxWest;
        east = minEast;
    }
    FitViewToLonLatBox(west, east, south, north, 0.7f, 30.0f);
    return true;
}
