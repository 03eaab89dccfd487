// Place names: the lines of the Cities file, the one-degree cells, the
// population thresholds by scale, and the names drawn in view.
#include "charts/PlaceNames.h"
#include "core/TextConversions.h"
#include "support/TempFolder.h"
#include "BaseMapRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace fs = std::filesystem;

// Checks place names from a line of text to pixels on a bitmap. A tab-separated line is parsed
// into a kind and a record, the layer files the record by kind in the one-degree cell of its
// position, and drawing puts a coloured square and a name at the places that pass the switches and
// the population threshold. The parser, the cell functions and the threshold are tested directly
// first, as the later expectations build on their results. The drawing tests write a small file,
// load it, draw on a cleared target and read pixels back. The last test runs the parser over the
// real data file.
TEST(PlaceNames, LinesThatParseAndLinesThatAreSkipped)
{
    struct Case {
        const char* what;
        std::string line;
        bool parses;
        int kind;
        std::wstring name;
    };
    // 70 characters here are 140 bytes, so the whole line stays at 151 bytes and passes the line
    // limit tested below; what gets cut is the name alone.
    const std::string e70 = [] {
        std::string s;
        for (int i = 0; i < 70; ++i)
            s += "\xC3\xA9";  // é, two bytes
        return s;
    }();
    // The fields are code, kind, name, population, latitude and longitude, with latitude before
    // longitude. A blank inside a name must be written as an underscore, which the parser turns
    // back into a blank; a real blank makes the line fail.
    const Case cases[] = {
        {"a capital", "FR\t9\tParis\t2138551\t48.85341\t2.34880", true, 9, L"Paris"},
        {"blanks written as underscores", "US\t1\tNew_York_City\t8804190\t40.71427\t-74.00597", true, 1,
         L"New York City"},
        {"a CRLF line end", "CH\t2\tGen\xC3\xA8ve\t183981\t46.20222\t6.14569\r", true, 2, L"Gen\u00E8ve"},
        {"any other kind parses and is filed nowhere", "XX\t3\tNowhere\t10\t1\t1", true, 3, L"Nowhere"},
        {"a name of 70 characters is cut to 59, never inside a character", "FR\t1\t" + e70 + "\t5\t1\t1", true, 1,
         std::wstring(59, L'\u00E9')},
        {"latitude -90 is the first cell", "AQ\t9\tSouth\t0\t-90\t0", true, 9, L"South"},
        {"latitude 90 has no cell", "XX\t1\tNorth\t1\t90\t0", false, 0, L""},
        {"a latitude beyond the pole", "XX\t1\tBeyond\t1\t-91\t0", false, 0, L""},
        {"a latitude that is no number", "XX\t1\tNaN\t1\tnan\t0", false, 0, L""},
        {"a longitude that is infinite", "XX\t1\tInf\t1\t10\tinf", false, 0, L""},
        {"a code of four characters", "ABCD\t1\tName\t1\t1\t1", false, 0, L""},
        {"a missing field", "FR\t1\tName\t1\t1", false, 0, L""},
        {"a kind that is no number", "FR\tone\tName\t1\t1\t1", false, 0, L""},
        {"a population beyond 32 bits", "FR\t1\tName\t99999999999\t1\t1", false, 0, L""},
        {"a name with a blank", "FR\t1\tTwo words\t1\t1\t1", false, 0, L""},
        {"an empty name", "FR\t1\t\t1\t1\t1", false, 0, L""},
    };
    for (const Case& c : cases) {
        int kind = 0;
        // A fresh record for each case, so that nothing parsed from the line before can satisfy
        // the checks below.
        PlaceRecord r;
        ASSERT_EQ(ParsePlaceLine(c.line, kind, r), c.parses) << c.what;
        if (!c.parses)
            continue;
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(r.name, c.name) << c.what;
        // The length counts wide characters, not bytes of the file: the Geneva line has 7 bytes of
        // UTF-8 in its name and a length of 6.
        EXPECT_EQ(r.nameLength, int(c.name.size())) << c.what;
    }

    // Lines of at most 249 characters; a longer one is skipped whole, not
    // read in pieces.
    const std::string head = "FR\t1\t", tail = "\t5\t1.5\t2.5";
    // The head takes 5 characters and the tail 10, so 234 letters bring the line to exactly 249.
    // The name is then cut to 59 like the one above: a long name shortens the record, while a long
    // line is refused.
    const std::string fits = head + std::string(249 - head.size() - tail.size(), 'a') + tail;
    ASSERT_EQ(fits.size(), 249u);
    int kind = 0;
    PlaceRecord r;
    EXPECT_TRUE(ParsePlaceLine(fits, kind, r));
    EXPECT_EQ(r.nameLength, 59);
    // One more letter makes 250 characters, the first length that is refused.
    EXPECT_FALSE(ParsePlaceLine(head + "a" + fits.substr(head.size()), kind, r));
}

