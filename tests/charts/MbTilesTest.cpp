// MBTiles packages: a package that GDAL's MBTiles driver writes from a
// GeoTIFF of four known colours, probed where PROJ places the colour edges,
// and packages made by hand with sqlite3 for the rows counted from the south,
// the bounds, the zoom limits, the failures and tiles of other sizes.
#include "charts/MbTilesLayer.h"
#include "charts/MbTilesPackage.h"
#include "charts/WebTileLayer.h"
#include "charts/WebTiles.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "BaseMapRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The quotes keep a path with spaces as one shell argument; the path itself must not hold a single
// quote.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

fs::path SolidPng(const TempFolder& dir, const std::string& name, uint32_t argb, uint32_t size = 256)
{
    gfx::Bitmap b = gfx::Bitmap::Create({size, size});
    {
        // The lock ends with this inner block, before WritePng reads the bitmap.
        gfx::PixelLock lock(b);
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x)
                reinterpret_cast<uint32_t*>(lock.Row(y))[x] = argb;
    }
    const fs::path file = dir / name;
    EXPECT_TRUE(gfx::Succeeded(b.WritePng(file)));
    return file;
}

struct TileRow {
    int z, column, row;  // row counted from the south
    fs::path image;
};

// A package through the sqlite3 shell; metadata rows as name, value pairs,
// or no metadata table at all.
fs::path MakePackage(const TempFolder& dir, const std::string& name, const std::vector<TileRow>& tiles,
                     const std::vector<std::pair<std::string, std::string>>& metadata, bool metadataTable = true)
{
    std::string sql = "CREATE TABLE tiles (zoom_level integer, tile_column integer, tile_row integer, tile_data blob);\n";
    if (metadataTable)
        sql += "CREATE TABLE metadata (name text, value text);\n";
    // The values go into the SQL unescaped, so they must not hold a single quote. Pairs given
    // without the metadata table would make the shell complain and fail the check below.
    for (const auto& [key, value] : metadata)
        sql += "INSERT INTO metadata VALUES ('" + key + "', '" + value + "');\n";
    // readfile is a function of the sqlite3 shell and not of SQL, which is why packages are made
    // through the shell.
    for (const TileRow& t : tiles)
        sql += "INSERT INTO tiles VALUES (" + std::to_string(t.z) + ", " + std::to_string(t.column) + ", " +
               std::to_string(t.row) + ", readfile('" + t.image.string() + "'));\n";
    const fs::path file = dir / name;
    int status = -1;
    // Errors are merged into the output, so empty output is the sign that all statements went
    // through.
    const auto out = CommandOutputWithInput("sqlite3 " + Quote(file) + " 2>&1", sql);
    EXPECT_TRUE(out && out->empty()) << (out ? *out : "");
    (void)status;
    return file;
}

// A view of width x height DIPs whose tile zoom level is z: 256 DIPs a tile.
Viewport ViewAtZoom(double west, double north, int width, int height, int z)
{
    // The world is 256 * 2^z pixels wide over 360 degrees. At zoom 4 that is 4096 / 360, or 11.38
    // pixels a degree, so a tile of 22.5 degrees takes 256.
    Viewport v = MakeView(west, north, 256 * std::ldexp(1.0, z) / 360, width, height);
    v.TileMap.Opacity = 1;
    // Guards the tests themselves: if the view gave another level, the layer would ask for tiles
    // the packages do not hold.
    EXPECT_EQ(ViewTileZoom(v), z);
    return v;
}

// The inputs and results of drawing the layer. The messages live as long as this object and not
// for one frame, so a test can draw twice and see whether a failure is told again.
struct Layer {
    MbTilesMessages messages;
    std::vector<std::string> packages;
    // Stays at -1 until the layer reports a zoom.
    int shownZoom = -1;

