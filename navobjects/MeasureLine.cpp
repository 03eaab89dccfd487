/*
 * Runs the route's point edits, leg measuring and picking on a separate list of points. After an
 * edit ComputeLegs has to run before lengths, tracks and total match Points again; it also empties
 * the screen legs, so picking a leg needs a new drawing.
 */
#include "navobjects/MeasureLine.h"

#include "core/RoutingConfig.h"
#include "core/Viewport.h"
#include "navobjects/Route.h"
#include "navobjects/ScreenPicking.h"

#include <algorithm>

MeasureLine TheMeasureLine;

void MeasureLine::Append(LonLat point) { Points.push_back(point); }

void MeasureLine::Clear()
{
    Points.clear();
    // Zeroed here because ComputeLegs returns early without points and would leave the old total.
    TotalDistance = 0.0f;
}

void MeasureLine::DeleteSelected() { ErasePointAt(Points, Selected); }
void MeasureLine::DeleteAfterSelected() { ErasePointsAfter(Points, Selected); }
void MeasureLine::DeleteBeforeSelected() { ErasePointsBefore(Points, Selected); }
void MeasureLine::InsertAtSelected(LonLat point) { InsertPointAt(Points, Selected, point); }

void MeasureLine::Reverse() { std::reverse(Points.begin(), Points.end()); }

void MeasureLine::HitTestPoint(int x, int y, const Viewport& view)
{
    Selected = PointNear(Points, float(x), float(y), float(view.Route.Thickness + 3), view);
}

bool MeasureLine::HitTestLeg(float x, float y, const Viewport& view)
{
    return PickLeg(Points, ScreenLegs, x, y, view, HitLeg, InsertIndex, HitBearing);
}

void MeasureLine::ComputeLegs(const RoutingConfig& config)
{
    if (Points.size() < 2) return;
    // MeasureLegs appends to the lists and adds to the total, so all start empty.
    LegDistances.clear();
    LegTracks.clear();
    ScreenLegs.clear();
    TotalDistance = 0.0f;
    HitLeg = 0;
    MeasureLegs(Points, config.StraitSegment, LegDistances, TotalDistance, LegTracks);
    FindLegExtremes(LegDistances, MinLeg, MinLegIndex, MaxLeg, MaxLegIndex);
}
