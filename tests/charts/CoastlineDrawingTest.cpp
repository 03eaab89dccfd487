/*
 * Writes small coastline files, draws them through the reader into a bitmap and compares chosen
 * pixels with exact sea, land and coast colours. The usual path is that a builder writes cells
 * into a scratch folder, Init points the reader at it, SetResolution opens a level, Draw paints
 * the view, and Probe turns a longitude and latitude into a pixel through that same view. Other
 * cases follow the level chosen from the zoom, the wrap of longitudes, and the match between
 * drawing in bands and drawing whole.
 */
#include "charts/CoastlineBuilder.h"
#include "charts/CoastlineReader.h"
#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"
#include "CoastlineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// The constants hold red above green and blue, as PixelAt returns it, while FromColorRef takes red
// in the low byte: 16773343 is 0xFFF0DF and comes back as 0xFFDFF0FF with full alpha.
constexpr std::uint32_t SeaArgb = 0xFFDFF0FF;    // 16773343: red 223, green 240, blue 255
constexpr std::uint32_t LandArgb = 0xFFDDD9A6;   // 10934749: red 221, green 217, blue 166
constexpr std::uint32_t CoastArgb = 0xFF5C6D68;  // 6843740: red 92, green 109, blue 104

// Gives the Mercator northing in degrees, 0 at the equator, so one zoom factor scales it and the
// longitude alike. It grows without bound towards the poles, so latitudes must stay between -90
// and 90.
double Mercator(double lat) { return 57.29577951308232 * std::log(std::tan(M_PI / 4 + lat * M_PI / 360)); }

// Cells (5, 43): land south of 43.5; (6, 43): a whole-cell square; cell
// 180 (stored 180..181): a triangle.
struct Coast {
    // Members are destroyed in reverse order, so the reader goes before the folder whose file it
    // opened.
    coastfix::Scratch dir;
    CoastlineReader reader;
    Coast()
    {
        CoastlineBuilder b;
        b.MakeCell(5, 43) = {{{5.0f, 43.5f}, {6.0f, 43.5f}, {6.0f, 43.0f}, {5.0f, 43.0f}}};
        b.MakeCell(6, 43) = {{{7.0f, 44.0f}, {7.0f, 43.0f}, {6.0f, 43.0f}, {6.0f, 44.0f}}};
        b.MakeCell(180, 43) = {{{180.2f, 43.2f}, {180.8f, 43.2f}, {180.5f, 43.8f}}};
        std::ostringstream console;
        // EXPECT rather than ASSERT, because a fatal ASSERT returns from the function and does not
        // compile in a constructor.
        EXPECT_TRUE(b.WriteGshhsFile(dir / "poly-h-1.dat", console));
        reader.Init(dir.path(), {});
        // Level 3 reads poly-h-1.dat, so the file name above and this number have to change
        // together.
        reader.SetResolution(3);
    }
};

// A view of `zoom` DIP per degree with (west, north) at the top-left corner.
CoastlineView ViewFrom(float west, float north, float widthDegrees, float heightDegrees, double zoom = 100)
{
    CoastlineView v;
    v.zoom = zoom;
    v.west = west;
    v.east = west + widthDegrees;
    v.north = north;
    v.south = north - heightDegrees;
    // Puts west at x = 0 and north at y = 0: with west 4.5 and zoom 100, transX is -450 and
    // longitude 5.5 lands at 550 - 450 = 100.
    v.transX = -west * zoom;
    v.transY = Mercator(north) * zoom;
    return v;
}

