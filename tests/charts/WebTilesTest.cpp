// Web tiles: the tile arithmetic against PROJ's spherical Mercator, the
// sources' addresses, the cache, the layer and the download thread against a
// tile server on the loopback address.
#include "charts/TileDownloadThread.h"
#include "charts/WebTileFetcher.h"
#include "charts/WebTileLayer.h"
#include "charts/WebTiles.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "BaseMapRendering.h"
#include "TileServer.h"
#include "app/SilentServer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Spherical Mercator maps the world to a square with this half side, so both X and Y run from
// -kHalfWorld to +kHalfWorld and a tile at zoom z is 2 * kHalfWorld / 2^z metres wide.
constexpr double kHalfWorld = M_PI * 6378137.0;  // metres from the 180th meridian to 0

// Returns the encoded bytes of a one-colour image, ready to be served or written into the cache.
// Every call reuses the same file name in dir, so the bytes and not the file are what a caller may
// keep.
std::vector<uint8_t> SolidPng(const TempFolder& dir, uint32_t argb, uint32_t size = 256)
{
    gfx::Bitmap b = gfx::Bitmap::Create({size, size});
    {
        gfx::PixelLock lock(b);
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x)
                reinterpret_cast<uint32_t*>(lock.Row(y))[x] = argb;
    }
    const fs::path file = dir / "solid.png";
    EXPECT_TRUE(gfx::Succeeded(b.WritePng(file)));
    return ReadBytes(file);
}

}  // namespace

TEST(WebTilesOracle, TileNumbersAndEdgesAsProjPlacesThem)
{
    if (!ToolExists("proj") || !ToolExists("invproj"))
        GTEST_SKIP() << "proj-bin missing";
    std::mt19937 rng(7);
    // Latitudes stop at 85 because the tile square ends at about 85.05, and longitudes stop short
    // of 180, where the column would be one past the last.
    std::uniform_real_distribution<double> lon(-179.9, 179.9), lat(-85, 85);
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 300; ++i)
        points.push_back({lon(rng), lat(rng)});
    std::string input;
    char line[128];
    for (auto [x, y] : points) {
        // Ten decimals of a degree are about a hundredth of a millimetre on the ground, well below
        // the one millimetre margin used near tile edges.
        std::snprintf(line, sizeof line, "%.10f %.10f\n", x, y);
        input += line;
    }
    const auto out = CommandOutputWithInput("proj -f %.6f +proj=merc +a=6378137", input);
    ASSERT_TRUE(out);
    const auto lines = SplitLines(*out);
    ASSERT_EQ(lines.size(), points.size()) << *out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double X = 0, Y = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf %lf", &X, &Y), 2) << lines[i];
        for (int z : {0, 1, 5, 10, 14, 18}) {
            const double n = std::ldexp(1.0, z);
            // Turns metres into tile units: columns count from the west edge, rows from the north
            // edge, hence the reversed sign of Y. X = 0 at zoom 1 gives (0.5) * 2 = 1, the edge
            // between both columns.
            const double fx = (X + kHalfWorld) / (2 * kHalfWorld) * n, fy = (kHalfWorld - Y) / (2 * kHalfWorld) * n;
            // Points within a millimetre of a tile edge prove nothing either way.
            if (std::fabs(fx - std::round(fx)) * 2 * kHalfWorld / n < 1e-3 ||
                std::fabs(fy - std::round(fy)) * 2 * kHalfWorld / n < 1e-3)
                continue;
            EXPECT_EQ(LonToTileX(points[i].first, z), int(std::floor(fx))) << points[i].first << " z" << z;
            EXPECT_EQ(LatToTileY(points[i].second, z), int(std::floor(fy))) << points[i].second << " z" << z;
        }
    }

    // The north-west corners of tiles back through the inverse projection.
    struct Tile {
        int x, y, z;
    };
    const Tile tiles[] = {{0, 0, 0}, {1, 1, 1}, {3, 5, 3}, {300, 700, 10}, {77000, 45000, 17}, {1023, 1023, 10}};
    input.clear();
    for (const Tile& t : tiles) {
        const double n = std::ldexp(1.0, t.z);
        // The same conversion backwards. Column 3 at zoom 3 starts 3/8 of the way across the
        // world, which is 3/8 * 360 - 180 = -45 degrees.
        std::snprintf(line, sizeof line, "%.6f %.6f\n", t.x / n * 2 * kHalfWorld - kHalfWorld,
                      kHalfWorld - t.y / n * 2 * kHalfWorld);
        input += line;
    }
    const auto back = CommandOutputWithInput("invproj -f %.10f +proj=merc +a=6378137", input);
    ASSERT_TRUE(back);
    const auto corners = SplitLines(*back);
    ASSERT_EQ(corners.size(), std::size(tiles));
    for (std::size_t i = 0; i < std::size(tiles); ++i) {
        double lonDeg = 0, latDeg = 0;
        ASSERT_EQ(std::sscanf(corners[i].c_str(), "%lf %lf", &lonDeg, &latDeg), 2);
        // 1e-8 degrees is about a millimetre at the equator.
        EXPECT_NEAR(TileXToLon(tiles[i].x, tiles[i].z), lonDeg, 1e-8) << i;
        EXPECT_NEAR(TileYToLat(tiles[i].y, tiles[i].z), latDeg, 1e-8) << i;
    }
}

