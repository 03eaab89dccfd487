#include <cmath>

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "routing/Polar.h"
#include "routing/RhumbLines.h"
#include "routing/RoutingEngine.h"
#include "routing/RoutingMath.h"

using namespace routing;

namespace {

// Signed difference a - b of two bearings, degrees in (-180, 180].
double SignedTurn(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

}  // namespace

// The step cut to `distance` along its course over ground (its speed over
// ground greater than 0): the boat is where that course and the time at
// that speed take it, and the point's values say so.
void RoutingEngine::ShortenStep(RoutingPoint& step, const RoutingPoint& start, double distance)
{
    step.timeStep = distance / step.speedOverGround;
    step.time.SetDayCount(step.startTime.dayCount + step.timeStep * SecondsToDays);
    step.stepDistance = distance;
    step.cumulativeDistance = distance + start.cumulativeDistance;
    if (step.engineOn) {
        step.fuelUsed = start.fuelUsed + step.timeStep / 3600.0 * config_.EngineConsumption;
        step.engineTime = start.engineTime + step.timeStep;
    }
    step.position = RhumbStep(start.position, step.courseOverGround, distance);
    step.positionDrawn = step.position;
    const LonLat wp = route_.waypoints[size_t(step.targetIndex)];
    step.distanceToWaypoint = GreatCircleDistance(step.position.lon, step.position.lat, wp.lon, wp.lat);
    step.bearingToWaypoint = InitialBearing(step.position.lon, step.position.lat, wp.lon, wp.lat);
    step.valid = env_.wind && env_.wind->HasWeatherAt(step.position.lon, step.position.lat, config_,
                                                      step.time.dayCount);
}

// The full step on the heading whose course over ground is `course`,
// solved by Newton steps on the course error, and how far (degrees) that
// heading lies outside the band the boat may sail, between its best-VMG
// angles (0 or less inside). False when no heading gives that course.
bool RoutingEngine::StepOnCourse(RoutingPoint& from, int target, double course, double timeStep, RoutingPoint& out,
                                 double& outside)
{
    double heading = course;
    bool solved = false;
    for (int i = 0; i < 12; ++i) {
        SimulateBoatStepAtHeading(from, out, true, heading, target, timeStep);
        if (!(out.speedOverGround > 0.0)) return false;
        const double error = SignedTurn(out.courseOverGround, course);
        if (std::fabs(error) < 1e-9) {
            solved = true;
            break;
        }
        constexpr double Probe = 1e-4;  // degrees
        SimulateBoatStepAtHeading(from, probe_, true, heading + Probe, target, timeStep);
        const double slope = SignedTurn(probe_.courseOverGround, out.courseOverGround) / Probe;
        heading = Normalize360(heading - (slope > 0.05 ? error / slope : error));
    }
    if (!solved) {
        SimulateBoatStepAtHeading(from, out, true, heading, target, timeStep);
        if (!(out.speedOverGround > 0.0) || std::fabs(SignedTurn(out.courseOverGround, course)) > 1e-6) return false;
    }
    outside = 0.0;
    if (out.engineOn) return true;  // under engine any heading goes
    const double tws = reading_.waterWindKnots;  // of the step just made from `from`
    double low = 0.0, high = 180.0;
    if (tws >= polar_.GetMinWindSpeed()) {
        low = polar_.GetUpwindVmgAngle(tws);
        high = polar_.GetDownwindVmgAngle(tws);
    }
    if (config_.DegradationVMGUp) low += config_.AngleDegradationVMGUp;
    if (config_.DegradationVMGDn) high -= config_.AngleDegradationVMGDn;
    outside = std::max(low - out.trueWindAngle, out.trueWindAngle - high);
    return true;
}

// The step from `from` straight to the waypoint, cut where it gets there.
// False when no heading the boat may sail lays the waypoint; a board that
// is only a rounding of its tack point away from the band still counts.
bool RoutingEngine::StraightIn(RoutingPoint& from, int target, double timeStep, RoutingPoint& out)
{
    const LonLat wp = route_.waypoints[size_t(target)];
    double course, length;
    RhumbCourse(from.position, wp, course, length);
    if (!(length > 0.01)) {
        // Already there: a step of no time.
        SimulateBoatStep(from, out, false, 0.0, target, 0.0, false);
        out.arrived = true;
        return true;
    }
    double outside = 0.0;
    if (!StepOnCourse(from, target, course, timeStep, out, outside)) return false;
    if (outside > 0.1 && length * outside * DegToRad > 10.0) return false;
    ShortenStep(out, from, length);
    out.arrived = true;
    return true;
}

// The last boards of a leg: straight in when a heading lays the waypoint,
// else a board on the nearer side of the wind to where the other side lays
// it, then straight in; when those two never meet, a step (a quarter of
// the way back from where a full one would pass the waypoint), then again.
// Every point is timed and placed where its course and speed take it.
// A boat that makes no way, or a board refused by the acceptance test,
// gives no approach.
void RoutingEngine::FinishLeg(RoutingPoint& start, int target, double timeStep, std::vector<RoutingPoint>& out)
{
    const StageTimer timer(Watch(&RoutingTimings::final));
    const LonLat wp = route_.waypoints[size_t(target)];
    constexpr int MaxBoards = 3;
    out.reserve(MaxBoards);
    RoutingPoint r, s;
    for (int board = 0; board < MaxBoards; ++board) {
        RoutingPoint& from = out.empty() ? start : out.back();
        if (StraightIn(from, target, timeStep, r)) {
            if (IsAcceptable(r))
                out.push_back(r);
            else
                out.clear();
            return;
        }
        if (board + 1 == MaxBoards) break;
        SimulateBoatStep(from, r, false, 0.0, target, timeStep, false);
        if (!(r.speedOverGround > 0.0)) break;
        SimulateBoatStep(from, s, false, 0.0, target, timeStep, true);
        LonLat x;
        double toCrossing = 0.0;
        if (s.speedOverGround > 0.0 && RhumbCrossing(from.position, r.courseOverGround, wp, s.courseOverGround, x,
                                                     toCrossing)) {
            ShortenStep(r, from, toCrossing);
        } else {
            const double back = InitialBearing(r.position.lon, r.position.lat, wp.lon, wp.lat);
            if (std::cos((back - r.courseOverGround) * DegToRad) < 0.0)
                SimulateBoatStep(from, r, false, 0.0, target, r.distanceToWaypoint * 0.25 / r.speedOverGround, false);
        }
        if (!IsAcceptable(r)) break;
        out.push_back(r);
    }
    out.clear();
}
