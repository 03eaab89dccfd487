// A pan moves the kept pictures and draws only what it uncovered: the
// frame after it is the frame drawn whole at the new place, over a real
// S-57 cell with its texts and soundings, the coastline, the grid and a
// routing with its isochrones and stored tracks.
#include "MapFrameFixture.h"
#include "charts/ChartDatabase.h"
#include "charts/CoastlineReader.h"
#include "core/RoutingPoint.h"
#include "mapview/LayerRegistrations.h"
#include "routing/RoutingEngine.h"
#include "routing/StoredRouting.h"
#include "s52/S52plib.h"
#include "support/RealData.h"
#include "vector/S57ChartDriver.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/SencCacheFolder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Rings of isochrones about a point, each step from the ring before; the
// track and a stored routing along two rays.
struct Routing {
    RoutingResults results;
    std::vector<StoredRouting> stored;

    Routing(double lon, double lat)
    {
        const auto at = [&](int ring, int ray) {
            const double a = 2 * M_PI * ray / 120, r = 0.0012 * ring;
            return LonLat{float(lon + r * std::cos(a) / std::cos(lat * M_PI / 180)), float(lat + r * std::sin(a))};
        };
        const auto step = [](LonLat from, LonLat to, int ring) {
            RoutingPoint p;
            p.previousPosition = p.previousPositionDrawn = from;
            p.position = p.positionDrawn = to;
            p.startTime.dayCount = 16000 + ring / 24.0;
            p.time.dayCount = 16000 + (ring + 1) / 24.0;
            p.speedOverGround = 2 + ring % 5;
            p.waterWindSpeed = 5 + ring % 7;
            p.kept = true;
            return p;
        };
        const auto ray = [&](int k) {
            std::vector<RoutingPoint> track;
            for (int ring = 1; ring <= 60; ++ring)
                track.push_back(step(at(ring - 1, k), at(ring, k), ring));
            return track;
        };
        for (int ring = 1; ring <= 60; ++ring) {
            auto& points = results.allIsochrones.emplace_back();
            auto& front = results.isochroneEdges.emplace_back();
            for (int i = 0; i < 120; ++i) {
                points.push_back(step(at(ring - 1, i), at(ring, i), ring));
                const LonLat a = at(ring, i), b = at(ring, i + 1);
                front.push_back({a.lon, a.lat, b.lon, b.lat});
            }
        }
        results.pool.resize(7200);
        results.track = ray(0);
        results.statistics = {2, 6, 5, 11};
        stored.resize(2);
        for (int i = 0; i < 2; ++i) {
            stored[std::size_t(i)].shown = true;
            stored[std::size_t(i)].colour = 0x2040C0 * (i + 1);
            stored[std::size_t(i)].track = ray(40 + 30 * i);
        }
    }
};

struct Differences {
    long long pixels = 0, shifted = 0, beyond = 0;  // differing at all; by an edge's pixel; else beyond the allowance
    int most = 0;                      // the largest difference of a channel
};

int Difference(uint32_t p, uint32_t q)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int(p >> shift & 255) - int(q >> shift & 255)));
    return most;
}

// Pixel by pixel, a channel allowed to differ by `allowance`; an edge drawn
// without antialiasing may fall a pixel to either side: a pixel whose
// colour the other picture shows beside it is `shifted`, not `beyond`.
Differences Compare(const gfx::Bitmap& a, const gfx::Bitmap& b, int allowance)
{
    Differences d;
    const gfx::SizeU size = a.PixelSize();
    const int w = int(size.width), h = int(size.height);
    const auto near = [&](const gfx::Bitmap& in, int x, int y, uint32_t colour) {
        for (int v = std::max(0, y - 1); v <= std::min(h - 1, y + 1); ++v)
            for (int u = std::max(0, x - 1); u <= std::min(w - 1, x + 1); ++u)
                if (Difference(in.PixelAt(uint32_t(u), uint32_t(v)), colour) <= allowance)
                    return true;
        return false;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = a.PixelAt(uint32_t(x), uint32_t(y)), q = b.PixelAt(uint32_t(x), uint32_t(y));
            if (p == q)
                continue;
            ++d.pixels;
            const int most = Difference(p, q);
            d.most = std::max(d.most, most);
            if (most <= allowance)
                continue;
            // On the picture's edge the pixel it moved to may lie outside.
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (edge || (near(a, x, y, q) && near(b, x, y, p)))
                ++d.shifted;
            else
                ++d.beyond;
        }
    return d;
}

class PannedFrameTest : public MapFrameTest {
protected:
    void TearDown() override
    {
        for (int id = 0; id < int(LayerId::Count); ++id)
            RegisterLayer(LayerId(id), nullptr);
        MapFrameTest::TearDown();
    }
    // The frame drawn whole where the view stands: the charts composed, the
    // routing's pictures drawn again.
    void DrawWhole(RoutingResults& results)
    {
        results.Changed();
        MainViewport.ViewChanged = true;
        RenderFrame();
    }
    void MoveBy(double dx, double dy)
    {
        MainViewport.TransX += dx;
        MainViewport.TransY += dy;
        Refresh();
    }
};