TEST(WebTiles, UnclampedArithmeticAtTheEdgesAndTheQuadKey)
{
    for (int z : {0, 1, 3, 12}) {
        EXPECT_EQ(LonToTileX(-180, z), 0) << z;
        // Longitude 180 falls on the column after the last, 2^z, because nothing clamps it;
        // WrapTileColumn brings it back to 0. At zoom 0 column 2 comes back as 1, so one world
        // width is taken off and not a full remainder.
        EXPECT_EQ(LonToTileX(180, z), 1 << z) << z;
        EXPECT_EQ(WrapTileColumn(LonToTileX(180, z), z), 0) << z;
        EXPECT_EQ(WrapTileColumn((1 << z) + 1, z), 1) << z;
        EXPECT_EQ(WrapTileColumn((1 << z) - 1, z), (1 << z) - 1) << z;
        EXPECT_DOUBLE_EQ(TileXToLon(0, z), -180) << z;
        EXPECT_NEAR(TileYToLat(0, z), 85.0511287798, 1e-9) << z;
        if (z >= 1) {
            // The equator is the edge between the two middle rows and belongs to the lower one.
            // Zoom 0 is left out because its single tile has no such edge.
            EXPECT_EQ(LatToTileY(0, z), 1 << (z - 1)) << z;
        }
    }
    for (double lat : {-85.0, -40.0, 0.0, 40.0, 85.0})
        EXPECT_EQ(LatToTileY(lat, 0), 0) << lat;
    // (190 + 180) / 360 * 8 = 8.2, so column 8. Callers that cross the 180th meridian count on
    // these growing columns to loop from west to east.
    EXPECT_EQ(LonToTileX(190, 3), 8);  // beyond 180: larger columns
    EXPECT_LT(LatToTileY(86, 3), 0);    // beyond the tiled latitudes: rows outside
    EXPECT_GT(LatToTileY(-86, 3), 7);

    struct Key {
        int x, y, z;
        const char* key;
    };
    // Each zoom level gives one digit, high bit first: the bit of x plus twice the bit of y. For x
    // = 3 (011) and y = 5 (101) the digits are 0 + 2, 1 + 0 and 1 + 2, so "213". Zoom 0 has no
    // bits and gives an empty key.
    const Key keys[] = {{3, 5, 3, "213"}, {0, 0, 1, "0"}, {1, 1, 1, "3"}, {0, 0, 0, ""}, {1, 0, 1, "1"}, {0, 1, 1, "2"}};
    for (const Key& k : keys)
        EXPECT_EQ(QuadKey(k.x, k.y, k.z), k.key) << k.x << "," << k.y << "," << k.z;
}

TEST(WebTiles, AddressesCachePathsAndAttributions)
{
    struct Case {
        int source;
        const char* url;
    };
    const Case cases[] = {
        {0, "http://h/maps/vt?lyrs=s@189&gl=cn&x=3&y=5&z=3"},
        {1, "https://h/vt/lyrs=p&x=3&y=5&z=3"},
        {2, "https://h/wmts?SERVICE=WMTS&REQUEST=GetTile&VERSION=1.0.0&LAYER=ORTHOIMAGERY.ORTHOPHOTOS&STYLE=normal"
            "&FORMAT=image/jpeg&TILEMATRIXSET=PM&TILEMATRIX=3&TILEROW=5&TILECOL=3"},
        {3, "http://h/3/3/5.png"},
        {4, "http://h/3/3/5.png"},
        {5, "https://h/tiles/a213.jpeg?g=1"},
        {6, "http://h/tiles/r213.jpeg?g=131"},
        {7, "https://h/ArcGIS/rest/services/World_Imagery/MapServer/tile/3/5/3"},
    };
    // The arguments are zoom, column, row. The sources place them differently: 2 and 7 put the row
    // before the column, while 5 and 6 use the quad key "213".
    for (const Case& c : cases)
        EXPECT_EQ(TileSourceUrl(c.source, "h", 3, 3, 5), c.url) << c.source;

    // Folders run source key, zoom, column, and the file is named after the row. The extension
    // stays .png even for a source whose address asks for jpeg.
    EXPECT_EQ(TileCachePath("/data", 3, 12, 2041, 1400), fs::path("/data/Maps/osm/12/2041/1400.png"));
    EXPECT_EQ(TileCachePath("/data", 5, 1, 0, 1), fs::path("/data/Maps/bingsat/1/0/1.png"));
    EXPECT_EQ(TileAttribution(3, 12), L"\u00A9 OpenStreetMap contributors (z:12)");
    EXPECT_EQ(TileAttribution(7, 5), L"\u00A9 ArcGIS Maps (z:5)");
    EXPECT_EQ(TileSourceToolbarText(7, true), L"ArcGIS Satellite (internet)");
    EXPECT_EQ(TileSourceToolbarText(3, false), L"OpenStreetMap (cache)");
    EXPECT_STREQ(TileSourceAt(7).dialogName, "ArcGIS Maps");
    EXPECT_STREQ(TileSourceAt(99).key, "googlesat");  // a Type outside 0 .. 7
}

