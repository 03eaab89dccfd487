/*
 * Checks which steps the routing engine refuses and how the offset lines beside a route are built.
 * The first two tests build a step by hand, pass it to the engine of an EngineHarness, and read
 * the verdict together with the reject counter and the run status the engine writes into the
 * harness. Config and environment are changed between calls, and the engine is then asked for
 * again. The last test calls BuildBarrierOffsets alone and measures the returned points by
 * distance and bearing.
 */
#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "routing/BarrierOffsets.h"

namespace {

// A step between two positions that is otherwise unremarkable: it has weather data and 10 kn of
// wind, so a refusal comes from where it goes or from what a case changes afterwards.
RoutingPoint Leg(LonLat from, LonLat to)
{
    RoutingPoint p;
    p.previousPosition = from;
    p.position = to;
    p.valid = true;
    p.waterWindSpeed = 10 * Kn;
    return p;
}

class ShallowEastOf : public RoutingBathymetry {
public:
    bool IsTooShallow(float lon, float, double safetyDepth) const override
    {
        // Depths are negative heights here. With a safety depth of -10 the water at -5 counts as
        // too shallow, since -5 >= -10; with -3 it does not.
        return lon > 0 && -5.0 >= safetyDepth;  // 5 m of water east of 0
    }
};

}  // namespace

TEST(CandidateAcceptance, BarrierCrossings)
{
    EngineHarness h;
    // The first barrier bends at (0, 1), which gives two segments and a shared corner to hit. The
    // second stands just west of the antimeridian, where a step's longitudes change sign: 179.9 to
    // -179.9 is really 179.9 to 180.1 and passes 179.95, while -179.9 to -179.8 is 180.1 to 180.2
    // and does not.
    h.barriers = {{{0, 0}, {0, 1}, {1, 1}}, {{179.95f, -1}, {179.95f, 1}}};
    h.SetRoute({{0, 0}, {1, 0}});
    RoutingEngine& e = h.Engine();
    const struct {
        LonLat a, b;
        bool crosses;
        const char* why;
    } cases[] = {
        {{-0.5f, 0.5f}, {0.5f, 0.5f}, true, "through the first segment"},
        {{0.5f, 0.5f}, {0.5f, 1.5f}, true, "through the second segment"},
        {{-0.5f, 0.5f}, {-0.1f, 0.5f}, false, "short of it"},
        {{-0.5f, 0.0f}, {0.0f, 0.0f}, true, "ending on its first point"},
        {{0.0f, 1.0f}, {0.0f, 1.5f}, true, "starting on a corner"},
        {{0.0f, 0.2f}, {0.0f, 0.8f}, false, "along the segment: parallel"},
        {{179.9f, 0.0f}, {-179.9f, 0.0f}, true, "0.2 degrees east over the antimeridian"},
        {{-179.9f, 0.0f}, {-179.8f, 0.0f}, false, "east of the antimeridian line"},
    };
    // CrossesBarrier is asked directly, so these rows test the geometry alone; the AvoidBarriers
    // switch comes into play below, through IsAcceptable.
    for (const auto& c : cases) EXPECT_EQ(e.CrossesBarrier(Leg(c.a, c.b)), c.crosses) << c.why;

    h.config.AvoidBarriers = true;
    RoutingEngine& e2 = h.Engine();
    EXPECT_FALSE(e2.IsAcceptable(Leg({-0.5f, 0.5f}, {0.5f, 0.5f})));
    // A refusal has two effects, one count under its own reason and a failed run status.
    EXPECT_EQ(h.results.rejects.barrier, 1);
    EXPECT_EQ(h.flags.status.load(), RoutingRunFlags::Failed);
    h.config.AvoidBarriers = false;
    // The same leg passes once the switch is off, which shows that the barrier alone had refused
    // it.
    EXPECT_TRUE(h.Engine().IsAcceptable(Leg({-0.5f, 0.5f}, {0.5f, 0.5f})));
}