TEST(PlaceNames, CellsOfOneDegree)
{
    struct Case {
        float lon;
        int cell;
    };
    // Longitudes wrap into 0 to 359 and round down, not towards zero: -0.5 becomes 359.5 and so
    // cell 359, and -179.5 becomes 180.5 and so cell 180. Both 180 and -180 land in cell 180, so
    // the antimeridian has one cell whichever sign a file uses.
    const Case lons[] = {{-0.5f, 359}, {180.0f, 180}, {0.0f, 0},     {359.9f, 359},
                         {360.0f, 0},  {-360.5f, 359}, {-180.0f, 180}, {-179.5f, 180}};
    for (const Case& c : lons)
        EXPECT_EQ(PlaceLongitudeCell(c.lon), c.cell) << c.lon;
    // The index is the longitude cell times 180 plus the latitude rounded down plus 90. For 2.35
    // E, 48.85 N that is 2 * 180 + 138 = 498.
    EXPECT_EQ(PlaceCellIndex(-0.5f, -90.0f), 359 * 180 + 0);
    EXPECT_EQ(PlaceCellIndex(2.35f, 48.85f), 2 * 180 + 48 + 90);
    EXPECT_EQ(PlaceCellIndex(0, 89.99f), 179);
    // By the formula, latitude 90 would give 180, which is already the southernmost cell of the
    // next longitude. It is refused with -1 instead.
    EXPECT_EQ(PlaceCellIndex(0, 90), -1);
    // At 1e30 a float can't tell one degree from the next, so no particular cell is expected, just
    // one inside the table. Converting such a value straight to an int would be undefined.
    const int far = PlaceCellIndex(1e30f, 10);
    EXPECT_TRUE(far >= 0 && far < PlaceNameLayer::kCells) << far;
}

TEST(PlaceNames, ThresholdsByScale)
{
    struct Case {
        double zoom;
        int threshold;
    };
    // A step begins just above its round number: 1500.5 has no threshold while 1500 already asks
    // for 1000, and 751 still gives 2000 where 750 gives 3000. The pairs on both sides of 1500,
    // 750 and 20 pin this down.
    const Case cases[] = {{1500.5, 0},   {1500, 1000},  {1000, 2000},  {751, 2000},    {750, 3000},
                          {300.1, 5000}, {250, 15000},  {200, 20000},  {150, 35000},   {100, 50000},
                          {50, 100000},  {30, 500000},  {20.5, 500000}, {20, 1000000}, {1, 1000000}};
    for (const Case& c : cases)
        EXPECT_EQ(PlacePopulationThreshold(c.zoom), c.threshold) << c.zoom;
}

namespace {

PlaceNameLayer LoadLines(const TempFolder& dir, const std::string& text)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load opens it. Binary mode keeps the line ends as given.
    std::ofstream(dir / "Cities.txt", std::ios::binary) << text;
    PlaceNameLayer layer;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be used
    // in a function that returns a layer.
    EXPECT_TRUE(layer.Load(dir / "Cities.txt"));
    return layer;
}

// Whether a pixel near the square of a place at (lon, lat) has the colour.
bool SquareAt(const RenderContext& rc, const Viewport& v, float lon, float lat, uint32_t argb)
{
    // A place that PointToScreen refuses counts as not having the colour. Otherwise the position
    // must lie at least one pixel below the top edge, since y - 1 is converted to an unsigned
    // number.
    float x = 0, y = 0;
    if (!v.PointToScreen({lon, lat}, x, y))
        return false;
    // Above the centre: the name is drawn from the centre down.
    return rc.Target.TargetBitmap().PixelAt(uint32_t(x), uint32_t(y - 1)) == argb;
}

