// The routing layers by pixel probes: the segment colour of every render
// mode in the result track, the stored tracks and the isochrone segments,
// sail labels, barbs, hour labels, the boat at the displayed time, the
// isochrone fronts, the sensitivity bands and the Result panel texts.
#include "MapFrameFixture.h"
#include "core/LanguageTable.h"
#include "core/RoutingPoint.h"
#include "core/WindColorScale.h"
#include "core/DrawingWorkers.h"
#include "mapview/IsochroneLayer.h"
#include "mapview/LayerRegistrations.h"
#include "mapview/ResultPanelValues.h"
#include "mapview/RoutingBarbs.h"
#include "mapview/RoutingDrawing.h"
#include "mapview/RoutingResultLayer.h"
#include "mapview/RoutingSegmentColours.h"
#include "mapview/SensitivityBands.h"
#include "mapview/StoredRoutingTracks.h"
#include "render/LegendPanels.h"
#include "routing/RoutingEngine.h"
#include "routing/StoredRouting.h"
#include "support/AntialiasedPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Factor from metres a second to knots. Points hold their speeds in m/s, so a case that wants 10
// kt on the map writes 10 / Knots.
constexpr double Knots = 1.9433722907500877;
constexpr uint32_t Grey = 0xFF808080u;  // the ground the layers are drawn on
// In the Result panel test this day reads as 22/10, so a time of Day0 + 0.5 is expected there as
// "22/10 - 12:00".
constexpr double Day0 = 16000.0;        // a day count at 00:00 UTC

// Builds an opaque colour in the order the probes read it: red from bit 16, green from bit 8, blue
// from bit 0. The full alpha byte matters where a test compares with ==, since Pixel values are
// compared whole.
uint32_t Rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }
int Lightness(uint32_t argb) { return Channel(argb, 0) + Channel(argb, 8) + Channel(argb, 16); }
// Equal within `tolerance` in red, green and blue; alpha is left out. It serves where blending or
// rounding may shift a channel by a few levels, as in the band's fill or the antialiased dots.
bool Near(uint32_t a, uint32_t b, int tolerance = 2)
{
    for (int s : {0, 8, 16})
        if (std::abs(Channel(a, s) - Channel(b, s)) > tolerance)
            return false;
    return true;
}

// A step from one position to another (degrees), over [t0, t1] (day counts).
RoutingPoint Step(float lon1, float lat1, float lon2, float lat2, double t0 = Day0, double t1 = Day0 + 1.0 / 24)
{
    RoutingPoint p;
    // Both forms of the position are set alike, because the map lines go by the drawn pair while
    // other uses may read the plain one. With a single pair set, part of a test would work on a
    // default position.
    p.previousPosition = p.previousPositionDrawn = {lon1, lat1};
    p.position = p.positionDrawn = {lon2, lat2};
    // The times are day counts, so an hour is 1.0 / 24 and the default step lasts from 00:00 to
    // 01:00. Equal t0 and t1 make a step of no duration, which the boat test uses.
    p.startTime = DateTime::FromDayCount(t0);
    p.time = DateTime::FromDayCount(t1);
    // Isochrone steps that are not kept are left out of the picture, so a step without this flag
    // would never show in that layer.
    p.kept = true;
    return p;
}
// A step along the column x = 400 (one pixel wide lines fill it), y 250 to 350.
RoutingPoint Column(float x = 400.5f) { return Step((x - 400) / 100, 0.5f, (x - 400) / 100, -0.5f); }

// Base of the routing tests. The layers read their input through the MapSources callbacks, which
// SetUp points at the members of this fixture; a test fills `track`, `routings` or `results`,
// calls Draw and probes pixels. The view puts 0 N 0 E at pixel (400, 300) with 100 DIP to a
// degree, so longitude 1 lies at x = 500 and latitude 0.5 at about y = 250.
class RoutingLayersTest : public MapFrameTest {
protected:
    // The base class comes first, as the window and render context it prepares are used below. A
    // failed ASSERT here returns from SetUp, and googletest then does not run the test's body.
    void SetUp() override
    {
        MapFrameTest::SetUp();
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        // Wind classes 3 kt wide: the mode 6 case at 10 kt is expected in class 3, since 10 / 3 =
        // 3.33.
        WindColorInterval = 3;
        std::vector<uint32_t> scale;
        for (int c : BuiltInWindColors())
            scale.push_back(uint32_t(c));
        MainRenderContext.SetColorScale(scale);
        MainRenderContext.ReleaseDeviceResources();  // the scale's brushes come with the next ones
        ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
        // Distinct greys: index 3, the value of `number`, becomes 0x404040. Index 7 would become
        // 0x808080, the very colour of the ground, so a test that set `number` to 7 could not tell
        // a line from an empty map.
        for (std::size_t i = 0; i < StoredRoutingColors.size(); ++i)
            StoredRoutingColors[i] = int(0x101010 * (i + 1));
        // The callbacks capture `this` and return addresses of members, so they see whatever a
        // test changes later without being set again. They hold good only as long as this fixture
        // object lives.
        MapSources.trackPoints = [this] { return &track; };
        MapSources.selectedTrackPoint = [this] { return selectedPoint; };
        MapSources.selectedStoredRouting = [this] { return selectedRouting; };
        MapSources.storedRoutingCount = [this] { return int(routings.size()); };
        // The address points into the vector and is lost when `routings` grows. The index is not
        // checked, so a layer has to compare it with storedRoutingCount first.
        MapSources.storedRouting = [this](int i) { return &routings[std::size_t(i)]; };
        MapSources.routingResults = [this] { return &results; };
        MapSources.routingNumber = [this] { return number; };
        // A plain start for all tests: a solid palette line and every extra off, so that a probed
        // pixel can come only from what the test itself turns on.
        auto& r = MainViewport.Routing;
        r.RenderMode = 1;
        r.Thickness = 3;
        r.RenderWindDirection = r.RenderCurrentDirection = r.ShowHours = false;
        r.ShowSegments = r.ShowIsochrones = false;
        // The same 15 and 10 are passed by hand to the barb functions in the barb test. The staff
        // comes out at twice the first length, 30 DIP.
        MainViewport.Winds.LengthArrow = 15;
        MainViewport.Winds.LengthBarb = 10;
        MainViewport.Winds.ShowGradient = true;
        // Method 2 together with ShowSegments brings in the contrast colours of the result track;
        // method 1 keeps them out.
        CurrentRoutingConfig.Method = 1;
        TimeZoneOffset = 0;
        CurrentTime = DateTime::FromDayCount(Day0 - 10);  // no boat unless a test moves it
        // The isochrone layer draws nothing while the pool is empty, so one point has to stand in
        // it even for tests that never look at it.
        results.pool.resize(1);
        // The ranges make the ramps easy to follow: SOG 5 of 0 to 10 gives 255 * 0.5, cut to 127,
        // hence Rgb(128, 127, 0).
        results.statistics[0] = 0, results.statistics[1] = 10;  // SOG m/s
        results.statistics[2] = 0, results.statistics[3] = 10;  // SWS m/s
    }
    // The render context outlives the test, so the colour scale is taken off again before the base
    // class tears down; otherwise the next test would start with it.
    void TearDown() override
    {
        MainRenderContext.SetColorScale({});
        MapFrameTest::TearDown();
    }

    // Runs one layer between BeginDraw and EndDraw on a freshly cleared target. Each call wipes
    // what the last one drew, so probes belong after the call they check and a picture needed
    // later has to be cloned.
    void Draw(const std::function<void(RenderContext&)>& layer, uint32_t ground = Grey)
    {
        RenderContext& rc = MainRenderContext;
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color::FromRgb(ground & 0xFFFFFF));
        layer(rc);
        // A layer that moves the transform has to put it back, as the next layer of a frame would
        // otherwise draw displaced.
        EXPECT_TRUE(rc.Target.GetTransform().IsIdentity());
        rc.Target.EndDraw();
    }
    // The isochrone layer drawn, the view moved by (dx, dy) and the layer
    // drawn again (its picture moved, the strips drawn): that picture, the
    // layer then drawn whole in the new view left on the target.
    gfx::Bitmap PannedThenDrawnWhole(double dx, double dy)
    {
        // Gives the layer a kept picture in the present view, which the second drawing can then
        // move.
        Draw(DrawIsochronesAndSegments);
        // The shift is added and never taken back, so in a loop the cases build on each other: a
        // pan of 37 followed by one of -61 leaves the view at -24.
        MainViewport.TransX += dx;
        MainViewport.TransY += dy;
        Refresh();
        Draw(DrawIsochronesAndSegments);
        // A copy, because the third drawing goes to the same target.
        gfx::Bitmap moved = MainRenderContext.Target.TargetBitmap().Clone();
        // A new revision makes the kept picture useless, so the drawing that follows is made from
        // the results and not by moving pixels.
        results.Changed();
        Draw(DrawIsochronesAndSegments);
        return moved;
    }
    // Counts pixels that differ in any bit over the whole 800 by 600 target; there is no
    // tolerance, so 0 means the same picture byte for byte.
    std::size_t DifferingFromTarget(const gfx::Bitmap& picture)
    {
        std::size_t differing = 0;
        for (uint32_t y = 0; y < 600; ++y)
            for (uint32_t x = 0; x < 800; ++x)
                differing += picture.PixelAt(x, y) != Pixel(x, y);
        return differing;
    }
    // Two stored routings, the first selected: the second is the one its layer draws.
    StoredRouting& Other()
    {
        // Resizing may move the entries, so the reference returned is good only until `routings`
        // changes size again. Entries already present keep their contents.
        routings.resize(2);
        selectedRouting = 0;
        return routings[1];
    }

    // The current result's track; both its line and the Result panel's values are drawn from here.
    std::vector<RoutingPoint> track;
    std::vector<StoredRouting> routings;
    RoutingResults results;
    // `selectedRouting` -1 stands for no stored routing selected. `number` picks the palette entry
    // of the result track in modes 1 and 2.
    int selectedPoint = 0, selectedRouting = -1, number = 3;
};

