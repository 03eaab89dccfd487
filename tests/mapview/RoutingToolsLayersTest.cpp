// The routing point path, the race competitors and the pruning's debug
// views: their pure rules by tables, their drawing by pixel probes.
#include "MapFrameFixture.h"
#include "core/LanguageTable.h"
#include "core/RacerEntry.h"
#include "core/RoutingPoint.h"
#include "mapview/PruningDiagnostics.h"
#include "mapview/RaceCompetitors.h"
#include "mapview/RoutingPointPath.h"
#include "routing/RoutingEngine.h"
#include "weather/WeatherSample.h"

#include <cmath>
#include <functional>

namespace {

constexpr uint32_t White = 0xFFFFFFFFu;
constexpr uint32_t Black = 0xFF000000u;

// Fills the drawn and the plain positions with the same pair, so a test gives the same result
// whichever of the two the code under test reads. The rule tests leave both at their defaults, as
// only parentIndex matters there.
RoutingPoint PoolPoint(std::int32_t parent, LonLat from = {}, LonLat to = {})
{
    RoutingPoint p;
    p.parentIndex = parent;
    p.previousPositionDrawn = p.previousPosition = from;
    p.positionDrawn = p.position = to;
    return p;
}

TEST(RoutingPointPathRule, FollowsTheParentsAndStopsOnCorruptIndices)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> parents;  // per pool point
        int hovered;
        std::vector<int> path;
    };
    // Point 0 is the departure. A walk that reaches it leaves it out, so hovering 4 goes 4, 3, 2,
    // 1 and comes back reversed as 1, 2, 3, 4; hovering 0 itself still yields 0. A parent of 99 or
    // -7 ends the walk but keeps the points gathered so far. In the loop case 2 and 1 point at
    // each other, and the three-point pool allows three steps: 2, 1, 2.
    const Case cases[] = {
        {"chain", {0, 0, 1, 2, 3}, 4, {1, 2, 3, 4}},
        {"computed from the start: one segment", {0, 0, 1}, 1, {1}},
        {"the departure itself", {0, 0}, 0, {0}},
        {"parent outside the pool", {0, 0, 1, 99}, 3, {3}},
        {"negative parent", {0, -7, 1}, 2, {1, 2}},
        {"a loop ends after pool-size steps", {0, 2, 1}, 2, {2, 1, 2}},
        {"hovered outside the pool", {0, 0}, 5, {}},
    };
    for (const Case& c : cases) {
        std::vector<RoutingPoint> pool;
        for (std::int32_t parent : c.parents) pool.push_back(PoolPoint(parent));
        EXPECT_EQ(RoutingPointPath(pool, c.hovered), c.path) << c.name;
    }
}

TEST(RoutingPointPathRule, WindLine)
{
    EXPECT_EQ(RoutingPointWindText(5.0, 12.34), L"TW : 005\u00B0 - 12.3 kt");
    // The direction loses its fraction instead of being rounded, which would give 360 here. The
    // speed is rounded to one decimal.
    EXPECT_EQ(RoutingPointWindText(359.7, 0.0), L"TW : 359\u00B0 - 0.0 kt");
    EXPECT_EQ(RoutingPointWindText(270.0, 25.05), L"TW : 270\u00B0 - 25.1 kt");
}

