// Drawing BSB/KAP charts: the kept view buffer under pans, the three ways of
// scaling the raster, the per-rectangle path, and the outline.
#include "BsbFixtures.h"
#include "FakeCharts.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontCollection.h"
#include "platform/gfx/TextFormat.h"

#include <gtest/gtest.h>

namespace {

using bsbfix::MercatorGrid;

struct Chart {
    TempFolder folder{"bsb"};
    kap::Image image;
    MercatorGrid grid;
    std::filesystem::path file;
    explicit Chart(int width = 600, int height = 400, int colours = 12)
    {
        grid.width = width;
        grid.height = height;
        grid.MakeSquare();  // square pixels, as charts have: drawn through the source rectangle
        image = bsbfix::Pattern(width, height, colours);
        file = folder / "chart.kap";
        kap::Save(file, kap::File(bsbfix::MercatorHeader(grid, colours).Text(), image, bsbfix::BitsFor(colours)));
    }
    // An opened chart, ready to decode, with a view buffer of w x h.
    std::unique_ptr<Bsb> Open(int w = 0, int h = 0) const
    {
        auto chart = std::make_unique<Bsb>();
        if (!chart->Open(file.string()) || !chart->BuildRowIndex()) return nullptr;
        if (w > 0) chart->viewBuffer = gfx::Bitmap::Create({std::uint32_t(w), std::uint32_t(h)}, 1.0f, gfx::AlphaMode::Ignore);
        return chart;
    }
    // The raster colour at (x, y), black outside.
    std::uint32_t Colour(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
        return bsbfix::PaletteColour(image.At(x, y));
    }
};

// The first pixel (x, y, ours, fresh) where two buffers differ in colour.
std::string FirstDifference(const gfx::Bitmap& a, const gfx::Bitmap& b)
{
    const gfx::SizeU size = a.PixelSize();
    if (!(size == b.PixelSize())) return "sizes differ";
    for (std::uint32_t y = 0; y < size.height; ++y)
        for (std::uint32_t x = 0; x < size.width; ++x)
            if ((a.PixelAt(x, y) & 0xFFFFFF) != (b.PixelAt(x, y) & 0xFFFFFF)) {
                char text[96];
                std::snprintf(text, sizeof text, "%u,%u: %06X against %06X", x, y, a.PixelAt(x, y) & 0xFFFFFF,
                              b.PixelAt(x, y) & 0xFFFFFF);
                return text;
            }
    return "";
}

TEST(BsbDrawing, AfterPansByWholeMultiplesTheKeptBufferEqualsAFreshRefill)
{
    const Chart c(700, 500, 12);
    const int w = 90, h = 60;
    const RegionRect d{0, 0, w, h};
    const VOSKRegion whole(d);
    struct Pan { int dx, dy; };  // in multiples of k
    const Pan pans[] = {{1, 0}, {0, 1}, {-2, 0}, {0, -3}, {3, 2}, {-1, -4}, {5, -1}, {-40, 0}};
    for (int k : {2, 3, 4})
        for (bool smoothing : {true, false}) {
            SCOPED_TRACE("factor " + std::to_string(k) + (smoothing ? ", smoothing" : ", nearest"));
            auto kept = c.Open(w, h);
            ASSERT_TRUE(kept);
            // Starting over the chart's top left corner: black where the
            // source rectangle leaves the raster.
            RegionRect s{-5 * k, -7 * k, w * k, h * k};
            ASSERT_EQ(kept->RefillViewBuffer(s, d, smoothing), 1);
            for (const Pan& p : pans) {
                s.x += p.dx * k;
                s.y += p.dy * k;
                EXPECT_EQ(kept->UpdateViewBuffer(s, d, whole, smoothing), 1);
                auto fresh = c.Open(w, h);
                ASSERT_TRUE(fresh);
                ASSERT_EQ(fresh->RefillViewBuffer(s, d, smoothing), 1);
                EXPECT_EQ(FirstDifference(kept->viewBuffer, fresh->viewBuffer), "")
                    << "after a pan of " << p.dx << "," << p.dy << " to " << s.x << "," << s.y;
            }
            EXPECT_EQ(kept->UpdateViewBuffer(s, d, whole, smoothing), 0);  // nothing moved
        }
}

TEST(BsbDrawing, APanOfAWholeBufferPixelMovesTheImageAndOtherPansRefill)
{
    const Chart c;
    const int w = 50, h = 40;
    const RegionRect d{0, 0, w, h};
    auto chart = c.Open(w, h);
    ASSERT_TRUE(chart);
    RegionRect s{30, 30, w * 3, h * 3};
    ASSERT_EQ(chart->RefillViewBuffer(s, d, false), 1);
    // A mark the raster does not hold: kept pixels move, decoded ones do not
    // carry it.
    auto mark = [&](int x, int y) {
        gfx::PixelLock lock(chart->viewBuffer);
        reinterpret_cast<std::uint32_t*>(lock.Row(std::uint32_t(y)))[x] = 0x123456;
    };
    auto marked = [&](int x, int y) { return (chart->viewBuffer.PixelAt(x, y) & 0xFFFFFF) == 0x123456; };
    mark(20, 20);
    s.x += 3;  // exactly one buffer pixel at factor 3
    EXPECT_EQ(chart->UpdateViewBuffer(s, d, VOSKRegion(d), false), 1);
    EXPECT_TRUE(marked(19, 20));
    s.y -= 3;
    EXPECT_EQ(chart->UpdateViewBuffer(s, d, VOSKRegion(d), false), 1);
    EXPECT_TRUE(marked(19, 21));
    s.x += 2;  // not a multiple of 3: everything is decoded again
    EXPECT_EQ(chart->UpdateViewBuffer(s, d, VOSKRegion(d), false), 1);
    EXPECT_FALSE(marked(19, 21));
    EXPECT_FALSE(marked(18, 21));

    // A strip the region does not meet is left as it was.
    mark(10, 39);
    s.y += 3;
    VOSKRegion top(0, 0, w, 20);
    EXPECT_EQ(chart->UpdateViewBuffer(s, d, top, false), 1);
    EXPECT_TRUE(marked(10, 38));
}

TEST(BsbDrawing, BoxFilterAveragesWithinTheRasterAndWritesTheDestinationColumns)
{
    // Width 7 at f = 1.2 scales to 6 columns; the last box reaches column 7,
    // past the source rectangle.
    const Chart c(9, 4, 12);
    auto chart = c.Open();
    ASSERT_TRUE(chart);
    std::vector<std::uint32_t> buffer(10 * 4, 0xAB000000u);
    ASSERT_TRUE(chart->ScaleIntoBuffer(buffer.data(), buffer.size(), {0, 0, 7, 4}, {0, 0, 6, 3}, 10, 1.2, true));
    auto box = [&](int x0, int y0) {  // the 2 x 2 average, channel by channel
        unsigned r = 0, g = 0, b = 0;
        for (int y = y0; y < y0 + 2; ++y)
            for (int x = x0; x < x0 + 2; ++x) {
                const std::uint32_t p = c.Colour(x, y);
                r += p >> 16 & 0xFF;
                g += p >> 8 & 0xFF;
                b += p & 0xFF;
            }
        return (r / 4) << 16 | (g / 4) << 8 | (b / 4);
    };
    for (int l = 0; l < 3; ++l)
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(buffer[std::size_t(l) * 10 + j] & 0xFFFFFF, box(int(j * 1.2), int(l * 1.2))) << j << "," << l;
            EXPECT_EQ(buffer[std::size_t(l) * 10 + j] >> 24, 0xABu);  // the fourth byte stays
        }
    EXPECT_EQ(buffer[6], 0xAB000000u);  // nothing right of the destination