TEST(WebTiles, ZoomLevelOfTheView)
{
    // 1000 pixels high over one degree about the equator: log2(1408.8) = 10.46.
    Viewport v = MakeView(0, 0.5, 1000, 1000, 1000);
    v.South = -0.5f;
    EXPECT_EQ(ViewTileZoom(v), 10);
    // Half the latitude span over the same 1000 pixels doubles the scale, which adds one level:
    // log2 is now 11.46.
    v.North = 0.25f;
    v.South = -0.25f;
    EXPECT_EQ(ViewTileZoom(v), 11);
    v.North = v.South = 0;  // a view of no height has no tiles
    EXPECT_GT(ViewTileZoom(v), MaxTileZoom);
}

namespace {

// One temporary data folder for all draws of a test, so that tiles fetched by one draw are in the
// cache for the next.
struct LayerRun {
    TempFolder dir{"tiles"};
    fs::path data = dir / "data";

    // The layer over a view of the given size: the tiles it asks for
    // fetched, then the layer drawn again from the cache; its frame.
    const gfx::Bitmap& Draw(Viewport& v, const std::string& host, bool dialogOpen = false)
    {
        // The poster drops what it is given, so no redraw is triggered by arriving tiles; Draw
        // polls Idle instead and then draws again itself.
        WebTileFetcher fetcher([](std::function<void()>) {}, {}, TileDownloadOptions());
        DrawOnce(v, host, dialogOpen, &fetcher);
        while (!fetcher.Idle())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Without a fetcher this draw can show nothing but cached tiles, so a right colour in the
        // frame proves the fetched file was stored and can be read back. The result refers to the
        // target's bitmap and is not a copy.
        return DrawOnce(v, host, dialogOpen, nullptr);
    }
    const gfx::Bitmap& DrawOnce(Viewport& v, const std::string& host, bool dialogOpen, WebTileFetcher* fetcher)
    {
        RenderContext& rc = BaseMapContext(uint32_t(v.ClientWidth), uint32_t(v.ClientHeight));
        WebTileLayerInputs in;
        in.dataFolder = data;
        in.host = host;
        in.mapBottom = float(v.ClientHeight);
        in.tileMapsDialogOpen = dialogOpen;
        in.showZoom = [this](int z) { shownZoom = z; };
        // With no fetcher in.fetch stays unset, and the layer has nobody to ask for missing tiles.
        if (fetcher)
            in.fetch = [fetcher](std::vector<WebTileJob> tiles) { fetcher->Request(std::move(tiles)); };
        rc.Target.BeginDraw();
        // Clearing to transparent zero lets a test recognise pixels the layer left alone.
        rc.Target.Clear({0, 0, 0, 0});
        DrawWebTileLayer(rc, v, in);
        rc.Target.EndDraw();
        return rc.Target.TargetBitmap();
    }
    // -1 until the layer reports a zoom, a value no real zoom level has.
    int shownZoom = -1;
};

// A view of 512 x 512 DIPs, a tile of zoom 6 (5.625 degrees) 256 DIPs wide.
Viewport TileView(double west, double north, int source)
{
    Viewport v = MakeView(west, north, 256 / 5.625, 512, 512);
    v.TileMap.Active = true;
    v.TileMap.Type = source;
    v.TileMap.ByInternet = true;
    v.TileMap.Opacity = 1;
    return v;
}

// The addresses the layer is expected to ask for, worked out from the view's edges. Both ends of
// each loop are included, as a tile that is partly visible counts. Columns are wrapped after the
// loop has counted them, so a view beyond 180 degrees still runs from west to east.
std::set<std::string> TilePathsOfView(const Viewport& v, int source)
{
    std::set<std::string> paths;
    const int z = ViewTileZoom(v);
    for (int i = LonToTileX(v.West, z); i <= LonToTileX(v.East, z); ++i)
        for (int y = LatToTileY(v.North, z); y <= LatToTileY(v.South, z); ++y)
            paths.insert(TileAddress(source, z, WrapTileColumn(i, z), y));
    return paths;
}

}  // namespace

TEST(WebTileLayer, FetchesEveryTileOfTheViewByEachHttpSourcesAddressAndDrawsIt)
{
    LayerRun run;
    TileServer server(run.dir / "server");
    ASSERT_NE(server.Port(), 0);
    server.Serve(SolidPng(run.dir, 0xFF2080C0));
    // These four sources have http addresses. The others use https, which the plain test server
    // cannot answer.
    for (int source : {0, 3, 4, 6}) {
        server.ClearRequests();
        Viewport v = TileView(-10, 50, source);
        const gfx::Bitmap& frame = run.Draw(v, server.Host(), true);
        const std::vector<std::string> requests = server.Requests();
        EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()), TilePathsOfView(v, source)) << source;
        // Equal sets show that no tile is missing or extra; the equal size adds that none was
        // asked for twice.
        EXPECT_EQ(requests.size(), TilePathsOfView(v, source).size()) << source;
        EXPECT_EQ(run.shownZoom, ViewTileZoom(v)) << source;
        // Drawn from the cache it filled.
        EXPECT_EQ(frame.PixelAt(100, 100), 0xFF2080C0u) << source;
        // The point (-5, 45) lies inside the view, so the tile holding it must have been stored.
        const int z = ViewTileZoom(v);
        EXPECT_TRUE(fs::exists(TileCachePath(run.data, source, z, LonToTileX(-5, z), LatToTileY(45, z)))) << source;
    }
}