TEST(RaceCompetitorRule, LabelLinesFollowTheRaceSwitches)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    RacerEntry r;
    r.name = L"Aurore";
    r.label = L"J. Martin";
    r.course = 47.4f;
    // 6.25 is exact in binary, a true tie at one decimal, and the expected text has 6.2. The
    // course of 47.4 becomes 47, padded with a space to three places.
    r.speed = 6.25f;
    struct Case {
        bool name, skipper, heading, speed;
        std::wstring label;
    };
    const Case cases[] = {
        {true, true, false, false, L"Aurore\nJ. Martin"},
        {false, false, false, false, L""},
        {true, false, true, true, L"Aurore\n 47 \u00B0 / 6.2 kt"},
        {false, true, true, false, L"J. Martin\n 47 \u00B0"},
        {false, false, false, true, L"6.2 kt"},
    };
    // A reference, so the assignments below change the global settings; the copy in saved puts
    // them back after the loop. The checks inside are EXPECT, not ASSERT, because an ASSERT would
    // return before that restore.
    auto& s = Settings.Race;
    const auto saved = s;
    // No case lists the time switch, so it is held off for the whole table.
    s.DisplayTime = false;
    for (const Case& c : cases) {
        s.DisplayBoatName = c.name, s.DisplaySkipper = c.skipper, s.DisplayHeading = c.heading;
        s.DisplaySpeed = c.speed;
        EXPECT_EQ(RaceCompetitorLabel(r, LanguageTable), c.label);
    }
    s = saved;
    // A competitor at 6 kt runs one mile in 10 minutes.
    EXPECT_FLOAT_EQ(RaceCompetitorVectorLength(6.0f, 123.0), 123.0f);
}

// The layers take their input from globals and from the MapSources callbacks. SetUp puts these
// into a known state, a test fills results and the switches, Draw renders one layer, and the
// probes below read the pixels.
class RoutingToolsLayersTest : public MapFrameTest {
protected:
    void SetUp() override
    {
        MapFrameTest::SetUp();
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
        // Hands out the address of the member, so whatever a test changes in results shows in its
        // next Draw without installing the source again.
        MapSources.routingResults = [this] { return &results; };
        RoutingPointHovered = false;
        RoutingPointHoverIndex = -1;
        RaceShown = false;
        TimeZoneOffset = 0;
    }
    void TearDown() override
    {
        // These globals outlive the fixture; a test that ends with a switch on would otherwise
        // leak it into the next one.
        RoutingPointHovered = false;
        RaceShown = false;
        CurrentRoutingConfig.PruningMethod = 0;
        MapFrameTest::TearDown();
    }
    // Each call starts from a white target and draws a single layer, so probes never see ink from
    // an earlier Draw.
    void Draw(const std::function<void(RenderContext&)>& layer)
    {
        RenderContext& rc = MainRenderContext;
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color::FromRgb(0xFFFFFF));
        layer(rc);
        rc.Target.EndDraw();
    }
    // Lines of 1 DIP on a pixel edge cover two rows by half.
    bool Dark(float x, float y) const { return (Pixel(uint32_t(x), uint32_t(y)) & 0xFF) < 200; }
    // The ink of a black line along the edge above row y: both rows' darkness.
    int Ink(float x, float y) const
    {
        return 510 - int(Pixel(uint32_t(x), uint32_t(y - 1)) & 0xFF) - int(Pixel(uint32_t(x), uint32_t(y)) & 0xFF);
    }
    // Share of a horizontal run where a line's ink shows.
    double DarkShare(float x0, float x1, float y) const
    {
        int dark = 0, n = 0;
        for (float x = x0; x <= x1; x += 1.0f, ++n) dark += Ink(x, y) > 100 ? 1 : 0;
        return double(dark) / n;
    }
    // Mean ink along a run, 0 (none) to 510.
    double MeanInk(float x0, float x1, float y) const
    {
        double ink = 0;
        int n = 0;
        for (float x = x0; x <= x1; x += 1.0f, ++n) ink += Ink(x, y);
        return ink / n;
    }
    uint32_t At(float x, float y) const { return Pixel(uint32_t(x), uint32_t(y)); }
    // The box excludes its right and bottom edges. The comparison with White is exact, so an
    // expected 0 rules out even faint antialiased pixels.
    int Changed(float x0, float y0, float x1, float y1) const
    {
        int n = 0;
        for (float y = y0; y < y1; ++y)
            for (float x = x0; x < x1; ++x) n += At(x, y) != White ? 1 : 0;
        return n;
    }

    RoutingResults results;
};