    // Returns the target's own bitmap and no copy, so the tests read one frame before they draw
    // the next.
    const gfx::Bitmap& Draw(const Viewport& v, bool dialogOpen = false)
    {
        RenderContext& rc = BaseMapContext(uint32_t(v.ClientWidth), uint32_t(v.ClientHeight));
        MbTilesLayerInputs in;
        in.packages = &packages;
        in.tileMapsDialogOpen = dialogOpen;
        in.showZoom = [this](int z) { shownZoom = z; };
        rc.Target.BeginDraw();
        // Cleared to transparent, so a pixel where no tile was drawn reads as 0.
        rc.Target.Clear({0, 0, 0, 0});
        DrawMbTilesLayer(rc, v, in, messages);
        rc.Target.EndDraw();
        return rc.Target.TargetBitmap();
    }
};

// The pixel at the centre of a tile (row counted from the north).
uint32_t TileCentre(const gfx::Bitmap& b, const Viewport& v, int column, int row, int z, double fx = 0.5,
                    double fy = 0.5)
{
    // fx and fy are fractions of the tile from its top left. The point must lie inside the frame,
    // because the coordinates are cast to unsigned. In the views from 50 north at zoom 4, row 5
    // begins about 109 pixels above the frame, so fy must be over 0.43 there; the default 0.5
    // lands about 19 pixels down.
    const TileScreenRect r = TileRectOnScreen(v, column, row, z);
    return b.PixelAt(uint32_t(r.left + fx * (r.right - r.left)), uint32_t(r.top + fy * (r.bottom - r.top)));
}

constexpr uint32_t kRed = 0xFFC02020, kGreen = 0xFF20A040, kBlue = 0xFF2040C0;

}  // namespace