TEST(WebTileLayer, ANotFoundTileLeavesNoFileAndACachedTileStays)
{
    LayerRun run;
    TileServer server(run.dir / "server");
    ASSERT_NE(server.Port(), 0);
    Viewport v = TileView(-10, 50, 3);
    const int z = ViewTileZoom(v);
    const fs::path cached = TileCachePath(run.data, 3, z, LonToTileX(-5, z), LatToTileY(45, z));
    const auto png = SolidPng(run.dir, 0xFF10A040);
    // The tile is put into the cache beforehand with a colour of its own, so the checks can tell
    // it from anything fetched.
    WriteBytes(cached, png.data(), png.size());
    server.ServeNothing();
    const gfx::Bitmap& frame = run.Draw(v, server.Host());
    // Requests must have been made, or the checks that follow would hold without any 404 having
    // arrived.
    EXPECT_FALSE(server.Requests().empty());
    EXPECT_EQ(ReadBytes(cached), png);  // the 404 replaced nothing
    std::size_t files = 0;
    // Counts every file under the cache, so a leftover of any name from a failed transfer would be
    // noticed, not just a .png.
    for (const auto& entry : fs::recursive_directory_iterator(run.data / "Maps"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);  // and wrote nothing
    float x = 0, y = 0;
    ASSERT_TRUE(v.PointToScreen({-5, 45}, x, y));
    EXPECT_EQ(frame.PixelAt(uint32_t(x), uint32_t(y)), 0xFF10A040u);
}

TEST(WebTileLayer, FromTheCacheOnlyAJpegNamedPngIsDrawnAndAnEmptyCacheDrawsTheAttributionAlone)
{
    LayerRun run;
    Viewport v = TileView(-10, 50, 5);
    v.TileMap.ByInternet = false;
    {
        // With ByInternet off the address has no part in the result; the frame has to come from
        // the cache alone.
        const gfx::Bitmap& frame = run.Draw(v, "127.0.0.1:9");
        // Only the attribution box in the lower right corner.
        int outside = 0;
        // Samples every fourth pixel each way. Anything not zero outside x >= 352, y >= 499 would
        // be a drawn tile or a misplaced attribution.
        for (uint32_t y = 0; y < 512; y += 4)
            for (uint32_t x = 0; x < 512; x += 4)
                outside += frame.PixelAt(x, y) != 0 && !(x >= 352 && y >= 499);
        EXPECT_EQ(outside, 0);
        // Shows that the attribution really was drawn, since a blank frame would pass the count
        // above.
        EXPECT_NE(frame.PixelAt(360, 505), 0u);
    }
    // The part above needs no Python and has already run; the skip covers only the JPEG tile.
    if (!ToolExists("/usr/bin/python3"))
        GTEST_SKIP();
    const int z = ViewTileZoom(v);
    const fs::path tile = TileCachePath(run.data, 5, z, LonToTileX(-5, z), LatToTileY(45, z));
    fs::create_directories(tile.parent_path());
    // Writes JPEG data under the cache's .png name, so the image has to be recognised by its
    // content and not by its extension.
    const std::string make = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                             "Image.new('RGB', (256, 256), (200, 40, 30)).save(sys.argv[1], 'JPEG', quality=95)\" '" +
                             tile.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const gfx::Bitmap& frame = run.Draw(v, "127.0.0.1:9");
    float x = 0, y = 0;
    ASSERT_TRUE(v.PointToScreen({-5, 45}, x, y));
    const uint32_t p = frame.PixelAt(uint32_t(x), uint32_t(y));
    // JPEG is lossy, so each colour channel may be off by a few steps.
    EXPECT_NEAR(int(p >> 16 & 0xFF), 200, 4);
    EXPECT_NEAR(int(p >> 8 & 0xFF), 40, 4);
    EXPECT_NEAR(int(p & 0xFF), 30, 4);
}

TEST(WebTileLayer, AViewAcrossTheAntimeridianFetchesTheFirstColumnsEastOfIt)
{
    LayerRun run;
    TileServer server(run.dir / "server");
    ASSERT_NE(server.Port(), 0);
    server.Serve(SolidPng(run.dir, 0xFF804020));
    Viewport v = TileView(170, 10, 3);  // 170 .. 178 at zoom 3
    v.East = 190;                         // a wider window past 180
    // The width grows with the longitude span so that the scale stays the same: 20 degrees at 256
    // / 5.625 = 45.5 DIPs each make 910.
    v.ClientWidth = int((190 - 170) * v.Zoom);
    const int z = ViewTileZoom(v);
    const gfx::Bitmap& frame = run.Draw(v, server.Host());
    const auto requests = server.Requests();
    const std::set<std::string> got(requests.begin(), requests.end());
    const int n = 1 << z;
    EXPECT_TRUE(got.count(TileAddress(3, z, 0, LatToTileY(5, z)))) << "column 2^z requested as 0";
    // The unwrapped column 2^z does not exist on a server, so asking for it would be a wasted
    // request.
    EXPECT_FALSE(got.count(TileAddress(3, z, n, LatToTileY(5, z))));
    EXPECT_TRUE(fs::exists(TileCachePath(run.data, 3, z, 0, LatToTileY(5, z))));
    // Drawn east of the 180th meridian, where longitude 185 is.
    EXPECT_EQ(frame.PixelAt(uint32_t(185 * v.Zoom + v.TransX), uint32_t(v.LatToY(5))), 0xFF804020u);
}

// Tiles of the view for the fetcher: one row of `count` tiles at zoom 6.
std::vector<WebTileJob> RowOfTiles(const fs::path& data, const std::string& host, int first, int count)
{
    std::vector<WebTileJob> tiles;
    for (int x = first; x < first + count; ++x)
        tiles.push_back({TileSourceUrl(3, host, 6, x, 20), TileCachePath(data, 3, 6, x, 20)});
    return tiles;
}

TEST(WebTileFetcher, TheSameTilesAskedAgainStartNothingAndANewViewReplacesTheWaitingOnes)
{
    LayerRun run;
    // The delay of 0.3 seconds per request keeps the first tile under way while the test already
    // asks for another view.
    TileServer server(run.dir / "server", 0.3);
    ASSERT_NE(server.Port(), 0);
    server.Serve(SolidPng(run.dir, 0xFF2080C0));
    std::atomic<int> arrivals{0};
    // The poster runs each function at once on the thread that posts it, so arrivals has to be
    // atomic. The last argument allows one transfer at a time, which makes the count of stray
    // tiles below predictable.
    WebTileFetcher fetcher([](std::function<void()> fn) { fn(); }, [&] { ++arrivals; }, TileDownloadOptions(), 1);
    // Gives up after about 10 seconds without failing by itself; the checks that follow then
    // report what is missing.
    const auto waitIdle = [&] {
        for (int i = 0; i < 1000 && !fetcher.Idle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    const auto a = RowOfTiles(run.data, server.Host(), 10, 3);
    fetcher.Request(a);
    waitIdle();
    EXPECT_EQ(server.Requests().size(), 3u);
    // At least one notice is asked for, not three, so several arrivals may share one.
    EXPECT_GE(arrivals, 1);
    for (const WebTileJob& t : a)
        EXPECT_TRUE(fs::exists(t.file)) << t.url;
    fetcher.Request(a);  // the redraw after an arrival
    // Checked straight after the call: had anything been queued, the fetcher would be busy here.
    EXPECT_TRUE(fetcher.Idle());
    EXPECT_EQ(server.Requests().size(), 3u);

    // A view of ten tiles, then at once another of two: at most the tile
    // already on its way of the ten is fetched.
    server.ClearRequests();
    fetcher.Request(RowOfTiles(run.data, server.Host(), 20, 10));
    const auto c = RowOfTiles(run.data, server.Host(), 40, 2);
    fetcher.Request(c);
    waitIdle();
    const auto requests = server.Requests();
    std::set<std::string> got(requests.begin(), requests.end());
    // erase returns 1 for each tile of the second view that was requested. What is left in got
    // belongs to the first view and may be one tile at most.
    for (int x : {40, 41})
        EXPECT_EQ(got.erase(TileAddress(3, 6, x, 20)), 1u) << x;
    EXPECT_LE(got.size(), 1u) << "the first view's waiting tiles were fetched";
}

TEST(WebTileFetcher, TheLayerDrawsWhileTheServerKeepsSilentAndStopEndsTheTransfersUnderWay)
{
    LayerRun run;
    HoldingServer server;
    ASSERT_NE(server.Port(), 0);
    net::DownloadOptions slow;  // a transfer left alone would hold for a minute
    slow.connectTimeoutSeconds = 60;
    slow.timeoutSeconds = 60;
    slow.stallSeconds = 0;
    // Four transfers may run at once, so the silent server ends up holding four connections while
    // the remaining tiles wait.
    WebTileFetcher fetcher([](std::function<void()> fn) { fn(); }, {}, slow, 4);
    Viewport v = TileView(-10, 50, 3);
    run.DrawOnce(v, "127.0.0.1:" + std::to_string(server.Port()), false, &fetcher);
    for (int i = 0; i < 500 && server.Taken() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(server.Taken(), 4);
    // DrawOnce has returned while no connection has ended, so drawing does not depend on the
    // answers.
    EXPECT_EQ(server.Ended(), 0) << "the draw waited for the transfers";
    EXPECT_FALSE(fetcher.Idle());
    const auto asked = std::chrono::steady_clock::now();
    fetcher.Stop();
    // Ten seconds is far below the 60 second limits set above, so returning in time means the
    // transfers were broken off and did not run out.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10)) << "Stop waited for the server";
    for (int i = 0; i < 500 && server.Ended() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.Ended(), 4);
    // The ended transfers leave room for waiting tiles, and Stop has to keep those from starting.
    EXPECT_EQ(server.Taken(), 4) << "a tile started after Stop";
}

namespace {

// The user-interface thread of a test: what the download posts waits here.
struct PostedQueue {
    // Guards queue, which the download thread fills and the test thread empties.
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    TileDownloader::Poster Poster()
    {
        // The function keeps a pointer to this queue, so the queue has to outlive the downloader
        // that posts to it.
        return [this](std::function<void()> fn) {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(fn));
        };
    }
    void Run()
    {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex);
            // The batch is taken out under the lock and run after it is released. A function that
            // posts again would otherwise block on the mutex; this way its post waits for the next
            // Run.
            batch.swap(queue);
        }
        for (auto& fn : batch)
            fn();
    }
};

// By default 8 tiles: longitudes -10 to 10 cover two columns and latitudes 50 to 40 two rows at
// both zoom 3 and zoom 4. The total is left for the caller to set, since tests change the zoom
// range afterwards.
TileDownloadRequest AreaRequest(const fs::path& data, const std::string& host)
{
    TileDownloadRequest r;
    r.zoomFrom = 3;
    r.zoomTo = 4;
    r.northWest = {-10, 50};
    r.southEast = {10, 40};
    r.source = 3;
    r.host = host;
    r.dataFolder = data;
    return r;
}

// Both corner tiles belong to the area, hence the + 1 on each side. The columns are not wrapped
// here, so the east corner must have the larger longitude.
int AreaTiles(const TileDownloadRequest& r)
{
    int n = 0;
    for (int z = r.zoomFrom; z <= r.zoomTo; ++z)
        n += (LonToTileX(r.southEast.lon, z) - LonToTileX(r.northWest.lon, z) + 1) *
             (LatToTileY(r.southEast.lat, z) - LatToTileY(r.northWest.lat, z) + 1);
    return n;
}

}  // namespace

TEST(TileDownload, EveryTileOfTheAreaOverTheZoomRangeSkippingWhatIsThere)
{
    TempFolder dir("tiles");
    TileServer server(dir / "server");
    ASSERT_NE(server.Port(), 0);
    server.Serve(SolidPng(dir, 0xFF2080C0));
    TileDownloadRequest r = AreaRequest(dir / "data", server.Host());
    const int total = AreaTiles(r);
    ASSERT_GT(total, 4);
    std::vector<long long> counts;
    std::atomic<bool> cancel{false};
    EXPECT_TRUE(DownloadTileArea(r, cancel, [&](long long c) { counts.push_back(c); }));
    EXPECT_EQ(int(server.Requests().size()), total);
    // The callback gets a running count from 1 to total, so it is called once for each tile across
    // both zoom levels.
    ASSERT_EQ(int(counts.size()), total);
    EXPECT_EQ(counts.front(), 1);
    EXPECT_EQ(counts.back(), total);
    EXPECT_TRUE(fs::exists(TileCachePath(r.dataFolder, 3, 4, LonToTileX(0, 4), LatToTileY(45, 4))));

    // With "Download if not present" only the missing tile is fetched; without
    // it every tile again.
    fs::remove(TileCachePath(r.dataFolder, 3, 4, LonToTileX(0, 4), LatToTileY(45, 4)));
    server.ClearRequests();
    r.skipExisting = true;
    counts.clear();
    EXPECT_TRUE(DownloadTileArea(r, cancel, [&](long long c) { counts.push_back(c); }));
    // Comparing the whole list, not a set, shows that the removed tile was asked for exactly once
    // and nothing besides it.
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{TileAddress(3, 4, LonToTileX(0, 4), LatToTileY(45, 4))}));
    EXPECT_EQ(int(counts.size()), total);  // every tile still counts
    server.ClearRequests();
    r.skipExisting = false;
    // The progress callback may be null.
    EXPECT_TRUE(DownloadTileArea(r, cancel, nullptr));
    EXPECT_EQ(int(server.Requests().size()), total);

    // An area whose corners are the wrong way round fetches nothing.
    server.ClearRequests();
    // The column and row loops now start past their end. The result is still true, since false
    // stands for a cancelled download and not for an empty one.
    std::swap(r.northWest, r.southEast);
    EXPECT_TRUE(DownloadTileArea(r, cancel, nullptr));
    EXPECT_TRUE(server.Requests().empty());
}