// Capitals are looked for in red, coastal and lake towns in the other colour. Both are opaque, so
// a pixel left at the transparent clear colour matches neither.
constexpr uint32_t kRed = 0xFFFF0000, kCities = 0xFF004080;

}  // namespace

TEST(PlaceNames, LoadFilesEachKindAndAMissingFileLoadsNothing)
{
    TempFolder dir("places");
    // The last line is no place; it is skipped and the load still succeeds.
    const PlaceNameLayer layer = LoadLines(dir,
                                           "FR\t1\tBrest\t144899\t48.39029\t-4.48628\n"
                                           "CH\t2\tGen\xC3\xA8ve\t183981\t46.20222\t6.14569\n"
                                           "FR\t9\tParis\t2138551\t48.85341\t2.34880\n"
                                           "XX\t3\tOther\t5\t10.5\t20.5\n"
                                           "a line that is not a place\n");
    EXPECT_TRUE(layer.loaded);
    // Cell takes the longitude cell first, the reverse of the file's order. Brest at -4.48628 lies
    // in 355 (360 - 4.48628 = 355.5) and in latitude 48. The pointer can be null, hence the
    // assertion before it is used.
    ASSERT_NE(layer.Cell(355, 48), nullptr);
    EXPECT_EQ(layer.Cell(355, 48)->coastal.size(), 1u);
    ASSERT_NE(layer.Cell(6, 46), nullptr);
    EXPECT_EQ(layer.Cell(6, 46)->lake[0].name, L"Gen\u00E8ve");
    EXPECT_EQ(layer.Cell(2, 48)->capitals[0].population, 2138551);
    // Kind 3 leaves an empty cell.
    ASSERT_NE(layer.Cell(20, 10), nullptr);
    EXPECT_TRUE(layer.Cell(20, 10)->coastal.empty() && layer.Cell(20, 10)->lake.empty() &&
                layer.Cell(20, 10)->capitals.empty());

    PlaceNameLayer missing;
    EXPECT_FALSE(missing.Load(dir / "none.txt"));
    EXPECT_FALSE(missing.loaded);
}