enum class Layer { Result, Stored, Isochrones };

// One row of the colour table: the layer and settings to draw with, a change made to a single
// Column step, and the colour expected in its middle.
struct ColourCase {
    const char* what;
    Layer layer;
    int mode;
    bool contrast;  // Method 2 with ShowSegments
    std::function<void(RoutingPoint&)> set;
    uint32_t expected;  // Grey: nothing drawn
};

// Draws one vertical step per case in the chosen layer and reads the pixel at (400, 300), its
// midpoint. The same mode may give different colours in different layers, which is why the rows
// name the layer: mode 4 under method 2 is black in the result but keeps the sailing colour in
// stored tracks and segments.
TEST_F(RoutingLayersTest, EverySegmentTakesTheColourOfItsModeInEachLayer)
{
    const uint32_t sailing = Argb(uint32_t(Settings.Routing.ColorSailing));
    const uint32_t engine = Argb(uint32_t(Settings.Routing.ColorEngine));
    const uint32_t routingColour = Argb(uint32_t(Settings.Routing.ColorRouting));
    const uint32_t segment = Argb(uint32_t(Settings.Routing.ColorSegment));
    const uint32_t palette3 = Argb(uint32_t(StoredRoutingColors[3]));
    // Stored colours carry blue in the high byte and red in the low one, while pixels have them
    // the other way round. 0x00C08040 therefore shows as red 0x40, green 0x80, blue 0xC0.
    const uint32_t entry = Argb(0x00C08040);
    const uint32_t wind3 = Argb(uint32_t(BuiltInWindColors()[3]));
    const auto none = [](RoutingPoint&) {};
    // Worked rows: SOG 15 of 0 to 10 gives 382, whose low 8 bits are 126, hence Rgb(129, 126, 0).
    // A wind change of 1.0 m/s counts 100 hundredths and takes 100 off green and blue, and -3.0
    // stops at 255 and leaves pure green. Where Grey is expected, the mode has no line at all.
    const ColourCase cases[] = {
        {"mode 1: the palette colour of the routing number", Layer::Result, 1, false, none, palette3},
        {"mode 2: the same", Layer::Result, 2, false, none, palette3},
        {"mode 3 at mid-range", Layer::Result, 3, false, [](RoutingPoint& p) { p.speedOverGround = 5; },
         Rgb(128, 127, 0)},
        {"mode 3 above the range wraps", Layer::Result, 3, false, [](RoutingPoint& p) { p.speedOverGround = 15; },
         Rgb(255 - 126, 126, 0)},
        {"mode 4 sailing", Layer::Result, 4, false, none, sailing},
        {"mode 5 on tack 1", Layer::Result, 5, false, [](RoutingPoint& p) { p.tack = 1; }, engine},
        {"mode 6 by the apparent wind's class", Layer::Result, 6, false,
         [](RoutingPoint& p) { p.apparentWindSpeed = 10 / Knots; }, wind3},
        {"mode 7 rising wind", Layer::Result, 7, false, [](RoutingPoint& p) { p.windSpeedChange = 1.0; },
         Rgb(255, 155, 155)},
        {"mode 7 beyond -2.55 m/s", Layer::Result, 7, false, [](RoutingPoint& p) { p.windSpeedChange = -3.0; },
         Rgb(0, 255, 0)},
        {"mode 7 no change", Layer::Result, 7, false, none, Rgb(255, 255, 255)},
        {"mode 8 strong", Layer::Result, 8, false, [](RoutingPoint& p) { p.waterWindSpeed = 9; }, Rgb(255, 0, 0)},
        {"mode 8 light", Layer::Result, 8, false, [](RoutingPoint& p) { p.waterWindSpeed = 1; }, Rgb(0, 128, 0)},
        {"mode 8 between", Layer::Result, 8, false, [](RoutingPoint& p) { p.waterWindSpeed = 5; },
         Rgb(255, 255, 255)},
        {"mode 9 running", Layer::Result, 9, false, [](RoutingPoint& p) { p.trueWindAngle = 130; },
         Rgb(255, 255, 255)},
        {"mode 9 close-hauled", Layer::Result, 9, false,
         [](RoutingPoint& p) { p.trueWindAngle = 50, p.apparentWindAngle = 30; }, Rgb(255, 165, 0)},
        {"mode 9 reaching", Layer::Result, 9, false,
         [](RoutingPoint& p) { p.trueWindAngle = 90, p.apparentWindAngle = 60; }, Rgb(255, 255, 0)},
        {"mode 11 by the current's speed", Layer::Result, 11, false,
         [](RoutingPoint& p) { p.currentSpeed = 1.0 / Knots; }, Rgb(0, 255, 166)},
        {"mode 12 favourable", Layer::Result, 12, false, [](RoutingPoint& p) { p.currentGain = 0.2; }, sailing},
        {"mode 12 foul", Layer::Result, 12, false, [](RoutingPoint& p) { p.currentGain = -0.2; }, engine},
        {"mode 12 slack", Layer::Result, 12, false, none, Rgb(255, 255, 255)},
        {"mode 14 at night", Layer::Result, 14, false, [](RoutingPoint& p) { p.night = true; }, engine},
        {"mode 13", Layer::Result, 13, false, none, Grey},
        {"mode 0", Layer::Result, 0, false, none, Grey},
        {"mode 15", Layer::Result, 15, false, none, Grey},
        {"Method 2: mode 1 unchanged", Layer::Result, 1, true, none, palette3},
        {"Method 2: mode 4 black", Layer::Result, 4, true, none, Rgb(0, 0, 0)},
        {"Method 2: mode 7 ColorRouting", Layer::Result, 7, true, none, routingColour},
        {"Method 2: mode 8 unchanged", Layer::Result, 8, true, [](RoutingPoint& p) { p.waterWindSpeed = 9; },
         Rgb(255, 0, 0)},
        {"Method 2: mode 12 black", Layer::Result, 12, true, none, Rgb(0, 0, 0)},
        {"stored, mode 1: the entry's colour", Layer::Stored, 1, false, none, entry},
        {"stored, mode 3: the current result's SOG range", Layer::Stored, 3, false,
         [](RoutingPoint& p) { p.speedOverGround = 5; }, Rgb(128, 127, 0)},
        {"stored, mode 8: the entry's own SWS range", Layer::Stored, 8, false,
         [](RoutingPoint& p) { p.waterWindSpeed = 9; }, Rgb(255, 255, 255)},
        {"stored, Method 2: mode 4 keeps its colour", Layer::Stored, 4, true, none, sailing},
        {"stored, Method 2: mode 7 ColorRouting", Layer::Stored, 7, true, none, routingColour},
        {"stored, mode 13", Layer::Stored, 13, false, none, Grey},
        {"segments, mode 1: ColorSegment", Layer::Isochrones, 1, false, none, segment},
        {"segments, mode 2: ColorSegment", Layer::Isochrones, 2, false, none, segment},
        {"segments, mode 3", Layer::Isochrones, 3, false, [](RoutingPoint& p) { p.speedOverGround = 5; },
         Rgb(128, 127, 0)},
        {"segments, Method 2: mode 4 keeps its colour", Layer::Isochrones, 4, true, none, sailing},
        {"segments, mode 13", Layer::Isochrones, 13, false, none, Grey},
        {"segments, a point not kept", Layer::Isochrones, 1, false, [](RoutingPoint& p) { p.kept = false; }, Grey},
    };
    for (const ColourCase& c : cases) {
        RoutingPoint p = Column();
        c.set(p);
        MainViewport.Routing.RenderMode = c.mode;
        CurrentRoutingConfig.Method = c.contrast ? 2 : 1;
        MainViewport.Routing.ShowSegments = c.contrast || c.layer == Layer::Isochrones;
        // All three sources are emptied, so that a step left by the case before cannot ink the
        // probed pixel.
        track.clear();
        routings.clear();
        results.allIsochrones.clear();
        // Other() selects entry 0 in the stored cases. With `routings` emptied again, that index
        // would point past the end of the vector.
        selectedRouting = -1;
        switch (c.layer) {
        case Layer::Result:
            track = {p};
            Draw(DrawRoutingResult);
            break;
        case Layer::Stored: {
            StoredRouting& other = Other();
            other.colour = 0x00C08040;
            other.track = {p};
            // Water wind of 9 is 45 percent of this range and comes out white; by the current
            // result's range of 0 to 10 it would be 90 percent and red. The two ranges differ so
            // that the colour tells which one was used.
            other.statistics[2] = 0, other.statistics[3] = 20;
            Draw([](RenderContext& rc) { DrawStoredRoutingTrack(rc, 1); });
            break;
        }
        case Layer::Isochrones:
            results.allIsochrones = {{p}};
            // The segments are replaced behind the layer's back, and without a new revision it
            // would paint its picture of the case before.
            results.Changed();
            Draw(DrawIsochronesAndSegments);
            break;
        }
        EXPECT_TRUE(Near(Pixel(400, 300), c.expected)) << c.what << std::hex << ": " << Pixel(400, 300);
    }
}

