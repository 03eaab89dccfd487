/*
 * Checks the map projection and the viewport that places it on the screen. MakeView builds a view
 * from a zoom in DIPs per degree and two offsets, ViewAcross from the longitudes at its edges, and
 * UpdateViewport then turns the offsets into West, East, North, South and the scale values. The
 * point and segment functions use those bounds, so the tests for them start from an updated view.
 * In a view across the antimeridian, longitudes run on past 180.
 */
#include "core/Viewport.h"
#include "GeoOracle.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// A 1000 x 600 DIP window at 1:1 DPI.
Viewport MakeView(double zoom, double transX, double transY, int width = 1000, int height = 600)
{
    Viewport v;
    v.DpiX = v.DpiY = 1.0f;
    v.DesktopWidth = 1920;
    v.ScreenWidthMm = 480;
    // The factors are the zooms at which CoastlineLevel goes up: 20 reaches level 1 and 1948 level
    // 5.
    v.Factor0 = 20;
    v.Factor1 = 63;
    v.Factor2 = 197;
    v.Factor3 = 620;
    v.Factor4 = 1948;
    v.Zoom = zoom;
    v.TransX = transX;
    v.TransY = transY;
    SetViewportClientSize(v, width, height);
    // SetViewportClientSize raises a zoom below MinZoom, so the requested zoom is put back; a test
    // can then start from one below the limit.
    v.Zoom = zoom;
    return v;
}

ViewUpdateInputs Quiet()
{
    ViewUpdateInputs in;
    in.measureMemory = false;
    return in;
}

// A view whose bounds run from west to east (degrees), centred on latitude 0.
Viewport ViewAcross(double west, double east)
{
    // For 170 to 190 the zoom is 1000 / 20 = 50 and TransX is -170 * 50 = -8500, so x = 0 is 170
    // and x = 1000 is 190. TransY = 300 is half the height and puts the equator in the middle.
    const double zoom = 1000.0 / (east - west);
    Viewport v = MakeView(zoom, -west * zoom, 300.0);
    UpdateViewport(v, Quiet());
    return v;
}

} // namespace

TEST(Viewport, MercatorAgainstProj)
{
    // A sphere of radius 180/pi makes PROJ's northing the Mercator ordinate in degrees.
    std::ostringstream input;
    // The default of six digits would shorten 51.042877 to 51.0429 and miss the 1e-9 tolerance.
    input.precision(12);
    const double lats[] = {-80.0, -45.5, -10.0, 0.0, 0.001, 33.3, 51.042877, 60.0, 85.0};
    for (double lat : lats)
        input << "12.5 " << lat << "\n";
    const auto lines = geooracle::Run("proj", "+proj=merc +R=57.29577951308232 -f %.12f", input.str());
    if (!lines)
        GTEST_SKIP() << "proj is not installed";
    ASSERT_EQ(lines->size(), std::size(lats));
    for (size_t i = 0; i < std::size(lats); ++i) {
        double x = 0, y = 0;
        std::istringstream((*lines)[i]) >> x >> y;
        EXPECT_NEAR(x, 12.5, 1e-9) << lats[i];
        EXPECT_NEAR(MercatorY(lats[i]), y, 1e-9) << lats[i];
        EXPECT_NEAR(InverseMercatorY(y), lats[i], 1e-9) << lats[i];
    }
}