TEST(TileDownload, AnAreaAcrossTheAntimeridianIsStoredUnderTheWrappedColumns)
{
    TempFolder dir("tiles");
    TileServer server(dir / "server");
    ASSERT_NE(server.Port(), 0);
    server.Serve(SolidPng(dir, 0xFF2080C0));
    TileDownloadRequest r = AreaRequest(dir / "data", server.Host());
    r.zoomFrom = r.zoomTo = 3;
    r.northWest = {170, 10};
    // (170 + 180) / 360 * 8 = 7.8 and (230 + 180) / 360 * 8 = 9.1 give the columns 7 to 9.
    // Latitude 10 falls in row 3, the row checked below.
    r.southEast = {230, 0};  // columns 7, 8 and 9: 7, 0 and 1
    std::atomic<bool> cancel{false};
    EXPECT_TRUE(DownloadTileArea(r, cancel, nullptr));
    for (int x : {7, 0, 1})
        EXPECT_TRUE(fs::exists(TileCachePath(r.dataFolder, 3, 3, x, 3))) << x;
    EXPECT_FALSE(fs::exists(TileCachePath(r.dataFolder, 3, 3, 8, 3)));
}

TEST(TileDownload, ACancelStopsBeforeTheNextTile)
{
    TempFolder dir("tiles");
    TileServer server(dir / "server");
    ASSERT_NE(server.Port(), 0);
    server.Serve(SolidPng(dir, 0xFF2080C0));
    const TileDownloadRequest r = AreaRequest(dir / "data", server.Host());
    std::atomic<bool> cancel{false};
    // The flag is set from within the progress callback. The third tile is still requested, the
    // fourth is not, and the false result reports the cancel.
    EXPECT_FALSE(DownloadTileArea(r, cancel, [&](long long c) {
        if (c == 3)
            cancel = true;  // during the third tile
    }));
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST(TileDownload, TheThreadTellsTheDialogThroughThePosterAndNothingAfterACancel)
{
    TempFolder dir("tiles");
    TileServer server(dir / "server", 0.05);
    ASSERT_NE(server.Port(), 0);
    server.Serve(SolidPng(dir, 0xFF2080C0));
    PostedQueue ui;
    // Declared after ui, so it is destroyed first and cannot post into a queue that is gone.
    TileDownloader downloader(ui.Poster());
    TileDownloadRequest r = AreaRequest(dir / "data", server.Host());
    r.zoomFrom = r.zoomTo = 3;
    // The total is handed through to the tile callback as its second value, as the check of
    // shown.back() expects.
    r.total = AreaTiles(r);

    std::vector<std::pair<long long, long long>> shown;
    int finished = 0;
    TileDownloader::Callbacks told;
    told.tile = [&](long long c, long long t) { shown.push_back({c, t}); };
    told.finished = [&] { ++finished; };
    ASSERT_TRUE(downloader.Start(r, told));
    // Refused even though the request is the same, because the first thread is still at work on
    // its delayed tiles.
    EXPECT_FALSE(downloader.Start(r, told));  // one download at a time
    for (int i = 0; i < 400 && downloader.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(downloader.Running());
    EXPECT_TRUE(shown.empty());  // nothing runs off the user-interface thread
    ui.Run();
    // The posted calls run here on the test's own thread, one per tile in order, and the end is
    // reported once.
    ASSERT_EQ(int(shown.size()), r.total);
    EXPECT_EQ(shown.back(), (std::pair<long long, long long>{r.total, r.total}));
    EXPECT_EQ(finished, 1);

    // Cancelled: the old one stops before its next tile, what it had posted
    // is dropped but its end; no new download starts before that end, so
    // there is never more than one thread.
    shown.clear();
    // Zoom 6 gives 4 x 4 = 16 tiles. At 50 ms or more each they take at least 0.8 seconds, so the
    // cancel after 120 ms comes in the middle.
    r.zoomFrom = r.zoomTo = 6;
    r.total = AreaTiles(r);
    server.ClearRequests();
    int ended = 0;
    told.ended = [&] { ++ended; };
    ASSERT_TRUE(downloader.Start(r, told));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    downloader.Cancel();
    // Cancel does not wait for the thread: Running turns false at once, while Busy stays true
    // until the end of the thread has been handled. Busy is therefore what decides whether a new
    // download may start.
    EXPECT_FALSE(downloader.Running());
    EXPECT_TRUE(downloader.Busy()) << "the cancelled thread is still on its tile";
    EXPECT_FALSE(downloader.Start(AreaRequest(dir / "other", server.Host()), {}));
    for (int i = 0; i < 400 && ended == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The end arrives through the poster, so without running the queue in this loop the wait
        // could not succeed.
        ui.Run();
    }
    ASSERT_EQ(ended, 1);
    EXPECT_FALSE(downloader.Busy());
    const std::size_t requested = server.Requests().size();
    // Tiles finished before the cancel had been posted, but running them afterwards must not reach
    // the dialog. Nor does a cancelled download count as finished.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(finished, 1);
    EXPECT_LT(requested, std::size_t(r.total));
    ASSERT_TRUE(downloader.Start(AreaRequest(dir / "other", server.Host()), {}));
    // Waits for the last download to end before the server and the folder it uses are taken down.
    downloader.JoinAll();
}

TEST(TileDownload, ABoxFromItsSouthWestCornerFetchesTheTilesProjNumbers)
{
    TempFolder dir("tiles");
    TileServer server(dir / "server");
    ASSERT_NE(server.Port(), 0);
    server.Serve(SolidPng(dir, 0xFF2080C0));
    TileDownloadRequest r = AreaRequest(dir / "data", server.Host());
    // The box's west corner its southern one.
    SetTileRequestArea(r, {-4.7f, 47.2f}, {-2.1f, 48.6f});
    r.zoomFrom = 3;
    r.zoomTo = 8;
    // The web Mercator metres of the corners, and their tiles at each level.
    int status = -1;
    // PROJ gets the north-west corner first and the south-east corner second, so x[0], y[0] is
    // where the columns and rows begin and x[1], y[1] where they end.
    const std::string metres = CommandOutput("printf '%s\n' '-4.7 48.6' '-2.1 47.2' | proj +proj=merc +a=6378137 "
                                             "-f %.4f 2>/dev/null", &status);
    double x[2] = {}, y[2] = {};
    if (status != 0 || std::sscanf(metres.c_str(), "%lf %lf %lf %lf", &x[0], &y[0], &x[1], &y[1]) != 4)
        GTEST_SKIP() << "proj is not installed";
    const double half = 20037508.342789244;
    std::set<std::string> expected;
    for (int z = r.zoomFrom; z <= r.zoomTo; ++z) {
        const double n = std::ldexp(1.0, z);
        // Independent of the tile functions under test, so an error in them cannot hide on both
        // sides. The box lies well inside the world, so no column needs wrapping.
        const auto column = [&](double m) { return int(std::floor((m + half) / (2 * half) * n)); };
        const auto row = [&](double m) { return int(std::floor((half - m) / (2 * half) * n)); };
        for (int i = column(x[0]); i <= column(x[1]); ++i)
            for (int j = row(y[0]); j <= row(y[1]); ++j)
                expected.insert(TileAddress(3, z, i, j));
    }
    const long long total = CountTileArea(r.northWest, r.southEast, r.zoomFrom, r.zoomTo);
    EXPECT_EQ(total, (long long)expected.size());
    std::vector<std::array<int, 3>> fetched;
    std::atomic<bool> cancel{false};
    // The last argument is called with zoom, column and row for each fetched tile. Comparing the
    // first call with the first request below also fixes the order of these three values.
    EXPECT_TRUE(DownloadTileArea(r, cancel, nullptr, [&](int z, int i, int j) { fetched.push_back({z, i, j}); }));
    const auto requests = server.Requests();
    EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()), expected);
    EXPECT_EQ((long long)requests.size(), total);
    ASSERT_EQ((long long)fetched.size(), total);
    EXPECT_EQ(TileAddress(3, fetched[0][0], fetched[0][1], fetched[0][2]), requests.front());
}