TEST(MbTilesOracle, APackageOfGdalDrawsItsColoursWhereProjPutsThem)
{
    // Without these tools there is nothing to compare with, so the test is skipped rather than
    // failed.
    for (const char* tool : {"gdal_translate", "invproj", "/usr/bin/python3"})
        if (!ToolExists(tool))
            GTEST_SKIP() << tool << " missing";
    TempFolder dir("mbtiles");
    // 512 x 512 pixels of 3906.25 m in web Mercator, four colours split at
    // column 333 and row 200.
    const std::string make =
        "import sys\n"
        "import numpy as np\n"
        "from osgeo import gdal, osr\n"
        "d = gdal.GetDriverByName('GTiff').Create(sys.argv[1], 512, 512, 3, gdal.GDT_Byte)\n"
        "d.SetGeoTransform((-1000000, 3906.25, 0, 7000000, 0, -3906.25))\n"
        "s = osr.SpatialReference(); s.ImportFromEPSG(3857); d.SetProjection(s.ExportToWkt())\n"
        "colours = {(0, 0): (192, 32, 32), (0, 1): (32, 160, 64), (1, 0): (32, 64, 192), (1, 1): (240, 200, 40)}\n"
        "for band in range(3):\n"
        "    a = np.zeros((512, 512), np.uint8)\n"
        "    for (r, c), rgb in colours.items():\n"
        "        a[(slice(0, 200) if r == 0 else slice(200, 512)), (slice(0, 333) if c == 0 else slice(333, 512))] = rgb[band]\n"
        "    d.GetRasterBand(band + 1).WriteArray(a)\n"
        "d = None\n";
    std::ofstream(dir / "make.py") << make;
    // The raster runs from -1000000 m eastward and from 7000000 m southward. Column 333 therefore
    // begins at -1000000 + 333 * 3906.25 = 300781.25 m and row 200 at 7000000 - 200 * 3906.25 =
    // 6218750 m, the point given to invproj below.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + Quote(dir / "make.py") + " " + Quote(dir / "four.tif")).c_str()), 0);
    ASSERT_EQ(std::system(("gdal_translate -q -of MBTILES " + Quote(dir / "four.tif") + " " +
                           Quote(dir / "four.mbtiles"))
                              .c_str()),
              0);
    // Opened directly to learn which zoom GDAL chose, since the view has to be built for that
    // level.
    MbTilesPackage package((dir / "four.mbtiles").string());
    ASSERT_TRUE(package.hasBounds);
    const int z = package.maxZoom;
    // The raster's 3906.25 m pixels lie between those of zoom 5 (4892 m) and zoom 6 (2446 m), so
    // these limits leave room for the driver's choice while catching a maxzoom that was misread.
    ASSERT_GE(z, 4);
    ASSERT_LE(z, 8);

    // The colour edges: x = 300781.25 m, y = 6218750 m.
    const auto edges = CommandOutputWithInput("invproj -f %.10f +proj=merc +a=6378137", "300781.25 6218750\n");
    ASSERT_TRUE(edges);
    double edgeLon = 0, edgeLat = 0;
    // invproj prints longitude before latitude, and -f makes both decimal degrees.
    ASSERT_EQ(std::sscanf(edges->c_str(), "%lf %lf", &edgeLon, &edgeLat), 2) << *edges;

    // The corner lies outside the raster, whose west edge is near -9 degrees and north edge near
    // 53, so the frame also shows ground without tiles.
    const Viewport v = ViewAtZoom(-12, 56, 900, 700, z);
    Layer layer;
    layer.packages = {(dir / "four.mbtiles").string()};
    const gfx::Bitmap& frame = layer.Draw(v, true);
    // The frame was drawn with the dialog open, and the zoom must have come back through showZoom.
    EXPECT_EQ(layer.shownZoom, z);
    EXPECT_TRUE(layer.messages.TakePending().empty());
    const float ex = v.LonToX(float(edgeLon)), ey = v.LatToY(float(edgeLat));
    struct Probe {
        float dx, dy;
        uint32_t colour;
    };
    // One probe in each quarter, 8 pixels from the crossing in both directions, and two further
    // out. This close, a tile put a few pixels off still passes, but one off by a row, a column or
    // a flipped axis does not.
    const Probe probes[] = {{-8, -8, 0xFFC02020}, {8, -8, 0xFF20A040}, {-8, 8, 0xFF2040C0}, {8, 8, 0xFFF0C828},
                            {-60, -40, 0xFFC02020}, {60, 40, 0xFFF0C828}};
    for (const Probe& p : probes) {
        const uint32_t got = frame.PixelAt(uint32_t(ex + p.dx), uint32_t(ey + p.dy));
        // Blue, green and red in turn. The tolerance of 3 allows for rounding when the raster is
        // resampled to tiles; alpha is checked apart and must be full.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(got >> shift & 0xFF), int(p.colour >> shift & 0xFF), 3)
                << p.dx << "," << p.dy << std::hex << " got " << got;
        EXPECT_EQ(got >> 24, 0xFFu);
    }
    // West of the raster nothing is drawn.
    EXPECT_EQ(frame.PixelAt(uint32_t(v.LonToX(-10.5f)), uint32_t(ey)) >> 24, 0u);
}

TEST(MbTiles, RowsCountFromTheSouthAndTheFirstPackageWithATileWins)
{
    TempFolder dir("mbtiles");
    const int z = 4, n = 1 << z;
    const fs::path red = SolidPng(dir, "red.png", kRed), green = SolidPng(dir, "green.png", kGreen);
    // The view's tile (7, 5) is the package's row 16 - 1 - 5 = 10.
    Layer layer;
    // The first package holds column 7 alone and the second holds 7 and 8, so column 8 shows
    // whether a gap is filled from the next package.
    layer.packages = {MakePackage(dir, "first.mbtiles", {{z, 7, n - 1 - 5, red}}, {}).string(),
                      MakePackage(dir, "second.mbtiles", {{z, 7, n - 1 - 5, green}, {z, 8, n - 1 - 5, green}}, {})
                          .string()};
    const Viewport v = ViewAtZoom(-21.5, 50, 600, 300, z);  // columns 7 to 9, rows 5 and 6
    const gfx::Bitmap& frame = layer.Draw(v);
    EXPECT_EQ(TileCentre(frame, v, 7, 5, z), kRed);
    EXPECT_EQ(TileCentre(frame, v, 8, 5, z), 0u);  // a hole of the first package stays
    // A tile missing from a package is not a failure, so nothing is told.
    EXPECT_TRUE(layer.messages.TakePending().empty());

    // Without the first, the second is drawn.
    layer.packages.erase(layer.packages.begin());
    const gfx::Bitmap& second = layer.Draw(v);
    EXPECT_EQ(TileCentre(second, v, 7, 5, z), kGreen);
    // Drawn now, which shows that the gap above came from the first package being chosen and not
    // from a tile the second lacked.
    EXPECT_EQ(TileCentre(second, v, 8, 5, z), kGreen);
}