TEST(CandidateAcceptance, LimitsInOrder)
{
    EngineHarness h;
    const LandWestOf land(-1);
    const ShallowEastOf shallow;
    h.env.coastline = &land;
    h.env.bathymetry = &shallow;
    h.config.CheckDepth = true;
    h.SetRoute({{0, 0}, {1, 0}});
    // The base step stays between the land west of -1 and the shallows east of 0, so each case
    // leaves the bounds only through its own change.
    auto with = [](auto change) {
        RoutingPoint p = Leg({-0.5f, 0.1f}, {-0.4f, 0.1f});
        change(p);
        return p;
    };
    // The first field marks the value as present. The absent wave height among the accepted cases
    // sets it to false, and its 9 m is then ignored.
    auto value = [](StepWeather which, double v) {
        return [which, v](RoutingPoint& p) { p.Weather(which) = {true, v}; };
    };
    const struct {
        RoutingPoint point;
        std::int32_t RoutingRejectCounters::*counter;
        // False just for missing wind data: that refusal is counted but leaves the run status as
        // it was.
        bool failsStatus;
        const char* why;
    } rejected[] = {
        {with([](RoutingPoint& p) { p.valid = false; }), &RoutingRejectCounters::noData, false, "no wind at the end"},
        {with([](RoutingPoint& p) { p.position.lon = -1.5f; }), &RoutingRejectCounters::land, true, "onto land"},
        {with([](RoutingPoint& p) { p.waterWindSpeed = 35.5 * Kn; }), &RoutingRejectCounters::windAbove, true,
         "35.5 kn over the limit of 35"},
        {with(value(StepWeather::Cape, 3000)), &RoutingRejectCounters::storm, true, "CAPE at the limit"},
        {with(value(StepWeather::WaveHeight, 4.6)), &RoutingRejectCounters::waveHeight, true, "waves of 4.6 m"},
        {with(value(StepWeather::WavePeriod, 4.5)), &RoutingRejectCounters::wavePeriod, true, "a period of 4.5 s"},
        {with(value(StepWeather::SwellPeriod, 4.5)), &RoutingRejectCounters::wavePeriod, true, "a swell of 4.5 s"},
        {with([](RoutingPoint& p) { p.heading = 90, p.Weather(StepWeather::WaveDirection) = {true, 94.5}; }),
         &RoutingRejectCounters::waveAngle, true, "waves 4.5 degrees off the heading"},
        {with([](RoutingPoint& p) { p.position.lon = 0.5f; }), &RoutingRejectCounters::tooShallow, true,
         "too shallow"},
    };
    for (const auto& c : rejected) {
        // Counters and status are reset for each case, so a count of exactly 1 and the status seen
        // afterwards belong to this point.
        h.results.rejects = {};
        h.flags.status = RoutingRunFlags::Found;
        EXPECT_FALSE(h.Engine().IsAcceptable(c.point)) << c.why;
        EXPECT_EQ(h.results.rejects.*c.counter, 1) << c.why;
        EXPECT_EQ(h.flags.status.load(), c.failsStatus ? RoutingRunFlags::Failed : RoutingRunFlags::Found) << c.why;
    }
    // Near misses of the limits above: CAPE is refused at 3000 and passes at 2999, a wave period
    // is refused at 4.5 s and passes at 4.6 s.
    const struct {
        RoutingPoint point;
        const char* why;
    } accepted[] = {
        {with([](RoutingPoint&) {}), "nothing out of bounds"},
        {with([](RoutingPoint& p) { p.waterWindSpeed = 34.9 * Kn; }), "34.9 kn"},
        {with(value(StepWeather::WavePeriod, 4.6)), "a period of 4.6 s"},
        {with(value(StepWeather::Cape, 2999)), "CAPE under the limit"},
        {with([](RoutingPoint& p) { p.Weather(StepWeather::WaveHeight) = {false, 9}; }), "an absent wave height"},
    };
    for (const auto& c : accepted) EXPECT_TRUE(h.Engine().IsAcceptable(c.point)) << c.why;

    // No coastline open, no depth grid: nothing is land, nothing is shallow.
    h.env.coastline = nullptr;
    // CheckDepth is still on, so a null depth grid must let the point pass rather than refuse it.
    h.env.bathymetry = nullptr;
    EXPECT_TRUE(h.Engine().IsAcceptable(with([](RoutingPoint& p) { p.position.lon = -1.5f; })));
    EXPECT_TRUE(h.Engine().IsAcceptable(with([](RoutingPoint& p) { p.position.lon = 0.5f; })));
}

TEST(BarrierOffsets, CorridorOfARoute)
{
    std::vector<std::vector<LonLat>> barriers;
    std::vector<std::wstring> names;
    const LonLat a{-3, 47};
    BuildBarrierOffsets({a, Towards(a, 0, 25)}, 1852, 10, barriers, names);
    ASSERT_EQ(barriers.size(), 2u);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"vBarriersR", L"vBarriersL"}));
    // 25 NM cut into two pieces of 12.5 NM, one mile each side.
    for (const auto& line : barriers) {
        // Two pieces share their middle point, hence three points a line.
        ASSERT_EQ(line.size(), 3u);
        EXPECT_NEAR(GreatCircleDistance(line[0].lon, line[0].lat, line[1].lon, line[1].lat), 12.5 * 1852, 20);
        EXPECT_NEAR(GreatCircleDistance(line[0].lon, line[0].lat, a.lon, a.lat), 1852, 1);
    }
    EXPECT_GT(barriers[0][0].lon, a.lon);  // the right-hand side of a northward leg is east
    EXPECT_LT(barriers[1][0].lon, a.lon);

    // Turning right: an inner corner (one crossing point) on the right,
    // an outer corner (end, bisector, start) on the left.
    barriers.clear();
    // Both outputs are emptied so that the sizes below count this call's lines only.
    names.clear();
    const LonLat b = Towards(a, 0, 8), c = Towards(b, 90, 8);
    BuildBarrierOffsets({a, b, c}, 1852, 10, barriers, names);
    ASSERT_EQ(barriers.size(), 2u);
    EXPECT_EQ(barriers[0].size(), 3u);
    EXPECT_EQ(barriers[1].size(), 5u);
    const LonLat corner = barriers[0][1];
    // The crossing lies one mile east of b, from the northward leg, and one mile south of it, from
    // the eastward leg: 1852 x 1.414, about 2619 m.
    EXPECT_NEAR(GreatCircleDistance(corner.lon, corner.lat, b.lon, b.lat), 1852 * std::sqrt(2.0), 30);
    const LonLat bisector = barriers[1][2];
    EXPECT_NEAR(GreatCircleDistance(bisector.lon, bisector.lat, b.lon, b.lat), 1852, 1);
    // Left of the northward leg is west (270) and left of the eastward leg is north (360); halfway
    // between them is 315.
    EXPECT_NEAR(InitialBearing(b.lon, b.lat, bisector.lon, bisector.lat), 315, 0.5);

    // A single waypoint has no leg to offset, so no line comes back.
    barriers.clear();
    BuildBarrierOffsets({a}, 1852, 10, barriers, names);
    EXPECT_TRUE(barriers.empty());
}
