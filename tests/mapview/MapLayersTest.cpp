// The registered map layers drawn through the frame: an AIS target, the
// user's route, a barrier and the measuring line at their computed pixels.
#include "MapFrameFixture.h"
#include "mapview/EditOverlays.h"
#include "mapview/LayerRegistrations.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/MeasureLine.h"
#include "navobjects/Route.h"
#include "nmea/AisTarget.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Each channel of two 0xAARRGGBB values within `tolerance`.
bool Near(uint32_t a, uint32_t b, int tolerance = 8)
{
    // Alpha, the shift of 24, counts like the colours. Each channel is masked and cast to int
    // before subtracting, so a difference in either direction is measured. With the default of 8,
    // 0xD2 against 0xCA still passes and 0xD2 against 0xC9 fails.
    for (int shift : {0, 8, 16, 24})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// `over` at `alpha` over an opaque `under`, both 0x00BBGGRR, as 0xAARRGGBB.
uint32_t Blend(uint32_t over, float alpha, uint32_t under)
{
    // Alpha starts at full because the colour underneath is opaque, so the mix is opaque whatever
    // `alpha` is.
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const float c = alpha * float((over >> shift) & 0xFF) + (1 - alpha) * float((under >> shift) & 0xFF);
        // Shifting by 16 - shift swaps red and blue between the two byte orders. Red 0x0000FF at
        // 0.5 over white gives 255 for red and 127.5, rounded to 128, for the other two:
        // 0xFFFF8080.
        out |= uint32_t(std::lround(c)) << (16 - shift);
    }
    return out;
}

// Fixture for layers that read program-wide objects and flags. SetUp brings these to a known
// state, since a route, barrier or mode left by another test would add pixels where a test expects
// bare sea. Tests then change just what they need, render, and compare pixels at places computed
// through the viewport.
class MapLayersTest : public MapFrameTest {
protected:
    void SetUp() override
    {
        MapFrameTest::SetUp();
        RegisterMapLayers();
        for (LayerId id : {LayerId::Barriers, LayerId::UserRoute, LayerId::MeasureTool, LayerId::AisTargets,
                           LayerId::ZoneRectangles, LayerId::WaypointLine})
            registered_.push_back(id);  // emptied again after the test
        UserRoute = Route();
        Barriers.Lines.clear();
        Barriers.ScreenLines.clear();
        TheMeasureLine = MeasureLine();
        AisShown = false;
        RouteDrawMode = MeasureMode = BarrierDrawMode = false;
        // Locked is the starting state because unlocking adds vertex handles to a barrier; the
        // barrier test unlocks on purpose.
        CurrentRoutingConfig.Lock = true;
        SelectedAisMmsi = 0;
        AreaBoxShown = AreaBoxFirstCorner = AreaBoxHandleDrag = TileMapsOpen = TileDownloadRunning = false;
    }
    void TearDown() override
    {
        UserRoute = Route();
        Barriers.Lines.clear();
        TheMeasureLine = MeasureLine();
        AisShown = false;
        CurrentRoutingConfig.Lock = true;
        MapFrameTest::TearDown();
    }
    // Returns a value, so gtest's ASSERT macros cannot be used here: a failed conversion is
    // recorded as a failure, but the test goes on with whatever is in `s`.
    gfx::PointF Screen(LonLat p) const
    {
        gfx::PointF s;
        EXPECT_TRUE(MainViewport.PointToScreen(p, s.x, s.y));
        return s;
    }
    // Fractions are cut off, not rounded: x 10.9 reads column 10. The point must not be negative,
    // as the cast to unsigned has no defined result for -1 or below.
    uint32_t PixelAt(gfx::PointF p) const { return Pixel(uint32_t(p.x), uint32_t(p.y)); }

    // Handed to the layer by address through MapSources.aisTargets, so it has to be a member that
    // lives through every frame of the test. The key is the target's MMSI.
    std::map<std::uint32_t, AisTarget> targets_;
};

} // namespace

TEST_F(MapLayersTest, RegistrationFillsTheLayersWhoseDrawingExists)
{
    // EXPECT rather than ASSERT lets the loop go on after a failure, and the streamed name tells
    // which layer is absent.
    for (LayerId id : {LayerId::Barriers, LayerId::UserRoute, LayerId::MeasureTool, LayerId::AisTargets,
                       LayerId::WindGradient, LayerId::Pressure, LayerId::Waves, LayerId::Isobars,
                       LayerId::WindZones, LayerId::WaveZones, LayerId::WindGribGrid, LayerId::WindArrows,
                       LayerId::ZoneRectangles, LayerId::WaypointLine, LayerId::TraceAndBoat, LayerId::Laylines,
                       LayerId::MobPanel, LayerId::CurrentZones, LayerId::CurrentGradient, LayerId::CurrentArrows,
                       LayerId::CurrentMesh, LayerId::CurrentFieldImages, LayerId::StoredRoutings,
                       LayerId::IsochronesAndSegments, LayerId::RoutingResult, LayerId::RecordedAisTargets})
        EXPECT_TRUE(LayerRegistered(id)) << LayerName(id);
}

