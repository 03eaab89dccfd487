// The colour fields, symbols and zones drawn into a frame, probed at
// computed positions.
#include "FieldFixtures.h"
#include "LayerFixture.h"

#include "core/DateTime.h"
#include "weather/ColorField.h"
#include "weather/ValueLabels.h"
#include "weather/WaveLibrary.h"
#include "weather/WeatherColorClasses.h"
#include "weather/WindLibrary.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

double Day(int day, int hour) { return DayCountFromFields(day, 3, 2024, hour, 0, 0, 0); }

const GridKeys kEurope{41, 41, 60, 0, 40, 20, 0.5, 0.5, 0};  // 60 N to 40 N, 0 to 20 E

bool LoadWind(WindGrib& g, const std::string& path)
{
    if (!g.Load(path))
        return false;
    const WindColorScale scale = DefaultWindColorScale();
    g.SetColorTables(int(scale.colours.size()), scale.colours.data(), scale.interval);
    return true;
}

struct Probe {
    int x, y;
    bool coloured;
};

}  // namespace

// A pressure that moves between the steps: each time between the same two
// steps, after another one, and each time between the next two, fills the
// blocks as a layer that has drawn nothing before.
TEST(WeatherLayerPixels, ATimeBetweenTheSameStepsFillsTheBlocksAsAFreshLayerDoes)
{
    GribFolder dir;
    std::vector<FieldMessage> messages;
    for (int h : {0, 6, 12}) {
        const double shift = h;
        for (FieldMessage m : WindAndPressure(
                 [shift](double lon, double lat) { return 100000 + 900 * std::sin((lon + shift) / 2) * std::cos(lat / 3); },
                 {h}))
            messages.push_back(m);
    }
    ASSERT_TRUE(MakeFieldFile(dir, "moving.grb2", kEurope, messages));
    WindGrib kept;
    ASSERT_TRUE(LoadWind(kept, dir / "moving.grb2"));
    const Viewport view = ViewAt(400, 300, 10, 50, 15);
    {
        const auto draw = &WindGrib::DrawPressure;
        const auto layer = WindGrib::kLayerPressure;
        for (const int minutes : {60, 61, 240, 300, 420, 60}) {
            SCOPED_TRACE(minutes);
            const double time = Day(5, 12) + minutes / 1440.0;
            WindGrib fresh;
            ASSERT_TRUE(LoadWind(fresh, dir / "moving.grb2"));
            for (WindGrib* g : {&kept, &fresh}) {
                RenderContext& rc = BeginFrame(400, 300);
                (g->*draw)(rc, view, time);
                rc.Target.EndDraw();
            }
            const gfx::Bitmap &a = kept.layerBitmaps[layer], &b = fresh.layerBitmaps[layer];
            ASSERT_TRUE(a && b);
            ASSERT_EQ(a.PixelSize().width, b.PixelSize().width);
            std::size_t differing = 0, colours = 0;
            for (uint32_t y = 0; y < a.PixelSize().height; ++y)
                for (uint32_t x = 0; x < a.PixelSize().width; ++x) {
                    differing += a.PixelAt(x, y) != b.PixelAt(x, y);
                    colours += x > 0 && a.PixelAt(x, y) != a.PixelAt(x - 1, y);
                }
            EXPECT_EQ(differing, 0u);
            EXPECT_GT(colours, 50u) << "the field has its classes";
            // Each block the class of the pressure at its corner at that time.
            const ColorFieldBox box = GridScreenBox(view, kept.steps[0].grid);
            for (int c : {0, 40, 150, 250})
                for (int r : {0, 60, 200}) {
                    double p = 0;
                    ASSERT_TRUE(fresh.PressureBetweenSteps(view.XToLon(box.left + c), view.YToLat(box.top + r), time, p,
                                                          fresh.TimeStepIndex(time)));
                    EXPECT_EQ(a.PixelAt(uint32_t(c), uint32_t(r)),
                              Premultiply(kept.colorTables.WeatherColorTable[size_t(kPressureColors + PressureClass(p))]))
                        << c << "," << r;
                }
        }
    }
}