// The speed ramp at its edges: a range of no width, a quotient that overflows (1e300 / 1e-300
// passes the largest double) and a value below the range. The unusable quotients give 0, the
// ramp's red end, and the last part shows that on the map.
TEST_F(RoutingLayersTest, ModeThreeGivesTheLowEndForATrackAtOneSpeed)
{
    EXPECT_EQ(SpeedRampValue(6, 6, 6), 0);
    EXPECT_EQ(SpeedRampValue(6, 5, 5), 0) << "an empty range divides by nothing";
    EXPECT_EQ(SpeedRampValue(1e300, 0, 1e-300), 0) << "a quotient without a number";
    EXPECT_EQ(SpeedRampValue(-1, 0, 10), 256 - 25) << "below the range: the low 8 bits of -25";
    EXPECT_EQ(WindChangeValue(2.551), 255);
    EXPECT_EQ(WindChangeValue(-2.551), -255);
    MainViewport.Routing.RenderMode = 3;
    // A track sailed at one speed has equal lowest and highest values, the usual way to a range of
    // no width.
    results.statistics[0] = results.statistics[1] = 4;
    track = {Column()};
    track[0].speedOverGround = 4;
    Draw(DrawRoutingResult);
    EXPECT_EQ(Pixel(400, 300), Rgb(255, 0, 0));
}

// Follows the colour's state along the row: the first A starts green with a label, the second A
// changes nothing, Z is out of view and skipped, the empty name turns the line red, and B turns it
// back to green and is labelled. Had Z counted, the two segments after it would have swapped
// colours.
TEST_F(RoutingLayersTest, ModeTenTogglesOnVisibleSegmentsAndLabelsTheNamedSails)
{
    MainViewport.Routing.RenderMode = 10;
    struct Seg {
        float x;
        const wchar_t* sail;
        uint32_t line;  // colour of the segment
        bool label;
    } segs[] = {
        {300.5f, L"A", Rgb(0, 128, 0), true},   // the first named sail is green
        {350.5f, L"A", Rgb(0, 128, 0), false},
        {5000.5f, L"Z", 0, false},               // outside the view: no effect
        {450.5f, L"", Rgb(255, 0, 0), false},    // an empty name flips without a label
        {550.5f, L"B", Rgb(0, 128, 0), true},
    };
    for (const Seg& s : segs) {
        track.push_back(Column(s.x));
        track.back().sailName = s.sail;
    }
    Draw(DrawRoutingResult);
    for (const Seg& s : segs) {
        // Column 5000 is not on the 800 pixel wide target; that row is there for its effect on the
        // others.
        if (s.x > 800)
            continue;
        const int x = int(s.x);
        // Probed at y = 270, well above the midpoint at 300 where the label's box would cover the
        // line.
        EXPECT_EQ(Pixel(uint32_t(x), 270), s.line) << x;
        // The label's box starts at the segment's midpoint, its text 5 DIP in.
        const uint32_t box = Pixel(uint32_t(x + 3), 302);
        EXPECT_EQ(box, s.label ? s.line : Grey) << x;
    }
}

// Walks down the line's own column and counts bare ground and line colour. Gaps prove the dotted
// stroke, and the count of coloured pixels makes sure that a line was drawn at all.
TEST_F(RoutingLayersTest, EngineStepsAreDottedExceptInModeFourAndRedInModeNine)
{
    struct Case {
        int mode;
        bool dotted;
        uint32_t colour;
    } cases[] = {{1, true, Argb(uint32_t(StoredRoutingColors[3]))},
                 {4, false, Argb(uint32_t(Settings.Routing.ColorEngine))},
                 {9, true, Rgb(255, 0, 0)}};
    for (const Case& c : cases) {
        MainViewport.Routing.RenderMode = c.mode;
        track = {Column()};
        track[0].engineOn = true;
        Draw(DrawRoutingResult);
        int gaps = 0, coloured = 0;
        // The step runs from y 250 to 350; staying 10 rows inside keeps the ground beyond its ends
        // from counting as gaps.
        for (uint32_t y = 260; y < 340; ++y) {
            const uint32_t px = Pixel(400, y);
            gaps += px == Grey;
            // The wide tolerance takes in pixels at the dots' edges, which are blended with the
            // ground.
            coloured += Near(px, c.colour, 40);
        }
        EXPECT_EQ(gaps > 0, c.dotted) << c.mode;
        EXPECT_GT(coloured, 10) << c.mode;
    }
}

// At thickness 6 the line covers y 297 to 303 and the end dot, whose radius is the thickness, y
// 294 to 306. So y = 304 is inked at the end of the step but not half-way along it, and 308 is
// clear of both.
TEST_F(RoutingLayersTest, ModeTwoAddsDotsOfTheThicknessAtTheSegmentEnds)
{
    MainViewport.Routing.RenderMode = 2;
    MainViewport.Routing.Thickness = 6;
    track = {Step(-1, 0, 0, 0)};  // along y = 300, ending at x = 400
    Draw(DrawRoutingResult);
    const uint32_t colour = Argb(uint32_t(StoredRoutingColors[3]));
    EXPECT_EQ(Pixel(400, 304), colour) << "inside the dot of radius 6";
    EXPECT_EQ(Pixel(400, 308), Grey);
    EXPECT_EQ(Pixel(350, 304), Grey) << "the line itself is 6 wide";
}

// Checks the line tables of both barb kinds by count and by coordinates, then on the map. Below 45
// kt the counts follow the speed rounded to 5 kt: at 12.5 a staff, a full and a half barb make 3.
// From 45 on a pennant's two sides and the staff make 3. The kinds part at 52.5, where the result
// adds a half barb, and at 62.5, where the result gives no lines and the stored kind keeps its
// pennant.
TEST_F(RoutingLayersTest, BarbTablesOfTheResultAndOfStoredTracks)
{
    struct Case {
        double knots;
        std::size_t result, stored;  // line counts, the staff included
    } cases[] = {{0, 0, 2},    {5, 2, 2},    {7.5, 2, 2},  {12.5, 3, 3}, {17.5, 3, 3}, {22.5, 4, 4},
                 {27.5, 4, 4}, {32.5, 5, 5}, {37.5, 5, 5}, {44.9, 5, 5}, {45, 3, 3},   {50, 3, 3},
                 {52.5, 4, 3}, {57.5, 4, 3}, {62.4, 4, 3}, {62.5, 0, 3}, {70, 0, 3}};
    const gfx::PointF m{100, 100};
    for (const Case& c : cases) {
        EXPECT_EQ(ResultBarbLines(m, 0, c.knots, 15, 10).size(), c.result) << c.knots;
        // A calm is checked for the result's table alone.
        if (c.knots > 0) {
            // The stored function takes m/s and the result's takes knots, hence the division here
            // and none in the line above.
            EXPECT_EQ(StoredBarbLines(m, 0, c.knots / Knots, 15, 10).size(), c.stored) << c.knots;
        }
    }
    // North wind: the staff runs up 30 DIP; barbs lean by 67.5 degrees.
    const auto half = ResultBarbLines(m, 0, 5, 15, 10);
    EXPECT_NEAR(half[0].to.y, 70, 1e-4);
    // The half barb leaves the staff at nine tenths of its 30 DIP, a little below the tip, and is
    // 5 DIP long, half of the barb length of 10.
    EXPECT_NEAR(half[1].from.y, 100 - 27, 1e-4);
    EXPECT_NEAR(half[1].to.x, 100 + 5 * std::cos(-22.5 * M_PI / 180), 1e-4);
    const auto pennant = ResultBarbLines(m, 0, 50, 15, 10);
    EXPECT_NEAR(pennant[2].from.y, 100 - 0.875 * 30, 1e-4) << "the pennant's inner side";
    EXPECT_NEAR(pennant[2].to.x, pennant[1].to.x, 1e-5) << "both sides meet at the barb's end";
    const auto stored = StoredBarbLines(m, 0, 50 / Knots, 15, 10);
    // Here the side runs level to x = 105 and back to the staff lower down: the sides are at 0.875
    // and 0.75 of the staff, y 73.75 and 77.5.
    EXPECT_NEAR(stored[1].to.x, 105, 1e-4) << "half a barb across the staff";
    EXPECT_NEAR(stored[1].to.y, 100 - 0.875 * 30, 1e-4);
    EXPECT_NEAR(stored[2].from.y, 100 - 0.75 * 30, 1e-4);

    // On the map: mode 13 draws no track, but its barbs; none at 62.5 kt.
    MainViewport.Routing.RenderMode = 13;
    MainViewport.Routing.RenderWindDirection = true;
    for (double knots : {10.0, 62.5}) {
        track = {Column()};
        track[0].waterWindSpeed = knots / Knots;
        Draw(DrawRoutingResult);
        // The staff stands on the step's midpoint at y 300 and reaches up to 270, so (400, 285) is
        // its middle. Mode 13 leaves the track itself out, so black there can only be the barb.
        EXPECT_EQ(Pixel(400, 285) == Rgb(0, 0, 0), knots < 62.5) << knots;
    }
    // A stored track's pennant at 70 kt.
    StoredRouting& other = Other();
    other.track = {Column()};
    // 70 kt is past the limit at which the result's barbs stop, so ink here shows that the stored
    // track uses its own table.
    other.track[0].waterWindSpeed = 70 / Knots;
    Draw([](RenderContext& rc) { DrawStoredRoutingTrack(rc, 1); });
    EXPECT_LT(Channel(Pixel(400, 285), 16), 100) << "the staff";
    EXPECT_LT(Channel(Pixel(404, 275), 16), 160) << "the pennant near its point";
}