// The shipped coastlines at their second level.
void OpenShippedLevel(CoastlineReader& reader)
{
    reader.Init(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Gshhs", {});
    reader.SetResolution(1);
}

// Holds the view by reference, so the view must outlive the probe and stay unchanged while the
// probe is in use.
struct Probe {
    gfx::Bitmap bitmap;
    const CoastlineView& view;
    std::uint32_t At(double lon, double lat) const
    {
        // Northing is subtracted because rows count downwards. The casts below drop the fraction,
        // and a negative value has no defined conversion to unsigned, so the point has to lie
        // inside the bitmap.
        const double x = lon * view.zoom + view.transX, y = view.transY - Mercator(lat) * view.zoom;
        return bitmap.PixelAt(std::uint32_t(x), std::uint32_t(y));
    }
};

Probe Draw(CoastlineReader& reader, const CoastlineView& view)
{
    // 300 pixels hold 3 degrees at zoom 100, or 10 degrees at zoom 30.
    gfx::Bitmap bitmap = gfx::Bitmap::Create({300, 200});
    gfx::Canvas canvas(bitmap);
    canvas.BeginDraw();
    // Without blending at the edges a pixel is exactly one of the three colours, which the
    // equality checks need.
    canvas.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    canvas.Clear(gfx::Color::FromColorRef(16773343));
    const gfx::Brush land = gfx::Brush::Solid(gfx::Color::FromColorRef(10934749));
    const gfx::Brush sea = gfx::Brush::Solid(gfx::Color::FromColorRef(16773343));
    const gfx::Brush coast = gfx::Brush::Solid(gfx::Color::FromColorRef(6843740));
    // The fill goes first, since painted after the line it could cover part of the stroke.
    reader.FillLand(canvas, view, land, sea);
    reader.DrawCoastline(canvas, view, coast);
    canvas.EndDraw();
    return {bitmap, view};
}

}  // namespace

TEST(CoastlineDrawing, LandFilledAndOutlinedWithoutCellBorders)
{
    Coast coast;
    const CoastlineView view = ViewFrom(4.5f, 44.3f, 3.0f, 1.6f);
    const Probe probe = Draw(coast.reader, view);
    EXPECT_EQ(probe.At(5.5, 43.2), LandArgb);
    EXPECT_EQ(probe.At(5.5, 43.8), SeaArgb);
    EXPECT_EQ(probe.At(4.8, 43.2), SeaArgb);   // the empty cell west of it
    EXPECT_EQ(probe.At(6.5, 43.8), LandArgb);  // the whole-cell square
    // The coast line along 43.5 is drawn; the borders between land cells
    // (x = 6 below 43.5, x = 7 and 43 along the square) are not.
    const double yCoast = view.transY - Mercator(43.5) * view.zoom;
    bool coastSeen = false;
    // The line lies near row 111, as 44.3 to 43.5 is about 1.11 Mercator degrees at zoom 100. One
    // row either side is accepted, because rasterising may round to a neighbour.
    for (int dy = -1; dy <= 1; ++dy)
        coastSeen |= probe.bitmap.PixelAt(std::uint32_t(5.5 * 100 + view.transX), std::uint32_t(yCoast + dy)) == CoastArgb;
    EXPECT_TRUE(coastSeen);
    // Longitude 6 falls at 600 - 450 = 150, so columns 149 to 151 are looked at.
    for (int dx = -1; dx <= 1; ++dx) {
        EXPECT_NE(probe.bitmap.PixelAt(std::uint32_t(6.0 * 100 + view.transX + dx),
                                       std::uint32_t(view.transY - Mercator(43.25) * view.zoom)),
                  CoastArgb);
        // At 43.75 the square has sea on its left, as cell (5, 43) is land only up to 43.5. The
        // edge still gets no line, because it lies on a cell border.
        EXPECT_NE(probe.bitmap.PixelAt(std::uint32_t(6.0 * 100 + view.transX + dx),
                                       std::uint32_t(view.transY - Mercator(43.75) * view.zoom)),
                  CoastArgb);
    }
}

TEST(CoastlineDrawing, CellsEastOf180FollowTheView)
{
    Coast coast;
    // A view from 179 to 182: no wrap, the triangle at 180.2..180.8.
    CoastlineView view = ViewFrom(179.0f, 44.3f, 3.0f, 1.6f);
    EXPECT_EQ(Draw(coast.reader, view).At(180.5, 43.4), LandArgb);
    EXPECT_EQ(Draw(coast.reader, view).At(179.5, 43.4), SeaArgb);
    // Wrapped, the same vertices are placed at -179.8 .. -179.2.
    view = ViewFrom(-181.0f, 44.3f, 3.0f, 1.6f);
    // Set by hand, since ViewFrom does not derive it. The vertex at 180.5 moves to -179.5, which
    // is x = 150 in this view, the same column as in the view from 179.
    view.wrapLongitudes = true;
    EXPECT_EQ(Draw(coast.reader, view).At(-179.5, 43.4), LandArgb);
}

