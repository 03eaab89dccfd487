// The router's arrival times against references computed apart from it:
// in steady uniform wind the fastest passage sails at the speed of the
// convex hull of the polar in the direction of the target (tacking or
// gybing on the best-VMG angles); with a current and a wind that changes
// with time, the set of points reachable at time T is the integral of the
// hulls plus the drift, and the arrival is found by bisection on T.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HullOptimum.h"
#include "RouteRun.h"
#include "SyntheticFields.h"
#include "core/NavMath.h"
#include "routing/Polar.h"
#include "routing/RoutingEngine.h"

namespace {

using hull::Point;
using hull::EastNorth;
using hull::PolarHull;
using hull::RadialSpeed;
using hull::SupportValue;
constexpr double Pi = hull::Pi;
constexpr double Knots = hull::Knots;

const char* const PolarPath = CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol";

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

TEST(RoutingEta, SteadyWindArrivesAtTheHullOptimumOnATrackItCanSail)
{
    // Uniform wind and current: the ETA within 0.2 % of the hull optimum,
    // never under it, and the router's headings sailed again through the
    // polar and the current reach the waypoint in the ETA. Positions are
    // single precision, and the earliest of many near-equal tracks is the
    // one their rounding favoured most: some 2e-5 of a 20 NM leg on the
    // equator near the prime meridian, 1.5e-4 at 46 N.
    const Polar polar(PolarPath, true);
    ASSERT_TRUE(polar.Usable());
    const LonLat equator{-4.0f, 0.0f};
    const struct {
        const char* name;
        double windFrom, windKnots, bearing, miles;
        double currentTo = 0, currentKnots = 0;
        int manualStepMinutes = 0;  // 0: the automatic step
        LonLat from = Start;
    } cases[] = {
        {"beat", 0, 12, 0, 30},
        {"beat off the wind axis", 10, 16, 350, 25},
        {"reach", 0, 12, 95, 40},
        {"run", 0, 14, 180, 30},
        {"broad run, light air", 200, 7, 10, 20},
        // A front of this beat once sent the triangulation round the hull for ever.
        {"dead beat, 7 kt", 90, 7, 90, 20, 0, 0, 0, equator},
        // A steady 4 kt wind is the polar's lowest column, from every side.
        {"4 kt, wind ahead", 90, 4, 90, 20, 0, 0, 0, equator},
        {"4 kt, wind abeam", 0, 4, 90, 20, 0, 0, 0, equator},
        {"4 kt, wind on the quarter", 225, 4, 90, 20, 0, 0, 0, equator},
        // Short legs with an hour's step: the first fan passes the waypoint.
        {"3 NM, 60 min step", 0, 12, 95, 3, 0, 0, 60},
        {"6 NM, 60 min step", 0, 12, 95, 6, 0, 0, 60},
        {"10 NM, 60 min step", 0, 12, 95, 10, 0, 0, 60},
        {"10 NM beat, 60 min step", 0, 12, 10, 10, 0, 0, 60},
        // In a current the heading that lays the waypoint is not its bearing.
        {"reach, cross current", 0, 12, 95, 30, 180, 1.5},
        {"beat, current against", 0, 12, 0, 25, 180, 1.5},
        {"run, current across", 0, 14, 180, 25, 90, 1.5},
        {"close reach, light air, current across", 15, 7, 90, 20, 181, 1.5, 0, equator},
        {"500 NM, current on the bow", 330, 4, 90, 500, 41, 1.5, 0, equator},
    };
    DateTime departure;
    departure.Set(1, 6, 2026, 6, 0, 0, 0);
    for (const auto& c : cases) {
        const UniformWind wind(c.windFrom, c.windKnots);
        const UniformCurrent current(c.currentTo, c.currentKnots);
        RoutingEnvironment env;
        env.wind = &wind;
        if (c.currentKnots > 0) env.currents = &current;
        RoutingConfig config = TestConfig();
        if (c.manualStepMinutes > 0) {
            config.TimestepAuto = false;
            config.Timestep = c.manualStepMinutes;
        }
        LonLat to;
        RhumbDestination(c.from.lon, c.from.lat, c.bearing * Pi / 180, c.miles * 1852, to.lon, to.lat);
        const RouteRun run = RunRoute(polar, config, env, c.from, to, departure);
        ASSERT_TRUE(run.arrived) << c.name;

        const double optimum = hull::FastestPassage(
            hull::GroundHull(polar, c.windFrom, c.windKnots, c.currentTo, c.currentKnots), c.from, to);
        RecordProperty(c.name, std::to_string(run.etaSeconds / optimum));
        const double rounding = c.from.lat == 0.0f ? 1e-4 : 3e-4;
        EXPECT_GT(run.etaSeconds / optimum, 1 - rounding)
            << c.name << ": " << run.etaSeconds << " s against " << optimum;
        EXPECT_LT(run.etaSeconds / optimum, 1.002) << c.name << ": " << run.etaSeconds << " s against " << optimum;

        const hull::Replay replay = hull::ReplayTrack(run.track, polar, c.from, to, c.windFrom, c.windKnots,
                                                      c.currentTo, c.currentKnots);
        EXPECT_NEAR(replay.Arrival() / run.etaSeconds, 1.0, rounding) << c.name;
        EXPECT_LT(replay.missMetres, 10.0) << c.name;
        EXPECT_LT(GreatCircleDistance(run.track.back().position.lon, run.track.back().position.lat, to.lon, to.lat),
                  2.0)
            << c.name;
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
