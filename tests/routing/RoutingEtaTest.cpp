// The router's arrival times against references computed apart from it:
// in steady uniform wind the fastest passage sails at the speed of the
// convex hull of the polar in the direction of the target (tacking or
// gybing on the best-VMG angles); with a current and a wind that changes
// with time, the set of points reachable at time T is the integral of the
// hulls plus the drift, and the arrival is found by bisection on T.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/convex_hull_2.h>

#include <cmath>
#include <vector>

#include "SyntheticFields.h"
#include "core/NavMath.h"
#include "routing/Polar.h"
#include "routing/RoutingEngine.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;
constexpr double Pi = 3.141592653589793;
constexpr double Knots = 0.5145694444444444;  // the program's knot factor, m/s

const char* const PolarPath = CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol";

// Velocity hull (m/s, x east, y north) of the polar at one wind, sampled
// every 0.05 degrees on both tacks.
std::vector<Point> PolarHull(const Polar& polar, double windFrom, double windKnots)
{
    std::vector<Point> samples;
    for (int n = -3600; n <= 3600; ++n) {
        const double twa = std::fabs(n * 0.05);
        const double speed = polar.GetSpeed(twa, windKnots) * Knots;
        const double heading = (windFrom + n * 0.05) * Pi / 180;
        samples.emplace_back(speed * std::sin(heading), speed * std::cos(heading));
    }
    std::vector<Point> hull;
    CGAL::convex_hull_2(samples.begin(), samples.end(), std::back_inserter(hull));
    return hull;
}

// Distance from the origin to the hull's boundary along a unit direction.
double RadialSpeed(const std::vector<Point>& hull, double ux, double uy)
{
    double best = 0.0;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        // a + s (b - a) = t u
        const double ex = b.x() - a.x(), ey = b.y() - a.y();
        const double den = ux * ey - uy * ex;
        if (den == 0.0) continue;
        const double t = (a.x() * ey - a.y() * ex) / den;
        const double s = (a.x() * uy - a.y() * ux) / den;
        if (s >= -1e-12 && s <= 1 + 1e-12 && t > best) best = t;
    }
    return best;
}

double SupportValue(const std::vector<Point>& hull, double ux, double uy)
{
    double best = -1e300;
    for (const auto& p : hull) best = std::max(best, p.x() * ux + p.y() * uy);
    return best;
}

// Local east and north metres of b seen from a.
void EastNorth(LonLat a, LonLat b, double& east, double& north)
{
    const double d = GreatCircleDistance(a.lon, a.lat, b.lon, b.lat);
    const double bearing = InitialBearing(a.lon, a.lat, b.lon, b.lat) * Pi / 180;
    east = d * std::sin(bearing);
    north = d * std::cos(bearing);
}

struct RouteRun {
    double etaSeconds = 0;
    bool arrived = false;
    std::vector<RoutingPoint> track;
};

RouteRun RunRoute(const Polar& polar, RoutingConfig config, const RoutingEnvironment& env, LonLat from, LonLat to,
          const DateTime& departure)
{
    const RoutingRoute route = RoutingRoute::FromWaypoints({from, to}, config);
    const std::vector<std::vector<LonLat>> barriers;
    RoutingResults results;
    results.Clear();
    RoutingRunFlags flags;
    flags.active = true;
    RoutingEngine engine(config, polar, nullptr, env, route, barriers, results, flags);
    engine.RunRoutingOverRoute(departure);
    RouteRun run;
    run.arrived = flags.active && !results.track.empty() && results.bestArrivalIndex != 0;
    run.track = results.track;
    if (!results.track.empty()) run.etaSeconds = (results.track.back().time.dayCount - departure.dayCount) * 86400;
    return run;
}

RoutingConfig TestConfig()
{
    RoutingConfig config;
    config.Engine = false;     // sail all the way
    config.PowerInEffect = 100;
    config.TackDuration = 0;   // no tack loss unless a case asks
    return config;
}

const LonLat Start{-4.5f, 46.5f};

LonLat Destination(double bearing, double nauticalMiles)
{
    LonLat to;
    RhumbDestination(Start.lon, Start.lat, bearing * Pi / 180, nauticalMiles * 1852, to.lon, to.lat);
    return to;
}

}  // namespace

