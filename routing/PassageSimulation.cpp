/*
 * Sails a boat along a fixed list of waypoints, one time step at a time, and leaves the points in
 * results_.track. Both simulations share a frame: StartPassage resets the start point and the
 * track, the loop extends the track from the last point reached, and EndPassage turns the outcome
 * into a status. The loops report a dead end by clearing flags_.active, which EndPassage reads, so
 * it has to come last. They differ in steering: one leaves the heading to the boat step, the other
 * searches for the heading that holds the leg's bearing.
 */
#include <cmath>

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "routing/RoutingEngine.h"
#include "routing/RoutingMath.h"

using namespace routing;

void RoutingEngine::StartPassage(const DateTime& departure, RoutingPoint& start)
{
    start.position = start.positionDrawn = route_.waypoints[0];
    start.previousPosition = start.previousPositionDrawn = route_.waypoints[0];
    start.startTime = start.time = departure;
    start.cumulativeDistance = start.fuelUsed = start.engineTime = 0.0;
    start.isochroneNumber = -1;
    start.sailName.clear();
    if (observer_) {
        observer_->ProgressSet(0);
        // With renderAfter set, the loops redraw after each step instead, so nothing is drawn
        // here.
        if (!options.renderAfter) observer_->RedrawOnce();
    }
    // The start point itself is not stored: the loops append only what they reach from it.
    results_.track.clear();
}

void RoutingEngine::EndPassage(int steps)
{
    if (!flags_.active) SetStatus(RoutingRunFlags::Failed);
    if (steps >= config_.MaxIterations) {
        ++results_.rejects.iterationLimit;
        SetStatus(RoutingRunFlags::Failed);
    }
}

// The boat heads for each waypoint in turn (the VMG clamp may move its
// heading) and finishes each leg with the exact approach.
void RoutingEngine::SimulatePassage(const DateTime& departure)
{
    // A leg needs two ends. Leaving here, before StartPassage, keeps the track of an earlier run.
    if (route_.waypoints.size() < 2) return;
    const ChangeOnExit change{results_};
    const ShareReadings share(*this);
    RoutingPoint from;
    StartPassage(departure, from);
    auto& track = results_.track;
    const double dt = config_.Timestep * 60.0;
    const int last = int(route_.waypoints.size()) - 1;
    // Waypoint 0 is the start, so the first one to head for is number 1.
    int a = 1, steps = 0;
    RoutingPoint p;
    while (steps < config_.MaxIterations) {
        SimulateBoatStep(from, p, false, 0.0, a, dt, false);
        ++steps;
        if (!IsAcceptable(p)) {
            flags_.active = false;
            break;
        }
        bool stop = false;
        if (p.stepDistance > p.distanceToWaypoint) {
            // The waypoint lies within this step: approach it from the step's start.
            finishing_.clear();
            FinishLeg(from, a, dt, finishing_);
            for (auto& point : finishing_) track.push_back(point);
            if (finishing_.empty()) {
                // No approach gets there: the passage ends short of it.
                flags_.active = false;
                stop = true;
            } else {
                from = track.back();
            }
            if (a == last)
                stop = true;
            else
                ++a;
        } else {
            track.push_back(p);
            from = p;
        }
        ProgressStep();
        if (options.renderAfter && observer_) observer_->Redraw(true, from.time, from.windResult,
                                                                from.currentResult, from.waveResult);
        // Escape ends the loop without clearing flags_.active, so stopping by hand does not by
        // itself count as a failure and the track so far is kept.
        if (stop || (observer_ && observer_->EscapeDown())) break;
    }
    UpdateTrackStatistics();
    if (!track.empty()) {
        RoutingPoint end;
        // The closing point is a step of zero duration from the last point, on that point's own
        // course.
        SimulateBoatStep(track.back(), end, true, track.back().courseOverGround, last, 0.0, false);
        track.push_back(std::move(end));
    }
    EndPassage(steps);
}