TEST(Viewport, TransformAndItsInverse)
{
    const Viewport v = MakeView(1000.0, 700.0, 5200.0);
    struct Case {
        double x, y;
        float lon, lat;
    };
    // x = lon * Zoom + TransX; y = TransY - MercatorY(lat) * Zoom; longitudes folded.
    const Case cases[] = {
        {700.0, 5200.0, 0.0f, 0.0f},
        {700.0 + 2372.814, 5200.0 - MercatorY(51.042877) * 1000.0, 2.372814f, 51.042877f},
        {700.0 - 5000.0, 5200.0 + MercatorY(30.0) * 1000.0, -5.0f, -30.0f},
        {700.0 + 190000.0, 5200.0, -170.0f, 0.0f},  // 190 E is 170 W
        {700.0 - 190000.0, 5200.0, 170.0f, 0.0f},
    };
    // Screen y grows downward, so adding MercatorY(30) * 1000 to TransY gives latitude -30. 190000
    // / 1000 = 190 is folded to -170.
    for (const auto& c : cases) {
        LonLat p;
        v.ScreenToLonLat(c.x, c.y, p);
        EXPECT_NEAR(p.lon, c.lon, 1e-4) << c.x;
        EXPECT_NEAR(p.lat, c.lat, 1e-4) << c.y;
    }
    EXPECT_NEAR(v.LatToY(51.042877f), 5200.0 - MercatorY(51.042877) * 1000.0, 1e-2);
}