TEST(RoutingEta, SteadyWindArrivesAtTheHullSpeed)
{
    const Polar polar(PolarPath, true);
    ASSERT_TRUE(polar.Usable());
    const struct {
        const char* name;
        double windFrom, windKnots, bearing, miles;
    } cases[] = {
        {"beat", 0, 12, 0, 30},
        {"beat off the wind axis", 10, 16, 350, 25},
        {"reach", 0, 12, 95, 40},
        {"run", 0, 14, 180, 30},
        {"broad run, light air", 200, 7, 10, 20},
    };
    DateTime departure;
    departure.Set(1, 6, 2026, 6, 0, 0, 0);
    for (const auto& c : cases) {
        const UniformWind wind(c.windFrom, c.windKnots);
        RoutingEnvironment env;
        env.wind = &wind;
        const LonLat to = Destination(c.bearing, c.miles);
        const RouteRun run = RunRoute(polar, TestConfig(), env, Start, to, departure);
        ASSERT_TRUE(run.arrived) << c.name;

        double east, north;
        EastNorth(Start, to, east, north);
        const double distance = std::hypot(east, north);
        const auto hull = PolarHull(polar, c.windFrom, c.windKnots);
        const double expected = distance / RadialSpeed(hull, east / distance, north / distance);
        RecordProperty(c.name, std::to_string(run.etaSeconds / expected));
        EXPECT_NEAR(run.etaSeconds / expected, 1.0, 0.01) << c.name << ": " << run.etaSeconds << " s against "
                                                          << expected << " s";
        // Never faster than the hull allows.
        EXPECT_GT(run.etaSeconds, expected * 0.999) << c.name;
    }
}

TEST(RoutingEta, TackLossAddsItsTimeOnABeat)
{
    // A 20-minute tack at full loss costs (N - 1) / 2 seconds of sailing:
    // 599.5 s per tack on a beat with the target dead upwind.
    const Polar polar(PolarPath, true);
    const UniformWind wind(0, 12);
    RoutingEnvironment env;
    env.wind = &wind;
    RoutingConfig config = TestConfig();
    DateTime departure;
    departure.Set(1, 6, 2026, 6, 0, 0, 0);
    const LonLat to = Destination(0, 30);
    const RouteRun free = RunRoute(polar, config, env, Start, to, departure);
    config.TackDuration = 1200;
    config.TackLossSpeed = 100;
    const RouteRun lossy = RunRoute(polar, config, env, Start, to, departure);
    ASSERT_TRUE(free.arrived);
    ASSERT_TRUE(lossy.arrived);

    // Tacks that cost distance (a tack into the final approach is timed by
    // the distance left and costs nothing).
    int tacks = 0;
    for (const auto& p : lossy.track)
        if (p.timeStep > 0 && p.stepDistance < p.speedOverGround * p.timeStep - 1.0) ++tacks;
    EXPECT_GE(tacks, 1);
    EXPECT_LE(tacks, 2);  // no zig-zag once tacks cost time

    double east, north;
    EastNorth(Start, to, east, north);
    const double distance = std::hypot(east, north);
    const double hullTime = distance / RadialSpeed(PolarHull(polar, 0, 12), east / distance, north / distance);
    const double expected = hullTime + tacks * 599.5;
    EXPECT_NEAR(lossy.etaSeconds / expected, 1.0, 0.01) << lossy.etaSeconds << " s against " << expected << " s";
    EXPECT_GT(lossy.etaSeconds, free.etaSeconds + 500);
}