TEST_F(MapLayersTest, AisTargetAndRouteAppearAtTheirPositions)
{
    // Kept in both byte orders: Blend takes the settings' order, while pixels read from the frame
    // compare with the converted one.
    const uint32_t seaRef = uint32_t(Settings.Gshhs.ColorSea);
    const uint32_t sea = Argb(seaRef);
    const uint32_t routeColour = Argb(uint32_t(Settings.Route.Color));

    // One cargo ship at 1 E, 0 N, heading north, stopped: the plain
    // triangle (0, -10), (5, 10), (-5, 10) around its point, filled with
    // its colour at 0.75.
    AisTarget ship = AisTarget::ForMmsi(227006760);
    ship.latitude = 0.0f;
    ship.longitude = 1.0f;
    ship.hasPosition = true;
    ship.trueHeading = 0;
    ship.shipType = 70;
    ship.colour = AisColour::FromColorRef(0x00FF00);  // green
    targets_[ship.MMSI] = ship;
    MapSources.aisTargets = [this] { return &targets_; };

    // A route of one leg along 1 S, from 3 W to 1 W (open sea).
    UserRoute.Append({-3.0f, -1.0f});
    UserRoute.Append({-1.0f, -1.0f});
    UserRoute.ComputeLegs(CurrentRoutingConfig, LandTest());
    // Two points make one leg. The check stops the test here if the leg was not computed, before
    // the pixel probes fail in less obvious ways.
    ASSERT_EQ(UserRoute.LegTracks.size(), 1u);

    const gfx::PointF shipAt = Screen({1.0f, 0.0f});
    const gfx::PointF start = Screen({-3.0f, -1.0f});
    const gfx::PointF end = Screen({-1.0f, -1.0f});
    const gfx::PointF middle = Screen({-2.0f, -1.0f});

    // The AIS display off: the target is not drawn, the route is.
    RenderFrame();
    // Five pixels below the ship's point is well inside the triangle: 15 of its 20 pixels of
    // height down from the tip, it reaches 3.75 to each side. The exact match with the sea
    // therefore shows that no fill was drawn.
    EXPECT_EQ(PixelAt({shipAt.x, shipAt.y + 5}), sea);
    EXPECT_TRUE(Near(PixelAt(middle), routeColour)) << std::hex << PixelAt(middle);

    AisShown = true;
    // Set after each change made between two frames, so that the next RenderFrame shows the new
    // state.
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_TRUE(Near(PixelAt({shipAt.x, shipAt.y + 5}), Blend(0x00FF00, 0.75f, seaRef)))
        << std::hex << PixelAt({shipAt.x, shipAt.y + 5});
    // The triangle is at most 5 pixels wide on either side, so 15 is clear of it.
    EXPECT_EQ(PixelAt({shipAt.x + 15, shipAt.y}), sea) << "beside the triangle";

    // The leg, the circles at both ends (radius 10), nothing between leg and ship.
    EXPECT_TRUE(Near(PixelAt(middle), routeColour)) << std::hex << PixelAt(middle);
    // (The leg's routing ellipse passes through both ends: the circles are
    // probed beside the leg.)
    EXPECT_TRUE(Near(PixelAt({start.x - 10, start.y}), routeColour, 40)) << std::hex << PixelAt({start.x - 10, start.y});
    EXPECT_TRUE(Near(PixelAt({end.x + 10, end.y}), routeColour, 40)) << std::hex << PixelAt({end.x + 10, end.y});
    // Twice the circle's radius away from the end, so outside the circle.
    EXPECT_EQ(PixelAt({start.x - 20, start.y}), sea);
    EXPECT_EQ(PixelAt({middle.x, middle.y - 30}), sea);

    // The screen legs for the leg hit test: one per leg, from start to end.
    ASSERT_EQ(UserRoute.ScreenLegs.size(), 1u);
    const std::vector<ScreenPoint>& leg = UserRoute.ScreenLegs[0];
    // The leg may hold points in between, so just its first and last are compared with the route's
    // ends.
    ASSERT_GE(leg.size(), 2u);
    EXPECT_NEAR(leg.front().x, start.x, 1e-3);
    EXPECT_NEAR(leg.front().y, start.y, 1e-3);
    EXPECT_NEAR(leg.back().x, end.x, 1e-3);
    EXPECT_NEAR(leg.back().y, end.y, 1e-3);
    EXPECT_TRUE(UserRoute.HitTestLeg(middle.x + 5, middle.y + 2, MainViewport));
}

