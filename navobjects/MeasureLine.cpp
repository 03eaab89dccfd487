#include "navobjects/MeasureLine.h"

#include "core/NavMath.h"
#include "core/RoutingConfig.h"
#include "core/Viewport.h"
#include "navobjects/Route.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

MeasureLine TheMeasureLine;

void MeasureLine::Append(LonLat point) { Points.push_back(point); }

void MeasureLine::Clear()
{
    Points.clear();
    TotalDistance = 0.0f;
}

void MeasureLine::DeleteSelected()
{
    if (Selected >= 0 && Selected < int(Points.size())) Points.erase(Points.begin() + Selected);
}

void MeasureLine::DeleteAfterSelected()
{
    if (Selected >= 0 && Selected < int(Points.size())) Points.resize(size_t(Selected) + 1);
}

void MeasureLine::DeleteBeforeSelected()
{
    if (Selected > 0 && Selected < int(Points.size())) Points.erase(Points.begin(), Points.begin() + Selected);
}

void MeasureLine::InsertAtSelected(LonLat point)
{
    if (Selected >= 0 && Selected <= int(Points.size())) Points.insert(Points.begin() + Selected, point);
}

void MeasureLine::Reverse() { std::reverse(Points.begin(), Points.end()); }

void MeasureLine::HitTestPoint(int x, int y, const Viewport& view)
{
    const float r = float(view.Route.Thickness + 3);
    const float fx = float(x), fy = float(y);
    Selected = -1;
    for (size_t i = 0; i < Points.size(); ++i) {
        const float xs = view.LonToX(Points[i].lon), ys = view.LatToY(Points[i].lat);
        if (fx - r < xs && xs < fx + r && fy - r < ys && ys < fy + r) {
            Selected = int(i);
            return;
        }
    }
}

bool MeasureLine::HitTestLeg(float x, float y, const Viewport& view)
{
    if (Points.empty()) return false;
    int leg = 0;
    ScreenPoint foot;
    if (!HitTestScreenLegs(ScreenLegs, Points.size() - 1, x, y, float(view.PixelsForSelection), leg, foot))
        return false;
    HitLeg = leg;
    InsertIndex = leg + 1;
    LonLat at;
    at.lat = float((2.0 * std::atan(std::exp(-((foot.y - view.TransY) / view.Zoom) * nav::Pi / 180.0)) -
                    nav::Pi / 2.0) * 180.0 / nav::Pi);
    double lon = (foot.x - view.TransX) / view.Zoom;
    if (std::isfinite(lon)) {
        while (lon < -180.0) lon += 360.0;
        while (lon > 180.0) lon -= 360.0;
    }
    at.lon = float(lon);
    const LonLat end = Points[size_t(leg) + 1];
    HitBearing = float(InitialBearing(at.lon, at.lat, end.lon, end.lat));
    return true;
}

void MeasureLine::ComputeLegs(const RoutingConfig& config)
{
    if (Points.size() < 2) return;
    LegDistances.clear();
    LegTracks.clear();
    ScreenLegs.clear();
    TotalDistance = 0.0f;
    HitLeg = 0;
    for (size_t i = 0; i + 1 < Points.size(); ++i) {
        const LonLat S = Points[i], E = Points[i + 1];
        const float w = float(GreatCircleDistance(S.lon, S.lat, E.lon, E.lat));
        LegDistances.push_back(w);
        TotalDistance += w;
        LegTracks.push_back(CutLegTrack(S, E, w, config.StraitSegment));
    }
    MinLeg = FLT_MAX;
    MaxLeg = 0.0f;
    for (size_t i = 0; i < LegDistances.size(); ++i) {
        if (LegDistances[i] < MinLeg) {
            MinLeg = LegDistances[i];
            MinLegIndex = int(i);
        }
        if (LegDistances[i] > MaxLeg) {
            MaxLeg = LegDistances[i];
            MaxLegIndex = int(i);
        }
    }
}