// A label is due at the first step and wherever the hour of the start differs from that of the
// step before. 20/48 of a day is 10:00, 21/48 is 10:30 and 22/48 is 11:00, so the second of the
// three gets none.
TEST_F(RoutingLayersTest, HourLabelsWhereTheHourChanges)
{
    MainViewport.Routing.ShowHours = true;
    MainViewport.Routing.RenderMode = 13;
    // Starts at 10:00, 10:30 and 11:00 along y = 300, at x = 300, 400, 500.
    for (int i = 0; i < 3; ++i)
        track.push_back(Step(-1.0f + i, 0, float(i), 0, Day0 + (20 + i) / 48.0, Day0 + (21 + i) / 48.0));
    Draw(DrawRoutingResult);
    // Counts strongly red pixels in a box 30 wide and 22 high that ends just above the line y =
    // 300. The grey ground has red 128 and so never counts.
    const auto red = [this](int x) {
        int n = 0;
        for (int dx = 0; dx < 30; ++dx)
            for (int y = 278; y < 300; ++y) {
                const uint32_t p = Pixel(uint32_t(x + dx), uint32_t(y));
                n += Channel(p, 16) > 200 && Channel(p, 8) < 100;
            }
        return n;
    };
    EXPECT_GT(red(300), 5);
    EXPECT_EQ(red(400), 0) << "10:30 is still hour 10";
    EXPECT_GT(red(500), 5);
}