TEST(PlaceNames, DrawnByKindSwitchAndScale)
{
    TempFolder dir("places");
    // The populations sit around the thresholds: none at all for the capital, exactly 1,000,000
    // for the port and 600,000 for the lake town.
    const PlaceNameLayer layer = LoadLines(dir,
                                           "XX\t9\tTiny_Capital\t0\t0.5\t0.5\n"
                                           "XX\t1\tBig_Port\t1000000\t-0.5\t1.5\n"
                                           "XX\t2\tLake_Town\t600000\t0.5\t-1.0\n");
    struct Case {
        const char* what;
        double zoom;
        bool coastal, lake, capitals;
        bool capitalDrawn, portDrawn, lakeTownDrawn;
    };
    // Capitals ignore the threshold, so one with no population shows even at zoom 10. The other
    // kinds must be strictly above it: at 20 the limit is 1,000,000 and the port with just that
    // number is left out, while at 20.5 it falls to 500,000 and both towns appear.
    const Case cases[] = {
        {"a capital of no one at every scale", 10, false, false, true, true, false, false},
        {"a million is not above the threshold at 20", 20, true, true, true, true, false, false},
        {"above 20 the threshold is 500,000", 20.5, true, true, true, true, true, true},
        {"each kind has its switch", 100, false, true, false, false, false, true},
        {"no switch, nothing", 2000, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        RenderContext& rc = BaseMapContext(600, 400);
        Viewport v = MakeView(-5, 3, c.zoom, 600, 400);
        v.ShowCoastalCities = c.coastal;
        v.ShowLakeCities = c.lake;
        v.ShowCapitals = c.capitals;
        rc.Target.BeginDraw();
        // Clearing to transparent removes whatever the target held before, so a square found below
        // comes from this draw.
        rc.Target.Clear({0, 0, 0, 0});
        layer.Draw(rc, v);
        rc.Target.EndDraw();
        // SquareAt takes longitude first, so the coordinates stand in the reverse order of the
        // lines loaded above.
        EXPECT_EQ(SquareAt(rc, v, 0.5f, 0.5f, kRed), c.capitalDrawn) << c.what;
        EXPECT_EQ(SquareAt(rc, v, 1.5f, -0.5f, kCities), c.portDrawn) << c.what;
        EXPECT_EQ(SquareAt(rc, v, -1.0f, 0.5f, kCities), c.lakeTownDrawn) << c.what;
    }
}

TEST(PlaceNames, CellsVisitedAcrossZeroAndAcrossTheAntimeridian)
{
    TempFolder dir("places");
    // All are capitals, so a population of 1 is enough at these low zooms and position alone
    // decides what is drawn.
    const PlaceNameLayer layer = LoadLines(dir,
                                           "XX\t9\tWest\t1\t0.5\t-10.2\n"
                                           "XX\t9\tEast\t1\t0.5\t10.3\n"
                                           "XX\t9\tOutside\t1\t0.5\t-11.5\n"
                                           "XX\t9\tDateline\t1\t0.5\t-175\n");
    {
        // -10.5 to 10.5: cells 349 .. 359 and 0 .. 10.
        RenderContext& rc = BaseMapContext(630, 100);
        // 630 pixels at 30 a degree are 21 degrees. West lies in cell 349 and East in cell 10, so
        // the walk over the cells must go on from 359 to 0 to reach both.
        Viewport v = MakeView(-10.5, 2, 30, 630, 100);
        v.ShowCapitals = true;
        rc.Target.BeginDraw();
        rc.Target.Clear({0, 0, 0, 0});
        layer.Draw(rc, v);
        rc.Target.EndDraw();
        EXPECT_TRUE(SquareAt(rc, v, -10.2f, 0.5f, kRed));
        EXPECT_TRUE(SquareAt(rc, v, 10.3f, 0.5f, kRed));
        const gfx::Bitmap& b = rc.Target.TargetBitmap();
        int red = 0;
        for (uint32_t y = 0; y < 100; ++y)
            for (uint32_t x = 0; x < 630; ++x)
                red += b.PixelAt(x, y) == kRed;
        EXPECT_GT(red, 0);
    }
    {
        // 170 to 190: the place at -175 is drawn where 185 is.
        RenderContext& rc = BaseMapContext(400, 100);
        Viewport v = MakeView(170, 2, 20, 400, 100);
        v.ShowCapitals = true;
        rc.Target.BeginDraw();
        rc.Target.Clear({0, 0, 0, 0});
        layer.Draw(rc, v);
        rc.Target.EndDraw();
        // The position is worked out by hand from 185, 360 more than the -175 of the file: at zoom
        // 20 with the left edge at 170 it is 15 * 20 = 300 pixels in. Taken as -175 it would lie
        // 6900 pixels left of the view.
        const float x = float(185 * v.Zoom + v.TransX), y = v.LatToY(0.5f);
        EXPECT_EQ(rc.Target.TargetBitmap().PixelAt(uint32_t(x), uint32_t(y - 1)), kRed);
    }
}

TEST(PlaceNames, EveryLineOfTheShippedFileParses)
{
    const fs::path file = fs::path(CORVANE_SOURCE_DIR) / "Data" / "Cities" / "Cities.txt";
    // Binary mode keeps a carriage return, if there is one, so the parser sees the bytes as they
    // are stored.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    int lines = 0, capitals = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++lines;
        int kind = 0;
        PlaceRecord r;
        // Stops at the first bad line and reports its number and text. A blank line in the middle
        // of the file would also fail here.
        ASSERT_TRUE(ParsePlaceLine(line, kind, r)) << lines << ": " << line;
        // Stricter than the parser, which accepts other kinds: a line of another kind would load
        // without error and then appear in no list.
        ASSERT_TRUE(kind == 1 || kind == 2 || kind == 9) << line;
        ASSERT_TRUE(IsValidUtf8(line)) << line;
        capitals += kind == 9;
    }
    // An exact count, so adding or removing a capital in the data file means changing this number
    // too; the total below is just a lower bound.
    EXPECT_EQ(capitals, 241);
    EXPECT_GT(lines, 20000);
    PlaceNameLayer layer;
    ASSERT_TRUE(layer.Load(file));
    ASSERT_NE(layer.Cell(2, 48), nullptr);
    bool paris = false;
    // The list is searched, so the test does not depend on the order of the capitals in the cell.
    for (const PlaceRecord& p : layer.Cell(2, 48)->capitals)
        paris |= p.name == L"Paris";
    EXPECT_TRUE(paris);
}