TEST(TileDownload, AreaCornersZoomLimitsAndTheProgressScale)
{
    // The west corner first, the latitudes in either order; a box whose east
    // lies west of its west spans the 180th meridian, whose east side the
    // request takes beyond 180.
    struct Corners {
        LonLat a, b, northWest, southEast;
    };
    // In the third row -170 lies west of 170, so 360 is added and the east side becomes 190. In
    // the fourth the longitudes are already in order, so the box stays 358 degrees wide and is not
    // taken for the narrow strip across the meridian.
    const Corners corners[] = {
        {{-5, 47}, {-2, 49}, {-5, 49}, {-2, 47}},
        {{-5, 49}, {-2, 47}, {-5, 49}, {-2, 47}},
        {{170, -10}, {-170, 10}, {170, 10}, {190, -10}},
        {{-179, 10}, {179, -10}, {-179, 10}, {179, -10}},  // nearly the whole way round
    };
    for (const Corners& c : corners) {
        TileDownloadRequest r;
        SetTileRequestArea(r, c.a, c.b);
        EXPECT_EQ(r.northWest.lon, c.northWest.lon);
        EXPECT_EQ(r.northWest.lat, c.northWest.lat);
        EXPECT_EQ(r.southEast.lon, c.southEast.lon);
        EXPECT_EQ(r.southEast.lat, c.southEast.lat);
    }
    // Across 180 the count goes round the wrap either way.
    EXPECT_EQ(CountTileArea({170, 10}, {190, -10}, 3, 3), CountTileArea({170, 10}, {-170, -10}, 3, 3));
    // Longitude 170 is in column 7 and 190 in column 8, latitude 10 in row 3 and -10 in row 4: 2 x
    // 2 = 4 tiles.
    EXPECT_EQ(CountTileArea({170, 10}, {-170, -10}, 3, 3), 4);

    struct Zooms {
        int from, to, clampedFrom, clampedTo;
    };
    const Zooms zooms[] = {{3, 19, 3, 19}, {1, 25, 3, 19}, {12, 8, 8, 8}, {20, 20, 19, 19}};
    for (const Zooms& z : zooms) {
        // The lower limit is clamped first and must not exceed the upper one: 12 with 8 becomes 8.
        // The upper limit is then clamped against that result, so the range always holds at least
        // one level.
        const int from = ClampTileZoomFrom(z.from, z.to);
        EXPECT_EQ(from, z.clampedFrom) << z.from << ".." << z.to;
        EXPECT_EQ(ClampTileZoomTo(z.to, from), z.clampedTo) << z.from << ".." << z.to;
    }

    // The bar's scale holds past 16 bits: 70,000 tiles fill it once.
    struct Progress {
        long long count, total;
        int position;
    };
    // A count above the total stays at the full range, and a total of 0 gives 0 instead of a
    // division by zero. The last pair needs 64-bit arithmetic, since 2^40 does not fit into 32
    // bits.
    const Progress progress[] = {{0, 70000, 0},          {35000, 70000, TileProgressRange / 2},
                                 {65536, 70000, 9362},   {70000, 70000, TileProgressRange},
                                 {80000, 70000, TileProgressRange}, {3, 0, 0},
                                 {1LL << 40, 1LL << 41, TileProgressRange / 2}};
    for (const Progress& p : progress)
        EXPECT_EQ(TileProgressPosition(p.count, p.total), p.position) << p.count << " of " << p.total;
}