// 1000 hPa plus one a degree east: each block takes its class at its
// top-left pixel, premultiplied, and shows through the weather opacity.
TEST(WeatherLayerPixels, PressureBlocksArePremultipliedClassesOfTheirCorner)
{
    GribFolder dir;
    ASSERT_TRUE(MakeFieldFile(dir, "ramp.grb2", kEurope,
                              WindAndPressure([](double lon, double) { return 100000 + 100 * lon; })));
    WindGrib g;
    ASSERT_TRUE(LoadWind(g, dir / "ramp.grb2"));
    const double time = Day(5, 14);  // a third of the way to the second step
    for (double zoom : {15.0, 15.05}) {  // the box 300 and 301 pixels wide
        const Viewport view = ViewAt(400, 300, 10, 50, zoom);
        RenderContext& rc = BeginFrame(400, 300);
        g.DrawPressure(rc, view, time);
        rc.Target.EndDraw();
        const gfx::Bitmap& bitmap = g.layerBitmaps[WindGrib::kLayerPressure];
        ASSERT_TRUE(bitmap) << zoom;
        const ColorFieldBox box = GridScreenBox(view, g.steps[0].grid);
        EXPECT_EQ(bitmap.PixelSize().width, uint32_t(box.width));
        EXPECT_EQ(box.width, zoom == 15.0 ? 300 : 301);
        for (int c : {0, 38, 150, 298}) {
            for (int r : {0, 40, 100}) {
                double p = 0;
                ASSERT_TRUE(g.PressureAt(view.XToLon(box.left + c), view.YToLat(box.top + r), time, p));
                const uint32_t word = g.colorTables.WeatherColorTable[size_t(kPressureColors + PressureClass(p))];
                for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                    EXPECT_EQ(bitmap.PixelAt(uint32_t(c + dx), uint32_t(r + dy)), Premultiply(word))
                        << zoom << " block " << c << "," << r;
            }
        }
        if (box.width % 2) {
            EXPECT_EQ(bitmap.PixelAt(uint32_t(box.width - 1), 10), 0u) << "the odd last column stays transparent";
        }
    }
    // On the frame: 1008 hPa (class 13) over white at the weather opacity.
    const Viewport view = ViewAt(400, 300, 10, 50, 15);
    RenderContext& rc = BeginFrame(400, 300);
    g.DrawPressure(rc, view, Day(5, 12));
    rc.Target.EndDraw();
    const int x = int(view.LonToX(8.3f));
    const uint32_t word = g.colorTables.WeatherColorTable[size_t(kPressureColors + PressureClass(1008.3))];
    EXPECT_TRUE(Near(FramePixel(rc, x, 150), Over(word, 0.6f, 0xFFFFFF))) << std::hex << FramePixel(rc, x, 150);
    EXPECT_EQ(FramePixel(rc, 20, 150), 0xFFFFFFu) << "west of the grid";
}

// A global file (0 to 358 E) over Europe and a file across the 180th
// meridian over the Pacific: the field covers its part of the window.
TEST(WeatherLayerPixels, GlobalAndDatelineGridsCoverTheWindow)
{
    GribFolder dir;
    const GridKeys globe{180, 61, 60, 0, -60, 358, 2, 2, 0};
    const GridKeys dateline{11, 11, 60, 170, 40, -170, 2, 2, 0};
    const auto flat = [](double, double) { return 100000.0; };  // 1000 hPa
    ASSERT_TRUE(MakeFieldFile(dir, "globe.grb2", globe, WindAndPressure(flat)));
    ASSERT_TRUE(MakeFieldFile(dir, "dateline.grb2", dateline, WindAndPressure(flat)));
    struct Case {
        const char* file;
        double lon;
        std::vector<Probe> probes;  // x at lon - 20 .. lon + 20 (10 pixels a degree)
    };
    const Case cases[] = {
        {"globe.grb2", 0, {{5, 150, true}, {100, 150, true}, {190, 150, true}, {210, 150, true}, {395, 150, true}}},
        {"dateline.grb2", 180, {{50, 150, false}, {150, 150, true}, {200, 150, true}, {250, 150, true},
                                {350, 150, false}}},
    };
    for (const Case& c : cases) {
        WindGrib g;
        ASSERT_TRUE(LoadWind(g, dir / c.file)) << c.file;
        const Viewport view = ViewAt(400, 300, c.lon, 50, 10);
        RenderContext& rc = BeginFrame(400, 300);
        g.DrawPressure(rc, view, Day(5, 12));
        rc.Target.EndDraw();
        const uint32_t word = g.colorTables.WeatherColorTable[size_t(kPressureColors + PressureClass(1000))];
        for (const Probe& p : c.probes) {
            const uint32_t got = FramePixel(rc, p.x, p.y);
            EXPECT_EQ(Near(got, Over(word, 0.6f, 0xFFFFFF)), p.coloured) << c.file << " x " << p.x << std::hex << " " << got;
            if (!p.coloured) {
                EXPECT_EQ(got, 0xFFFFFFu) << c.file << " x " << p.x;
            }
        }
    }
}

