#include <cmath>

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "routing/RoutingEngine.h"
#include "routing/RoutingMath.h"

using namespace routing;

namespace {

// Rewrites the end of a step that covers `distance` from `start` at its
// speed over ground (greater than 0).
void ShortenStep(RoutingPoint& step, const RoutingPoint& start, double distance, double consumption)
{
    step.timeStep = distance / step.speedOverGround;
    step.time.SetDayCount(step.startTime.dayCount + step.timeStep * SecondsToDays);
    step.stepDistance = distance;
    step.cumulativeDistance = distance + start.cumulativeDistance;
    if (step.engineOn) {
        step.fuelUsed = start.fuelUsed + step.timeStep / 3600.0 * consumption;
        step.engineTime = start.engineTime + step.timeStep;
    }
}

}  // namespace

// The last step of a leg replaced by an exact approach: one shortened step
// when the course made good already points at the waypoint, else a step to
// where the other tack lays the waypoint and the leg on that tack, else a
// shortened step and a final leg. A boat that makes no way over the ground
// gets no approach.
void RoutingEngine::FinishLeg(RoutingPoint& start, int target, double timeStep, std::vector<RoutingPoint>& out)
{
    const LonLat wp = route_.waypoints[size_t(target)];
    const double consumption = config_.EngineConsumption;
    RoutingPoint r;
    SimulateBoatStep(start, r, false, 0.0, target, timeStep, false);
    if (!(r.speedOverGround > 0.0)) return;
    const double a = InitialBearing(start.position.lon, start.position.lat, wp.lon, wp.lat);

    // Direct: the window is folded, so a bearing near north is not missed.
    if (AngleDifference(r.courseOverGround, a) < 1.0) {
        const double c = GreatCircleDistance(start.position.lon, start.position.lat, wp.lon, wp.lat);
        ShortenStep(r, start, c, consumption);
        RhumbDestination(start.position.lon, start.position.lat, r.courseOverGround * DegToRad, c, r.position.lon,
                         r.position.lat);
        r.positionDrawn = r.position;
        r.arrived = true;
        if (IsAcceptable(r)) out.push_back(r);
        return;
    }

    RoutingPoint s;
    SimulateBoatStep(start, s, false, 0.0, target, timeStep, true);
    LonLat x;
    if (GreatCircleIntersection(start.position.lon, start.position.lat, r.courseOverGround, wp.lon, wp.lat,
                                std::fmod(s.courseOverGround + 180.0, 360.0), x.lon, x.lat)) {
        if (!(s.speedOverGround > 0.0)) return;
        r.position = r.positionDrawn = x;
        ShortenStep(r, start, GreatCircleDistance(start.position.lon, start.position.lat, x.lon, x.lat), consumption);
        if (!IsAcceptable(r)) return;
        out.push_back(r);
        s.startTime = r.time;
        s.previousPosition = s.previousPositionDrawn = x;
        s.position = s.positionDrawn = wp;
        s.arrived = true;
        ShortenStep(s, r, GreatCircleDistance(x.lon, x.lat, wp.lon, wp.lat), consumption);
        if (!s.engineOn) {
            s.fuelUsed = r.fuelUsed;
            s.engineTime = r.engineTime;
        }
        if (IsAcceptable(s))
            out.push_back(s);
        else
            out.clear();
        return;
    }

    // No tack point: when the full step overshoots, a quarter of the way
    // left from its end, then straight in.
    const double back = InitialBearing(r.position.lon, r.position.lat, wp.lon, wp.lat);
    if (std::cos((back - r.courseOverGround) * DegToRad) < 0.0) {
        const double shorter = r.distanceToWaypoint * 0.25 / r.speedOverGround;
        SimulateBoatStep(start, r, false, 0.0, target, shorter, false);
    }
    if (!IsAcceptable(r)) return;
    out.push_back(r);
    RoutingPoint& first = out.back();
    SimulateBoatStep(first, s, false, 0.0, target, timeStep, false);
    if (!(s.speedOverGround > 0.0)) {
        out.clear();
        return;
    }
    s.position = s.positionDrawn = wp;
    s.arrived = true;
    ShortenStep(s, first, GreatCircleDistance(s.previousPosition.lon, s.previousPosition.lat, wp.lon, wp.lat),
                consumption);
    if (!s.engineOn) {
        s.fuelUsed = first.fuelUsed;
        s.engineTime = first.engineTime;
    }
    if (IsAcceptable(s))
        out.push_back(s);
    else
        out.clear();
}