    // A destination that starts at column 4 is written there, and only there.
    std::vector<std::uint32_t> strip(10 * 2, 0);
    ASSERT_TRUE(chart->ScaleIntoBuffer(strip.data(), strip.size(), {0, 0, 12, 3}, {4, 0, 2, 1}, 10, 2.0, true));
    for (int j = 0; j < 10; ++j) {
        const std::uint32_t expected = j == 4 || j == 5 ? box(2 * j, 0) : 0;
        EXPECT_EQ(strip[std::size_t(j)] & 0xFFFFFF, expected) << j;
    }
    EXPECT_EQ(strip[10 + 4], 0u);

    // At f = 1.5 the box is 2 x 2.
    std::vector<std::uint32_t> one(4 * 2, 0);
    ASSERT_TRUE(chart->ScaleIntoBuffer(one.data(), one.size(), {0, 0, 6, 3}, {0, 0, 4, 2}, 4, 1.5, true));
    EXPECT_EQ(one[1] & 0xFFFFFF, box(1, 0));
    EXPECT_EQ(one[4 + 2] & 0xFFFFFF, box(3, 1));
}

TEST(BsbDrawing, NearestSamplesAreExactForColumnsFarIntoAWideRaster)
{
    // 30000 columns from column 20000 at f = 4: 16 fraction bits, positions
    // beyond 32 bits.
    const Chart c(50000, 3, 12);
    auto chart = c.Open();
    ASSERT_TRUE(chart);
    std::vector<std::uint32_t> line(7500, 0);
    ASSERT_TRUE(chart->ScaleIntoBuffer(line.data(), line.size(), {20000, 0, 30000, 4}, {0, 0, 7500, 1}, 7500, 4.0, false));
    for (int i : {0, 1, 5000, 7000, 7499}) EXPECT_EQ(line[std::size_t(i)] & 0xFFFFFF, c.Colour(20000 + 4 * i, 0)) << i;
    // 40000 columns (8 fraction bits), the last ones past the raster.
    std::vector<std::uint32_t> wide(10000, 0);
    ASSERT_TRUE(chart->ScaleIntoBuffer(wide.data(), wide.size(), {20000, 4, 40000, 8}, {0, 0, 10000, 1}, 10000, 4.0, false));
    for (int i : {0, 3, 7499, 7500, 9999}) EXPECT_EQ(wide[std::size_t(i)] & 0xFFFFFF, c.Colour(20000 + 4 * i, 4)) << i;
}