// A step without the field shows the red message and no field.
TEST(WeatherLayerPixels, AStepWithoutItsFieldShowsTheMessage)
{
    GribFolder dir;
    std::vector<FieldMessage> messages = WindAndPressure([](double, double) { return 100000.0; }, {0});
    messages.push_back({"u", 6, [](double, double) { return 10.0; }});
    messages.push_back({"v", 6, [](double, double) { return 0.0; }});
    ASSERT_TRUE(MakeFieldFile(dir, "half.grb2", kEurope, messages));
    WindGrib g;
    ASSERT_TRUE(LoadWind(g, dir / "half.grb2"));
    ASSERT_EQ(g.steps.size(), 2u);
    const Viewport view = ViewAt(400, 300, 10, 50, 15);
    RenderContext& rc = BeginFrame(400, 300);
    g.DrawPressure(rc, view, Day(5, 18));
    rc.Target.EndDraw();
    int red = 0, field = 0;
    const uint32_t word = g.colorTables.WeatherColorTable[size_t(kPressureColors + PressureClass(1000))];
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const uint32_t p = FramePixel(rc, x, y);
            red += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
            field += Near(p, Over(word, 0.6f, 0xFFFFFF));
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(field, 0);
}

// West wind of 10 m/s (19.4 kn): the gradient's colour, the symbols white
// over it, in the scale's colour without it; the shaft runs west from the
// node, its feathers on the north side.
TEST(WeatherLayerPixels, BarbsAreWhiteOverTheGradient)
{
    GribFolder dir;
    ASSERT_TRUE(MakeFieldFile(dir, "west.grb2", kEurope, WindAndPressure([](double, double) { return 101300.0; })));
    WindGrib g;
    ASSERT_TRUE(LoadWind(g, dir / "west.grb2"));
    Viewport view = ViewAt(400, 300, 10, 50, 15);
    const uint32_t scale = g.colorTables.scaleColors[6];  // 18 to 21 knots
    for (bool gradient : {true, false}) {
        view.Winds.ShowGradient = gradient;
        RenderContext& rc = BeginFrame(400, 300);
        if (gradient)
            g.DrawGradient(rc, view, Day(5, 12), false);
        g.DrawArrows(rc, view, Day(5, 12), false);
        rc.Target.EndDraw();
        // The node (100, 100): shaft to (70, 100), full feathers at the tip
        // and 3 pixels in.
        EXPECT_EQ(FramePixel(rc, 85, 100), gradient ? 0xFFFFFFu : (scale & 0xFFFFFF)) << gradient;
        const uint32_t between = FramePixel(rc, 125, 125);
        EXPECT_TRUE(Near(between, gradient ? Over(scale, 0.6f, 0xFFFFFF) : 0xFFFFFF)) << std::hex << between;
        EXPECT_NE(FramePixel(rc, 68, 93), FramePixel(rc, 68, 107)) << "feathers on one side only";
    }
}

// Waves from the north and swell from the east at the lattice node (100,
// 100): the swell arrow orange westwards, twice as wide, the wind-wave arrow
// blue downwards, over the height colour.
TEST(WeatherLayerPixels, WaveArrowsAndHeights)
{
    GribFolder dir;
    std::vector<FieldMessage> m;
    for (int h : {0, 6}) {
        m.push_back({"swh", h, [](double, double) { return 2.2; }});
        m.push_back({"wvdir", h, [](double, double) { return 0.0; }});
        m.push_back({"swdir", h, [](double, double) { return 90.0; }});
    }
    ASSERT_TRUE(MakeFieldFile(dir, "waves.grb2", kEurope, m));
    WaveLibrary library;
    library.dataObjects.emplace_back(std::make_unique<WaveGrib>());
    WaveGrib& g = *library.dataObjects[0];
    ASSERT_TRUE(g.Load(dir / "waves.grb2"));
    g.InitColourScale();
    const Viewport view = ViewAt(400, 300, 10, 50, 15);
    RenderContext& rc = BeginFrame(400, 300);
    library.DrawLayer(rc, view, Day(5, 12), 0, false);
    library.DrawLayer(rc, view, Day(5, 12), 1, false);  // no such entry: nothing
    rc.Target.EndDraw();
    EXPECT_EQ(FramePixel(rc, 100, 115), 0x0000FFu);
    EXPECT_EQ(FramePixel(rc, 85, 100), 0xFFA500u);
    EXPECT_EQ(FramePixel(rc, 85, 101), 0xFFA500u) << "4 wide";
    EXPECT_NE(FramePixel(rc, 101, 115), 0x0000FFu) << "2 wide";
    EXPECT_TRUE(Near(FramePixel(rc, 125, 125), Over(g.colourScale[6], 0.6f, 0xFFFFFF)));
}

