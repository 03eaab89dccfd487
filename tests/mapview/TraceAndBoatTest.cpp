// The own boat on the map by pixel probes: trace, hull direction, range
// circles, vectors and their graduations.
#include "MapFrameFixture.h"
#include "core/NavData.h"
#include "mapview/TraceAndBoat.h"
#include "routing/Polar.h"

#include <cmath>

namespace {

// Sum of the red, green and blue bytes, from 0 for black to 765 for white; alpha is left out.
int Lightness(uint32_t argb) { return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF); }

// Draws the boat layer alone on a white frame. The map sources hand out pointers to own and trace,
// so a test changes these members between draws and the next Draw shows the new state without
// registering anything again.
class BoatLayerTest : public MapFrameTest {
protected:
    void SetUp() override
    {
        MapFrameTest::SetUp();
        ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
        MapSources.ownBoat = [this] { return &own; };
        MapSources.traceLine = [this] { return &trace; };
        MainViewport.Boat.ShowBoat = true;
        MainViewport.Boat.ShowTrace = true;
        MainViewport.Boat.SchemaDisplay = false;
        own.BoatPosition = {0, 0};  // at (400, 300)
        MainViewport.ClientWidthMm = 800 * 25.4 / 96;  // a 96-DPI screen
    }
    // Draws the layer alone over white.
    void Draw()
    {
        RenderContext& rc = MainRenderContext;
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color{1, 1, 1, 1});
        DrawTrace(rc);
        // The layer turns and shifts the target for the hull; a transform left behind would
        // displace whatever is drawn after it.
        EXPECT_TRUE(rc.Target.GetTransform().IsIdentity());
        rc.Target.EndDraw();
    }
    // Below 600 of 765 a saturated colour counts as dark too: pure red sums to 255. Only white and
    // pale tints fail.
    bool Dark(int x, int y) const { return Lightness(Pixel(uint32_t(x), uint32_t(y))) < 600; }
    // Zoom for a scale of 1:denominator at the equator.
    void Scale(double denominator)
    {
        // The denominator is inversely proportional to the zoom, so it is measured at zoom 100 and
        // the zoom scaled from there: if zoom 100 gave 1:5000000, a request for 1:100000 would set
        // 5000. The first Refresh makes the denominator belong to zoom 100, the second brings the
        // derived values up to the final zoom.
        MainViewport.Zoom = 100;
        Refresh();
        MainViewport.Zoom = 100 * MainViewport.ScaleDenominator / denominator;
        Refresh();
    }

    NavData own;
    std::vector<LonLat> trace;
};

}  // namespace

TEST_F(BoatLayerTest, NotLiveTheHullPointsUpWithoutVectors)
{
    Scale(100000);
    own.HDG = {90, true};
    own.COG = {90, true};
    own.BSP = own.SOG = {6, true};
    Draw();
    // The 40-DIP hull, bow up: dark 15 DIP above the centre, white 15 DIP right of it.
    EXPECT_TRUE(Dark(400, 285));
    // A hull turned to the heading of 90 would cover this point.
    EXPECT_FALSE(Dark(415, 300));
    EXPECT_FALSE(Dark(440, 300)) << "no heading vector";
    EXPECT_EQ(Pixel(400, 300), 0xFFFFFFFFu) << "the centre dot";
}

TEST_F(BoatLayerTest, LiveTheHullFollowsTheHeadingOrTheCourseWhenTheHeadingIsMissing)
{
    Scale(100000);
    NmeaReceiving[1] = true;
    struct Case {
        double hdg, cog;
        int dx, dy;  // where the bow lies
    } cases[] = {{90, 90, 15, 0}, {0, 90, 15, 0}, {-3.4028234663852886e38, 180, 0, 15}, {180, 180, 0, 15}};
    for (const Case& c : cases) {
        own.HDG = {c.hdg, true};
        own.COG = {c.cog, true};
        // Without speed the vectors have no length and cannot darken the probed points.
        own.BSP = own.SOG = {0, true};
        Draw();
        EXPECT_TRUE(Dark(400 + c.dx, 300 + c.dy)) << c.hdg;
        // The bow's offset turned by a quarter: for a bow at (15, 0) the probe is (400, 315), for
        // one at (0, 15) it is (385, 300).
        EXPECT_FALSE(Dark(400 - c.dy, 300 + c.dx)) << c.hdg;  // abeam
    }
    // HDG 0 with COG 90: the hull east, but the heading vector north.
    own.HDG = {0, true};
    own.COG = {90, true};
    own.BSP = {2, true};
    // Settings colours keep red in the lowest byte, whereas the probed pixels keep blue there.
    Settings.BoatData.ColorHdg = 0xFF0000;  // blue
    Draw();
    // DIPs per knot times the 2 knots of BSP. The bounds put the probe, 5 DIPs short of the tip,
    // beyond the hull's 20-DIP half length and still on the frame: at 290 it would be at y 15.
    const float L = MainViewport.LengthArrowDips * 2;
    ASSERT_GT(L, 60);
    ASSERT_LT(L, 290);
    const uint32_t p = Pixel(400, uint32_t(300 - L + 5));
    EXPECT_EQ(p & 0xFF, 0xFFu) << std::hex << p;
    EXPECT_LT((p >> 16) & 0xFF, 0x40u);
}