// A view whose raster scale factor is r, centred on raster pixel (cx, cy).
struct ViewOf {
    Viewport view;
    ChartViewPort vp;
    ViewOf(const Bsb& chart, const MercatorGrid& g, double r, double cx, double cy, int w, int h)
    {
        const double zoom = 111147.0 * chart.rasterPixelsPerMetre / r;
        const double lon = g.Lon(cx), lat = g.Lat(cy);
        view = MakeView(lon - w / 2.0 / zoom, 0, zoom, w, h);
        view.TransY = h / 2.0 + MercatorY(lat) * zoom;
        view.North = view.YToLat(0);
        view.South = view.YToLat(h);
        view.CentreLat = lat;
        view.CentreLon = lon;
        view.OpacityRaster = 1.0f;
        vp = MakeChartViewPort(view, 1.0, 0.5);
        vp.centreLat = lat;
        vp.centreLon = lon;
    }
};

TEST(BsbDrawing, MagnifiedEachViewPixelShowsTheRasterPixelUnderItsCentre)
{
    const Chart c;
    auto chart = c.Open();
    ASSERT_TRUE(chart);
    const int w = 120, h = 80;
    // Four view pixels a raster pixel, the centre a quarter pixel off.
    const double r = 0.25, cx = 200.25, cy = 3.5;
    ViewOf v(*chart, c.grid, r, cx, cy, w, h);
    gfx::Bitmap target = gfx::Bitmap::Create({std::uint32_t(w), std::uint32_t(h)});
    gfx::Canvas canvas(target);
    canvas.BeginDraw();
    canvas.Clear({0, 0, 1, 1});
    EXPECT_EQ(chart->RenderRegion(canvas, v.vp, v.view, VOSKRegion(0, 0, w, h)), 1);
    canvas.EndDraw();
    EXPECT_NEAR(chart->rasterScaleFactor, r, 1e-9);
    for (int py : {0, 13, 14, 15, 16, 40, 79})
        for (int px : {0, 1, 2, 3, 59, 60, 61, 119}) {
            // Raster rows above the chart's top are black.
            const double x = cx + (px + 0.5 - w / 2.0) * r, y = cy + (py + 0.5 - h / 2.0) * r;
            const std::uint32_t expected = c.Colour(int(std::floor(x)), int(std::floor(y)));
            EXPECT_EQ(chart->viewBuffer.PixelAt(px, py) & 0xFFFFFF, expected) << px << "," << py;
            EXPECT_EQ(target.PixelAt(px, py) & 0xFFFFFF, expected) << px << "," << py;  // drawn as it is
        }
}