// The zones: boxes written for the entries that get them, found by the
// hit tests; an entry not drawn keeps its old boxes.
TEST(WeatherLayerPixels, ZoneBoxesAreWrittenAndHit)
{
    WindLibrary library;
    const auto entry = [](bool selected, bool displayed) {
        GribEntry e;
        e.Lon_1 = 2;
        e.Lat_1 = 44;
        e.Lon_2 = 18;
        e.Lat_2 = 56;
        e.Path = L"zone";
        e.Selected = selected;
        e.Displayed = displayed;
        e.LabelBox1 = e.LabelBox2 = {-5, -5, -1, -1};
        return e;
    };
    library.entries = {entry(true, true), entry(true, false), entry(false, false)};
    library.entries[1].Lon_1 = 6;
    Viewport view = ViewAt(400, 300, 10, 50, 15);
    RenderContext& rc = BeginFrame(400, 300);
    library.DrawZones(rc, view);
    rc.Target.EndDraw();
    const float x = view.LonToX(6), y = view.LatToY(56);
    const GribEntry& shown = library.entries[1];
    EXPECT_EQ(shown.LabelBox1.left, x);
    EXPECT_EQ(shown.LabelBox1.top, y - 10);
    EXPECT_EQ(shown.LabelBox1.right, x + 10);
    EXPECT_EQ(shown.LabelBox1.bottom, y);
    EXPECT_EQ(shown.LabelBox2.left, x + 12);
    EXPECT_EQ(shown.LabelBox2.right, x + 22);
    for (size_t n : {0u, 2u})
        EXPECT_EQ(library.entries[n].LabelBox1.left, -5) << n;
    EXPECT_EQ(library.HitTestEntryRect(int(x + 5), int(y - 5)), 1);
    EXPECT_EQ(library.HitTestEntryRect2(int(x + 17), int(y - 5)), 1);
    // The outline of the selected entries in the zone colour.
    const int south = int(view.LatToY(44));
    int dark = 0;
    for (int dy = -1; dy <= 1; ++dy)
        dark += FramePixel(rc, 200, south + dy) != 0xFFFFFFu;
    EXPECT_GT(dark, 0);

    view.Winds.ShowZonesNonSelected = true;
    RenderContext& again = BeginFrame(400, 300);
    library.DrawZones(again, view);
    again.Target.EndDraw();
    EXPECT_EQ(library.entries[2].LabelBox1.left, view.LonToX(2));
    EXPECT_EQ(library.entries[0].LabelBox1.left, -5) << "the displayed entry gets no boxes";
}

