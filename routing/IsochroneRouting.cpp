/*
 * Sails the route leg by leg: a fan of headings leaves the start, the surviving points form an
 * isochrone, and its points send out the next fans until a candidate comes within a step of the
 * waypoint. The last boards are then worked out from the final two fronts and the earliest arrival
 * gives the track. Points are copied into one pool whose indexes serve as parent links, so a track
 * is read backwards from its end. The end of one leg's track starts the next leg. The results must
 * be cleared before a fresh departure, because the start becomes pool entry 0 only when the pool
 * is empty.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <limits>

#include "core/NavMath.h"
#include "routing/Polar.h"
#include "routing/RoutingEngine.h"
#include "routing/RhumbLines.h"
#include "routing/RoutingMath.h"

using namespace routing;

namespace {

// The waypoint lies within the next step of the candidate: the way it
// makes over the ground (in a current) or through the water covers what
// is left.
bool WithinOneStep(const RoutingPoint& point, double timeStep)
{
    // The faster of the two speeds decides, and the test is strict: at 5 m/s and a step of 3600 s,
    // a waypoint 17900 m away is within reach, one at exactly 18000 m is not.
    return std::max(point.boatSpeed, point.speedOverGround) * timeStep > point.distanceToWaypoint;
}

// Candidates of one parent that land where the parent is (no way made) or
// where the one taken before them landed (the current alone moves a boat
// that makes no way through the water) are one point: left alone they
// would pile up on one spot, 51 more at every isochrone.
class SameSpot {
public:
    explicit SameSpot(LonLat parent) : parent_(parent) {}
    bool Repeats(LonLat p)
    {
        // The first candidate on the parent's spot passes and sets the mark, so asking changes the
        // state: call this once per candidate. Other positions are compared with the last one
        // handed to Taken(), which the caller must call after keeping a candidate.
        if (SamePosition(p, parent_)) {
            if (atParent_) return true;
            atParent_ = true;
            return false;
        }
        return haveLast_ && SamePosition(p, last_);
    }
    void Taken(LonLat p)
    {
        last_ = p;
        haveLast_ = true;
    }

private:
    LonLat parent_, last_;
    bool atParent_ = false, haveLast_ = false;
};

}  // namespace

std::uint64_t NextRoutingRevision()
{
    // Shared by the whole process and atomic, so two threads never draw the same number; the first
    // one handed out is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void RoutingResults::Clear()
{
    Changed();
    pool.clear();
    legIsochrones.clear();
    allIsochrones.clear();
    track.clear();
    isochroneEdges.clear();
    pruneEdges.clear();
    // Both are pool indexes and have no meaning once the pool is empty. For bestArrivalIndex, 0
    // stands for no arrival, since entry 0 is the start.
    finishPoolStart = 0;
    bestArrivalIndex = 0;
    rejects = {};
    boatStepCount = 0;
    smallTriangles.clear();
    alphaShapeSegments.clear();
    clearingPointsBefore.clear();
    clearingPointsAfter.clear();
    pruneInputCopy.clear();
    ResetStatistics();
}

void RoutingResults::ResetStatistics()
{
    Changed();
    // The values lie in pairs, minimum then maximum. Starting them at the opposite extremes lets
    // the first real value replace both. The pairing needs an even number of entries.
    for (size_t i = 0; i < statistics.size(); i += 2) {
        statistics[i] = std::numeric_limits<double>::max();
        statistics[i + 1] = -std::numeric_limits<double>::max();
    }
}

double RoutingEngine::LegTimeStep(int legStart)
{
    // A step given for this leg by the boat scan goes before the automatic and the configured one.
    // The result is in seconds, hence the factor 60 on the configured minutes below.
    if (config_.ScanBoats && size_t(legStart) < route_.boatScanTimeSteps.size())
        return route_.boatScanTimeSteps[size_t(legStart)];
    if (!config_.TimestepAuto) return config_.Timestep * 60.0;

    static constexpr double fixedSteps[7] = {21600, 18000, 14400, 10800, 7200, 3600, 1800};
    static constexpr double factors[7] = {3, 2.07, 1.44, 1, 0.8, 0.64, 0.5};
    // A quality outside 0 to 6 falls back to 3, whose factor is 1.
    const int quality = config_.Quality >= 0 && config_.Quality <= 6 ? config_.Quality : 3;
    const double speed = polar_.weightedSpeed * KnotsToMs * config_.Power / 100.0;
    const double length = route_.legLengths[size_t(legStart)];
    double v = 1.0;
    if (route_.waypoints.size() > 2) {
        // Stretches the step of a shorter leg towards that of the longest one, by at most 4. With
        // a longest leg of 400 km, a leg of 200 km gets v = 2 and so the same step; one of 50 km
        // would need 8, gets 4, and ends with half that step.
        const double r = route_.longestLeg / length;
        if (r >= 1.0) v = std::min(4.0, r);
    }
    // More than 100 hours of sailing: the step comes straight from the quality table. On a route
    // of one leg the number of steps can then be estimated, so the progress bar is scaled to it.
    if (length / speed > 360000.0) {
        const double dt = fixedSteps[quality];
        if (route_.waypoints.size() == 2 && observer_)
            observer_->ProgressSetStepSize(int(observer_->ProgressRange() / ((route_.totalLength / speed) / dt)));
        return dt;
    }
    // The sailing time shared out over the wanted number of isochrones, then rounded to a handy
    // step. 100 km at 5 m/s with 20 isochrones and quality 3 gives 1000 s, which becomes 900 s.
    const double w = length * v / (config_.NbIsochrones * speed) * factors[quality];
    // Below ten minutes the step goes to the nearest minute, with one minute as the floor: 400 s
    // becomes 420 s. The longer ranges round down instead, to 5, 10, 30 or 60 minutes, so 3500 s
    // becomes 3000 s.
    if (w < 600) return std::max(60.0, double(int((w + 30) / 60) * 60));
    if (w < 1800) return double(int(w / 300) * 300);
    if (w < 3600) return double(int(w / 600) * 600);
    if (w < 7200) return double(int(w / 1800) * 1800);
    if (w < 21600) return double(int(w / 3600) * 3600);
    return 21600.0;
}

double RoutingEngine::PruneDistanceFor(double timeStep, double weightedSpeed)
{
    // The result is compared with squared edge lengths in degrees, so it is itself a squared
    // length. A step of 3600 s at 5 m/s gives 0.0018, which lets edges of up to about 0.042
    // degrees count as small. The limits 0.0001 and 0.1 correspond to 0.01 and about 0.32 degrees.
    const double p = timeStep * 1e-7 * KnotsToMs * weightedSpeed;
    return p < 0.0001 ? 0.0001 : std::min(0.1, p);
}

bool RoutingEngine::InsideEllipse(const RoutingPoint& point, int leg) const
{
    const LonLat p = point.position;
    // The point is inside when its distances to the two foci add up to no more than the leg's
    // length. For a leg other than the prepared one, both distances are computed in full.
    if (leg != ellipseLeg_) {
        const LonLat f1 = route_.focus1[size_t(leg)], f2 = route_.focus2[size_t(leg)];
        return GreatCircleDistance(p.lon, p.lat, f1.lon, f1.lat) +
                   GreatCircleDistance(p.lon, p.lat, f2.lon, f2.lat) <=
               route_.legLengths[size_t(leg)];
    }
    // For the prepared leg, the sine and cosine of the point's latitude are computed once and
    // serve both foci. This test runs for each candidate that gets as far as the corridor check.
    const double lat = p.lat * DegToRad, s = std::sin(lat), c = std::cos(lat);
    return ellipseFoci_[0].DistanceFrom(p.lon, s, c) + ellipseFoci_[1].DistanceFrom(p.lon, s, c) <=
           route_.legLengths[size_t(leg)];
}

void RoutingEngine::ProgressStep()
{
    if (!observer_) return;
    results_.Changed();  // the observer may draw
    observer_->ProgressStep();
    // The number of isochrones is not known beforehand, so a full bar starts again from 0.
    if (observer_->ProgressPosition() == observer_->ProgressRange()) observer_->ProgressSet(0);
}

void RoutingEngine::RedrawAfter(const std::vector<RoutingPoint>& isochrone)
{
    if (!observer_) return;
    results_.Changed();
    // The weather shown is that of the front's first point; an empty front is drawn without
    // weather. The progress step below is made in either case.
    if (options.renderAfter) {
        if (isochrone.empty())
            observer_->Redraw(false, DateTime(), 0, 0, 0);
        else
            observer_->Redraw(true, isochrone.front().startTime, isochrone.front().windResult,
                              isochrone.front().currentResult, isochrone.front().waveResult);
    }
    ProgressStep();
}

void RoutingEngine::RebuildTrack(std::int32_t poolIndex)
{
    auto& track = results_.track;
    // Collected from the end back to the start and then reversed. The loop stops before entry 0,
    // so the departure point itself is not in the track, and an index of 0 gives an empty one.
    track.clear();
    // The parent links lead back to entry 0; a broken chain stops at the pool's size.
    for (size_t guard = 0; poolIndex > 0 && size_t(poolIndex) < results_.pool.size() && guard < results_.pool.size();
         ++guard) {
        track.push_back(results_.pool[size_t(poolIndex)]);
        poolIndex = results_.pool[size_t(poolIndex)].parentIndex;
    }
    std::reverse(track.begin(), track.end());
}

std::int32_t RoutingEngine::NearestToTarget(int target) const
{
    const LonLat wp = route_.waypoints[size_t(target)];
    double best = std::numeric_limits<double>::infinity();
    // Stays 0 when there are no isochrones; the callers take that as nothing to build a track
    // from.
    std::int32_t index = 0;
    for (const auto& isochrone : results_.legIsochrones)
        for (const auto& p : isochrone) {
            const double d = GreatCircleDistance(p.position.lon, p.position.lat, wp.lon, wp.lat);
            if (d < best) best = d, index = p.poolIndex;
        }
    return index;
}

// Routes one leg and returns true only when an approach really reaches the target. On failure the
// track leads to the point nearest the target instead. The start is taken by value, so marking it
// here leaves the caller's point alone.
bool RoutingEngine::RunIsochroneRouting(RoutingPoint start, int legStart, int target, bool keepLegIsochrones)
{
    const ChangeOnExit change{results_};
    const ShareReadings share(*this);
    auto& pool = results_.pool;
    auto& legIsochrones = results_.legIsochrones;
    const LonLat wp = route_.waypoints[size_t(target)];
    const LonLat legStartPoint = route_.waypoints[size_t(legStart)];

    // Until the foci of this leg are prepared, -1 keeps InsideEllipse() from using those of an
    // earlier leg.
    ellipseLeg_ = -1;
    if (config_.Ellipse && size_t(legStart) < route_.focus1.size() && size_t(legStart) < route_.focus2.size()) {
        ellipseLeg_ = legStart;
        ellipseFoci_[0] = GreatCircleTarget(route_.focus1[size_t(legStart)]);
        ellipseFoci_[1] = GreatCircleTarget(route_.focus2[size_t(legStart)]);
    }
    const double dt = LegTimeStep(legStart);
    // Without the limits and for the printout only; the pruning uses the limited value of the next
    // line.
    const double p = dt * 1e-7 * KnotsToMs * polar_.weightedSpeed;
    results_.pruneDistance = PruneDistanceFor(dt, polar_.weightedSpeed);
    if (options.chronoRouting) {
        std::cout << "Step by weighted speed : " << dt * KnotsToMs * polar_.weightedSpeed << "\t-> dtS : " << dt
                  << "\n";
        if (config_.PruningMethod == 0)
            std::cout << "Delaunay Prune Distance : " << p << " (" << p * 1852 * 60 << "m)\n";
    }

    const bool autoStep = config_.TimestepAuto;
    const int firstCount = autoStep ? config_.AutoNbInitialAngles : config_.NbInitialAngles;
    const double firstSpacing = autoStep ? config_.AutoInitialAngles : config_.InitialAngles;
    const int furtherCount = autoStep ? config_.AutoNbFurtherAngles : config_.NbFurtherAngles;
    const double furtherSpacing = autoStep ? config_.AutoFurtherAngles : config_.FurtherAngles;
    // A quarter of the distance between neighbouring headings of a fan.
    frontSpacing_ = polar_.weightedSpeed * KnotsToMs * dt * std::fabs(furtherSpacing) * DegToRad * 0.25;

    if (!keepLegIsochrones) legIsochrones.clear();
    start.kept = true;
    // On a later leg the start is already a pool entry, the arrival of the leg before. It must
    // keep that index so that the track runs through to the departure.
    if (pool.empty()) {
        start.poolIndex = 0;
        pool.push_back(start);
    }
    auto numberAndPool = [&](std::vector<RoutingPoint>& isochrone) {
        // Taken before the front is added, so it is the front's zero-based place after those of
        // the earlier legs. Call this before copying the front into legIsochrones, or the copies
        // lack their number and pool index, which the finish and the track rely on.
        const int number = int(legIsochrones.size() + results_.allIsochrones.size());
        for (auto& point : isochrone) {
            point.isochroneNumber = number;
            point.poolIndex = std::int32_t(pool.size());
            pool.push_back(point);
        }
    };

    // The isochrones of this call (a kept earlier run's are not finished from).
    const size_t firstOwn = legIsochrones.size();
    RoutingPoint cand;
    cand.isochroneNumber = -1;
    std::vector<RoutingPoint> next;
    bool arrived = false;
    bool stalled = false;  // no candidate made way through the water: the front cannot advance
    // Parents of the isochrone being made whose fans lie in a wind under
    // the polar's lowest column: when the front stalls, the failure report
    // shows them as wind below the minimum.
    std::int32_t becalmed = 0;
    auto noteBecalmed = [&](bool& noted) {
        // The caller holds one mark per parent, so a whole fan without wind counts once.
        if (noted || cand.boatSpeed > 0.0 || !(cand.waterWindSpeed * MsToKnots < polar_.GetMinWindSpeed())) return;
        noted = true;
        ++becalmed;
    };
    auto stall = [&] {
        // The count enters the rejects only here; calm parents in a front that still advances are
        // not reported.
        results_.rejects.windBelow += becalmed;
        next.clear();
        stalled = true;
        SetStatus(RoutingRunFlags::Failed);
    };

    // The first fan, around the leg's bearing.
    {
        const double b = route_.legBearings[size_t(legStart)];
        double rememberedAngle = 0.0;
        int rememberedTack = -1;
        SameSpot spot(start.position);
        bool moved = false;  // some candidate makes way through the water
        bool noted = false;
        const int h = firstCount / 2;
        // Runs symmetrically about the bearing, so an even count gives one heading more: 50 and 51
        // both make 51.
        for (int k = -h; k <= h; ++k) {
            const double heading = Normalize360(b + k * firstSpacing);
            SimulateBoatStep(start, cand, true, heading, target, dt, false);
            // Different headings can be clamped to the same best-VMG angle and would give the same
            // point again. The pair is remembered before the acceptance test, so a refused
            // candidate also silences its direct repeats.
            if (cand.apparentWindAngle == rememberedAngle && cand.tack == rememberedTack) continue;
            rememberedAngle = cand.apparentWindAngle;
            rememberedTack = cand.tack;
            if (!IsAcceptable(cand)) continue;
            // Noted before the duplicate and corridor tests: a boat whose candidates fail those is
            // not becalmed.
            if (cand.boatSpeed > 0.0) moved = true;
            noteBecalmed(noted);
            if (spot.Repeats(cand.position)) continue;
            // Arrival before the corridor: on a short leg the first fan may
            // pass the waypoint and leave the ellipse.
            const double back = InitialBearing(cand.position.lon, cand.position.lat, wp.lon, wp.lat);
            // A negative cosine means the waypoint now lies more than 90 degrees off the leg's
            // bearing, hence behind. On a leg of 90 degrees, a bearing of 268 back to it gives the
            // cosine of 178 degrees, and the boat has passed it.
            if (std::cos(back * DegToRad - b * DegToRad) < 0.0 || WithinOneStep(cand, dt)) arrived = true;
            if (config_.Ellipse && !InsideEllipse(cand, legStart)) {
                SetStatus(RoutingRunFlags::Failed);
                ++results_.rejects.outsideEllipse;
                continue;
            }
            next.push_back(cand);
            spot.Taken(cand.position);
        }
        if (!moved && !arrived) stall();
        // The front can be empty although the waypoint was reached, when the ellipse refused the
        // candidates. The finish then works from the start alone.
        if (next.empty()) {
            SetStatus(arrived ? RoutingRunFlags::Found : RoutingRunFlags::Failed);
        } else {
            SetStatus(RoutingRunFlags::Found);
            numberAndPool(next);
            legIsochrones.push_back(next);
            // Refers to the front by its index, so the front must already be in the list. No
            // pruning has run for this one, so there are no prune edges to draw it from.
            BuildIsochroneEdges(int(legIsochrones.size()) - 1);
        }
        RedrawAfter(next);
    }

    if (!arrived && !stalled) {
        // Growth: every point of the last isochrone sends a fan towards the
        // target; the survivors are pruned to the front.
        std::int32_t nearest = 0;
        double nearestDistance = std::numeric_limits<double>::infinity();
        for (const auto& isochrone : legIsochrones)
            for (const auto& point : isochrone) {
                const double d = GreatCircleDistance(point.position.lon, point.position.lat, wp.lon, wp.lat);
                if (d < nearestDistance) nearestDistance = d, nearest = point.poolIndex;
            }
        const int h = furtherCount / 2;
        // The front tested here is the one made in the round before; when no candidate survived,
        // there is nothing left to grow from.
        while (!flags_.stopRequested.load(std::memory_order_relaxed) && !next.empty() && !legIsochrones.empty()) {
            next.clear();
            bool moved = false;  // some candidate makes way through the water
            becalmed = 0;
            // Valid only until the new front is appended below, which may move the list's storage.
            auto& parents = legIsochrones.back();
            Stopwatch* const fanTimer = Watch(&RoutingTimings::fans);
            if (fanTimer) fanTimer->Start();
            for (auto& parent : parents) {
                // A run on the user-interface thread stops within one fan.
                if (flags_.stopRequested.load(std::memory_order_relaxed)) break;
                const double b1 = InitialBearing(legStartPoint.lon, legStartPoint.lat, parent.position.lon,
                                                 parent.position.lat);
                const double b2 = InitialBearing(parent.position.lon, parent.position.lat, wp.lon, wp.lat);
                // The mean of the bearing already sailed and the bearing still to go. When they
                // lie on either side of north, 360 is added first: 350 and 20 give 355 + 10 = 365,
                // hence 5, where the plain mean would point to 185.
                const double centre =
                    Normalize360(std::fabs(b2 - b1) <= 180.0 ? b1 / 2 + b2 / 2 : (b1 + 360.0) / 2 + b2 / 2);
                double rememberedAngle = 0.0;
                int rememberedTack = -1;
                SameSpot spot(parent.position);
                bool noted = false;
                // False when the candidate is refused.
                auto take = [&]() {
                    if (!IsAcceptable(cand)) return false;
                    if (cand.boatSpeed > 0.0) moved = true;
                    noteBecalmed(noted);
                    if (spot.Repeats(cand.position)) return false;
                    // As in the first fan, arrival is judged before the corridor, so a candidate
                    // that the ellipse refuses can still end the growth.
                    if (WithinOneStep(cand, dt)) arrived = true;
                    if (config_.Ellipse && !InsideEllipse(cand, legStart)) {
                        SetStatus(RoutingRunFlags::Failed);
                        ++results_.rejects.outsideEllipse;
                        return false;
                    }
                    next.push_back(cand);
                    spot.Taken(cand.position);
                    return true;
                };
                for (int k = -h; k <= h; ++k) {
                    const double heading = Normalize360(centre + k * furtherSpacing);
                    if (!SimulateFanStep(parent, cand, heading, target, dt, rememberedAngle, rememberedTack)) continue;
                    if (!take()) continue;
                    // Updated for taken candidates only, unlike in the first fan: a refused one
                    // leaves the pair of the last taken candidate in place.
                    rememberedAngle = cand.apparentWindAngle;
                    rememberedTack = cand.tack;
                }
                // And the heading whose track leads straight to the waypoint, which
                // the fan's spacing misses (in a current, by the drift).
                double course, length, outside;
                RhumbCourse(parent.position, wp, course, length);
                // The heading must lie strictly within the band the boat may sail; the small
                // tolerance of StraightIn() does not apply here. The order of the tests matters,
                // because outside is set only when StepOnCourse() succeeds.
                if (length > 0.0 && StepOnCourse(parent, target, course, dt, cand, outside) && outside <= 0.0) take();
            }
            if (fanTimer) fanTimer->Stop();
            // A fan cut short leaves an incomplete front, so it is dropped, and clearing arrived
            // skips the finish.
            if (flags_.stopRequested.load(std::memory_order_relaxed)) {
                next.clear();
                arrived = false;
                break;
            }
            if (!moved && !arrived) {
                stall();
                break;
            }

            // Either method shrinks the front in place and leaves pruneEdges numbered by the
            // surviving points, which the outline below depends on.
            if (config_.PruningMethod == 0)
                PruneIsochroneDelaunay(target, next);
            else
                PruneIsochroneAlphaShape(target, next);

            // Replaces the failure that a candidate outside the ellipse may have set on the way.
            if (arrived || !next.empty()) SetStatus(RoutingRunFlags::Found);
            if (!next.empty()) {
                numberAndPool(next);
                legIsochrones.push_back(next);
                Stopwatch* const outlineTimer = Watch(&RoutingTimings::isochrones);
                if (outlineTimer) outlineTimer->Start();
                std::vector<IsochroneSegment> segments;
                segments.reserve(results_.pruneEdges.size());
                const auto& kept = legIsochrones.back();
                for (const auto& [a, b] : results_.pruneEdges)
                    segments.push_back({kept[size_t(a)].positionDrawn.lon, kept[size_t(a)].positionDrawn.lat,
                                        kept[size_t(b)].positionDrawn.lon, kept[size_t(b)].positionDrawn.lat});
                // Added even when it is empty, as for a front of fewer than three points, so that
                // each front grown here has its own list and withdrawing the front can remove the
                // last one.
                results_.isochroneEdges.push_back(std::move(segments));
                if (outlineTimer) outlineTimer->Stop();
                for (const auto& point : legIsochrones.back()) {
                    const double d = GreatCircleDistance(point.position.lon, point.position.lat, wp.lon, wp.lat);
                    if (d < nearestDistance) nearestDistance = d, nearest = point.poolIndex;
                }
            }
            // Shows progress while the leg is still open: the track to the point nearest the
            // waypoint so far, which may belong to an older front.
            if (nearest != 0) RebuildTrack(nearest);
            RedrawAfter(next);
            if (arrived) break;
        }
    }

    // End of the leg.
    auto& track = results_.track;
    if (!legIsochrones.empty())
        for (auto& point : legIsochrones.back()) point.kept = true;
    ProgressStep();
    // Pool entries from here on are finishing steps; the search for the best arrival and the walk
    // back along it both use this limit.
    results_.finishPoolStart = std::int32_t(pool.size());
    if (arrived) {
        // The arrival lies within a step of the last isochrone or of the one
        // before (the start for the first): finish from both, and keep the
        // earliest arrival that the boat really makes.
        const size_t own = legIsochrones.size() - firstOwn;
        // Links the boards into a chain, the first to the given point and each later one to the
        // board before. A refused approach comes back empty and adds nothing. The point lives
        // outside the pool, so the pool may grow meanwhile.
        auto finishFrom = [&](RoutingPoint& point) {
            finishing_.clear();
            FinishLeg(point, target, dt, finishing_);
            std::int32_t parent = point.poolIndex;
            for (auto& step : finishing_) {
                step.poolIndex = std::int32_t(pool.size());
                step.parentIndex = parent;
                parent = step.poolIndex;
                pool.push_back(step);
            }
        };
        // The older front goes first, so that a best index below fromLast tells that the arrival
        // did not come from the last front. With a single front of this call, the start takes the
        // place of the older one.
        if (own >= 2)
            for (auto& point : legIsochrones[legIsochrones.size() - 2]) finishFrom(point);
        else
            finishFrom(start);
        const size_t fromLast = pool.size();
        if (own >= 1)
            for (auto& point : legIsochrones.back()) finishFrom(point);
        ProgressStep();
        std::int32_t best = 0;
        // Intermediate boards are passed over, as only the closing step carries arrived. On equal
        // times the earlier entry wins, which favours the older front.
        for (size_t i = size_t(results_.finishPoolStart); i < pool.size(); ++i)
            if (pool[i].arrived && (best == 0 || pool[i].time.dayCount < pool[size_t(best)].time.dayCount))
                best = std::int32_t(i);
        results_.bestArrivalIndex = best;
        // Approaches refused on the way (over land, say) do not make the
        // leg a failure when another one gets there; when none does, the
        // leg is not made.
        if (best != 0)
            SetStatus(RoutingRunFlags::Found);
        else
            SetStatus(RoutingRunFlags::Failed);
        ProgressStep();
        if (best != 0 && size_t(best) < fromLast && own >= 1) {
            // The last isochrone lies beyond the arrival: it is withdrawn.
            for (const auto& point : legIsochrones.back()) pool[size_t(point.poolIndex)].isochroneNumber = -1;
            legIsochrones.pop_back();
            if (!results_.isochroneEdges.empty()) results_.isochroneEdges.pop_back();
            if (!legIsochrones.empty())
                for (auto& point : legIsochrones.back()) point.kept = true;
        }
        if (best != 0) {
            // One empty edge list per finishing step of the best arrival.
            for (std::int32_t i = best; i >= results_.finishPoolStart; i = pool[size_t(i)].parentIndex)
                results_.isochroneEdges.emplace_back();
            RebuildTrack(best);
        } else {
            // Growth had come within a step, but no approach got there: the caller must see a
            // failed leg.
            arrived = false;
            const std::int32_t nearest = NearestToTarget(target);
            if (nearest != 0) RebuildTrack(nearest);
        }
    } else {
        const std::int32_t nearest = NearestToTarget(target);
        ProgressStep();
        if (nearest != 0) RebuildTrack(nearest);
    }

    // On the last leg, a closing point of zero duration ends the track, also when the target was
    // not reached. Other legs go without it, because the next one starts from the track's last
    // point and needs that point's pool index.
    if (!track.empty() && size_t(target) + 1 == route_.waypoints.size()) {
        RoutingPoint last;
        SimulateBoatStep(track.back(), last, true, track.back().courseOverGround, target, 0.0, false);
        last.isochroneNumber = -1;
        track.push_back(std::move(last));
    }
    UpdateTrackStatistics();
    ProgressStep();
    return arrived;
}

void RoutingEngine::RunRoutingOverRoute(const DateTime& departure)
{
    const size_t points = route_.waypoints.size();
    // With fewer than two waypoints there is no leg, and the earlier results stay as they are.
    if (points < 2) return;
    RoutingPoint start;
    start.position = start.positionDrawn = route_.waypoints[0];
    start.previousPosition = start.previousPositionDrawn = route_.waypoints[0];
    start.startTime = departure;
    start.time = departure;
    start.timeStep = 0.0;
    start.cumulativeDistance = start.fuelUsed = start.engineTime = 0.0;
    start.poolIndex = 0;
    start.arrived = false;
    start.isochroneNumber = -1;
    start.sailName.clear();

    const ChangeOnExit change{results_};
    results_.allIsochrones.clear();
    results_.Changed();
    if (observer_) {
        observer_->ProgressSet(0);
        if (!options.renderAfter) observer_->RedrawOnce();
    }
    for (size_t i = 0; i + 1 < points; ++i) {
        SetStatus(RoutingRunFlags::Found);
        const bool arrived = RunIsochroneRouting(start, int(i), int(i + 1));
        // A stop during the growth also comes back as not arrived, so the flag decides between a
        // stopped and a failed route.
        if (!arrived) {
            flags_.active = false;
            if (flags_.stopRequested) SetStatus(RoutingRunFlags::Stopped);
            return;
        }
        // Progress by legs done: with four waypoints and a range of 300, the first leg sets it to
        // 100.
        if (observer_) observer_->ProgressSet(int((i + 1) * size_t(observer_->ProgressRange()) / (points - 1)));
        // Catches a stop requested during the finish, which runs to its end and may still report
        // an arrival.
        if (flags_.stopRequested) {
            flags_.active = false;
            SetStatus(RoutingRunFlags::Stopped);
            return;
        }
        if (results_.track.empty()) {
            flags_.active = false;
            return;
        }
        // Carries the arrival's time, distance, fuel and pool index into the next leg, so these
        // totals run on over the whole route.
        start = results_.track.back();
        // The next leg clears legIsochrones, so the fronts are saved first. Those of the last leg
        // stay where they are: with four waypoints, legs 0 and 1 are copied and leg 2 is not.
        if (points > 2 && i < points - 2)
            for (const auto& isochrone : results_.legIsochrones) results_.allIsochrones.push_back(isochrone);
    }
}