TEST(MbTiles, BoundsAndZoomLimitsPassAPackageOver)
{
    TempFolder dir("mbtiles");
    const fs::path red = SolidPng(dir, "red.png", kRed), blue = SolidPng(dir, "blue.png", kBlue);
    // Every tile of zoom 5 and 13 around the view in the fallback; one
    // colour everywhere in the bounded package.
    auto everywhere = [&](const fs::path& image, int z, int x0, int x1, int y0, int y1) {
        // Tiles are counted from the north here and stored from the south: at zoom 5, y 10 becomes
        // row 31 - 10 = 21.
        std::vector<TileRow> rows;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                rows.push_back({z, x, (1 << z) - 1 - y, image});
        return rows;
    };
    // boundedDrawn tells which colour the centre must have: red from the package with the
    // metadata, or blue from the fallback listed after it.
    struct Case {
        const char* what;
        double west, north;
        int z;
        std::vector<std::pair<std::string, std::string>> metadata;
        bool boundedDrawn;
    };
    // Bounds are west, south, east, north. The view from -60 ends near -42 and the one from 75
    // north reaches down to about 71, both well clear of the box. Bounds of 350 to 370 are -10 to
    // 10 a turn back. The last minzoom is hexadecimal: read as 6 it rules out zoom 5, while a
    // decimal reading would stop at the 0 and let the package through.
    const Case cases[] = {
        {"inside the bounds", -5, 48, 5, {{"bounds", "-10,40,10,50"}}, true},
        {"the view entirely west of -11", -60, 48, 5, {{"bounds", "-10,40,10,50"}}, false},
        {"the view entirely north of 51", -5, 75, 5, {{"bounds", "-10,40,10,50"}}, false},
        {"bounds written east before west", -5, 48, 5, {{"bounds", "10,50,-10,40"}}, true},
        {"the same bounds a turn away", -5, 48, 5, {{"bounds", "350,40,370,50"}}, true},
        {"within the zoom limits", -5, 48, 5, {{"minzoom", "5"}, {"maxzoom", "12"}}, true},
        {"above maxzoom", -5, 48, 13, {{"minzoom", "5"}, {"maxzoom", "12"}}, false},
        {"below minzoom", -5, 48, 5, {{"minzoom", "0x6"}}, false},  // as "%i" reads it
    };
    for (const Case& c : cases) {
        const Viewport v = ViewAtZoom(c.west, c.north, 400, 300, c.z);
        // The tile range comes from the view's own edges, so both packages can fill the centre and
        // its colour depends on the choice of package alone.
        const int x0 = LonToTileX(v.West, c.z), x1 = LonToTileX(v.East, c.z);
        const int y0 = LatToTileY(v.North, c.z), y1 = LatToTileY(v.South, c.z);
        Layer layer;
        // The index of the case, because all packages share one folder and need names of their
        // own.
        const std::string name = std::to_string(&c - cases);
        layer.packages = {MakePackage(dir, name + "a.mbtiles", everywhere(red, c.z, x0, x1, y0, y1), c.metadata).string(),
                          MakePackage(dir, name + "b.mbtiles", everywhere(blue, c.z, x0, x1, y0, y1), {}).string()};
        const gfx::Bitmap& frame = layer.Draw(v);
        EXPECT_EQ(frame.PixelAt(200, 150), c.boundedDrawn ? kRed : kBlue) << c.what;
    }
}

