#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "core/Bearings.h"
#include "core/TackLoss.h"

#include <cmath>

namespace {

const LonLat Here{-3.0f, 47.0f};

// Wind with a gust value.
class GustyWind : public RoutingWind {
public:
    GustyWind(double knots, double gust) : knots_(knots), gust_(gust) {}
    int WeatherAt(float, float, double, const RoutingConfig&, RoutingWeatherSample& s) const override
    {
        s.windDirection = 0;
        s.windSpeed = knots_;
        s.Value(StepWeather::Gust) = {true, gust_};
        return 3;
    }
    bool HasWeatherAt(float, float, const RoutingConfig&, double) const override { return true; }

private:
    double knots_, gust_;
};

}  // namespace

TEST(BoatStep, ClampPicksTheNearerTackAcrossNorth)
{
    // Wind from 10 degrees; a wanted heading of 355 is too high. The best
    // angle either side gives 10 - a (about 329) and 10 + a (about 51):
    // the nearer to 355 is 329, which plain differences get wrong.
    EngineHarness h;
    const UniformWind wind(10, 12);
    h.env.wind = &wind;
    h.SetRoute({Here, Towards(Here, 0, 50)});
    RoutingEngine& e = h.Engine();
    RoutingPoint from = h.StartAt(Here), out;
    const double best = h.polar->GetUpwindVmgAngle(12.0);
    e.SimulateBoatStep(from, out, true, 355, 1, 600, false);
    EXPECT_TRUE(out.vmgClamped);
    EXPECT_NEAR(out.heading, std::fmod(out.waterWindDirection - best + 360, 360), 1e-9);
    EXPECT_NEAR(out.heading, 10 - best + 360, 1e-4);
    EXPECT_NEAR(out.trueWindAngle, best, 1e-9);
    e.SimulateBoatStep(from, out, true, 355, 1, 600, true);
    EXPECT_NEAR(out.heading, out.waterWindDirection + best, 1e-9);
    // Inside the band the heading stays.
    e.SimulateBoatStep(from, out, true, 100, 1, 600, false);
    EXPECT_FALSE(out.vmgClamped);
    EXPECT_DOUBLE_EQ(out.heading, 100);
    EXPECT_NEAR(out.boatSpeed, h.polar->GetSpeed(90, 12.0) * Kn, 1e-6);
}

TEST(BoatStep, GustIntegration)
{
    const struct {
        double wind, gust, expected;
    } cases[] = {
        {25, 32, 32},     // above the band: the gust
        {15, 25, 13.75},  // in the band, gust beyond it: 15 - (20 - 15) x 0.25
        {10, 25, 10},     // below the band: unchanged
    };
    for (const auto& c : cases) {
        EngineHarness h(ConstantPolarText(5));
        const GustyWind wind(c.wind, c.gust);
        h.env.wind = &wind;
        h.config.IntegrateGusts = true;
        h.SetRoute({Here, Towards(Here, 90, 10)});
        RoutingPoint from = h.StartAt(Here), out;
        h.Engine().SimulateBoatStep(from, out, false, 0, 1, 600, false);
        EXPECT_NEAR(out.windSpeed, c.expected * Kn, 1e-12) << c.wind << " " << c.gust;
        EXPECT_EQ(out.windResult, 3);
        EXPECT_TRUE(out.Weather(StepWeather::Gust).valid);
    }
}

TEST(BoatStep, SeaStateEngineAndPower)
{
    const struct {
        const char* name;
        double polarKnots, heading;
        bool seaState, engine;
        double speedKnots;
        bool engineOn;
    } cases[] = {
        {"wind ahead", 5, 0, true, false, 5 * 0.80, false},
        {"wind astern", 5, 180, true, false, 5 * 1.15, false},
        {"beam wind", 5, 90, true, false, 5, false},
        {"slow: engine", 3.9, 45, false, true, 4.85, true},
        {"fast enough: sails", 4.2, 45, false, true, 4.2, false},
    };
    for (const auto& c : cases) {
        EngineHarness h(ConstantPolarText(c.polarKnots));
        const UniformWind wind(0, 12);
        h.env.wind = &wind;
        h.config.SeaState = c.seaState;
        h.config.Engine = c.engine;
        h.SetRoute({Here, Towards(Here, 90, 10)});
        RoutingEngine& e = h.Engine();
        e.options.engineLabel = L"Moteur";
        RoutingPoint from = h.StartAt(Here), out;
        e.SimulateBoatStepAtHeading(from, out, true, c.heading, 1, 3600);
        EXPECT_NEAR(out.boatSpeed, c.speedKnots * Kn, 1e-6) << c.name;
        EXPECT_EQ(out.engineOn, c.engineOn) << c.name;
        if (c.engineOn) {
            EXPECT_NEAR(out.heading, c.heading, 1e-3) << c.name;
            EXPECT_EQ(out.sailName, L"Moteur");
            EXPECT_NEAR(out.fuelUsed, 1.5, 1e-12);
            EXPECT_EQ(out.engineTime, 3600);
        } else {
            EXPECT_EQ(out.fuelUsed, 0);
        }
    }
    // Power scales the sailing speed.
    EngineHarness h(ConstantPolarText(5));
    const UniformWind wind(0, 12);
    h.env.wind = &wind;
    h.config.PowerInEffect = 90;
    h.SetRoute({Here, Towards(Here, 90, 10)});
    RoutingPoint from = h.StartAt(Here), out;
    h.Engine().SimulateBoatStepAtHeading(from, out, true, 90, 1, 600);
    EXPECT_NEAR(out.boatSpeed, 4.5 * Kn, 1e-9);
}