// The boat follows each leg exactly: the heading is corrected until the
// course over ground matches the leg's bearing, and the step that passes a
// waypoint is cut there.
void RoutingEngine::SimulateRoutePassageEsc(const DateTime& departure)
{
    if (route_.waypoints.size() < 2) return;
    const ChangeOnExit change{results_};
    const ShareReadings share(*this);
    RoutingPoint from;
    StartPassage(departure, from);
    auto& track = results_.track;
    const double dt = config_.Timestep * 60.0;
    const int last = int(route_.waypoints.size()) - 1;
    int w = 1, steps = 0;
    RoutingPoint s;
    while (steps < config_.MaxIterations) {
        const LonLat wp = route_.waypoints[size_t(w)];
        // The bearing is taken afresh from the boat's position at each step, so a small error left
        // by one step is not carried into the next.
        const double c = InitialBearing(from.position.lon, from.position.lat, wp.lon, wp.lat);
        double h = c;
        for (int attempt = 0; attempt < 100; ++attempt) {
            SimulateBoatStepAtHeading(from, s, true, h, w, dt);
            const double course = Normalize360(s.courseOverGround);
            double difference = std::fabs(course - Normalize360(c));
            // Brings the difference across north back under 180: a course of 359 against a bearing
            // of 1 gives 358, which becomes 2.
            if (difference >= 180.0) difference = std::fabs(360.0 - difference);
            // Each attempt corrects the heading by a fifth of the error, 2 degrees for an error of
            // 10, and stops once the error is under half a degree. After 100 attempts the last
            // simulated step is used as it is.
            const double e = difference * 0.2;
            if (e < 0.1) break;
            if (Normalize360(c + AngleDifference(c, course)) == course)
                h = Normalize360(h - e);
            else
                h = Normalize360(h + e);
        }
        ++steps;
        // Once the boat has passed the waypoint, the bearing to it swings round: on a leg of 90
        // degrees it becomes about 270, a difference near 180.
        const double g = AngleDifference(InitialBearing(s.position.lon, s.position.lat, wp.lon, wp.lat), c);
        bool reached = false;
        if (g > 90.0) {
            const double f = GreatCircleDistance(s.previousPosition.lon, s.previousPosition.lat, wp.lon, wp.lat);
            // The share of the step sailed up to the waypoint: 1.5 of a step of 2.0 gives 0.75, so
            // the step keeps three quarters of its time. A step without length gives 0 rather than
            // a division by zero.
            const double q = s.stepDistance > 0.0 ? f / s.stepDistance : 0.0;
            RhumbTowards(s.previousPosition.lon, s.previousPosition.lat, s.position.lon, s.position.lat, q,
                         s.position.lon, s.position.lat);
            s.positionDrawn = s.position;
            // Takes off the part beyond the waypoint, 0.5 in that case. It must come before
            // stepDistance is overwritten, since it needs the full length.
            s.cumulativeDistance -= s.stepDistance - f;
            s.stepDistance = f;
            s.time.SetDayCount(s.startTime.dayCount + (s.time.dayCount - s.startTime.dayCount) * q);
            reached = true;
        } else if (!IsAcceptable(s)) {
            flags_.active = false;
            break;
        }
        track.push_back(s);
        from = s;
        bool stop = false;
        if (reached) {
            if (w == last)
                stop = true;
            else
                ++w;
        }
        ProgressStep();
        if (options.renderAfter && observer_) observer_->Redraw(true, from.time, from.windResult,
                                                                from.currentResult, from.waveResult);
        if (stop || (observer_ && observer_->EscapeDown())) break;
    }
    if (!track.empty()) {
        RoutingPoint end;
        SimulateBoatStep(track.back(), end, true, track.back().courseOverGround, last, 0.0, false);
        track.push_back(std::move(end));
    }
    UpdateTrackStatistics();
    EndPassage(steps);
}