TEST_F(RoutingToolsLayersTest, PointPathDrawsItsStepsEngineDottedAndTheTextWithWeatherOnly)
{
    // Screen: lon 0 at x 400, lat 0 at y 300, 100 DIPs a degree. Three steps
    // east along lat 0 from x 400: sailing, under engine, sailing.
    const float row = -0.005f;  // y 300.5: the middle of pixel row 300
    // Each point carries the segment that leads to it. The parents 3, 2, 1 form the hovered path,
    // while point 4 branches off the departure.
    results.pool = {PoolPoint(0, {0, row}, {0, row}), PoolPoint(0, {0.0f, row}, {1.0f, row}),
                    PoolPoint(1, {1.0f, row}, {2.0f, row}), PoolPoint(2, {2.0f, row}, {3.0f, row}),
                    PoolPoint(0, {0.0f, 1.0f}, {0.0f, 2.0f})};
    results.pool[2].engineOn = true;
    results.pool[3].time = DateTime::FromDayCount(16000.5);
    RoutingPointHovered = true;
    RoutingPointHoverIndex = 3;
    MouseGeoPosition.x = 100, MouseGeoPosition.y = 400;
    CurrentFrame.dips = {0, 0, 800, 600};
    int asked = 0;
    MapSources.weatherAt = [&asked](float, float, double, WeatherSample& w) {
        ++asked;
        w.windValid = true;
        w.windDirection = 5, w.windSpeed = 12;
        return true;
    };
    Draw(DrawRoutingPointPath);
    EXPECT_GT(DarkShare(410, 490, 301), 0.95) << "the first step, plain";
    // The dots of a 1-DIP line show as a lighter line.
    const double plain = MeanInk(410, 490, 301), dotted = MeanInk(510, 590, 301);
    EXPECT_GT(plain, 200);
    EXPECT_GT(dotted, 30) << "the engine step, dotted";
    // Gaps between the dots lower the mean: with plain near 255, the engine step has to stay under
    // about 153.
    EXPECT_LT(dotted, 0.6 * plain);
    EXPECT_GT(DarkShare(610, 690, 301), 0.95);
    EXPECT_TRUE(Dark(700, 300)) << "the dot on the hovered point";
    EXPECT_FALSE(Dark(400, 250)) << "another branch of the pool stays away";
    // One lookup for the whole path of three steps, not one per step.
    EXPECT_EQ(asked, 1);
    EXPECT_GT(Changed(110, 420, 230, 450), 50) << "the text box below right of the mouse";

    // No weather there: the path, no box.
    MapSources.weatherAt = [](float, float, double, WeatherSample&) { return false; };
    Draw(DrawRoutingPointPath);
    EXPECT_GT(DarkShare(410, 490, 301), 0.95);
    EXPECT_EQ(Changed(110, 420, 230, 450), 0);

    // A corrupt parent index draws what the chain holds and stops.
    results.pool[3].parentIndex = 1000;
    Draw(DrawRoutingPointPath);
    EXPECT_GT(DarkShare(610, 690, 301), 0.95);
    // Index 1000 lies outside the five-point pool, so the path shrinks to point 3: x 600 to 700
    // stays, the first step at x 450 is gone.
    EXPECT_FALSE(Dark(450, 300));

    // The hover index stays at 3, so the flag alone has to silence the layer.
    RoutingPointHovered = false;
    Draw(DrawRoutingPointPath);
    EXPECT_EQ(Changed(0, 0, 800, 600), 0);
}

TEST_F(RoutingToolsLayersTest, CompetitorAtSixKnotsDrawsAOneMileVector)
{
    MainViewport.Zoom = 3000;  // about 50 DIPs a mile at the equator
    Refresh();
    // Read after Refresh, so that it matches the new zoom.
    const float mile = float(MainViewport.DipsPerMile);
    ASSERT_GT(mile, 30.0f);
    std::vector<RacerEntry> racers(1);
    racers[0].position = {0, 0};
    // The low byte is red here, whereas Pixel returns red in bits 16 to 23, as the shifts below
    // show.
    racers[0].colour = 0x0000FF;  // red
    racers[0].course = 90;        // east: along the row y 300
    racers[0].speed = 6;
    racers[0].name = L"Aurore";
    MapSources.raceCompetitors = [&racers] { return &racers; };
    Settings.Race.DisplayBoatName = true;
    Draw(DrawRaceCompetitors);
    EXPECT_EQ(Changed(0, 0, 800, 600), 0) << "nothing while RaceShown is off";

    RaceShown = true;
    Draw(DrawRaceCompetitors);
    // Three rows below the vector's row, still inside the dot. At 75 % over white, red stays 255
    // and blue falls to about 64.
    const uint32_t dot = At(400, 303);
    EXPECT_GT(int((dot >> 16) & 0xFF), 200) << std::hex << dot;  // red at 75 % over white
    EXPECT_LT(int(dot & 0xFF), 150) << std::hex << dot;
    EXPECT_TRUE(Dark(400 + mile - 2, 300)) << "the vector reaches a mile";
    EXPECT_FALSE(Dark(400 + mile + 3, 300)) << "and ends there";
    EXPECT_GT(Changed(408, 294, 460, 314), 20) << "the label beside the dot";
}