TEST(BsbDrawing, HeaderPolynomialsThatGiveNoNumberAreDroppedForTheFit)
{
    // Positions to pixels give no number ("WPX" is not a number).
    const Chart c;
    kap::Header h = bsbfix::MercatorHeader(c.grid, 12);
    h.extra = {"WPX/1,nan,0,0", "WPY/1,1000,0,-1", "PWX/1,-5,0.001666666667,0", "PWY/1,48.8,0,-0.00125"};
    kap::Save(c.file, kap::File(h.Text(), c.image, 4));
    auto chart = c.Open();
    ASSERT_TRUE(chart);
    EXPECT_FALSE(chart->polynomial);
    const int w = 40, height = 30;
    ViewOf v(*chart, c.grid, 0.5, 300, 200, w, height);
    gfx::Bitmap target = gfx::Bitmap::Create({std::uint32_t(w), std::uint32_t(height)});
    gfx::Canvas canvas(target);
    canvas.BeginDraw();
    chart->RenderRegion(canvas, v.vp, v.view, VOSKRegion(0, 0, w, height));
    canvas.EndDraw();
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < w; x += 9)
            EXPECT_EQ(chart->viewBuffer.PixelAt(x, y) & 0xFFFFFF,
                      c.Colour(int(std::floor(300 + (x + 0.5 - w / 2.0) * 0.5)),
                               int(std::floor(200 + (y + 0.5 - height / 2.0) * 0.5))))
                << x << "," << y;
}

TEST(BsbDrawing, RegionsOfManyRectanglesAtAFractionalFactorAreDrawnRectangleByRectangle)
{
    const Chart c;
    auto chart = c.Open();
    ASSERT_TRUE(chart);
    const int w = 100, h = 80;
    ViewOf v(*chart, c.grid, 2.5, 300, 200, w, h);
    VOSKRegion six(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) six.ODoUnionRect({i * 16, i * 12, 10, 8});
    ASSERT_EQ(six.BoxCount(), 6);
    gfx::Bitmap target = gfx::Bitmap::Create({std::uint32_t(w), std::uint32_t(h)});
    gfx::Canvas canvas(target);
    canvas.BeginDraw();
    EXPECT_EQ(chart->RenderRegion(canvas, v.vp, v.view, six), 1);
    EXPECT_FALSE(chart->cacheValid);
    EXPECT_EQ(chart->RenderRegion(canvas, v.vp, v.view, six), 1);  // drawn again, not from the cache
    canvas.EndDraw();
    // Inside a rectangle the nearest sample at 2.5; outside, nothing drawn.
    const RegionRect s = chart->sourceRect;
    EXPECT_EQ(target.PixelAt(18, 14) & 0xFFFFFF, c.Colour(s.x + int(18 * 2.5), s.y + int(14 * 2.5)));
    EXPECT_EQ(target.PixelAt(12, 2), 0u);

    // The whole view at a whole factor: the cached path, drawn from the
    // cache the second time.
    ViewOf two(*chart, c.grid, 2.0, 300, 200, w, h);
    canvas.BeginDraw();
    EXPECT_EQ(chart->RenderRegion(canvas, two.vp, two.view, VOSKRegion(0, 0, w, h)), 1);
    EXPECT_TRUE(chart->cacheValid);
    EXPECT_EQ(chart->RenderRegion(canvas, two.vp, two.view, VOSKRegion(0, 0, w, h)), 0);
    canvas.EndDraw();
}