TEST(MbTiles, AFailingPackageIsToldOnceByNameAndTheNextOneDrawn)
{
    TempFolder dir("mbtiles");
    const int z = 4;
    const fs::path green = SolidPng(dir, "green.png", kGreen);
    const Viewport v = ViewAtZoom(-21.5, 50, 600, 300, z);
    const std::string good =
        MakePackage(dir, "good.mbtiles", {{z, 7, 10, green}}, {{"name", "good"}}).string();
    std::ofstream(dir / "not_a_database.mbtiles") << "this is text, not SQLite";
    struct Case {
        const char* what;
        std::string package;
    };
    const Case cases[] = {
        {"no metadata table", MakePackage(dir, "no_metadata.mbtiles", {{z, 7, 10, green}}, {}, false).string()},
        {"not a database", (dir / "not_a_database.mbtiles").string()},
        {"a missing file", (dir / "missing.mbtiles").string()},
    };
    // A control: the good package draws by itself, so a missing green below is down to the failing
    // one listed before it.
    Layer alone;
    alone.packages = {good};
    EXPECT_EQ(TileCentre(alone.Draw(v), v, 7, 5, z), kGreen);
    for (const Case& c : cases) {
        Layer layer;
        layer.packages = {c.package, good};
        const gfx::Bitmap& frame = layer.Draw(v);
        EXPECT_EQ(TileCentre(frame, v, 7, 5, z), kGreen) << c.what << ": the next package not drawn";
        const auto told = layer.messages.TakePending();
        // Stops here on a wrong count, since told[0] is read next.
        ASSERT_EQ(told.size(), 1u) << c.what;
        const std::wstring name = fs::path(c.package).filename().wstring();
        // rfind from position 0 tests for a prefix. The text after the file name is the reason and
        // is left open, as it differs between the cases.
        EXPECT_EQ(told[0].rfind(L"MBTiles exception: " + name + L": ", 0), 0u) << c.what;
        // A second frame with the same bad package: the good one must still be drawn and the
        // failure not told again.
        EXPECT_EQ(TileCentre(layer.Draw(v), v, 7, 5, z), kGreen) << c.what;
        EXPECT_TRUE(layer.messages.TakePending().empty()) << c.what << ": told once";
    }
    EXPECT_FALSE(fs::exists(dir / "missing.mbtiles"));  // opened read-only: nothing made
}

TEST(MbTiles, TilesOfAnotherSizeFillTheirWholeTile)
{
    TempFolder dir("mbtiles");
    const int z = 4;
    // Half and twice the 256 pixels a tile takes on screen, so both images have to be scaled.
    const fs::path small = SolidPng(dir, "small.png", kBlue, 128), large = SolidPng(dir, "large.png", kRed, 512);
    Layer layer;
    layer.packages = {MakePackage(dir, "sizes.mbtiles", {{z, 7, 10, small}, {z, 8, 10, large}}, {}).string()};
    const Viewport v = ViewAtZoom(-21.5, 50, 600, 300, z);
    const gfx::Bitmap& frame = layer.Draw(v);
    // Row 5 starts above the view: its lower part is seen.
    for (auto [fx, fy] : {std::pair{0.1, 0.5}, std::pair{0.5, 0.7}, std::pair{0.95, 0.95}}) {
        // Drawn at its own size, the small image would end 128 pixels into the tile. The probe at
        // 0.95 is 243 pixels in and would find nothing there.
        EXPECT_EQ(TileCentre(frame, v, 7, 5, z, fx, fy), kBlue) << fx << "," << fy;
        EXPECT_EQ(TileCentre(frame, v, 8, 5, z, fx, fy), kRed) << fx << "," << fy;
    }
}