TEST(Viewport, PointsAndLongitudesAcrossTheAntimeridian)
{
    const Viewport v = ViewAcross(170.0, 190.0);  // East beyond 180
    ASSERT_NEAR(v.West, 170.0f, 1e-3);
    ASSERT_NEAR(v.East, 190.0f, 1e-3);
    float x = 0, y = 0;
    // A point at -170 is drawn at 190.
    ASSERT_TRUE(v.PointToScreen({-170.0f, 0.0f}, x, y));
    EXPECT_NEAR(x, 190.0 * v.Zoom + v.TransX, 1e-2);
    EXPECT_FALSE(v.PointToScreen({0.0f, 0.0f}, x, y));
    // At zoom 50 the 300 DIPs above the equator are 6 Mercator degrees, so latitude 60 is far
    // outside although longitude 175 is in range.
    EXPECT_FALSE(v.PointToScreen({175.0f, 60.0f}, x, y));  // north of the view

    // For the view from 170 to 190, -30 lies 140 past the east edge as 330 but 200 short of the
    // west edge, so 330 is used; 10 lies 160 short of the west edge, against 180 past the east
    // one, and stays.
    struct Case {
        float lon, used;
    };
    // Outside the view, a longitude goes to the nearer side.
    const Case cases[] = {
        {175.0f, 175.0f}, {-175.0f, 185.0f}, {160.0f, 160.0f}, {-150.0f, 210.0f}, {-30.0f, 330.0f}, {10.0f, 10.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(v.LonToX(c.lon), c.used * v.Zoom + v.TransX, 1e-2) << c.lon;
}

TEST(Viewport, SegmentsAcrossTheAntimeridian)
{
    const Viewport v = ViewAcross(175.0, 185.0);
    struct Case {
        LonLat a, b;
        bool drawn;
        float lonA, lonB;  // as drawn
    };
    const float north = v.North + 1.0f;
    const Case cases[] = {
        {{170.0f, 0.0f}, {-170.0f, 0.0f}, true, 170.0f, 190.0f},       // across 180, not the whole map
        {{178.0f, 0.0f}, {-170.0f, 0.0f}, true, 178.0f, 190.0f},       // one end inside
        {{-178.0f, 0.0f}, {170.0f, 0.0f}, true, 182.0f, 170.0f},
        {{170.0f, north}, {-170.0f, north}, false, 0, 0},              // both north of the view
        {{100.0f, 0.0f}, {120.0f, 0.0f}, false, 0, 0},                 // both on the west side
        {{176.0f, 0.0f}, {178.0f, 0.0f}, true, 176.0f, 178.0f},
    };
    for (const auto& c : cases) {
        float ax = 0, ay = 0, bx = 0, by = 0;
        ASSERT_EQ(v.SegmentToScreen(c.a, c.b, ax, ay, bx, by), c.drawn) << c.a.lon << " " << c.b.lon;
        if (!c.drawn)
            continue;
        // Zoom is 100 and TransX -17500, so 170 to 190 is drawn from x = -500 to 1500: the ends
        // are not cut at the window.
        EXPECT_NEAR(ax, c.lonA * v.Zoom + v.TransX, 1e-2) << c.a.lon;
        EXPECT_NEAR(bx, c.lonB * v.Zoom + v.TransX, 1e-2) << c.b.lon;
        EXPECT_NEAR(ay, v.LatToY(c.a.lat), 1e-3);
    }
}

TEST(Viewport, UpdateWrapsAndClampsTheOffsets)
{
    struct Case {
        double transX, transY;
        double wantX, wantY;
        const char* what;
    };
    // West is -TransX / Zoom, so a TransX of 200000 means 200 W, and taking off 360000 gives
    // -160000, which is 160 E. At the bottom edge the Mercator ordinate is (TransY - h) / Zoom,
    // which stops at -139.
    const double z = 1000.0, h = 600.0;
    const Case cases[] = {
        {180.0 * z, 0.0, -180.0 * z, 0.0, "a pan to exactly 180 wraps to -180"},
        {-180.0 * z, 0.0, -180.0 * z, 0.0, "-180 is kept: no wrap back and forth"},
        {-181.0 * z, 0.0, 179.0 * z, 0.0, "past 180 west"},
        {200.0 * z, 0.0, -160.0 * z, 0.0, "past 180 east"},
        {700.0, 181.0 * z, 700.0, 180.0 * z, "the top stops at 85 N"},
        {700.0, h - 140.0 * z, 700.0, h - 139.0 * z, "the bottom stops near 80 S"},
        {700.0, 5200.0, 700.0, 5200.0, "inside: unchanged"},
    };
    for (const auto& c : cases) {
        Viewport v = MakeView(z, c.transX, c.transY);
        UpdateViewport(v, Quiet());
        EXPECT_DOUBLE_EQ(v.TransX, c.wantX) << c.what;
        EXPECT_DOUBLE_EQ(v.TransY, c.wantY) << c.what;
        EXPECT_LE(v.West, 180.0f) << c.what;
        EXPECT_GE(v.West, -180.0f) << c.what;
    }
    Viewport top = MakeView(z, 0.0, 180.0 * z);
    UpdateViewport(top, Quiet());
    EXPECT_NEAR(top.North, 85.0511f, 1e-3);
    Viewport bottom = MakeView(z, 0.0, h - 139.0 * z);
    UpdateViewport(bottom, Quiet());
    EXPECT_NEAR(bottom.South, InverseMercatorY(-139.0), 1e-3);
    EXPECT_NEAR(bottom.South, -80.0f, 0.5f);
}

TEST(Viewport, UpdateDerivesBoundsScaleAndLevels)
{
    Viewport v = MakeView(1000.0, 700.0, 5200.0);
    UpdateViewport(v, Quiet());
    // The left edge is -700 / 1000 = -0.7 and the right one (1000 - 700) / 1000 = 0.3; the centre
    // lies half way, at -0.2.
    EXPECT_FLOAT_EQ(v.West, -0.7f);
    EXPECT_FLOAT_EQ(v.East, 0.3f);
    EXPECT_NEAR(v.North, InverseMercatorY(5.2), 1e-5);
    EXPECT_NEAR(v.South, InverseMercatorY(5.2 - 0.6), 1e-5);
    EXPECT_TRUE(v.SpansZero);
    EXPECT_FALSE(v.Crosses180);
    EXPECT_NEAR(v.CentreLon, -0.2, 1e-6);
    // The view is one degree wide, about 111 km times the cosine of the latitude; the bound leaves
    // 10 % of slack.
    EXPECT_GT(v.ViewWidthMetres, 0.9 * 111000.0 * std::cos(v.CentreLat * M_PI / 180.0));
    EXPECT_NEAR(v.DipsPerMetre, 1000.0 / v.ViewWidthMetres, 1e-12);
    EXPECT_NEAR(v.DipsPerMile, v.DipsPerMetre * 1852.0, 1e-12);
    EXPECT_NEAR(v.ScaleDenominator, v.ViewWidthMetres / (250.0 * 0.001), 1e-6);  // 480 mm * 1000 / 1920
    EXPECT_EQ(v.CoastlineLevel, 4);

    // An unchanged view leaves ViewMoved as the compositor set it; a move
    // sets it, and leaves ViewChanged (the charts changed) alone.
    EXPECT_TRUE(v.ViewMoved);
    v.ViewMoved = false;
    UpdateViewport(v, Quiet());
    EXPECT_FALSE(v.ViewMoved);
    v.TransX += 10.0;
    UpdateViewport(v, Quiet());
    EXPECT_TRUE(v.ViewMoved);
    EXPECT_FALSE(v.ViewChanged);

    struct Level {
        double zoom;
        int level;
    };
    for (const Level c : {Level{19.9, 0}, Level{20.0, 1}, Level{62.0, 1}, Level{197.0, 3}, Level{1948.0, 5}}) {
        // A factor belongs to the level it opens: 19.9 is still level 0, exactly 20 is level 1.
        Viewport w = MakeView(c.zoom, 0.0, 0.0);
        UpdateViewport(w, Quiet());
        EXPECT_EQ(w.CoastlineLevel, c.level) << c.zoom;
    }
}

TEST(Viewport, UpdateFollowsABoatInsideTheView)
{
    Viewport v = MakeView(1000.0, 700.0, 5200.0);
    UpdateViewport(v, Quiet());
    ViewUpdateInputs in = Quiet();
    in.followBoat = true;
    in.followFractionX = 0.25;
    in.followFractionY = 0.5;
    in.boatLon = 5.0;  // outside: the view stays
    in.boatLat = 3.0;
    const double before = v.TransX;
    // 5 E is beyond East = 0.3, so the call returns false and does not pull the view to the boat.
    EXPECT_FALSE(UpdateViewport(v, in));
    EXPECT_EQ(v.TransX, before);

    in.boatLon = -0.2;
    in.boatLat = (v.North + v.South) / 2.0;
    for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(UpdateViewport(v, in));
        float x = 0, y = 0;
        // 0.25 of 1000 and 0.5 of 600 give the fixed place (250, 300). The boat moves 0.01
        // degrees, or 10 DIPs, between steps, and the offsets have to take that up.
        ASSERT_TRUE(v.PointToScreen({static_cast<float>(in.boatLon), static_cast<float>(in.boatLat)}, x, y));
        EXPECT_NEAR(x, 250.0, 1e-2);
        EXPECT_NEAR(y, 300.0, 1e-2);
        in.boatLon += 0.01;
    }
}

TEST(Viewport, ClientSizeSetsTheZoomLimits)
{
    // MakeView leaves the zoom at 5 with MinZoom already 10; the second SetViewportClientSize call
    // is what raises it.
    Viewport v = MakeView(5.0, 0.0, 0.0, 1700, 600);
    EXPECT_FLOAT_EQ(v.MinZoom, 10.0f);
    EXPECT_DOUBLE_EQ(v.Zoom, 5.0);
    SetViewportClientSize(v, 1700, 600);
    EXPECT_DOUBLE_EQ(v.Zoom, 10.0);  // raised to MinZoom
    EXPECT_FLOAT_EQ(v.MaxZoom, 300000.0f);
    EXPECT_EQ(v.MapHeight, 577);
}

TEST(Viewport, ListenersSeeTheUpdatedView)
{
    Viewport v = MakeView(100.0, 0.0, 0.0);
    int calls = 0;
    // Starts away from the expected 0, so a listener that was not called would show.
    float west = 99.0f;
    ViewUpdateListeners.push_back([&](const Viewport& view) {
        ++calls;
        west = view.West;
    });
    UpdateViewport(v, Quiet());
    // The list outlives this test while the lambda holds references to its locals, so it has to be
    // emptied before the test returns.
    ViewUpdateListeners.clear();
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(west, 0.0f);
}