TEST(CoastlineDrawing, LandMaskIsOpaqueWhiteOnLandOnly)
{
    Coast coast;
    const CoastlineView view = ViewFrom(4.5f, 44.3f, 3.0f, 1.6f);
    gfx::Bitmap bitmap = gfx::Bitmap::Create({300, 200});
    gfx::Canvas canvas(bitmap);
    canvas.BeginDraw();
    // Starts fully transparent, so a pixel of 0 below proves that nothing, not even alpha, was
    // written over the sea.
    canvas.Clear(gfx::Color{0, 0, 0, 0});
    coast.reader.FillLandPlain(canvas, view, gfx::Brush::Solid(gfx::Color::FromRgb(0xFFFFFF)));
    canvas.EndDraw();
    const Probe probe{bitmap, view};
    EXPECT_EQ(probe.At(5.5, 43.2), 0xFFFFFFFFu);
    EXPECT_EQ(probe.At(6.5, 43.8), 0xFFFFFFFFu);
    EXPECT_EQ(probe.At(5.5, 43.8), 0u);
}

TEST(CoastlineDrawing, NothingWithoutAFile)
{
    // Neither Init nor SetResolution is called; both drawing calls must then leave the cleared
    // background as it is.
    CoastlineReader reader;
    const CoastlineView view = ViewFrom(4.5f, 44.3f, 3.0f, 1.6f);
    EXPECT_EQ(Draw(reader, view).At(5.5, 43.2), SeaArgb);
}

TEST(CoastlineDrawing, LevelOfDetailFollowsTheFactorThresholds)
{
    coastfix::Scratch dir;
    CoastlineBuilder b;
    std::ostringstream console;
    // The builder has no cells, but it still writes a complete file, which is enough to see which
    // one is opened.
    for (const char* letter : {"c", "l", "i", "h", "f"})
        ASSERT_TRUE(b.WriteGshhsFile(dir / (std::string("poly-") + letter + "-1.dat"), console));
    CoastlineReader reader;
    reader.Init(dir.path(), {});

    Viewport view;
    view.DpiX = view.DpiY = 1.0f;
    view.Factor0 = 20, view.Factor1 = 63, view.Factor2 = 197, view.Factor3 = 620, view.Factor4 = 1948;
    SetViewportClientSize(view, 800, 600);
    // The list is global and the lambda refers to the local reader, so the entry must be popped
    // before the test ends. Only EXPECT is used in between, as a failing ASSERT would return and
    // skip the pop.
    ViewUpdateListeners.push_back([&](const Viewport& v) { UpdateCoastlineLevel(reader, v); });
    struct Case {
        double zoom;
        int level;
        const char* file;
    };
    // A factor belongs to the level it opens: 62.9 is still level 1 and 63 is level 2. Levels 4
    // and 5 share the f file here because no imported level exists.
    const Case cases[] = {
        {19.99, 0, "poly-c-1.dat"}, {20, 1, "poly-l-1.dat"},    {62.9, 1, "poly-l-1.dat"},
        {63, 2, "poly-i-1.dat"},    {196.9, 2, "poly-i-1.dat"}, {197, 3, "poly-h-1.dat"},
        {619.9, 3, "poly-h-1.dat"}, {620, 4, "poly-f-1.dat"},   {1947.9, 4, "poly-f-1.dat"},
        {1948, 5, "poly-f-1.dat"},  {50000, 5, "poly-f-1.dat"},
    };
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    for (const Case& c : cases) {
        view.Zoom = c.zoom;
        // Keeps 5 E, 44 N at the top-left corner at each zoom, so only the scale changes between
        // cases.
        view.TransX = -5.0 * c.zoom;
        view.TransY = Mercator(44.0) * c.zoom;
        UpdateViewport(view, inputs);
        EXPECT_EQ(view.CoastlineLevel, c.level) << c.zoom;
        EXPECT_EQ(reader.Level(), c.level) << c.zoom;
        EXPECT_EQ(reader.FilePath().filename(), c.file) << c.zoom;
    }
    ViewUpdateListeners.pop_back();
}