TEST_F(MapLayersTest, BarrierAndMeasuringLineAtTheirPositions)
{
    const uint32_t sea = Argb(uint32_t(Settings.Gshhs.ColorSea));
    const uint32_t barrierColour = Argb(uint32_t(Settings.Barriers.Color));
    const uint32_t measureColour = Argb(uint32_t(Settings.Map.ColorDistance));

    // One barrier of two points along 1.5 N. LineNames gets one name to match the one entry in
    // Lines.
    Barriers.Lines = {{{1.0f, 1.5f}, {3.0f, 1.5f}}};
    Barriers.LineNames = {L"Shoal"};
    TheMeasureLine.Append({1.0f, -2.0f});
    TheMeasureLine.Append({3.0f, -2.0f});
    TheMeasureLine.ComputeLegs(CurrentRoutingConfig);

    const gfx::PointF b0 = Screen({1.0f, 1.5f}), bMid = Screen({2.0f, 1.5f});
    const gfx::PointF mMid = Screen({2.0f, -2.0f});
    RenderFrame();
    EXPECT_TRUE(Near(PixelAt(bMid), barrierColour, 40)) << std::hex << PixelAt(bMid);
    EXPECT_TRUE(Near(PixelAt(mMid), measureColour, 40)) << std::hex << PixelAt(mMid);
    // Locked: no vertex handle at the barrier's first point.
    EXPECT_EQ(PixelAt({b0.x - 3, b0.y - 3}), sea);
    // SetUp emptied ScreenLines and the test fills Lines alone, so this entry comes from the frame
    // just drawn. The hit test has to come after a render.
    ASSERT_EQ(Barriers.ScreenLines.size(), 1u);
    EXPECT_EQ(Barriers.HitTest(bMid.x, bMid.y + 4), 0);
    ASSERT_EQ(TheMeasureLine.ScreenLegs.size(), 1u);
    EXPECT_TRUE(TheMeasureLine.HitTestLeg(mMid.x + 5, mMid.y + 2, MainViewport));

    // Unlocked: the handle's corner is drawn.
    CurrentRoutingConfig.Lock = false;
    MainViewport.ViewChanged = true;
    RenderFrame();
    EXPECT_TRUE(Near(PixelAt({b0.x - 3, b0.y - 3}), barrierColour, 40)) << std::hex << PixelAt({b0.x - 3, b0.y - 3});
}