TEST(BoatStep, CurrentTackLossAndZeroStep)
{
    EngineHarness h(ConstantPolarText(6));
    const UniformWind wind(0, 12);
    const UniformCurrent current(90, 2);  // setting east
    h.env.wind = &wind;
    h.SetRoute({Here, Towards(Here, 0, 20)});
    RoutingEngine& e = h.Engine();
    RoutingPoint from = h.StartAt(Here), out;

    // Still water: over the ground as through the water.
    e.SimulateBoatStepAtHeading(from, out, true, 0, 1, 600);
    EXPECT_EQ(out.currentResult, -1);
    EXPECT_EQ(out.currentGain, 0);
    EXPECT_NEAR(out.speedOverGround, out.boatSpeed, 1e-6);
    EXPECT_NEAR(AngleDifference(out.courseOverGround, 0), 0, 1e-6);

    // A current across the heading: drift east, no gain along the heading.
    h.env.currents = &current;
    RoutingEngine& e2 = h.Engine();
    e2.SimulateBoatStepAtHeading(from, out, true, 0, 1, 600);
    EXPECT_EQ(out.currentResult, 0);
    EXPECT_NEAR(out.currentSpeed, 2 * Kn, 1e-12);
    EXPECT_NEAR(out.courseOverGround, std::atan2(2.0, 6.0) * 180 / 3.141592653589793, 1e-3);
    EXPECT_NEAR(out.currentGain, 0, 1e-6);
    // Drifting east, the boat feels the wind from a little east of north.
    EXPECT_NEAR(out.waterWindDirection, std::atan2(2.0, 12.0) * 180 / 3.141592653589793, 1e-3);

    // Changing tack costs TackLossDistance; a zero step moves nothing.
    e2.SimulateBoatStepAtHeading(from, out, true, 45, 1, 600);
    const int tack = out.tack;
    const double full = out.speedOverGround * 600;
    h.config.TackDuration = 30;
    RoutingEngine& e3 = h.Engine();
    from.tack = 1 - tack;
    e3.SimulateBoatStepAtHeading(from, out, true, 45, 1, 600);
    EXPECT_NEAR(out.stepDistance, full - TackLossDistance(out.speedOverGround, 30, 70), 1e-6);
    from.tack = tack;
    e3.SimulateBoatStepAtHeading(from, out, true, 45, 1, 600);
    EXPECT_NEAR(out.stepDistance, full, 1e-6);
    e3.SimulateBoatStepAtHeading(from, out, true, 45, 1, 0);
    EXPECT_EQ(out.position.lon, from.position.lon);
    EXPECT_EQ(out.position.lat, from.position.lat);
    EXPECT_EQ(out.time.dayCount, from.time.dayCount);
    EXPECT_GT(out.boatSpeed, 0);
    EXPECT_EQ(out.parentIndex, from.poolIndex);
    EXPECT_TRUE(out.kept);
    EXPECT_FALSE(out.arrived);
}

TEST(BoatStep, SteadyWindAtThePolarsLowestColumnSails)
{
    // The default polar starts at 4 kt. Through single-precision vectors a
    // steady 4 kt wind read 3.99999 kt from many directions and the boat made
    // no way; over still water the polar now gets the wind as given.
    EngineHarness h;
    ASSERT_EQ(h.polar->GetMinWindSpeed(), 4.0);
    h.SetRoute({Here, Towards(Here, 90, 10)});
    for (int from = 0; from < 360; from += 5) {
        const UniformWind wind(from, 4);
        h.env.wind = &wind;
        RoutingEngine& e = h.Engine();
        RoutingPoint start = h.StartAt(Here), out;
        e.SimulateBoatStep(start, out, true, std::fmod(from + 100.0, 360.0), 1, 600, false);
        EXPECT_NEAR(out.waterWindSpeed, 4 * Kn, 1e-12) << from;
        EXPECT_NEAR(out.boatSpeed, h.polar->GetSpeed(100, 4) * Kn, 1e-9) << from;
    }
}