// Compares the label pixels under different zones instead of reading the text: equal pictures mean
// equal hours. The routing at UTC + 2 is first drawn with the current zone equal to its own, then
// with another current zone, which must change nothing.
TEST_F(RoutingLayersTest, HourLabelsAreInTheSelectedRoutingsTimeZone)
{
    MainViewport.Routing.ShowHours = true;
    MainViewport.Routing.RenderMode = 13;
    for (int i = 0; i < 3; ++i)
        track.push_back(Step(-1.0f + i, 0, float(i), 0, Day0 + (20 + i) / 48.0, Day0 + (21 + i) / 48.0));
    routings.resize(1);
    // The selection alone would also call for a boat, but CurrentTime lies ten days before the
    // track, so labels are all that is drawn.
    selectedRouting = 0;
    routings[0].timeZoneDays = 2.0 / 24;
    // Takes one strip that covers the labels at x 300, 400 and 500 together, so a change in any of
    // them shows.
    const auto labels = [this] {
        Draw(DrawRoutingResult);
        std::vector<uint32_t> pixels;
        for (uint32_t y = 278; y < 300; ++y)
            for (uint32_t x = 290; x < 540; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    TimeZoneOffset = 2.0 / 24;
    const std::vector<uint32_t> ownZone = labels();
    TimeZoneOffset = 0;
    EXPECT_TRUE(labels() == ownZone) << "the labels of a routing stored at UTC + 2 when the zone is UTC + 0";
    routings[0].timeZoneDays = 5.0 / 24;
    EXPECT_FALSE(labels() == ownZone) << "another zone, other labels";
    selectedRouting = -1;
    TimeZoneOffset = 2.0 / 24;
    EXPECT_TRUE(labels() == ownZone) << "no routing selected: the current zone";
}

// The boat's place comes from the displayed time, not from the selected step: a quarter of an hour
// into the first hour is x = 300 + 0.25 * 200 = 350, and 1.5 hours is half-way through the second
// step, 500 + 0.5 * 200 = 600. Mode 13 keeps the track line off the probed row.
TEST_F(RoutingLayersTest, TheBoatStandsAtTheDisplayedTimeOfTheSelectedPoint)
{
    MainViewport.Routing.RenderMode = 13;
    // This scale sets the length of the ground track: 10 kt give 50 DIP.
    MainViewport.LengthInMinuteDips = 5;  // DIPs per knot
    routings.resize(1);
    routings[0].colour = 0x00FF0000;  // blue
    const uint32_t hull = Rgb(0, 0, 255);
    // Two steps of one hour along y = 300: x 300 to 500, then 500 to 700.
    track = {Step(-1, 0, 1, 0, Day0, Day0 + 1.0 / 24), Step(1, 0, 3, 0, Day0 + 1.0 / 24, Day0 + 2.0 / 24)};
    // With the heading due east the hull lies along y = 300, to the right of the boat's position.
    for (RoutingPoint& p : track)
        p.heading = 90;
    struct Case {
        const char* what;
        int selectedRouting, point;
        double hours;  // displayed time after the start
        int boatX;     // -1: no boat
    } cases[] = {
        {"a quarter into the first step", 0, 0, 0.25, 350},
        {"past the selected step's end: not held to it", 0, 0, 1.5, 600},
        {"no stored routing selected", -1, 0, 0.25, -1},
        {"a time-bar point outside the track", 0, 5, 0.25, -1},
        {"after the track", 0, 1, 2.5, -1},
    };
    for (const Case& c : cases) {
        selectedRouting = c.selectedRouting;
        selectedPoint = c.point;
        CurrentTime = DateTime::FromDayCount(Day0 + c.hours / 24);
        Draw(DrawRoutingResult);
        // Both places are probed in all cases, so a boat drawn at the wrong one fails just as a
        // missing boat does.
        for (int x : {350, 600}) {
            // The hull points east: the bow 20 DIP ahead of the boat.
            const bool here = x == c.boatX;
            EXPECT_EQ(Pixel(uint32_t(x + 10), 300) == hull, here) << c.what << " at " << x;
        }
    }
    // A step of no duration puts the boat on its start.
    track = {Step(-1, 0, 1, 0, Day0, Day0)};
    // A step that starts and ends at the same time offers no fraction to divide by; the boat is
    // expected at x = 300, so that 310 is inside its hull.
    track[0].heading = 90;
    selectedRouting = 0, selectedPoint = 0;
    CurrentTime = DateTime::FromDayCount(Day0);
    Draw(DrawRoutingResult);
    EXPECT_EQ(Pixel(310, 300), hull);

    // The ground track: COG 90 at 10 kt, 50 DIP long, orange.
    track[0].courseOverGround = 90;
    // From the boat at x = 300 the line ends at 350. Pixel 340 is past the bow at 320 and so shows
    // the line alone, and 356 is beyond its end.
    track[0].speedOverGround = 10 / Knots;
    Draw(DrawRoutingResult);
    EXPECT_EQ(Pixel(340, 300), Rgb(255, 165, 0));
    EXPECT_EQ(Pixel(356, 300), Grey);
}

// Entries are passed over when there is just one or when the entry is selected, since the result
// layer already draws that one. The second half places a stored routing's own boat and takes it
// away again when its track ended earlier.
TEST_F(RoutingLayersTest, StoredTracksNeedTwoEntriesAndSkipTheSelectedOne)
{
    routings.resize(1);
    routings[0].track = {Column()};
    routings[0].colour = 0x00C08040;
    routings[0].shown = true;
    Draw(DrawStoredRoutings);
    EXPECT_EQ(Pixel(400, 300), Grey) << "a single stored routing draws nothing";
    routings.resize(2);
    // Copied after the resize, so both entries are the same and shown; which of them draws depends
    // on the selection alone.
    routings[1] = routings[0];
    selectedRouting = 1;
    Draw([](RenderContext& rc) { DrawStoredRoutingTrack(rc, 1); });
    EXPECT_EQ(Pixel(400, 300), Grey) << "the selected one is the current result";
    Draw(DrawStoredRoutings);
    EXPECT_EQ(Pixel(400, 300), Argb(0x00C08040));
    // Its boat: the time-bar point's start time falls in the entry's only step.
    MainViewport.Routing.RenderMode = 13;
    track = {Step(-1, 0, 1, 0)};
    selectedPoint = 0;
    routings[0].track = {Step(-1, 0, 1, 0)};
    routings[0].track[0].heading = 90;
    // Half an hour into a one-hour step from x 300 to 500 puts the boat at 400, and 410 falls
    // inside its hull.
    CurrentTime = DateTime::FromDayCount(Day0 + 0.5 / 24);
    Draw([](RenderContext& rc) { DrawStoredRoutingTrack(rc, 0); });
    EXPECT_EQ(Pixel(410, 300), Argb(0x00C08040)) << "the hull, half-way";
    // The step now ends a day before the time-bar point's start, so no step of the entry covers
    // that time.
    routings[0].track[0].time = DateTime::FromDayCount(Day0 - 1);
    routings[0].track[0].startTime = DateTime::FromDayCount(Day0 - 2);
    Draw([](RenderContext& rc) { DrawStoredRoutingTrack(rc, 0); });
    EXPECT_NE(Pixel(410, 300), Argb(0x00C08040)) << "a track that ends before the point shows no boat";
}

// Point n thickens front n - 1: point 2 gives the second front at x = 400, point 1 the first at
// 350. Point 0 and a point past the last front give none. While a redraw is active the newest
// front is the thick one, whatever the point.
TEST_F(RoutingLayersTest, FrontsAreThickenedAtTheSelectedPointOrTheNewestWhileRedrawing)
{
    MainViewport.Routing.ShowIsochrones = true;
    const uint32_t front = Argb(uint32_t(Settings.Routing.ColorIsochrone));
    for (float x : {350.5f, 400.5f, 450.5f}) {
        const float lon = (x - 400) / 100;
        results.isochroneEdges.push_back({IsochroneSegment{lon, 0.5f, lon, -0.5f}});
    }
    // A line one pixel wide at 350.5 fills column 350 and nothing else, so ink in the column to
    // its left means a thicker stroke.
    const auto thick = [this](int x) { return Pixel(uint32_t(x - 1), 300) != Grey; };
    struct Case {
        int point;
        bool redraw;
        int thickX;  // -1: none
    } cases[] = {{2, false, 400}, {0, false, -1}, {1, false, 350}, {9, false, -1}, {0, true, 450}};
    for (const Case& c : cases) {
        // No new revision is announced between the cases, so the layer has to notice a changed
        // point or redraw flag by itself.
        selectedPoint = c.point;
        IsochroneRedraw.active = c.redraw;
        Draw(DrawIsochronesAndSegments);
        for (int x : {350, 400, 450}) {
            EXPECT_EQ(Pixel(uint32_t(x), 300), front) << x;
            EXPECT_EQ(thick(x), x == c.thickX) << c.point << " " << c.redraw << " at " << x;
        }
    }
    results.pool.clear();
    results.Changed();
    Draw(DrawIsochronesAndSegments);
    EXPECT_EQ(Pixel(400, 300), Grey) << "nothing without a point pool";
}

// 2000 steps of 0.1 DIP add up to the 200 DIP from x 300 to 500. If each step were dropped for
// being under a pixel the whole front would vanish, so short steps have to be gathered until they
// are long enough to show.
TEST_F(RoutingLayersTest, AFrontOfStepsUnderAPixelStillSpansItsWholeLength)
{
    MainViewport.Routing.ShowIsochrones = true;
    selectedPoint = -1;
    const uint32_t front = Argb(uint32_t(Settings.Routing.ColorIsochrone));
    std::vector<IsochroneSegment> steps;
    for (int i = 0; i < 2000; ++i)  // 0.1 DIP each, x 300 to 500 on row 299
        steps.push_back({(-100 + i * 0.1f) / 100, 0.005f, (-100 + (i + 1) * 0.1f) / 100, 0.005f});
    // Longitude 5 is x = 900, outside the 800 wide view, so the gathered short steps must also
    // join a step that gets clipped.
    steps.push_back({1.0f, 0.005f, 5.0f, 0.005f});  // on past the right edge
    results.isochroneEdges.push_back(steps);
    results.Changed();
    Draw(DrawIsochronesAndSegments);
    for (int x : {301, 400, 499, 550, 790})
        EXPECT_EQ(Pixel(uint32_t(x), 299), front) << x;
    EXPECT_EQ(Pixel(299, 299), Grey);
}

// The isochrone segments go out as polylines along each chain of parent
// and child: the picture is that of a line stroked at a time, in every
// colour rule, with parents of two children, steps under a pixel and
// steps that leave the view.
TEST_F(RoutingLayersTest, ChainedSegmentsDrawTheSamePictureAsOneLineAtATime)
{
    MainViewport.Routing.ShowSegments = true;
    // 30 isochrones of 48 curving rays from (0, 0): ray k's step on ring r starts
    // where its step on ring r - 1 ended; odd rays fork from the even ray
    // before them on the first rings (one parent, two children).
    const auto at = [](int ring, int ray) {
        // Each ring lies 0.12 degrees further out and 0.06 radians further round. The sine gives
        // the rays different lengths, up to 4.68 degrees or 468 DIP, which takes the longest past
        // the view's edge.
        const double a = 2 * 3.141592653589793 * ray / 48 + 0.06 * ring, r = 0.12 * ring * (1 + 0.3 * std::sin(ray));
        return LonLat{float(r * std::cos(a)), float(r * std::sin(a))};
    };
    results.allIsochrones.clear();
    for (int ring = 1; ring <= 30; ++ring) {
        std::vector<RoutingPoint>& isochrone = results.allIsochrones.emplace_back();
        for (int ray = 0; ray < 48; ++ray) {
            const int from = ring <= 3 && ray % 2 ? ray - 1 : ray;
            const LonLat a = at(ring - 1, from), b = at(ring, ray);
            RoutingPoint p = Step(a.lon, a.lat, b.lon, b.lat);
            p.speedOverGround = (ray % 7) * 1.5;
            // Neighbouring rays carry different sails, so mode 10 has changes to follow inside
            // each isochrone.
            p.sailName = ray % 3 ? L"Jib" : L"Genoa";
            isochrone.push_back(p);
        }
    }
    // 0.0001 of a degree is a hundredth of a DIP, and the step hangs on no ray.
    RoutingPoint tiny = Step(0.3f, 0.3f, 0.3001f, 0.3001f);  // under a pixel
    results.allIsochrones.back().push_back(tiny);
    // The last case prunes half the outer steps after a frame: the kept
    // picture of the layer must not stand in for the new one.
    for (int mode : {1, 3, 10, 10}) {
        if (MainViewport.Routing.RenderMode == mode)
            for (std::size_t ring = 15; ring < 30; ++ring)
                for (RoutingPoint& p : results.allIsochrones[ring])
                    p.kept = ring % 2 == 0;
        results.Changed();
        MainViewport.Routing.RenderMode = mode;
        Draw(DrawIsochronesAndSegments);
        const gfx::Bitmap chained = MainRenderContext.Target.TargetBitmap().Clone();
        Draw([this](RenderContext& rc) {
            // The options have to be those of the segments layer, without contrast colours and
            // with dots in mode 10 alone; any other choice would compare two different colour
            // rules.
            const SegmentColourOptions options =
                ViewSegmentOptions(&results, &rc.Theme(ThemeSlotId::RoutingColorSegment),
                                   SegmentColourOptions::Dotted::Mode10Only, SegmentColourOptions::Contrast::None);
            SegmentColourPicker picker(rc, options);
            for (const std::vector<RoutingPoint>& isochrone : results.allIsochrones) {
                // Mode 10 carries a colour state from step to step, and each isochrone starts it
                // afresh.
                picker.Restart();
                for (const RoutingPoint& p : isochrone) {
                    float ax, ay, bx, by;
                    SegmentPen pen;
                    // The order of the conditions counts: the picker is asked only about steps
                    // that are kept and in view, because its answer in mode 10 depends on the
                    // steps it was asked about before.
                    if (p.kept && MainViewport.SegmentToScreen(p.previousPositionDrawn, p.positionDrawn, ax, ay, bx, by) &&
                        picker.Pick(p, pen))
                        rc.Target.DrawLine({ax, ay}, {bx, by}, *pen.brush, 1.0f,
                                           pen.dotted ? rc.StrokeDot : gfx::StrokeStyle{});
                }
            }
        });
        // Joined polylines and single lines may differ slightly at the joints, so the ink is
        // compared to within a pixel and not byte for byte.
        EXPECT_TRUE(SameInkWithinAPixel(MainRenderContext.Target.TargetBitmap(), chained)) << "mode " << mode;
    }
}

// The layer paints its last picture while the results keep their revision
// and the view stays; a new revision or a pan draws it again.
TEST_F(RoutingLayersTest, TheIsochronePictureFollowsTheResultsRevisionAndTheView)
{
    MainViewport.Routing.ShowSegments = MainViewport.Routing.ShowIsochrones = true;
    // No front is thickened, so the columns beside a front stay bare.
    selectedPoint = -1;
    const uint32_t segment = Argb(uint32_t(Settings.Routing.ColorSegment));
    const uint32_t front = Argb(uint32_t(Settings.Routing.ColorIsochrone));
    ASSERT_NE(segment, front);
    results.allIsochrones = {{Column(400.5f)}};
    results.isochroneEdges = {{IsochroneSegment{-0.995f, 0.5f, -0.995f, -0.5f}}};  // x = 300.5
    results.Changed();
    // Draws the layer again and checks a set of columns at y = 300. The bare columns in the lists
    // are as important as the inked ones: they catch a line left at its old place.
    const auto expect = [this](std::initializer_list<std::pair<int, uint32_t>> columns, const char* what) {
        Draw(DrawIsochronesAndSegments);
        for (auto [x, colour] : columns)
            EXPECT_EQ(Pixel(uint32_t(x), 300), colour) << what << " at x " << x;
    };
    expect({{400, segment}, {300, front}, {450, Grey}}, "first frame");
    expect({{400, segment}, {300, front}, {450, Grey}}, "the kept picture");

    // The contents change in place while the number of steps stays the same, so the new revision
    // is the one sign of it.
    results.allIsochrones[0][0] = Column(450.5f);
    results.isochroneEdges[0][0].lon1 = results.isochroneEdges[0][0].lon2 = -0.495f;  // x = 350.5
    results.Changed();
    expect({{400, Grey}, {450, segment}, {300, Grey}, {350, front}}, "new revision");

    // The view moves the ground 20 pixels to the right, so the step goes from 450 to 470 and the
    // front from 350 to 370, with no new revision.
    MainViewport.TransX += 20;
    Refresh();
    expect({{450, Grey}, {470, segment}, {350, Grey}, {370, front}}, "panned");

    // Clear has to end the kept picture by itself, as no Changed follows. The pool gets its point
    // back so that the layer runs and finds no steps, and does not stop for want of a pool.
    results.Clear();
    results.pool.resize(1);
    expect({{470, Grey}, {370, Grey}}, "cleared");
}

// After a pan by whole pixels the layer moves its kept picture and draws
// only the uncovered strips: the picture is that of the layer drawn whole
// in the new view, for steps, fronts and the thick front, across the strips'
// edges and in every direction.
TEST_F(RoutingLayersTest, APannedIsochronePictureIsTheOneDrawnWholeThere)
{
    MainViewport.Routing.ShowSegments = MainViewport.Routing.ShowIsochrones = true;
    MainViewport.Routing.RenderMode = 3;
    // Point 12 thickens the twelfth front, a ring 1.2 degrees or 120 DIP to each side, which keeps
    // a thick line in the picture being moved.
    selectedPoint = 12;
    const auto at = [](int ring, int ray) {
        const double a = 2 * 3.141592653589793 * ray / 90 + 0.03 * ring, r = 0.1 * ring;
        return LonLat{float(r * std::cos(a)), float(0.8 * r * std::sin(a))};
    };
    for (int ring = 1; ring <= 40; ++ring) {
        std::vector<RoutingPoint>& isochrone = results.allIsochrones.emplace_back();
        std::vector<IsochroneSegment>& front = results.isochroneEdges.emplace_back();
        for (int ray = 0; ray < 90; ++ray) {
            const LonLat a = at(ring - 1, ray), b = at(ring, ray), c = at(ring, ray + 1);
            RoutingPoint p = Step(a.lon, a.lat, b.lon, b.lat);
            // Integer division gives ten neighbouring rays one speed, from 0 to 8.8 in steps of
            // 1.1, so the picture has both long runs of one pen and changes between pens.
            p.speedOverGround = (ray / 10) * 1.1;
            isochrone.push_back(p);
            front.push_back({b.lon, b.lat, c.lon, c.lat});
        }
    }
    results.Changed();
    // Pans along one axis, along both, and far enough to uncover wide strips; the last is by half
    // a pixel, where moving whole pixels cannot give the new view.
    struct Case {
        double dx, dy;
    } cases[] = {{37, 0}, {0, -23}, {-61, 44}, {250, 180}, {0.5, 0}};
    for (const Case& c : cases) {
        const gfx::Bitmap moved = PannedThenDrawnWhole(c.dx, c.dy);
        // Out of 480000 pixels; the few allowed are where line joints fall differently in a strip
        // and in the whole drawing.
        EXPECT_LT(DifferingFromTarget(moved), 40u) << c.dx << ", " << c.dy;
        EXPECT_TRUE(SameInkWithinAPixel(MainRenderContext.Target.TargetBitmap(), moved)) << c.dx << ", " << c.dy;
    }
}

// Straight rays of one pen, whose joints the batches drop: after a pan by
// whole pixels the moved picture and its strips are, pixel for pixel, the
// layer drawn whole there, however many of its steps beside the view the
// whole drawing leaves out.
TEST_F(RoutingLayersTest, APannedPictureOfStraightRaysIsTheOneDrawnWholeThere)
{
    MainViewport.Routing.ShowSegments = MainViewport.Routing.ShowIsochrones = true;
    MainViewport.Routing.RenderMode = 1;
    selectedPoint = -1;
    const auto at = [](int ring, int ray) {
        // The angle does not turn with the ring, so the 120 steps of a ray lie on one line. The
        // rays reach 6 degrees or 600 DIP, well beyond the view on all sides, which leaves many
        // steps for the layer to pass over.
        const double a = 2 * 3.141592653589793 * ray / 160, r = 0.05 * ring;
        return LonLat{float(r * std::cos(a)), float(r * std::sin(a))};
    };
    for (int ring = 1; ring <= 120; ++ring) {
        std::vector<RoutingPoint>& isochrone = results.allIsochrones.emplace_back();
        std::vector<IsochroneSegment>& front = results.isochroneEdges.emplace_back();
        for (int ray = 0; ray < 160; ++ray) {
            const LonLat a = at(ring - 1, ray), b = at(ring, ray), c = at(ring, ray + 1);
            isochrone.push_back(Step(a.lon, a.lat, b.lon, b.lat));
            front.push_back({b.lon, b.lat, c.lon, c.lat});
        }
    }
    results.Changed();
    // Whole-pixel pans alone, since the result here has to match in every pixel.
    for (auto [dx, dy] : {std::pair{37.0, 0.0}, {0.0, -23.0}, {-61.0, 44.0}, {250.0, 180.0}})
        EXPECT_EQ(DifferingFromTarget(PannedThenDrawnWhole(dx, dy)), 0u) << dx << ", " << dy;
}

// The layer's lines are made isochrone by isochrone on the drawing
// workers: in every colour rule, with forks, dotted engine steps, steps not
// kept, a leg in progress and fronts, the picture is, byte for byte, the
// one made on a single thread.
TEST_F(RoutingLayersTest, TheSegmentsMadeOnTheWorkersAreThoseMadeOnOneThread)
{
    MainViewport.Routing.ShowSegments = MainViewport.Routing.ShowIsochrones = true;
    selectedPoint = 7;
    const auto at = [](int ring, int ray) {
        const double a = 2 * 3.141592653589793 * ray / 64 + 0.04 * ring, r = 0.09 * ring * (1 + 0.2 * std::sin(3 * ray));
        return LonLat{float(r * std::cos(a)), float(0.9 * r * std::sin(a))};
    };
    for (int ring = 1; ring <= 36; ++ring) {
        // Rings 1 to 24 are finished isochrones and 25 to 36 belong to the leg in progress. Ring
        // 25 starts where ring 24 ended, so the chains run on from one list into the other.
        auto& list = ring <= 24 ? results.allIsochrones : results.legIsochrones;
        std::vector<RoutingPoint>& isochrone = list.emplace_back();
        std::vector<IsochroneSegment>& front = results.isochroneEdges.emplace_back();
        for (int ray = 0; ray < 64; ++ray) {
            // On rings 1, 6, 11 and so on, rays 1, 4, 7 and so on start from the end of the ray
            // before them, which gives that parent two children.
            const int from = ring % 5 == 1 && ray % 3 == 1 ? ray - 1 : ray;  // forks
            const LonLat a = at(ring - 1, from), b = at(ring, ray), c = at(ring, ray + 1);
            RoutingPoint p = Step(a.lon, a.lat, b.lon, b.lat);
            // The fields vary with different periods so that the colour rules see their different
            // classes: the wind change runs from -3 to 3 and so passes both limits of 2.55, and
            // the current's gain takes -1, 0 and 1 for foul, slack and favourable.
            p.speedOverGround = (ray % 9) * 1.3;
            p.waterWindSpeed = (ray + ring) % 11;
            p.windSpeedChange = (ray % 13 - 6) * 0.5;
            p.apparentWindSpeed = (ray % 8) * 2.5;
            p.trueWindAngle = ray * 3;
            p.apparentWindAngle = ray * 2;
            p.currentSpeed = (ray % 6) * 0.3;
            p.currentGain = (ray % 3) - 1;
            p.tack = ray / 8 % 2;
            p.night = ring % 4 == 0;
            p.engineOn = ray % 10 == 3;
            p.sailName = (ray / 5) % 2 ? L"Jib" : L"Genoa";
            // Drops about one step in seventeen at scattered places, which breaks chains in the
            // middle as well as at their ends.
            p.kept = (ray * 7 + ring) % 17 != 0;
            isochrone.push_back(p);
            // The front's entry was added above in any case, so the index of a front still matches
            // its ring when it holds no segments.
            if (ring % 3 != 1)  // some isochrones without a front
                front.push_back({b.lon, b.lat, c.lon, c.lat});
        }
    }
    for (int mode = 1; mode <= 14; ++mode) {
        MainViewport.Routing.RenderMode = mode;
        results.Changed();
        Draw(DrawIsochronesAndSegments);
        // The picture made with the layer free to share out its work, copied before the second
        // drawing covers it.
        const gfx::Bitmap workers = MainRenderContext.Target.TargetBitmap().Clone();
        // Called from a worker, the layer's parallel steps run on that thread alone.
        results.Changed();
        // Two tasks are handed out but only index 0 draws, so a single thread uses the target. The
        // comparison below relies on the call returning after that drawing has ended.
        RunOnDrawingWorkers(2, [this](std::size_t index, std::size_t) {
            if (index == 0)
                Draw(DrawIsochronesAndSegments);
        });
        EXPECT_EQ(DifferingFromTarget(workers), 0u) << "mode " << mode;
    }
}

// A batch joins steps into polylines and drops the joints they pass within
// a sixteenth of a pixel: the picture stays that of one line at a time, on
// a curve and where a line turns back along itself.
TEST_F(RoutingLayersTest, BatchedLinesDrawThePictureOfOneLineAtATime)
{
    // Points on a circle around (400.5, 300.5), the middle of a pixel. The sine is subtracted
    // because y grows downwards, so 90 degrees is the top: radius 250 gives y = 50.5.
    const auto arc = [](double radius, double degreesPerStep, int steps) {
        std::vector<gfx::PointF> points;
        for (int i = 0; i <= steps; ++i) {
            const double a = i * degreesPerStep * 3.141592653589793 / 180;
            points.push_back({float(400.5 + radius * std::cos(a)), float(300.5 - radius * std::sin(a))});
        }
        return points;
    };
    std::vector<gfx::PointF> straight, outAndBack;
    for (int i = 0; i <= 200; ++i)
        straight.push_back({300.5f + float(i), 200.5f + 0.1f * float(i)});
    for (int i = 0; i <= 20; ++i)
        outAndBack.push_back({float(300 + 2 * i) + 0.5f, 300.5f});
    // The way back stops at x = 320.5 while the turn is at 340.5. All points lie on one line, so a
    // rule that dropped the turn for lying on the line would end the stroke at 320.5 and leave
    // pixel 339 bare.
    for (int i = 19; i >= 10; --i)
        outAndBack.push_back({float(300 + 2 * i) + 0.5f, 300.5f});
    struct Case {
        const char* what;
        std::vector<gfx::PointF> points;
        float width;
        gfx::AntialiasMode mode;
        // A pixel that the batched line has to reach; it catches an end or a turn that was
        // dropped, before the two pictures are compared.
        gfx::PointF farthest;  // inked
    } cases[] = {
        {"a gentle arc", arc(250, 0.5, 300), 2.0f, gfx::AntialiasMode::PerPrimitive, {400, 50}},
        {"a tight arc", arc(40, 6, 50), 1.0f, gfx::AntialiasMode::Aliased, {400, 260}},
        {"a straight run of short steps", straight, 1.0f, gfx::AntialiasMode::Aliased, {499, 220}},
        {"out and back", outAndBack, 1.0f, gfx::AntialiasMode::Aliased, {339, 300}},
    };
    for (const Case& c : cases) {
        const auto draw = [&c](bool batched) {
            return [&c, batched](RenderContext& rc) {
                rc.Target.SetAntialiasMode(c.mode);
                LineBatch lines(rc.Target);
                for (std::size_t i = 1; i < c.points.size(); ++i)
                    if (batched)
                        lines.Add(c.points[i - 1], c.points[i], rc.Black, c.width, nullptr);
                    else
                        rc.Target.DrawLine(c.points[i - 1], c.points[i], rc.Black, c.width);
                // The batch may still hold lines back, so they have to go out before the antialias
                // mode is changed. In the run without batching there is nothing to send.
                lines.Flush();
                rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
            };
        };
        Draw(draw(true));
        const gfx::Bitmap batched = MainRenderContext.Target.TargetBitmap().Clone();
        EXPECT_NE(batched.PixelAt(uint32_t(c.farthest.x), uint32_t(c.farthest.y)), Grey) << c.what;
        Draw(draw(false));
        EXPECT_TRUE(SameInkWithinAPixel(MainRenderContext.Target.TargetBitmap(), batched)) << c.what;
    }
}

// Tests of the areas between the two variant tracks of a sensitivity run. Pair p uses tracks 2p
// for minus and 2p + 1 for plus: pair 0 is the polar band, 1 the wind's intensity, 2 its lag. They
// draw on white, where the fills and hatches stand out.
class SensitivityBandTest : public RoutingLayersTest {
protected:
    // Minus track along latitude 0.5 (y 250), plus along -0.5 (y 350), x 300 to 500.
    void Band(int pair)
    {
        // Appends a routing, so a test that draws entry 0 has to empty the list before it calls
        // Band again.
        StoredRouting& r = routings.emplace_back();
        r.colour = 0x00FF0000;  // blue
        r.sensitivityTracks[std::size_t(2 * pair)] = {Step(-1, 0.5f, 0, 0.5f), Step(0, 0.5f, 1, 0.5f)};
        r.sensitivityTracks[std::size_t(2 * pair + 1)] = {Step(-1, -0.5f, 0, -0.5f), Step(0, -0.5f, 1, -0.5f)};
    }
    // The range of the red channel along a row: dashes leave it uneven.
    int Spread(int y, int x0, int x1)
    {
        // Starts from the opposite ends, so an empty range would give -255 and not 0.
        int lo = 255, hi = 0;
        for (int x = x0; x < x1; ++x) {
            const int r = Channel(Pixel(uint32_t(x), uint32_t(y)), 16);
            lo = std::min(lo, r), hi = std::max(hi, r);
        }
        return hi - lo;
    }
    // Pixels along a row that are not the ground, of those sampled.
    int Marked(int y, int x0, int x1, uint32_t ground = 0xFFFFFFFFu)
    {
        int n = 0;
        // Counts what is clearly not the ground, with 20 levels of tolerance, so a faint tint of
        // antialiasing does not count.
        for (int x = x0; x < x1; ++x)
            n += !Near(Pixel(uint32_t(x), uint32_t(y)), ground, 20);
        return n;
    }
};

// Probes the fill between the tracks, the rows of both outlines and the end where they meet at x =
// 500.
TEST_F(SensitivityBandTest, ThePolarBandIsFilledInTheRoutingsColourAndOutlinedDashedThenSolid)
{
    Band(0);
    Draw([](RenderContext& rc) { DrawPolarSensitivityBand(rc, 0); }, 0xFFFFFF);
    // A quarter of the routing's blue over white: 255 * 0.75 = 191 is left in red and green, while
    // blue stays full.
    EXPECT_TRUE(Near(Pixel(420, 300), Rgb(191, 191, 255), 3)) << std::hex << Pixel(420, 300);
    EXPECT_EQ(Pixel(400, 200), 0xFFFFFFFFu);
    // Half of each outline row lies outside the fill: 249 above, 350 below.
    const int dashed = Marked(249, 310, 490), solid = Marked(350, 410, 490);
    EXPECT_EQ(dashed, 180);
    EXPECT_GT(Spread(249, 310, 490), 40) << "the minus track is dashed";
    EXPECT_LT(Spread(350, 410, 490), 10);
    EXPECT_EQ(solid, 80) << "the plus track is solid";
    EXPECT_GT(Marked(300, 498, 502), 0) << "the join of the two ends";
    // No line closes the band from the plus track's start back to the first point.
    EXPECT_EQ(Marked(350, 300, 340), 0);
}

// Hatches leave no single colour to probe, so a 16 by 16 square inside the band is sorted into
// dark and light pixels, and both kinds have to be there.
TEST_F(SensitivityBandTest, PatternBandsAreHatchedAndOutlinedBlack)
{
    struct Case {
        int pair;
        void (*draw)(RenderContext&, int);
        float width;
    } cases[] = {{1, DrawWindIntensitySensitivityBand, 2}, {2, DrawWindLagSensitivityBand, 1}};
    for (const Case& c : cases) {
        // Band adds at the end and the drawing takes entry 0, so the band of the case before has
        // to go.
        routings.clear();
        Band(c.pair);
        Draw([&](RenderContext& rc) { c.draw(rc, 0); }, 0xFFFFFF);
        int dark = 0, light = 0;
        for (int y = 290; y < 306; ++y)
            for (int x = 420; x < 436; ++x)
                (Lightness(Pixel(uint32_t(x), uint32_t(y))) < 500 ? dark : light)++;
        EXPECT_GT(dark, 10) << c.pair << ": the hatch";
        EXPECT_GT(light, 10) << c.pair;
        // The outline along the plus track (y = 350): a 2-wide line covers the
        // row below the band whole, a 1-wide one half of it.
        const int red = Channel(Pixel(450, 350), 16);
        // The wide line leaves the row black; half covered by the thin one it is about midway
        // between black and white, near 127.
        if (c.width == 2)
            EXPECT_LT(red, 40) << c.pair;
        else
            EXPECT_TRUE(red > 90 && red < 170) << c.pair << ": " << red;
        EXPECT_EQ(Marked(350, 410, 490), 80);
    }
    // Without the pattern file the band is outlined but not filled.
    const std::filesystem::path shipped = ProgramFolder;
    // The test's home folder holds no pattern file, so loading a pattern from there fails.
    ProgramFolder = home_.path();
    // The brushes made by the cases above are dropped; while one is kept, the file would not be
    // looked for.
    for (gfx::Brush& b : MainRenderContext.BandPatterns)
        b.Reset();
    Draw([](RenderContext& rc) { DrawWindLagSensitivityBand(rc, 0); }, 0xFFFFFF);
    // Put back right after the drawing, as the folder is global and other tests read their files
    // from it.
    ProgramFolder = shipped;
    EXPECT_EQ(Marked(300, 420, 480), 0);
    EXPECT_EQ(Marked(350, 410, 490), 80);
}

TEST_F(SensitivityBandTest, NoBandWithoutTwoTracksOfTwoPoints)
{
    Band(0);
    routings[0].sensitivityTracks[1].resize(1);
    Draw([](RenderContext& rc) { DrawSensitivityBands(rc, 0); }, 0xFFFFFF);
    // Index 3 is past the single entry. The source callback does not check it, so the drawing must
    // compare it with the count before it asks for the routing.
    Draw([](RenderContext& rc) { DrawSensitivityBands(rc, 3); }, 0xFFFFFF);
    EXPECT_EQ(Marked(300, 300, 500) + Marked(250, 300, 500), 0);
}

// Adds the built legend panels to the routing tests, so that drawing the result also fills the
// rows of the Result panel.
class ResultPanelTest : public RoutingLayersTest {
protected:
    void SetUp() override
    {
        // The panels are built for the window that the base class has made, so this order is
        // fixed.
        RoutingLayersTest::SetUp();
        BuildLegendPanels(&window_);
    }
    // Panel items are numbered from 10 while ResultRows starts at 0. The entry is followed without
    // a check, so the item must be one that has a row.
    static std::wstring Caption(int item) { return ResultRows[item - 10]->first; }
    static std::wstring Value(int item) { return ResultRows[item - 10]->second; }
};

// Pins the exact texts. The padding zeros go by the value before rounding: 99.96 still gets one
// zero and then rounds to 100.0, and -5 gets two zeros like any number below 10. 45.25 is exact in
// binary and rounds to the even digit, 045.2. Nothing is brought into 0 to 360 here.
TEST_F(ResultPanelTest, DirectionAndSailTexts)
{
    struct Case {
        double v;
        const wchar_t* text;
    } directions[] = {{5, L" 005.0 \u00B0"}, {45.25, L" 045.2 \u00B0"}, {99.96, L" 0100.0 \u00B0"},
                      {365, L" 365.0 \u00B0"}, {-5, L" 00-5.0 \u00B0"}};
    for (const Case& c : directions)
        EXPECT_EQ(DirectionText(c.v), c.text) << c.v;
    // Captions are filled up to 17 characters. J1 with its two spaces takes 4, and the other 13
    // are split into 6 before and 7 after. A name of 14 leaves one, which goes after it, and 15
    // leaves none; longer names are given in full.
    EXPECT_EQ(SailCaption(L"J1"), L"====== J1 =======");
    EXPECT_EQ(SailCaption(L"GV+Genois+Spi1"), L" GV+Genois+Spi1 =");
    EXPECT_EQ(SailCaption(L"Fifteen chars!!"), L" Fifteen chars!! ");
    const std::wstring longName(400, L'x');
    EXPECT_EQ(SailCaption(longName).size(), 402u) << "no fixed buffer";
}

// Draws a two-step track and reads the panel's rows back, then changes one thing at a time: engine
// without a sail, the routing's own zone, a point outside the track, and no track.
TEST_F(ResultPanelTest, ThePointsValuesAndTheSummary)
{
    RoutingPoint p = Step(-1, 0, 1, 0, Day0 + 0.5, Day0 + 0.5 + 1.0 / 24);
    // The waypoint 12.34 M east of the step's end: the panel gives the
    // bearing and distance from its start, where the boat is at its time.
    p.bearingAtStart = -5;
    p.bearingToWaypoint = 90;
    // Row 16 adds the two degrees that the step covers. On the equator these are about 120.2 M, so
    // 12.34 becomes 132.6; at a flat 60 M a degree it would read 132.3.
    p.distanceToWaypoint = 1852 * 12.34;
    p.windDirection = 5;
    p.windSpeed = 10 / Knots;
    // The course over ground is shown as it stands, 365.0, while the heading of 370 in the next
    // line is brought back to 010.0.
    p.courseOverGround = 365;
    p.heading = 370;
    p.boatSpeed = 6.5 / Knots;
    p.apparentWindAngle = 35;
    p.vmgClamped = true;
    p.sailName = L"J1";
    p.cumulativeDistance = 1852 * 42.5;
    // The flag says that a value is there, but 101 and -1 lie outside what cloud cover and CAPE
    // can be. Neither number appears in the rows expected below.
    p.Weather(StepWeather::CloudCover) = {true, 101};
    p.Weather(StepWeather::Cape) = {true, -1};
    // Exact in binary, so it rounds to the even digit and shows as 1013.2.
    p.Weather(StepWeather::Pressure) = {true, 1013.25};
    p.Weather(StepWeather::WaveDirection) = {true, -90};
    // Starts when the first step ends and arrives 1.25 days after the whole start, which is the
    // "01 - 06:00" of the TTG row and the arrival on 23/10 at 18:00.
    RoutingPoint last = Step(1, 0, 2, 0, Day0 + 0.5 + 1.0 / 24, Day0 + 1.75);
    last.cumulativeDistance = 1852 * 42.5;
    track = {p, last};
    selectedPoint = 0;
    Draw(DrawRoutingResult);
    struct Row {
        int item;
        bool caption;
        const wchar_t* text;
    } rows[] = {
        {10, true, L"TTG : 01 - 06:00"},
        {11, true, L"42.5 M"},
        {12, true, L"22/10 - 12:00"},
        {13, true, L"23/10 - 18:00"},
        {14, true, L"22/10 - 12:00:00"},
        {15, false, L" 355.0 \u00B0"},
        {16, false, L" 132.6 M"},  // 2 degrees of the equator more
        {19, false, L" 005.0 \u00B0"},
        {20, false, L"  10.0 kt"},
        {23, true, L"====== J1 ======="},
        {25, false, L"  35.0 \u00B0 v"},
        {27, false, L" 010.0 \u00B0"},
        {28, false, L"   6.50 kt"},
        {29, false, L" 365.0 \u00B0"},
        {31, false, L""},
        {32, false, L"1013.2 hPa"},
        {35, false, L""},
        {36, false, L""},
        {39, false, L" 270.0 \u00B0"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.caption ? Caption(r.item) : Value(r.item), r.text) << r.item;
    EXPECT_TRUE(ResultRows[23 - 10]->framed);
    // The row keeps the setting's raw value, so it is compared without the Argb conversion that
    // the map's pixels need.
    EXPECT_EQ(ResultRows[23 - 10]->frameColour, uint32_t(Settings.Routing.ColorSailing));

    // Under engine without a sail name: language line 585.
    track[0].sailName.clear();
    track[0].engineOn = true;
    Draw(DrawRoutingResult);
    EXPECT_EQ(Caption(23), LanguageTable.Wide(585));
    EXPECT_EQ(ResultRows[23 - 10]->frameColour, uint32_t(Settings.Routing.ColorEngine));

    // The selected routing's own time zone, two hours ahead.
    routings.resize(1);
    routings[0].timeZoneDays = 2.0 / 24;
    // The times stay the same and only the zone of the display changes, so 12:00 becomes 14:00.
    selectedRouting = 0;
    Draw(DrawRoutingResult);
    EXPECT_EQ(Caption(12), L"22/10 - 14:00");
    EXPECT_EQ(Caption(14), L"22/10 - 14:00:00");

    // A time-bar point outside the track leaves the point rows alone.
    selectedPoint = 7;
    // Point 0 is given another wind, so that row 19 would change to 050.0 if the panel fell back
    // on the first point instead of leaving the row alone.
    track[0].windDirection = 50;
    Draw(DrawRoutingResult);
    EXPECT_EQ(Value(19), L" 005.0 \u00B0");

    // An empty track draws nothing and writes nothing.
    const std::wstring before = Caption(10);
    track.clear();
    Draw(DrawRoutingResult);
    EXPECT_EQ(Caption(10), before);
    EXPECT_EQ(Pixel(400, 300), Grey);
}

}  // namespace

namespace {

// The whole compositor: the registered layers draw the stored track, the
// isochrones and the result in their order, and the Result panel shows
// the selected point's values in the same frame.
TEST_F(ResultPanelTest, ACompleteFrameDrawsTheRoutingAndShowsTheResultPanel)
{
    // The layers have to be registered before Frame, which runs the registered layers and not a
    // function given by the test.
    RegisterMapLayers();
    MainViewport.Routing.ShowIsochrones = true;
    // The fixture sets no such source, as the tests that call a layer directly do without it.
    MapSources.trackPointCount = [this] { return int(track.size()); };
    track = {Column(400.5f)};
    track[0].windDirection = 123;
    results.isochroneEdges = {{IsochroneSegment{-0.995f, 0.5f, -0.995f, -0.5f}}};  // x = 300.5
    results.Changed();
    // Entry 0 is selected and passed over by the stored layer; entry 1 is the one expected at x =
    // 500.
    StoredRouting& other = Other();
    other.shown = true;
    other.colour = 0x00C08040;
    other.track = {Column(500.5f)};
    routings[0].colour = 0x00FF0000;
    Frame();
    // Position of a layer's first call in the frame's record. A name that was not called gives the
    // size of the record, which is larger than any real position.
    const auto at = [this](const char* name) {
        return std::find(calls_.begin(), calls_.end(), name) - calls_.begin();
    };
    EXPECT_LT(at("StoredRoutings"), at("IsochronesAndSegments"));
    EXPECT_LT(at("IsochronesAndSegments"), at("RoutingResult"));
    EXPECT_EQ(Pixel(400, 300), Argb(uint32_t(StoredRoutingColors[3])));
    EXPECT_EQ(Pixel(500, 300), Argb(0x00C08040));
    EXPECT_EQ(Pixel(300, 300), Argb(uint32_t(Settings.Routing.ColorIsochrone)));
    // A null panel would be followed in the next line, so the test stops here.
    ASSERT_TRUE(LegendPanels[PanelResult]);
    EXPECT_TRUE(LegendPanels[PanelResult]->visible);
    EXPECT_EQ(Value(19), L" 123.0 \u00B0");
}

}  // namespace