TEST(MeasureReadout, UnitsFollowTheDistances)
{
    // `total` is the length before the new segment and `metres` the new segment's own; the first
    // line of the text shows their sum, and `points` gives the segment number. In the second case
    // 500 + 600 = 1100 m passes the limit though neither part does, so 1100 / 1852 shows as 0.6
    // and 600 / 1852 as 0.32.
    struct Case {
        double total, metres;
        int points;
        double bearing;
        const wchar_t* text;
    };
    const Case cases[] = {
        {200, 300, 2, 45, L"Distance: 500.0 m\nSegment 2: 300.0 m - 45.0 \u00b0"},
        // Past a total of 1000 m both lines are in nautical miles, a new
        // segment's zero too.
        {500, 600, 3, 90, L"Distance: 0.6 NM\nSegment 3: 0.32 NM - 90.0 \u00b0"},
        {1852 * 3, 0, 4, 10, L"Distance: 3.0 NM\nSegment 4: 0.00 NM - 10.0 \u00b0"},
        {0, 1852 * 2.5, 1, 180.25, L"Distance: 2.5 NM\nSegment 1: 2.50 NM - 180.2 \u00b0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureReadoutText(c.total, c.metres, c.points, c.bearing), c.text) << c.total << " " << c.metres;
}

TEST_F(MapLayersTest, RouteRubberBandShowsWhetherTheNewLegIsAcceptable)
{
    const uint32_t sea = Argb(uint32_t(Settings.Gshhs.ColorSea));
    const uint32_t routeColour = Argb(uint32_t(Settings.Route.Color));
    const uint32_t red = 0xFFFF0000u;
    UserRoute.Append({-3.0f, -1.0f});
    // A single point gives no leg yet; it is the fixed end of the rubber band.
    UserRoute.ComputeLegs(CurrentRoutingConfig, LandTest());
    const gfx::PointF from = Screen({-3.0f, -1.0f});
    const gfx::PointF mouse = Screen({-1.0f, -1.0f});  // about 120 NM east
    // The pixel and the geographic position must describe the same point, as the struct carries
    // both.
    MouseGeoPosition = {int(mouse.x), int(std::lround(mouse.y)), -1.0f, -1.0f};
    RouteDrawMode = true;

    struct Case {
        float maxLength;  // NM
        uint32_t line;    // the colour of the rubber band's dashes
        bool circleAtMouse;
    };
    // The new leg of about 120 NM is within 5000 and beyond 50, so the first case is accepted and
    // the second refused.
    const Case cases[] = {{5000, routeColour, true}, {50, red, false}};
    for (const Case& c : cases) {
        MainViewport.Route.MaxLength = c.maxLength;
        MainViewport.ViewChanged = true;
        RenderFrame();
        int dashes = 0;
        // The 15 pixels left out at each end keep the circles of radius 10 out of the count. Just
        // a minimum is asked for, since the band is dashed and its gaps show the sea.
        for (uint32_t x = uint32_t(from.x) + 15; x < uint32_t(mouse.x) - 15; ++x)
            dashes += Near(Pixel(x, uint32_t(mouse.y)), c.line, 40) ? 1 : 0;
        EXPECT_GT(dashes, 20) << c.maxLength;
        const uint32_t beside = PixelAt({mouse.x + 10, mouse.y});
        EXPECT_EQ(Near(beside, routeColour, 40), c.circleAtMouse) << c.maxLength << std::hex << " " << beside;
        // Not being near the route's colour would still allow a circle in red, so the refused case
        // must match the sea exactly.
        if (!c.circleAtMouse) {
            EXPECT_EQ(beside, sea);
        }
    }
}

TEST_F(MapLayersTest, TheRequestZoneIsFilledOutlinedAndDottedWhileTheMouseDrawsIt)
{
    const uint32_t seaRef = uint32_t(Settings.Gshhs.ColorSea);
    int handleUpdates = 0;
    MapSources.updateZoneHandles = [&] { ++handleUpdates; };
    AreaBox[0] = {-2.0f, 2.0f};
    AreaBox[1] = {2.0f, -1.0f};
    const gfx::PointF nw = Screen(AreaBox[0]), se = Screen(AreaBox[1]);
    // 0x0000FF is red in the settings' byte order.
    const uint32_t inside = Blend(0x0000FF, 0.5f, seaRef);

    // SetUp left AreaBoxShown off, so having corners set is not enough to draw the zone or to move
    // its grips.
    RenderFrame();
    EXPECT_EQ(PixelAt({(nw.x + se.x) / 2, (nw.y + se.y) / 2}), Argb(seaRef)) << "not shown: nothing drawn";
    EXPECT_EQ(handleUpdates, 0);

    struct Case {
        bool firstCorner, handleDrag;
        bool dotted;
    };
    // Either way of moving a corner with the mouse dots the outline; with neither it is solid.
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        AreaBoxShown = true;
        AreaBoxFirstCorner = c.firstCorner;
        AreaBoxHandleDrag = c.handleDrag;
        MainViewport.ViewChanged = true;
        // Reset for each case, so a count from an earlier frame cannot satisfy the check below.
        handleUpdates = 0;
        RenderFrame();
        EXPECT_GE(handleUpdates, 1) << "the grips follow the corners";
        EXPECT_TRUE(Near(PixelAt({(nw.x + se.x) / 2, (nw.y + se.y) / 2}), inside)) << std::hex
                                                                                   << PixelAt({(nw.x + se.x) / 2, (nw.y + se.y) / 2});
        // The top edge, 2 DIPs wide: black all along when solid, with gaps when dotted.
        int gaps = 0;
        for (uint32_t x = uint32_t(nw.x) + 4; x < uint32_t(se.x) - 4; ++x) {
            // 765 is 3 * 255, the sum for white. The edge may fall between pixel rows, so the
            // darkest of five rows around it stands for the column; a column whose darkest sum is
            // still above 60 counts as a gap.
            int darkest = 765;
            for (uint32_t y = uint32_t(nw.y) - 2; y <= uint32_t(nw.y) + 2; ++y) {
                const uint32_t p = Pixel(x, y);
                darkest = std::min(darkest, int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF));
            }
            gaps += darkest > 60;
        }
        if (c.dotted)
            EXPECT_GT(gaps, 20) << c.firstCorner << c.handleDrag;
        else
            EXPECT_EQ(gaps, 0);
    }
}