TEST_F(BoatLayerTest, MovingWithoutAHeadingShowsTheCourseVectorOnly)
{
    Scale(100000);
    NmeaReceiving[1] = true;
    Settings.BoatData.ColorHdg = 0xFF0000;  // blue
    Settings.BoatData.ColorCog = 0x0000FF;  // red
    own.COG = {90, true};
    own.BSP = own.SOG = {2, true};
    const float L = MainViewport.LengthArrowDips * 2;
    ASSERT_GT(L, 60);
    const auto blue = [&](int x, int y) {
        const uint32_t p = Pixel(uint32_t(x), uint32_t(y));
        return (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40;
    };
    const auto red = [&](int x, int y) {
        const uint32_t p = Pixel(uint32_t(x), uint32_t(y));
        return ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40;
    };
    // The valid flag decides about the vector, not the value: a valid 0 draws one north, an
    // invalid 45 draws none.
    struct Case {
        NavQuantity hdg;
        bool vector;  // a heading vector, north for 0
    } cases[] = {{{0, false}, false}, {{0, true}, true}, {{45, false}, false}};
    for (const Case& c : cases) {
        own.HDG = c.hdg;
        Draw();
        int bluePixels = 0;
        // The whole frame is searched, so a vector in an unexpected direction is found as well.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) bluePixels += blue(x, y);
        EXPECT_EQ(bluePixels > 0, c.vector) << c.hdg.value << " " << c.hdg.valid << ": " << bluePixels;
        EXPECT_TRUE(red(int(400 + L / 2), 300)) << "the course vector east";
    }
}

TEST_F(BoatLayerTest, CirclesAtOneToTenThousandAndNoHullWithoutRealDimensions)
{
    Scale(10000);
    MainViewport.Boat.ShowCircles = true;
    MainViewport.Boat.CirclesIfScale = 20000;
    MainViewport.Boat.NumberOfCircles = 2;
    MainViewport.Boat.Unit = 0;
    MainViewport.Boat.DistBetweenCircles = 100;
    Draw();
    // 100 m at 1:10000 is 10 mm on the screen, about 38 DIPs at 96 DPI; the second circle has
    // twice that radius.
    const double r = 100 * MainViewport.DipsPerMetre;
    ASSERT_GT(r, 20);
    for (double radius : {r, 2 * r}) {
        // The thin line may fall on either side of the rounded position, so the neighbouring pixel
        // counts too.
        EXPECT_TRUE(Dark(int(std::lround(400 + radius)), 300) || Dark(int(std::lround(400 + radius)) - 1, 300))
            << radius;
        EXPECT_TRUE(Dark(400, int(std::lround(300 - radius))) || Dark(400, int(std::lround(300 - radius)) - 1));
    }
    EXPECT_FALSE(Dark(int(400 + 1.5 * r), 300)) << "between the circles";

    MainViewport.Boat.UseRealDimensions = false;
    // Without circles, only what is drawn at the boat itself can colour the centre, which the
    // hull's dot would leave white.
    MainViewport.Boat.NumberOfCircles = 0;
    Draw();
    EXPECT_NE(Pixel(400, 300), 0xFFFFFFFFu) << "no hull and no centre dot: the cross only";
}

TEST_F(BoatLayerTest, TraceBreaksOutsideTheViewAndShowBoatOffHidesAll)
{
    Scale(100000);
    const float step = float(100.0 / MainViewport.Zoom);  // 100 DIPs
    // The points lie at x 100, 200 and 300, then far off the frame, then at 500 and 600, all about
    // 200 DIPs above the centre.
    trace = {{-3 * step, 2 * step}, {-2 * step, 2 * step}, {-1 * step, 2 * step}, {-100, 2 * step},
             {1 * step, 2 * step}, {2 * step, 2 * step}};
    Settings.BoatData.ColorTrace = 0x0000FF;  // red
    MainViewport.Boat.ThicknessTrace = 3;
    Draw();
    const float y = MainViewport.LatToY(2 * step);
    auto red = [&](int x) {
        const uint32_t p = Pixel(uint32_t(x), uint32_t(std::lround(y)));
        return ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x60;
    };
    int reds = 0;
    for (int x = 100; x < 200; ++x) reds += red(x);
    EXPECT_GT(reds, 20) << "a dotted line";
    reds = 0;
    // A line joining the points at 300 and 500 would pass here; the 5-DIP margins keep clear of
    // the stroke ends.
    for (int x = 305; x < 495; ++x) reds += red(x);
    EXPECT_EQ(reds, 0) << "the point outside breaks the line";
    reds = 0;
    for (int x = 500; x < 600; ++x) reds += red(x);
    EXPECT_GT(reds, 20);

    MainViewport.Boat.ShowBoat = false;
    Draw();
    for (int x = 100; x < 600; ++x) ASSERT_FALSE(red(x));
    EXPECT_FALSE(Dark(400, 285));
}

TEST_F(BoatLayerTest, GraduationsOfTheCourseVector)
{
    Scale(100000);
    NmeaReceiving[0] = true;
    MainViewport.Boat.Graduation = true;
    MainViewport.Boat.LengthArrow = 60;
    Refresh();
    own.HDG = {90, true};
    own.COG = {90, true};
    // No speed through the water, so no heading vector lies over the course vector, which also
    // points east.
    own.BSP = {0, true};
    own.SOG = {6, true};
    Settings.BoatData.ColorCog = 0x0000FF;
    // Counts the red pixels above the vector at the place reached after the given minutes at 6
    // knots: 5 minutes are half a mile, 30 are 3 miles, about 210 DIPs at 1:100000. The looser
    // blue limit lets partly covered edge pixels count.
    auto tickHalfLength = [&](int minutes) {
        const double x = 400 + MainViewport.DipsPerMile * 6 * minutes / 60.0;
        int n = 0;
        for (int dy = 1; dy < 20; ++dy) {
            const uint32_t p = Pixel(uint32_t(std::lround(x)), uint32_t(300 - dy));
            if (((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x80) ++n;
        }
        return n;
    };
    Draw();
    EXPECT_NEAR(tickHalfLength(5), 5, 1);
    EXPECT_NEAR(tickHalfLength(10), 7.5, 1);
    EXPECT_NEAR(tickHalfLength(30), 10, 1);

    // Beyond 1:500000 they shrink with the scale.
    Scale(1000000);
    MainViewport.Boat.LengthArrow = 60;
    Refresh();
    Draw();
    EXPECT_LE(tickHalfLength(30), 6);
}

TEST_F(BoatLayerTest, SchemaSectorsAreRedToPortAndGreenToStarboardOfTheWind)
{
    const Polar polar(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol", false);
    ASSERT_TRUE(polar.Usable());
    MapSources.polar = [&] { return &polar; };
    Scale(100000);
    MainViewport.Boat.SchemaDisplay = true;
    MainViewport.Boat.ShowPolar = false;
    Settings.Windows.Height = 800;  // R0 200, R 180
    own.HDG = own.COG = {45, true};
    own.cSWD = {0, true};
    own.cSWS = {12, true};
    own.AWA = {30, true};
    own.headingRangeStart = 44;
    own.headingRangeEnd = 46;
    own.swdRangeStart = 359;
    own.swdRangeEnd = 1;
    const double up = polar.GetUpwindVmgAngle(12), down = polar.GetDownwindVmgAngle(12);
    ASSERT_GT(up, 30);
    ASSERT_LT(up, 60);
    ASSERT_GT(down, 120);
    // The pixel at bearing b, clockwise from north, and r DIPs from the boat. The cosine is
    // subtracted because y grows downwards: 45 degrees at 100 gives (471, 229).
    auto at = [&](double b, double r) {
        return Pixel(uint32_t(std::lround(400 + r * std::sin(b * M_PI / 180))),
                     uint32_t(std::lround(300 - r * std::cos(b * M_PI / 180))));
    };
    const double mid = (up + down) / 2 + 3;  // clear of the lines at the sector's middle
    NmeaReceiving[0] = true;
    Draw();
    const uint32_t port = at(mid, 100), starboard = at(360 - mid, 100), ahead = at(0, 100);
    // A quarter of the colour over white leaves 255 * 0.75 = 191 (BF) in the empty channels; the
    // green one gets 191 + 128 * 0.25 = 223 (DF).
    EXPECT_EQ(port & 0xFFFFFF, 0xFFBFBFu) << std::hex << port;       // red at 0.25 over white
    EXPECT_EQ(starboard & 0xFFFFFF, 0xBFDFBFu) << std::hex << starboard;  // green (0, 128, 0) at 0.25
    EXPECT_EQ(ahead & 0xFFFFFF, 0xFFFFFFu) << "no sector into the wind";
    EXPECT_TRUE(Dark(400, 300 - 185)) << "the ring's tick at north";

    // Not live: the hull only, no ring, no sectors.
    NmeaReceiving[0] = false;
    Draw();
    EXPECT_EQ(at(mid, 100) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(Dark(400, 300 - 185));
    EXPECT_TRUE(Dark(400, 285)) << "the hull points up";
}
