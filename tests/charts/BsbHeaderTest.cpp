// The BSB/KAP text header: keywords, palette, coverage, datum, depth units
// and the charts it refuses.
#include "BsbFixtures.h"

#include <gtest/gtest.h>

namespace {

// A small valid chart whose header text is `header`, at 2 bits a pixel.
std::string ChartBytes(const std::string& header, int width = 8, int height = 4)
{
    // The raster is built from the width and height arguments, not from the header text, so a test
    // can falsify "RA=" while the stored rows stay 8 x 4. Three colours use the indexes 1 to 3,
    // which just fit in 2 bits.
    return kap::File(header, bsbfix::Pattern(width, height, 3), 2);
}

// The grid keeps its default edges, 48.8 to 48.3 N and 5 to 4 W, so the pixels of this 8 x 4 chart
// are not square. MercatorHeader adds nine reference points, at x = 0, 4, 8 and y = 0, 1, 4, row
// by row, and four corners of coverage.
kap::Header SmallHeader()
{
    bsbfix::MercatorGrid g;
    g.width = 8;
    g.height = 4;
    return bsbfix::MercatorHeader(g, 3);
}

// Replaces the first match only. Text without a match comes back unchanged and without a warning,
// so a pattern that no longer fits the header writer's output leaves the test running on the
// unaltered header.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Writes the bytes to a temporary folder and runs ParseHeader alone, which gives the exact result
// code where Open gives only true or false. Nothing here builds the row index. The folder is
// declared before the chart and so outlives it.
struct Opened {
    TempFolder folder{"bsb"};
    Bsb chart;
    int code = 0;
    explicit Opened(const std::string& bytes, const std::string& name = "chart.kap")
    {
        kap::Save(folder / name, bytes);
        chart.path = (folder / name).string();
        // ParseHeader takes no argument: it reads the file named by chart.path, which must be set
        // first.
        code = chart.ParseHeader();
    }
};

TEST(BsbHeader, OneLineOfCommaSeparatedKeywordsSetsEachValue)
{
    kap::Header h = SmallHeader();
    h.extra = {"KNP/SC=80000,GD=WGS 84 ,PR=MERCATOR,PP=48.5,SK=0.0,UN=METERS,SD=MEAN LOWER LOW WATER,DX=1.0,DY=1.0"};
    std::string text = h.Text();
    // Only the line above carries these keywords.
    text = Replaced(text, "KNP/", "KXP/");
    // The patterns match the fixture's own spelling, not that of the added line: there a blank
    // stands before the comma after "WGS 84", and "PP=48.5" lacks the six decimals.
    text = Replaced(Replaced(text, "GD=WGS 84,", "XD=,"), "PR=MERCATOR,PP=48.500000,", "");
    // The leading blanks and the line end in the pattern keep it from matching inside the added
    // line, which holds the same four keywords.
    text = Replaced(text, "    UN=METERS,SD=MEAN LOWER LOW WATER,DX=1.0,DY=1.0\r\n", "");
    text = Replaced(text, "SK=0.0,", "");
    text = Replaced(text, "SC=80000,", "");
    Opened o(ChartBytes(text));
    ASSERT_EQ(o.code, BsbHeaderOk);
    EXPECT_EQ(o.chart.nativeScale, 80000);
    EXPECT_EQ(o.chart.datumName, "WGS 84");  // the trailing blank removed
    // 101 is also the index that the georeference tests pass to MolodenskyShift as the target
    // datum.
    EXPECT_EQ(o.chart.datumIndex, 101);
    EXPECT_EQ(o.chart.projection, ProjectionMercator);
    EXPECT_DOUBLE_EQ(o.chart.projectionParameter, 48.5);
    EXPECT_DOUBLE_EQ(o.chart.referenceLat, 48.5);  // a Mercator chart's reference latitude
    EXPECT_DOUBLE_EQ(o.chart.skew, 0.0);
    EXPECT_EQ(o.chart.unitsText, "METERS");
    EXPECT_EQ(o.chart.depthUnits, DepthMetres);
    EXPECT_EQ(o.chart.soundingDatumText, "MEAN LOWER LOW WATER");
    EXPECT_DOUBLE_EQ(o.chart.dx, 1.0);
    EXPECT_DOUBLE_EQ(o.chart.dy, 1.0);
    EXPECT_EQ(o.chart.description, L"CORVANE TEST CHART");
    EXPECT_EQ(o.chart.rasterWidth, 8);
    EXPECT_EQ(o.chart.rasterHeight, 4);
    EXPECT_EQ(o.chart.bitsPerPixel, 2);
    EXPECT_EQ(o.chart.versionTimesTen, 30);

    // NOAA's "KNQ/" line carries codes under the same keys after it: the
    // sounding datum's code as SC= and a datum code as GD=.
    kap::Header noaa = SmallHeader();
    noaa.extra = {"KNQ/EC=RF,GD=NARC,VC=UNKNOWN,SC=MLLW,PC=MC,P1=UNKNOWN,P2=36.033"};
    Opened n(ChartBytes(noaa.Text()));
    ASSERT_EQ(n.code, BsbHeaderOk);
    EXPECT_NE(n.chart.nativeScale, 100000000);
    // The same header without the "KNQ/" line gives the values to compare with, so the test needs
    // no fixed scale or datum name of its own.
    EXPECT_EQ(n.chart.nativeScale, Opened(ChartBytes(SmallHeader().Text())).chart.nativeScale);
    EXPECT_EQ(n.chart.datumName, Opened(ChartBytes(SmallHeader().Text())).chart.datumName);
}

TEST(BsbHeader, ProjectionEditionDateAndDepthUnitTexts)
{
    struct Projection { const char* text; int projection; double reference; };
    const Projection projections[] = {
        {"MERCATOR", 1, 2.0},
        {"TRANSVERSE MERCATOR", 1, 2.0},  // "MERCATOR" is looked for first
        {"TRANSVERSE", 2, 2.0},
        {"polyconic", 3, 2.0},
        // Placed by a Mercator fit about the equator: its "PP=" is no latitude.
        {"LAMBERT CONFORMAL CONIC", 1, 0.0},
    };
    for (const auto& p : projections) {
        kap::Header h = SmallHeader();
        h.projection = p.text;
        // 2 differs from the 48.5 in the fixture's header and can be a latitude or a longitude, so
        // one value checks both reference fields.
        h.projectionParameter = 2.0;
        Opened o(ChartBytes(h.Text()));
        ASSERT_EQ(o.code, BsbHeaderOk) << p.text;
        EXPECT_EQ(o.chart.projection, p.projection) << p.text;
        // The projection parameter is the reference latitude of a Mercator
        // chart, else the reference longitude.
        EXPECT_DOUBLE_EQ(p.projection == 1 ? o.chart.referenceLat : o.chart.referenceLon, p.reference) << p.text;
    }

    struct Units { const char* text; int units; };
    // Case does not matter, and "FATHOMS AND FEET" counts as fathoms. "FEET AND INCHES" must stay
    // unknown, so finding "FEET" somewhere in the text is not enough.
    const Units units[] = {{"FEET", DepthFeet},           {"METRES", DepthMetres},  {"meters", DepthMetres},
                           {"FATHOMS AND FEET", DepthFathoms}, {"DECIMETERS", DepthMetres}, {"FEET AND INCHES", DepthUnknown},
                           {"", DepthUnknown}};
    for (const auto& u : units) {
        // The empty text leaves "UN=" directly before the comma; the header must still parse.
        const std::string text = Replaced(SmallHeader().Text(), "UN=METERS", std::string("UN=") + u.text);
        Opened o(ChartBytes(text));
        ASSERT_EQ(o.code, BsbHeaderOk) << u.text;
        EXPECT_EQ(o.chart.depthUnits, u.units) << u.text;
    }

    // The month comes first, and a two-digit year 98 is read as 1998.
    Opened o(ChartBytes(Replaced(SmallHeader().Text(), "ED=11/05/1998", "ED=11/05/98")));
    ASSERT_EQ(o.code, BsbHeaderOk);
    EXPECT_EQ(o.chart.chartEditionDate.day, 5);
    EXPECT_EQ(o.chart.chartEditionDate.month, 11);
    EXPECT_EQ(o.chart.chartEditionDate.year, 1998);
}

TEST(BsbHeader, PaletteHoldsEveryIndexARunCanCarryBlackWhereUnset)
{
    kap::Header h = SmallHeader();
    h.palette = {{200, 100, 50}};  // index 1 only
    // Two indexes outside 1 .. 255, then the highest one allowed, then channels out of range: 999
    // becomes 255 and -5 becomes 0, which makes index 3 0xFF0010.
    h.extra = {"RGB/0,1,2,3", "RGB/300,4,5,6", "RGB/255,7,8,9", "RGB/3,999,-5,16"};
    // Indexes 1, 3 and 7 (3 bits) on one row: 7 has no "RGB/" line.
    kap::Image image = kap::MakeImage(6, 1, 1);
    image.At(2, 0) = 3;
    image.At(3, 0) = 7;
    image.At(4, 0) = 7;
    h.width = 6;
    h.height = 1;
    Opened o(kap::File(h.Text(), image, 3));
    ASSERT_EQ(o.code, BsbHeaderOk);
    EXPECT_EQ(o.chart.rgbCount, 3);  // 1, 255 and 3; 0 and 300 are ignored
    EXPECT_EQ(o.chart.paletteRed[255], 7);
    EXPECT_EQ(o.chart.palette[3], 0xFF0010u);  // channels held to 0 .. 255
    // Opened has only parsed the header, so the test builds the row index itself before it decodes
    // the row.
    ASSERT_TRUE(o.chart.BuildRowIndex());
    std::uint32_t row[6];
    o.chart.DecodeRect({0, 0, 6, 1}, row, 1);
    // The row holds the indexes 1, 1, 3, 7, 7, 1. Index 1 is 200, 100, 50, or 0xC86432, and the
    // unset index 7 gives 0.
    const std::uint32_t expected[6] = {0xC86432, 0xC86432, 0xFF0010, 0, 0, 0xC86432};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(row[i], expected[i]) << i;
}

TEST(BsbHeader, DamagedHeadersAreRefusedWithTheirCode)
{
    const std::string good = SmallHeader().Text();
    kap::Header twoPly = SmallHeader();
    twoPly.ply.resize(2);
    kap::Header acrossZeroNoRefs = SmallHeader();
    acrossZeroNoRefs.refs.clear();
    // This coverage runs from 1 W to 1 E and gives BsbNoExtent. The chart in noRefs lacks its
    // points too, but its coverage from 5 to 4 W passes that step and fails later with
    // BsbBadReferencePoints.
    acrossZeroNoRefs.ply = {{0, 0, 48.8, -1.0}, {0, 0, 48.8, 1.0}, {0, 0, 48.3, 1.0}, {0, 0, 48.3, -1.0}};
    kap::Header oneRef = SmallHeader();
    oneRef.refs.resize(1);
    kap::Header samePixel = SmallHeader();
    // All nine points share pixel (3, 3) but keep their different positions; samePlace is the
    // reverse, with different pixels and one position.
    for (auto& r : samePixel.refs) r.x = r.y = 3;
    kap::Header samePlace = SmallHeader();
    for (auto& r : samePlace.refs) r.lat = 48.5, r.lon = -4.5;
    kap::Header offTheGlobe = SmallHeader();
    // Point 4 is the middle one, pixel (4, 1). The other eight stay good, so a single impossible
    // latitude is enough to refuse the chart.
    offTheGlobe.refs[4].lat = 481633885446.0;
    kap::Header noRefs = SmallHeader();
    noRefs.refs.clear();

    std::string wrongBits = ChartBytes(good);
    // The byte two past the end of the text holds the bits per pixel, 2 as written by ChartBytes.
    wrongBits[good.size() + 2] = 8;
    std::string noBits = ChartBytes(good);
    noBits[good.size() + 2] = 0;
    std::string longLine = good;
    longLine.insert(0, "!" + std::string(1100, 'x') + "\r\n");  // ends the header before RA=

    struct Case { const char* label; std::string bytes; int code; };
    const Case cases[] = {
        {"empty file", "", BsbEmptyHeader},
        {"byte 26 first", std::string(1, char(26)) + good, BsbEmptyHeader},
        {"RA= without numbers", ChartBytes(Replaced(good, "RA=8,4", "RA=eight")), BsbBadRasterLine},
        {"PP= without a number", ChartBytes(Replaced(good, "PP=48.500000", "PP=UNKNOWN")), BsbBadProjectionParameter},
        {"DX= without a number", ChartBytes(Replaced(good, "DX=1.0", "DX=?")), BsbBadDx},
        {"DY= without a number", ChartBytes(Replaced(good, "DY=1.0", "DY=?")), BsbBadDy},
        {"no RA=", ChartBytes(Replaced(good, "RA=8,4,", "")), BsbNoRasterSize},
        {"a line past 1024 characters", ChartBytes(longLine), BsbNoRasterSize},
        {"two PLY/ points", ChartBytes(twoPly.Text()), BsbTooFewPlyPoints},
        {"coverage across 0 without REF/", ChartBytes(acrossZeroNoRefs.Text()), BsbNoExtent},
        {"no REF/", ChartBytes(noRefs.Text()), BsbBadReferencePoints},
        {"one REF/", ChartBytes(oneRef.Text()), BsbBadReferencePoints},
        {"REF/ points on one pixel", ChartBytes(samePixel.Text()), BsbBadReferencePoints},
        {"REF/ points on one place", ChartBytes(samePlace.Text()), BsbBadReferencePoints},
        {"a REF/ latitude off the globe", ChartBytes(offTheGlobe.Text()), BsbBadReferencePoints},
        {"8 bits a pixel", wrongBits, BsbBadBitsPerPixel},
        {"0 bits a pixel", noBits, BsbBadBitsPerPixel},
        {"no bytes after the header", good + char(26), BsbRasterOutsideFile},
        {"width 0", ChartBytes(Replaced(good, "RA=8,4", "RA=0,4")), BsbRasterOutsideFile},
        {"negative height", ChartBytes(Replaced(good, "RA=8,4", "RA=8,-4")), BsbRasterOutsideFile},
        {"more rows than the file holds", ChartBytes(Replaced(good, "RA=8,4", "RA=8,400000")), BsbRasterOutsideFile},
    };
    for (const Case& c : cases) {
        // The code comes from ParseHeader; Open then reads the same file again with the same
        // object and must refuse it as well.
        Opened o(c.bytes);
        EXPECT_EQ(o.code, c.code) << c.label;
        EXPECT_EQ(o.chart.Open(o.chart.path), false) << c.label;
    }

    Bsb missing;
    EXPECT_FALSE(missing.Open("/nonexistent/folder/chart.kap"));
    // The extension decides the code for a file that cannot be opened: ".NO1" has one of its own.
    missing.path = "/nonexistent/folder/chart.NO1";
    EXPECT_EQ(missing.ParseHeader(), BsbNo1CannotOpen);
    missing.path = "/nonexistent/folder/chart.kap";
    EXPECT_EQ(missing.ParseHeader(), BsbCannotOpen);
}

TEST(BsbHeader, KeywordsAtTheEndOfALineAndShortLinesReadNothingPastThem)
{
    kap::Header h = SmallHeader();
    // Four keywords with nothing after them, then a line with too many fields, which is dropped
    // whole: its count stays 0 instead of being cut to what fits.
    h.extra = {"WPX", "PWY/", "CPH", "DTM", "WPY/2,1,2,3,4,5,6,7,8,9,10,11,12,13"};  // the last has 14 fields
    Opened o(ChartBytes(h.Text()));
    ASSERT_EQ(o.code, BsbHeaderOk);
    EXPECT_EQ(o.chart.wpx.count, 0);
    EXPECT_EQ(o.chart.pwy.count, 0);
    EXPECT_EQ(o.chart.wpy.count, 0);
    EXPECT_FALSE(o.chart.polynomial);

    kap::Header poly = SmallHeader();
    // The first number is the order and is not counted: "PWX/2,1.5,2.5" gives order 2 and two
    // coefficients. The "WPX/" line has 12 fields, the order and 11 coefficients, and is kept in
    // full.
    poly.extra = {"PWX/2,1.5,2.5", "PWY/1,3.5", "CPH/0.25", "WPX/3,1,2,3,4,5,6,7,8,9,10,11"};
    Opened p(ChartBytes(poly.Text()));
    ASSERT_EQ(p.code, BsbHeaderOk);
    EXPECT_EQ(p.chart.pwx.order, 2);
    EXPECT_EQ(p.chart.pwx.count, 2);
    EXPECT_DOUBLE_EQ(p.chart.pwx.c[1], 2.5);
    EXPECT_EQ(p.chart.wpx.count, 11);
    EXPECT_DOUBLE_EQ(p.chart.cph, 0.25);
}

TEST(BsbHeader, TheDtmShiftMovesTheCoverageAndTheFirstShifts)
{
    kap::Header h = SmallHeader();
    h.dtm = "DTM/3.6,-7.2";  // seconds: 0.001 degrees north, 0.002 west
    h.datum = "European 1950";
    Opened o(ChartBytes(h.Text()));
    ASSERT_EQ(o.code, BsbHeaderOk);
    EXPECT_EQ(o.chart.datumIndex, 28);
    ASSERT_EQ(o.chart.coverage.size(), 1u);
    // The shift is added to the corner as read: 48.8 + 0.001 north and -5 - 0.002 east.
    EXPECT_FLOAT_EQ(o.chart.coverage[0][0].lat, 48.801f);
    EXPECT_FLOAT_EQ(o.chart.coverage[0][0].lon, -5.002f);
    EXPECT_EQ(o.chart.coverageCopy, o.chart.coverage[0]);
    EXPECT_FLOAT_EQ(o.chart.plyPoints[0].lat, 48.8f);  // the points as read stay
    // The shifts have the opposite sign to the movement of the coverage. After parsing they hold
    // the DTM term alone, although the datum is European 1950; the Molodensky part appears once
    // PrepareView has a view to work from.
    EXPECT_NEAR(o.chart.latShift, -0.001, 1e-9);  // seconds read as floats
    EXPECT_NEAR(o.chart.lonShift, 0.002, 1e-9);
    ChartExtent e;
    // The extent follows the shifted coverage, not the points as read.
    EXPECT_TRUE(o.chart.GetChartExtent(e));
    EXPECT_FLOAT_EQ(float(e.northLat), 48.801f);
    EXPECT_FLOAT_EQ(float(e.westLon), -5.002f);
}

}  // namespace