TEST(BsbDrawing, TheOutlineIsDrawnOnTheCopyOfTheEarthTheViewShows)
{
    gfx::FontCollection fonts;
    gfx::TextFormat format;
    gfx::TextFormat::Create(fonts, "Liberation Sans", gfx::kFontWeightNormal, gfx::FontStyle::Normal,
                            gfx::kFontStretchNormal, 9.0f, "en-us", format);
    const gfx::Brush green = gfx::Brush::Solid(gfx::Color::FromRgb(0x008000));
    const gfx::Brush label = gfx::Brush::Solid(gfx::Color::FromRgb(0x808080));
    struct Case {
        const char* label;
        double west, east;       // the chart
        double viewWest;         // the view, 20 degrees wide at 10 pixels a degree
        double scale;
        bool drawn;
        double lineLon;          // where the chart's north edge shows
    };
    const Case cases[] = {
        {"in view", -10, -5, -20, 5e6, true, -7},
        {"across 180, the view near -180", 170, 190, -185, 5e6, true, -175},
        {"out of view", 30, 35, -20, 5e6, false, 0},
    };
    for (const Case& c : cases) {
        MercatorGrid g;
        g.west = c.west;
        g.east = c.east;
        g.north = 10;
        g.south = 0;
        kap::Header h = bsbfix::MercatorHeader(g, 3);
        for (auto* list : {&h.refs, &h.ply})
            for (kap::Ref& r : *list)
                if (r.lon > 180.0) r.lon -= 360.0;
        TempFolder folder("bsb");
        kap::Save(folder / "outline.kap", kap::File(h.Text(), bsbfix::Pattern(g.width, g.height, 3), 2));
        Bsb chart;
        ASSERT_TRUE(chart.Open((folder / "outline.kap").string())) << c.label;
        Viewport view = MakeView(c.viewWest, 20, 10, 200, 300, c.scale);
        const ChartViewPort vp = MakeChartViewPort(view, 1, 0.5);
        gfx::Bitmap target = gfx::Bitmap::Create({200, 300});
        gfx::Canvas canvas(target);
        canvas.BeginDraw();
        canvas.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        chart.DrawOutline(canvas, view, vp, green, label, format);
        canvas.EndDraw();
        int greenPixels = 0;
        for (std::uint32_t y = 0; y < 300; ++y)
            for (std::uint32_t x = 0; x < 200; ++x) greenPixels += (target.PixelAt(x, y) & 0xFFFFFF) == 0x008000;
        EXPECT_EQ(greenPixels > 0, c.drawn) << c.label;
        if (c.drawn) {
            const int x = int(view.LonToX(float(c.lineLon))), y = int(view.LatToY(10.0f));
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) near |= (target.PixelAt(x, y + dy) & 0xFFFFFF) == 0x008000;
            EXPECT_TRUE(near) << c.label << " at " << x << "," << y;
        }
    }
}

}  // namespace

namespace {

TEST(BsbDrawing, ThroughTheGeoreferenceEachPixelShowsItsRasterPixelAndPansKeepTheBuffer)
{
    struct Case {
        const char* label;
        int width, height;
        double cx, cy;  // the view's middle, raster pixels
    };
    // The second chart is too wide for rows kept as colour indexes: its
    // pixels come from the runs.
    const Case cases[] = {{"600 x 400", 600, 400, 300, 200}, {"70000 x 60", 70000, 60, 69950, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        const Chart c(k.width, k.height);
        auto chart = c.Open(), fresh = c.Open();
        ASSERT_TRUE(chart && fresh);
        const int w = 120, h = 80;
        ViewOf v(*chart, c.grid, 1.5, k.cx, k.cy, w, h);
        gfx::Bitmap target = gfx::Bitmap::Create({std::uint32_t(w), std::uint32_t(h)});
        gfx::Canvas canvas(target);
        const VOSKRegion whole(0, 0, w, h);
        canvas.BeginDraw();
        EXPECT_EQ(chart->RenderWarped(canvas, v.vp, v.view, whole), 1);
        EXPECT_EQ(chart->RenderWarped(canvas, v.vp, v.view, whole), 0);  // the same view: the kept pixels
        // Each pixel from the raster pixel under its centre, where the grid puts it.
        int agreeing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double lon = (x + 0.5 - v.view.TransX) / v.view.Zoom;
                const double lat = InverseMercatorY((v.view.TransY - (y + 0.5)) / v.view.Zoom);
                agreeing += (chart->viewBuffer.PixelAt(x, y) & 0xFFFFFF) ==
                            c.Colour(int(std::floor(c.grid.X(lon))), int(std::floor(c.grid.Y(lat))));
            }
        EXPECT_GE(agreeing, w * h * 99 / 100);
        // Pans by whole pixels (the last one beyond the buffer) give the pixels of
        // a fresh drawing.
        for (const auto& [dx, dy] : {std::pair{3, -2}, {-5, 7}, {0, 4}, {9, 0}, {-130, 0}}) {
            v.view.TransX += dx;
            v.view.TransY += dy;
            EXPECT_EQ(chart->RenderWarped(canvas, v.vp, v.view, whole), 1);
            fresh->warpValid = false;
            fresh->RenderWarped(canvas, v.vp, v.view, whole);
            EXPECT_EQ(FirstDifference(chart->viewBuffer, fresh->viewBuffer), "") << dx << "," << dy;
        }
        canvas.EndDraw();
    }
}

}  // namespace