TEST(CoastlineDrawing, WrapOfTheViewFromItsBounds)
{
    struct Case {
        float west, east;
        bool wrap;
    };
    // Cells are numbered from 0 eastwards, so 10 W is stored as 350 and has to be drawn 360 lower.
    // A view over 180 must not wrap, or its part beyond 180 would go to the far side.
    const Case cases[] = {
        {-10, 10, true},     // holds longitude 0
        {10, 30, false},     // between 0 and 180
        {170, 190, false},   // over 180 from the east side
        {-30, -10, true},    // west of 0
        {190, 200, true},    // taken minus 360: -170 .. -160
    };
    for (const Case& c : cases) {
        Viewport v;
        v.West = c.west;
        v.East = c.east;
        EXPECT_EQ(CoastlineViewOf(v).wrapLongitudes, c.wrap) << c.west << " " << c.east;
    }
}

TEST(CoastlineDrawing, TheShippedLowLevelShowsBrittany)
{
    CoastlineReader reader;
    OpenShippedLevel(reader);
    // Stops here if the data is absent, as the sea cases below would pass on an empty picture.
    ASSERT_TRUE(reader.HasFile());
    // At zoom 30 latitude 46.0, the lowest one probed, is near row 179 and so still within the 200
    // rows.
    CoastlineView view = ViewFrom(-7.0f, 50.0f, 10.0f, 5.0f, 30);
    view.wrapLongitudes = true;  // the view holds longitude 0
    const Probe probe = Draw(reader, view);
    struct Case {
        double lon, lat;
        std::uint32_t argb;
    };
    const Case cases[] = {
        {-1.68, 48.11, LandArgb},  // Rennes
        {-3.0, 48.3, LandArgb},    // inland Brittany
        {1.0, 47.0, LandArgb},     // the Loire valley, an inland cell
        {-5.5, 47.5, SeaArgb},     // off Brittany
        {-3.0, 49.5, SeaArgb},     // the Channel
        {-2.5, 46.0, SeaArgb},     // the Bay of Biscay
    };
    for (const Case& c : cases) EXPECT_EQ(probe.At(c.lon, c.lat), c.argb) << c.lon << " " << c.lat;
    // Asks the cell data directly, without drawing, and shows that IsLand takes western longitudes
    // as negative numbers.
    EXPECT_TRUE(reader.IsLand({-1.68f, 48.11f}));
    EXPECT_FALSE(reader.IsLand({-5.5f, 47.5f}));
}

