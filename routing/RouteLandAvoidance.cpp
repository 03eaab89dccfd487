/*
 * Works on the route's point list in place. Each cycle splits legs that cross land and pushes the
 * new points sideways to sea, then drops points a clear leg can bypass, then drops inner points
 * still close to land. Every edit is followed by ComputeLegs, because the detour pass reads the
 * leg distances by index. A stopped or unsuccessful run leaves the route as edited so far.
 */
#include "routing/RouteLandAvoidance.h"

#include "charts/CoastlineReader.h"
#include "core/NavMath.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"

#include <cmath>

std::atomic<bool> AvoidLandRunning{false};

namespace {

// The crossings are counted before this limit is tested, so a route that comes clear in the fifth
// cycle still succeeds.
constexpr int Cycles = 5;
// The last step is number 499, so steps of 200 reach 99800 to either side and steps of 1000 reach
// 499000.
constexpr int SearchSteps = 500;

class LandAvoidance {
public:
    LandAvoidance(Route& route, const RoutingConfig& config, CoastlineReader& coastlines,
                  const std::function<void()>& redraw)
        : route_(route), config_(config), coast_(coastlines), redraw_(redraw)
    {
    }

    bool Run()
    {
        for (int cycle = 1;; ++cycle) {
            if (!AvoidLandRunning)
                return false;
            DetourPass();
            if (Count() != 2)
                ShortcutPass();
            // Dropping a point joins its neighbours by a new leg that may cross land, so the
            // crossings are counted after this pass.
            LandPointPass();
            if (LegsOnLand() == 0)
                return true;
            if (cycle == Cycles)
                return false;
        }
    }

    int LegsOnLand()
    {
        int n = 0;
        for (std::size_t j = 0; j + 1 < Count(); ++j)
            n += Crosses(j, j + 1);
        return n;
    }

private:
    std::size_t Count() const { return route_.Points.size(); }
    LonLat& At(std::size_t i) { return route_.Points[i]; }
    bool Crosses(std::size_t a, std::size_t b) { return coast_.CrossesLeg(At(a), At(b)); }
    bool AtSea(LonLat p) { return coast_.IsSeaAround(p, LandAvoidanceSeaMargin); }
    void Legs() { route_.ComputeLegs(config_, coast_); }
    void Redraw()
    {
        // Calling an empty std::function would throw.
        if (redraw_)
            redraw_();
    }

    void DetourPass()
    {
        // After a split the next j is the leg from the new point to the old end, which can be
        // split again in this pass; the half before it waits for the next cycle.
        for (std::size_t j = 0; j + 1 < Count(); ++j) {
            if (!Crosses(j, j + 1))
                continue;
            LonLat half;
            RhumbTowards(At(j).lon, At(j).lat, At(j + 1).lon, At(j + 1).lat, 0.5, half.lon, half.lat);
            // Read before the insertion, since Legs() renumbers the distances. A leg of 12000 is
            // searched in steps of 1000, one of 10000 or of unknown length in steps of 200.
            const double length = j < route_.LegDistances.size() ? route_.LegDistances[j] : 0.0;
            route_.Selected = int(j + 1);
            route_.InsertAtSelected(half);
            Legs();
            Redraw();
            // The point may have gone again as a duplicate of its neighbour.
            if (j + 2 < Count() && !AtSea(At(j + 1)))
                SearchDetour(j + 1, length > 10000.0 ? 1000.0 : 200.0);
        }
    }

    // Sideways from the point, across the bisector of its two legs, first
    // to one side, then to the other at the same distance.
    void SearchDetour(std::size_t i, double step)
    {
        const LonLat p = At(i), before = At(i - 1), after = At(i + 1);
        const double b1 = std::fmod(InitialBearing(p.lon, p.lat, before.lon, before.lat) + 180.0, 360.0);
        const double b2 = InitialBearing(p.lon, p.lat, after.lon, after.lat);
        // Arriving on 80 and leaving on 100 gives 180, with 0 as the other side. Courses of 350
        // and 10 average to 180 instead of 0, which only swaps the side tried first.
        const double w = std::fmod((b1 + b2) / 2.0 + 90.0, 360.0) * nav::DegToRad;
        // When no step finds sea or the run is stopped, the point stays where it is and is left to
        // LandPointPass.
        for (int k = 0; k < SearchSteps && AvoidLandRunning; ++k) {
            LonLat q;
            RhumbDestination(p.lon, p.lat, w, k * step, q.lon, q.lat);
            if (!AtSea(q))
                RhumbDestination(p.lon, p.lat, w, -k * step, q.lon, q.lat);
            if (AtSea(q)) {
                At(i) = q;
                Legs();
                break;
            }
        }
        Redraw();
    }

    void ShortcutPass()
    {
        // A clear leg from k to l removes only point l - 1, and rounds repeat until one removes
        // nothing. With points 0 to 3, where 0 to 3 is clear but 0 to 2 is not, point 2 goes first
        // and point 1 in the next round. Every repeat has cost a point, so the loop ends.
        for (bool removed = true; removed;) {
            removed = false;
            for (std::size_t k = 0; k + 2 < Count(); ++k)
                for (std::size_t l = k + 2; l < Count(); ++l)
                    if (!Crosses(k, l)) {
                        ErasePointAt(route_.Points, int(l - 1));
                        Legs();
                        Redraw();
                        removed = true;
                    }
        }
    }

    // Nearness to land decides here, not crossing: a point goes even when both its legs are clear.
    void LandPointPass()
    {
        for (std::size_t b = 1; b + 1 < Count(); ++b)
            if (!AtSea(At(b))) {
                ErasePointAt(route_.Points, int(b));
                Legs();
            }
        Redraw();
    }

    // The caller owns all four, and they must outlive the run.
    Route& route_;
    const RoutingConfig& config_;
    CoastlineReader& coast_;
    const std::function<void()>& redraw_;
};

} // namespace

bool AvoidLandOnRoute(Route& route, const RoutingConfig& config, CoastlineReader& coastlines,
                      const std::function<void()>& redraw)
{
    // A route of fewer than two points has no leg and counts as cleared.
    bool cleared = true;
    if (route.Points.size() >= 2) {
        LandAvoidance run(route, config, coastlines, redraw);
        cleared = run.Run();
    }
    AvoidLandRunning = false;
    return cleared;
}