// A grid round the earth from pole to pole, 2.5 degrees: its rows go all
// the way round, over the seam between 2.5 W and 0 too, and its columns
// reach the edges of the view; the zone of a file round the earth has its
// edges at its first and last columns, that of a band of latitudes its
// parallels round the earth but over the gap beyond its last column.
TEST(WeatherLayerPixels, AGridRoundTheEarthDrawsItsLinesAndZoneWhole)
{
    GribFolder dir;
    const GridKeys globe{144, 73, 90, 0, -90, 357.5, 2.5, 2.5, 0};
    ASSERT_TRUE(MakeFieldFile(dir, "globe.grb2", globe, WindAndPressure([](double, double) { return 101300.0; })));
    WindGrib g;
    ASSERT_TRUE(LoadWind(g, dir / "globe.grb2"));
    // 2.5 W at x 175, 0 at x 225; 45 N at y 150.
    const Viewport view = ViewAt(400, 300, -1.25, 45, 20);
    // A line of one pixel on a whole coordinate lies on one of the two pixels beside it.
    const auto drawn = [](const RenderContext& rc, int x, int y, bool vertical, uint32_t colour) {
        const uint32_t a = FramePixel(rc, x, y), b = vertical ? FramePixel(rc, x - 1, y) : FramePixel(rc, x, y - 1);
        return colour ? Near(a, colour, 8) || Near(b, colour, 8) : a != 0xFFFFFFu || b != 0xFFFFFFu;
    };
    RenderContext& rc = BeginFrame(400, 300);
    g.DrawGrid(rc, view, Day(5, 12));
    rc.Target.EndDraw();
    // The value labels' lattice nodes: over the seam too.
    for (float lon : {-1.0f, -2.4f, 0.0f, 100.0f, -100.0f})
        EXPECT_TRUE(LatticeNodeInGrid(g, lon, 45)) << lon;
    for (int x : {10, 100, 200, 300, 390})
        EXPECT_TRUE(drawn(rc, x, 150, false, 0x595959)) << "the row of 45 N at x " << x;
    for (int x : {175, 225, 325})
        for (int y : {5, 150, 295})
            EXPECT_TRUE(drawn(rc, x, y, true, 0x595959)) << "a column at x " << x << " y " << y;

    WindLibrary library;
    GribEntry world;
    world.Lon_1 = 0, world.Lon_2 = -2.5f, world.Lat_1 = -90, world.Lat_2 = 90;
    world.Selected = world.Displayed = true;
    GribEntry band = world;
    band.Lat_1 = 45, band.Lat_2 = 60;
    library.entries = {world};
    RenderContext& zones = BeginFrame(400, 300);
    library.DrawZones(zones, view);
    zones.Target.EndDraw();
    for (int x : {175, 225})
        for (int y : {5, 150, 295})
            EXPECT_TRUE(drawn(zones, x, y, true, 0)) << "the zone's edge at x " << x << " y " << y;
    EXPECT_FALSE(drawn(zones, 325, 150, true, 0));
    library.entries = {band};
    RenderContext& bands = BeginFrame(400, 300);
    library.DrawZones(bands, view);
    bands.Target.EndDraw();
    for (int x : {10, 100, 300, 390})
        EXPECT_TRUE(drawn(bands, x, 150, false, 0)) << "the band's south edge at x " << x;
    EXPECT_FALSE(drawn(bands, 200, 150, false, 0)) << "beyond its last column";

    // A grid from 170 E to 170 W: its rows the short way over the 180th meridian.
    const GridKeys dateline{11, 11, 60, 170, 40, -170, 2, 2, 0};
    ASSERT_TRUE(MakeFieldFile(dir, "dateline.grb2", dateline, WindAndPressure([](double, double) { return 101300.0; })));
    WindGrib across;
    ASSERT_TRUE(LoadWind(across, dir / "dateline.grb2"));
    RenderContext& short_ = BeginFrame(400, 300);
    across.DrawGrid(short_, ViewAt(400, 300, 180, 50, 10), Day(5, 12));
    short_.Target.EndDraw();
    const int row = int(ViewAt(400, 300, 180, 50, 10).LatToY(50));
    for (int x : {110, 200, 290})
        EXPECT_TRUE(drawn(short_, x, row, false, 0x595959)) << "over the meridian at x " << x;
    for (int x : {50, 350})
        EXPECT_FALSE(drawn(short_, x, row, false, 0)) << "beyond the grid at x " << x;
}

// The gradient kept from frame to frame follows the file's intensity and
// the shift of its steps (the user's percent and lag): each frame is that
// of an object that has drawn nothing before.
TEST(WeatherLayerPixels, TheKeptGradientFollowsTheIntensityAndTheShift)
{
    GribFolder dir;
    std::vector<FieldMessage> m = WindAndPressure([](double, double) { return 101300.0; }, {0}, 8);
    for (FieldMessage f : WindAndPressure([](double, double) { return 101300.0; }, {6}, 14))
        m.push_back(f);
    ASSERT_TRUE(MakeFieldFile(dir, "rising.grb2", kEurope, m));
    const Viewport view = ViewAt(400, 300, 10, 50, 15);
    const auto pixel = [&](WindGrib& g) {
        RenderContext& rc = BeginFrame(400, 300);
        g.DrawGradient(rc, view, Day(5, 15), false);
        rc.Target.EndDraw();
        return FramePixel(rc, 201, 151);
    };
    struct Change { double intensity; int shift; };
    WindGrib kept;
    ASSERT_TRUE(LoadWind(kept, dir / "rising.grb2"));
    uint32_t before = pixel(kept);
    for (const Change& c : {Change{0.8, 0}, Change{0.8, -2}, Change{1.2, -2}}) {
        WindGrib fresh;
        ASSERT_TRUE(LoadWind(fresh, dir / "rising.grb2"));
        for (WindGrib* g : {&kept, &fresh}) {
            g->intensityFactor = c.intensity;
            g->SetTimeShift(c.shift);
        }
        const uint32_t shown = pixel(kept);
        EXPECT_EQ(shown, pixel(fresh)) << c.intensity << " " << c.shift;
        EXPECT_NE(shown, before) << c.intensity << " " << c.shift;
        before = shown;
    }
}