// Four whole-cell squares meeting at (6, 44), drawn antialiased with the
// cell borders between pixel centres: the land is one colour across them.
TEST(CoastlineDrawing, NoSeamShowsWhereLandCellsMeet)
{
    coastfix::Scratch dir;
    CoastlineBuilder b;
    for (int i : {5, 6})
        for (int j : {43, 44})
            b.MakeCell(i, j) = {{{i + 1.0f, j + 1.0f}, {i + 1.0f, float(j)}, {float(i), float(j)}, {float(i), j + 1.0f}}};
    std::ostringstream console;
    ASSERT_TRUE(b.WriteGshhsFile(dir / "poly-h-1.dat", console));
    CoastlineReader reader;
    reader.Init(dir.path(), {});
    reader.SetResolution(3);
    CoastlineView view = ViewFrom(5.2f, 44.6f, 1.6f, 1.2f);
    // Moves the border at 6 E to about x = 80.37. Pixel 80 is then covered 0.37 by one cell and
    // 0.63 by the other; blended one after the other, they would let 0.63 x 0.37, about 23
    // percent, of the sea through.
    view.transX += 0.37;
    view.transY += 0.41;
    gfx::Bitmap bitmap = gfx::Bitmap::Create({160, 160});
    gfx::Canvas canvas(bitmap);
    canvas.BeginDraw();
    canvas.Clear(gfx::Color::FromColorRef(16773343));
    reader.FillLand(canvas, view, gfx::Brush::Solid(gfx::Color::FromColorRef(10934749)),
                    gfx::Brush::Solid(gfx::Color::FromColorRef(16773343)));
    canvas.EndDraw();
    const double x6 = 6.0 * view.zoom + view.transX, y44 = view.transY - Mercator(44.0) * view.zoom;
    // On a whole pixel no pixel would be shared between cells, and the checks below would prove
    // nothing.
    ASSERT_NE(x6 - std::floor(x6), 0.0);
    ASSERT_NE(y44 - std::floor(y44), 0.0);
    for (int d = -2; d <= 2; ++d) {
        // Row 30 lies north of 44, so this crosses from cell (5, 44) to (6, 44); column 30 crosses
        // from (5, 44) to (5, 43).
        EXPECT_EQ(bitmap.PixelAt(std::uint32_t(x6 + d), 30), LandArgb) << "across 6 E, " << d;
        EXPECT_EQ(bitmap.PixelAt(30, std::uint32_t(y44 + d)), LandArgb) << "across 44 N, " << d;
    }
}

// The shore drawn a band of rows a thread is, pixel for pixel, the land
// filled and the coast drawn on one canvas: antialiased over Brittany at the
// second level, over the whole of a large canvas and inside a strip.
TEST(CoastlineDrawing, TheShoreDrawnInBandsIsTheLandAndCoastDrawnWhole)
{
    CoastlineReader reader;
    OpenShippedLevel(reader);
    ASSERT_TRUE(reader.HasFile());
    CoastlineView view = ViewFrom(-8.0f, 50.5f, 32.0f, 18.0f, 60);
    view.wrapLongitudes = true;
    const gfx::Brush land = gfx::Brush::Solid(gfx::Color::FromColorRef(10934749));
    const gfx::Brush sea = gfx::Brush::Solid(gfx::Color::FromColorRef(16773343));
    const gfx::Brush coast = gfx::Brush::Solid(gfx::Color::FromColorRef(6843740));
    // The rectangles are left, top, right, bottom: the full canvas, its top 400 rows, and columns
    // 300 to 900.
    for (const gfx::RectF clip : {gfx::RectF{0, 0, 1920, 1080}, gfx::RectF{0, 0, 1920, 400}, gfx::RectF{300, 0, 900, 1080}}) {
        const auto draw = [&](bool banded) {
            gfx::Bitmap bitmap = gfx::Bitmap::Create({1920, 1080});
            gfx::Canvas canvas(bitmap);
            canvas.BeginDraw();
            canvas.Clear(gfx::Color::FromColorRef(16773343));
            canvas.PushAxisAlignedClip(clip, gfx::AntialiasMode::Aliased);
            if (banded) {
                reader.DrawShore(canvas, view, land, sea, coast);
            } else {
                reader.FillLand(canvas, view, land, sea);
                reader.DrawCoastline(canvas, view, coast);
            }
            canvas.PopAxisAlignedClip();
            canvas.EndDraw();
            return bitmap;
        };
        const gfx::Bitmap whole = draw(false), bands = draw(true);
        // This land is a pixel count that hides the brush of the same name; the lambda still
        // refers to the brush.
        int differing = 0, land = 0;
        for (uint32_t y = 0; y < 1080; ++y)
            for (uint32_t x = 0; x < 1920; ++x) {
                differing += whole.PixelAt(x, y) != bands.PixelAt(x, y);
                land += whole.PixelAt(x, y) == LandArgb;
            }
        EXPECT_EQ(differing, 0) << clip.left << " " << clip.top << " " << clip.right << " " << clip.bottom;
        // Two blank pictures would also be equal, so a minimum of plain land pixels is required.
        EXPECT_GT(land, 1000) << "the view holds land";
    }
}