TEST(RoutingEta, CurrentAndChangingWindAgainstBisection)
{
    const Polar polar(PolarPath, true);
    DateTime departure;
    departure.Set(1, 6, 2026, 0, 0, 0, 0);
    const double t0 = departure.dayCount;
    // The wind veers and builds hour by hour (constant within each hour).
    auto windAt = [t0](double dayCount, double& direction, double& knots) {
        const double hour = std::floor((dayCount - t0) * 24 + 1e-9);
        direction = std::fmod(330 + 12 * hour + 360, 360);
        knots = 8 + 1.5 * hour;
    };
    const struct {
        const char* name;
        bool veering;
        double currentTo, currentKnots, bearing, miles;
    } cases[] = {
        {"steady wind, cross current", false, 90, 1.0, 0, 25},
        {"veering wind, no current", true, 0, 0, 20, 30},
        {"veering wind, current against", true, 200, 0.8, 45, 30},
    };
    for (const auto& c : cases) {
        const UniformWind wind = c.veering ? UniformWind(windAt) : UniformWind(330, 12);
        const UniformCurrent current(c.currentTo, c.currentKnots);
        RoutingEnvironment env;
        env.wind = &wind;
        if (c.currentKnots > 0) env.currents = &current;
        const LonLat to = Destination(c.bearing, c.miles);
        const RouteRun run = RunRoute(polar, TestConfig(), env, Start, to, departure);
        ASSERT_TRUE(run.arrived) << c.name;

        // Reference: per hour, the hull of the polar in the wind over the water.
        const double cx = c.currentKnots * Knots * std::sin(c.currentTo * Pi / 180);
        const double cy = c.currentKnots * Knots * std::cos(c.currentTo * Pi / 180);
        std::vector<std::vector<Point>> hulls;
        for (int hour = 0; hour < 24; ++hour) {
            double from = 330, knots = 12;
            if (c.veering) windAt(t0 + (hour + 0.5) / 24, from, knots);
            const double wx = -knots * Knots * std::sin(from * Pi / 180) - cx;  // where the wind blows, over the water
            const double wy = -knots * Knots * std::cos(from * Pi / 180) - cy;
            const double waterFrom = std::fmod(std::atan2(-wx, -wy) * 180 / Pi + 360, 360);
            hulls.push_back(PolarHull(polar, waterFrom, std::hypot(wx, wy) / Knots));
        }
        double east, north;
        EastNorth(Start, to, east, north);
        auto reachable = [&](double seconds) {
            for (int k = 0; k < 3600; ++k) {
                const double ux = std::sin(k * 0.1 * Pi / 180), uy = std::cos(k * 0.1 * Pi / 180);
                double support = seconds * (cx * ux + cy * uy);
                for (int hour = 0; seconds > hour * 3600.0; ++hour)
                    support += std::min(3600.0, seconds - hour * 3600.0) * SupportValue(hulls[size_t(hour)], ux, uy);
                if (east * ux + north * uy > support) return false;
            }
            return true;
        };
        double lo = 0, hi = 23 * 3600;
        ASSERT_TRUE(reachable(hi)) << c.name;
        while (hi - lo > 1) {
            const double mid = (lo + hi) / 2;
            (reachable(mid) ? hi : lo) = mid;
        }
        RecordProperty(c.name, std::to_string(run.etaSeconds / hi));
        EXPECT_NEAR(run.etaSeconds / hi, 1.0, 0.01) << c.name << ": " << run.etaSeconds << " s against " << hi << " s";
    }
}

TEST(RoutingEta, RerunsAreBitIdentical)
{
    const Polar polar(PolarPath, true);
    const UniformWind wind([](double dayCount, double& direction, double& knots) {
        direction = std::fmod(300 + dayCount * 37.0, 360);
        knots = 10 + 3 * std::sin(dayCount * 20);
    });
    const UniformCurrent current(120, 0.6);
    RoutingEnvironment env;
    env.wind = &wind;
    env.currents = &current;
    DateTime departure;
    departure.Set(1, 6, 2026, 0, 0, 0, 0);
    for (int method : {0, 1}) {
        RoutingConfig config;
        config.PowerInEffect = 100;
        config.PruningMethod = method;
        const RouteRun a = RunRoute(polar, config, env, Start, Destination(30, 25), departure);
        const RouteRun b = RunRoute(polar, config, env, Start, Destination(30, 25), departure);
        ASSERT_TRUE(a.arrived) << method;
        ASSERT_EQ(a.track.size(), b.track.size());
        for (size_t i = 0; i < a.track.size(); ++i) {
            EXPECT_EQ(EncodeRoutingPoint(a.track[i]), EncodeRoutingPoint(b.track[i])) << method << " point " << i;
            EXPECT_EQ(a.track[i].sailName, b.track[i].sailName);
        }
    }
}