TEST(MbTiles, AViewAcrossTheAntimeridianAsksForTheFirstColumns)
{
    TempFolder dir("mbtiles");
    const int z = 3, n = 1 << z;
    const fs::path green = SolidPng(dir, "green.png", kGreen);
    Layer layer;
    // Column 0 covers -180 to -135, which is 180 to 225 as the view counts. North row 3, from the
    // equator to about 41 degrees, is stored as 8 - 1 - 3 = 4.
    layer.packages = {MakePackage(dir, "wrap.mbtiles", {{z, 0, n - 1 - 3, green}}, {}).string()};
    // 400 pixels at 2048 / 360, or 5.69 a degree, span about 70 degrees, so the view ends near
    // 240. Longitude 200 falls at x = 30 * 5.69, about 170.
    Viewport v = ViewAtZoom(170, 20, 400, 300, z);
    // Makes sure the view does cross 180; otherwise the test would prove nothing about wrapping.
    ASSERT_GT(v.East, 180.0f);
    const gfx::Bitmap& frame = layer.Draw(v);
    // Column 0 drawn east of 180, where longitude 200 is.
    EXPECT_EQ(frame.PixelAt(uint32_t(200 * v.Zoom + v.TransX), uint32_t(v.LatToY(10))), kGreen);
}

namespace {

// How many of this process's descriptors are open on the file.
int OpenDescriptors(const fs::path& file)
{
    // Linux lists a process's open descriptors in /proc/self/fd as links to what they are open on.
    // equivalent compares the files themselves and not their names. A link that leads to no file,
    // such as a socket or a file since replaced, gives an error and is not counted.
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code ignored;
        if (fs::equivalent(fs::read_symlink(fd.path(), ignored), file, ignored))
            ++count;
    }
    return count;
}

}  // namespace

TEST(MbTiles, APackageStaysOpenBetweenFramesUntilItsFileChangesOrItLeavesTheList)
{
    TempFolder dir("mbtiles");
    const int z = 4;
    const Viewport v = ViewAtZoom(-21.5, 50, 600, 300, z);
    const fs::path red = SolidPng(dir, "red.png", kRed), green = SolidPng(dir, "green.png", kGreen);
    const fs::path package = MakePackage(dir, "chart.mbtiles", {{z, 7, 10, red}}, {});
    Layer layer;
    layer.packages = {package.string()};
    EXPECT_EQ(TileCentre(layer.Draw(v), v, 7, 5, z), kRed);
    // A package closed after the frame would give 0 here.
    EXPECT_EQ(OpenDescriptors(package), 1) << "the package is opened again at every frame";
    EXPECT_EQ(TileCentre(layer.Draw(v), v, 7, 5, z), kRed);
    // Opening it again without closing the first would give 2.
    EXPECT_EQ(OpenDescriptors(package), 1);

    // Another file in its place is read at the next frame.
    const fs::path other = MakePackage(dir, "other.mbtiles", {{z, 7, 10, green}, {z, 8, 10, green}}, {});
    // The rename puts a new file under the old name while the layer still holds the old one open.
    // Unless the change is noticed, the open descriptor goes on giving the red tile.
    fs::rename(other, package);
    EXPECT_EQ(TileCentre(layer.Draw(v), v, 7, 5, z), kGreen);
    // This counts descriptors on the new file, so 1 means that the layer has moved over to it.
    EXPECT_EQ(OpenDescriptors(package), 1);

    layer.packages.clear();
    // Changing the list closes nothing by itself; the package is let go at the next Draw, which
    // has to run even though there is nothing left to show.
    layer.Draw(v);
    EXPECT_EQ(OpenDescriptors(package), 0) << "a package no longer listed stays open";
}