TEST_F(PannedFrameTest, APanShowsTheFrameDrawnWholeAtTheNewPlace)
{
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    UseWindow(1200, 800);
    const std::filesystem::path enc = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Enc";
    S52plib lib(enc / "S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    // The texts and soundings as the program shows them by default.
    lib.ShowS57Text = lib.ShowSoundg = lib.DeClutterText = true;
    lib.UpdateStateHash();
    InitS57ClassRegistrar(enc);
    lib.SetColourScheme(L"DAY_BRIGHT");
    S57ChartDriver driver(&lib.Lookups());
    ChartDatabase db(driver);
    SencFolder = home_.path() / "SENC";
    std::filesystem::create_directories(SencFolder);
    ASSERT_EQ(db.Build({RealDataFile("s57/US4MD81M").string() + "/"}, home_.path() / "DatabaseS57"), 1);
    ASSERT_EQ(db.Load(home_.path() / "DatabaseS57"), 1);

    RegisterMapLayers();
    RenderingCoastlines.Init(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Gshhs");
    ChartSources.s57Database = &db;
    ChartSources.s52Ready = true;
    MainViewport.VectorActive = true;
    MainViewport.TypeVector = 0;
    MainViewport.ShowShorelines = true;
    CoastGridMode = true;
    // A 1920 x 1080 screen of 508 x 286 mm: the view's scale picks the cell.
    MainViewport.DesktopWidth = 1920;
    MainViewport.DesktopHeight = 1080;
    MainViewport.ScreenWidthMm = 508;
    MainViewport.ScreenHeightMm = 286;
    SetViewportClientSize(MainViewport, 1200, 800);
    const ChartTableEntry& cell = db.Entry(0);
    const double lon = (cell.westLon + cell.eastLon) / 2, lat = (cell.southLat + cell.northLat) / 2;
    MainViewport.Zoom = 2.5 * 1200 / (cell.eastLon - cell.westLon);
    MainViewport.TransX = 600 - lon * MainViewport.Zoom;
    MainViewport.TransY = 400 + MercatorY(lat) * MainViewport.Zoom;
    Refresh();
    UpdateCoastlineLevel(RenderingCoastlines, MainViewport);

    Routing routing(lon, lat);
    MapSources.trackPointCount = [&] { return int(routing.results.track.size()); };
    MapSources.trackPoints = [&] { return &routing.results.track; };
    MapSources.selectedTrackPoint = [] { return 30; };
    MapSources.routingResults = [&] { return &routing.results; };
    MapSources.storedRoutingCount = [&] { return int(routing.stored.size()); };
    MapSources.storedRouting = [&](int i) { return &routing.stored[std::size_t(i)]; };
    MainViewport.Routing.RenderMode = 1;
    MainViewport.Routing.ShowSegments = MainViewport.Routing.ShowIsochrones = true;
    CurrentTime.dayCount = 16000 + 30.5 / 24;

    struct Pan {
        double dx, dy;
    };
    for (const Pan pan : {Pan{100, 0}, Pan{-37, 53}, Pan{240, -180}}) {
        SCOPED_TRACE(testing::Message() << "a pan by " << pan.dx << ", " << pan.dy);
        MoveBy(pan.dx, pan.dy);
        DrawWhole(routing.results);
        const gfx::Bitmap whole = MainRenderContext.Target.TargetBitmap().Clone();
        MoveBy(-pan.dx, -pan.dy);
        DrawWhole(routing.results);
        MoveBy(pan.dx, pan.dy);
        EXPECT_TRUE(MainViewport.ViewMoved && !MainViewport.ViewChanged);
        RenderFrame();
        if (const char* folder = std::getenv("CORVANE_TEST_PNG")) {
            whole.WritePng(std::filesystem::path(folder) / "whole.png");
            MainRenderContext.Target.TargetBitmap().WritePng(std::filesystem::path(folder) / "panned.png");
        }
        // Lines and fills at positions a whole number of pixels apart round
        // their edges' coverage apart by a level or two. The chart's lines
        // are cut at the view's edges before they are stroked: one that
        // leaves the view steps its pixels and starts its dashes from
        // there, which a pan moves, so now and then a pixel of such a line
        // falls beside, and a dash a little along.
        const Differences d = Compare(whole, MainRenderContext.Target.TargetBitmap(), 2);
        EXPECT_LT(d.beyond, 1200 * 800 / 10000) << d.pixels << " pixels differ, by up to " << d.most << "; "
                                                 << d.shifted << " by an edge's pixel";
        EXPECT_LT(d.shifted, 1200 * 800 / 2000);
        std::printf("a pan by %g, %g: %lld pixels differ, by up to %d; %lld by an edge's pixel, %lld beyond\n",
                    pan.dx, pan.dy, d.pixels, d.most, d.shifted, d.beyond);
        MoveBy(-pan.dx, -pan.dy);
        DrawWhole(routing.results);
    }
    ChartSources.s57Database = nullptr;
}

}  // namespace