TEST_F(RoutingToolsLayersTest, DebugViewsFollowThePruningMethod)
{
    // A triangle of candidates and an alpha-shape boundary segment.
    results.pruneInputCopy = {PoolPoint(0, {}, {0.0f, 0.0f}), PoolPoint(0, {}, {1.0f, 0.0f}),
                              PoolPoint(0, {}, {0.0f, -1.0f})};
    // The first three numbers index pruneInputCopy. It holds three points, so 9 is out of range;
    // the layer must get past it and still draw the edge from 0 to 1 along y 300.
    results.smallTriangles = {{0, 1, 2, 0, 0, 0}, {0, 1, 9, 0, 0, 0}};  // the second is corrupt
    // Two longitude and latitude pairs: x 200 to 300 at y 200, clear of the triangle. Both data
    // sets stay filled through both draws, so only PruningMethod decides which one appears.
    results.alphaShapeSegments = {{-2.0, 1.0, -1.0, 1.0}};
    CurrentRoutingConfig.PruningMethod = 0;
    Draw(DrawAlphaShape);
    EXPECT_GT(Changed(420, 298, 480, 303), 10) << "the triangle's first edge";
    EXPECT_EQ(Changed(210, 190, 290, 210), 0) << "no alpha shape with Delaunay pruning";
    CurrentRoutingConfig.PruningMethod = 1;
    Draw(DrawAlphaShape);
    EXPECT_EQ(Changed(420, 298, 480, 303), 0) << "no triangles with alpha-shape pruning";
    const uint32_t orange = At(250, 200);
    EXPECT_GT(int((orange >> 16) & 0xFF), 200) << std::hex << orange;
    EXPECT_GT(int((orange >> 8) & 0xFF), 130) << std::hex << orange;
    EXPECT_LT(int(orange & 0xFF), 60) << std::hex << orange;

    // Clearing points: nothing without a routing result.
    results.clearingPointsBefore = results.pruneInputCopy;
    results.clearingPointsAfter = {PoolPoint(0, {}, {1.0f, 0.0f}), PoolPoint(0, {}, {0.0f, -1.0f})};
    // The indices refer to the kept points: edge 0 to 1 runs from (500, 300) to (400, 400) and
    // passes (450, 350), the middle of the last box probed. Among the candidates the same pair
    // would lie along y 300 and miss it. Index 5 is out of range.
    results.pruneEdges = {{0, 1}, {0, 5}};
    Draw(DrawClearingPoints);
    EXPECT_EQ(Changed(0, 0, 800, 600), 0);
    // One default track entry is enough to count as a routing result.
    results.track.resize(1);
    Draw(DrawClearingPoints);
    // Candidate 0 at x 400 is not among the kept points, so no disc covers its ring.
    EXPECT_TRUE(Dark(402, 300)) << "a ring on a candidate";
    const uint32_t kept = At(500, 300);
    EXPECT_GT(int((kept >> 16) & 0xFF), 200) << std::hex << kept;
    EXPECT_LT(int((kept >> 8) & 0xFF), 60) << "a red disc on a kept point";
    EXPECT_GT(Changed(440, 330, 460, 370), 0) << "the kept front's edge in grey";
}

}  // namespace