TEST_F(MapLayersTest, TheTileBeingDownloadedShowsWithItsDiagonalsOnlyWhileTheDownloadRuns)
{
    const uint32_t seaRef = uint32_t(Settings.Gshhs.ColorSea);
    TileDownloadArea[0] = {-1.0f, 1.0f};
    TileDownloadArea[1] = {1.0f, -1.0f};
    const gfx::PointF a = Screen(TileDownloadArea[0]), b = Screen(TileDownloadArea[1]);
    const gfx::PointF quarter{a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4};  // on the first diagonal
    // Half way across and a quarter down: at that height the diagonals pass at a quarter and three
    // quarters of the width, so this pixel shows the plain fill.
    const gfx::PointF offDiagonal{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 4};
    // Each flag alone comes first and must draw nothing; both together draw the tile.
    for (auto [open, running] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
        TileMapsOpen = open;
        TileDownloadRunning = running;
        MainViewport.ViewChanged = true;
        RenderFrame();
        if (!(open && running)) {
            EXPECT_EQ(PixelAt(offDiagonal), Argb(seaRef)) << open << running;
            continue;
        }
        EXPECT_TRUE(Near(PixelAt(offDiagonal), Blend(0x0000FF, 0.5f, seaRef))) << std::hex << PixelAt(offDiagonal);
        // The 1-DIP grey diagonal covers the pixels it crosses: the one nearest to it is grey.
        bool grey = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                grey = grey || Near(PixelAt({quarter.x + dx, quarter.y + dy}), 0xFF808080u, 40);
        EXPECT_TRUE(grey) << std::hex << PixelAt(quarter);
    }
}

TEST_F(MapLayersTest, TheWaypointLineRunsDashedFromTheBoatToAVioletSquare)
{
    const uint32_t sea = Argb(uint32_t(Settings.Gshhs.ColorSea));
    const uint32_t routeColour = Argb(uint32_t(Settings.Route.Color));
    const uint32_t violet = 0xFFEE82EEu;
    // Fixes the square's size for the probes below: 3 + 2 puts its sides 5 pixels from the
    // waypoint.
    MainViewport.Route.Thickness = 2;
    MainViewport.Boat.ShowBoat = true;
    Settings.BoatData.Lon = -3.0f;
    Settings.BoatData.Lat = -1.0f;
    LonLat waypoint{3.0f, -1.0f};
    bool known = true;
    // `waypoint` and `known` are captured by reference, so changing them later changes what the
    // layer is told without setting the source again.
    MapSources.activeWaypoint = [&](double& lon, double& lat) {
        lon = waypoint.lon;
        lat = waypoint.lat;
        return known;
    };
    const gfx::PointF boat = Screen({-3.0f, -1.0f}), w = Screen(waypoint);

    RenderFrame();
    // The square's right side, 3 + Thickness from the waypoint, 2 wide.
    EXPECT_TRUE(Near(PixelAt({w.x + 5, w.y}), violet, 40)) << std::hex << PixelAt({w.x + 5, w.y});
    EXPECT_TRUE(Near(PixelAt({w.x, w.y - 5}), violet, 40)) << std::hex << PixelAt({w.x, w.y - 5});
    int on = 0, off = 0;
    // The conditional picks which counter to increase, so every column between the ends counts as
    // either line or gap. Asking for more than 50 of both rules out a missing line and a solid
    // one.
    for (uint32_t x = uint32_t(boat.x) + 15; x < uint32_t(w.x) - 15; ++x)
        (Near(Pixel(x, uint32_t(w.y)), routeColour, 40) ? on : off)++;
    EXPECT_GT(on, 50) << "the line";
    EXPECT_GT(off, 50) << "dashed";

    // Nothing without the boat shown, without a waypoint, or when the whole
    // segment lies off the view on one side.
    const auto nothing = [&](const char* why) {
        MainViewport.ViewChanged = true;
        RenderFrame();
        EXPECT_EQ(PixelAt({w.x + 5, w.y}), sea) << why;
        EXPECT_EQ(PixelAt({(boat.x + w.x) / 2 + 1, w.y}), sea) << why;
    };
    MainViewport.Boat.ShowBoat = false;
    nothing("ShowBoat off");
    // Each condition is restored before the next is broken, so every case has a single reason for
    // drawing nothing.
    MainViewport.Boat.ShowBoat = true;
    known = false;
    nothing("no waypoint");
    known = true;
    Settings.BoatData.Lon = 20.0f;
    waypoint = {25.0f, -1.0f};
    nothing("both beyond the east edge");
}
