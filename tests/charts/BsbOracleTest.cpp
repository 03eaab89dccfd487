// BSB/KAP charts of our own writer and NOAA's real charts read by us and by
// GDAL's BSB driver (python3-gdal, gdaltransform), and georeferences against
// PROJ.
#include "BsbFixtures.h"
#include "support/ChartMiddle.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

using bsbfix::MercatorGrid;

// Holds one chart as GDAL sees it, filled by ReadWithGdal from the script's text lines and a raw
// pixel file. The counts start at zero, so a run that prints nothing usable shows up as a size
// mismatch in the comparisons.
struct GdalChart {
    int width = 0, height = 0;
    std::vector<kap::Colour> colours;
    struct Gcp { double pixel, line, lon, lat; };
    std::vector<Gcp> gcps;
    std::vector<std::pair<double, double>> cutline;  // lon, lat
    // One byte a pixel, row after row, so pixel (x, y) is at y * width + x. The byte indexes
    // colours directly, counting from 0.
    std::string pixels;
};

// Needs both the interpreter and the gdal module: the import is tried in a child process, its
// output is thrown away and only the exit status counts.
bool HaveGdalPython()
{
    return ToolExists("/usr/bin/python3") &&
           std::system("/usr/bin/python3 -c 'from osgeo import gdal' >/dev/null 2>&1") == 0;
}

// The chart comes back by two ways: the header as lines of text on standard output, whose first
// word says what the numbers after it are, and the pixels through a binary file. Standard error is
// merged into the text, and lines with an unknown first word are passed over.
GdalChart ReadWithGdal(const std::filesystem::path& chart, const TempFolder& folder)
{
    // The name is the same for each call in a folder, so the pixels are copied into memory before
    // returning.
    const std::filesystem::path raw = folder / "gdal-pixels.bin";
    const std::string out = CommandOutput("/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/charts/bsb_gdal.py' '" +
                                          chart.string() + "' '" + raw.string() + "' 2>&1");
    GdalChart g;
    for (const std::string& line : SplitLines(out)) {
        std::istringstream in(line);
        std::string what;
        in >> what;
        if (what == "size") {
            in >> g.width >> g.height;
        } else if (what == "colour") {
            int i;
            kap::Colour c;
            in >> i >> c.r >> c.g >> c.b;
            // The printed number i is read only to get past it; a colour's index is its place in
            // the order of the lines.
            g.colours.push_back(c);
        } else if (what == "gcp") {
            GdalChart::Gcp p;
            in >> p.pixel >> p.line >> p.lon >> p.lat;
            g.gcps.push_back(p);
        } else if (what == "cutline") {
            // Cuts the outline down to bare numbers: "((-5 49,-4 49))" becomes "-5 49 -4 49" with
            // blanks at the end, which the stream then reads in pairs, longitude first.
            std::string wkt = line.substr(line.find("((") + 2);
            for (char& c : wkt)
                if (c == ',' || c == ')') c = ' ';
            std::istringstream pts(wkt);
            double lon, lat;
            while (pts >> lon >> lat) g.cutline.push_back({lon, lat});
        }
    }
    std::ifstream in(raw, std::ios::binary);
    // A raw file that could not be opened gives an empty string here, which the size check in
    // ExpectSameAsGdal then reports.
    g.pixels.assign(std::istreambuf_iterator<char>(in), {});
    return g;
}

// Every pixel of the chart as colour indexes, through DecodeRect.
std::vector<int> OurIndexes(Bsb& chart)
{
    // DecodeRect delivers packed colours, not indexes, so the indexes have to be found again
    // through the palette. The cast comes before the product so that a large raster is not
    // multiplied as int.
    std::vector<std::uint32_t> colours(std::size_t(chart.rasterWidth) * chart.rasterHeight);
    chart.DecodeRect({0, 0, chart.rasterWidth, chart.rasterHeight}, colours.data(), 1);
    std::map<std::uint32_t, int> index;
    // Counting down lets the lowest index be written last and win. If entries 0 and 5 are both
    // black, black is reported as 0.
    for (int i = 127; i >= 0; --i) index[chart.palette[i]] = i;  // the lowest index of a colour
    std::vector<int> out;
    // A colour that no palette entry has becomes -1. The count check comes first because index[c]
    // alone would add a missing colour to the map as 0.
    for (std::uint32_t c : colours) out.push_back(index.count(c) ? index[c] : -1);
    return out;
}

// Within the precision of the float a position is kept in.
double FloatPrecision(double v) { return std::max(2e-6, std::fabs(v) * 6e-8); }

// The ASSERT checks leave only this helper, not the calling test, so a loop over several charts
// goes on with the next one. They stand where the code after them depends on the result, mostly on
// equal sizes before two lists are walked together; the rest are EXPECT and let further
// differences show.
void ExpectSameAsGdal(const std::filesystem::path& file, const TempFolder& folder, const std::string& label)
{
    Bsb chart;
    ASSERT_TRUE(chart.Open(file.string())) << label;
    // The row index has to be built after Open and before pixels are decoded, since it is what
    // locates the rows in the file.
    ASSERT_TRUE(chart.BuildRowIndex()) << label;
    const GdalChart g = ReadWithGdal(file, folder);
    EXPECT_EQ(g.width, chart.rasterWidth) << label;
    EXPECT_EQ(g.height, chart.rasterHeight) << label;
    ASSERT_EQ(int(g.colours.size()), chart.rgbCount) << label;
    for (std::size_t i = 0; i < g.colours.size(); ++i) {
        // GDAL's entry i is the chart's colour i + 1.
        EXPECT_EQ(chart.palette[i + 1], std::uint32_t(g.colours[i].r << 16 | g.colours[i].g << 8 | g.colours[i].b))
            << label << " colour " << i;
    }
    // The points are compared pairwise, so both readers must give the same number in the same
    // order.
    ASSERT_EQ(g.gcps.size(), chart.refPoints.size()) << label;
    for (std::size_t i = 0; i < g.gcps.size(); ++i) {
        EXPECT_EQ(g.gcps[i].pixel, chart.refPoints[i].x) << label;
        EXPECT_EQ(g.gcps[i].line, chart.refPoints[i].y) << label;
        // The tolerance grows with the value: 48 degrees allows 48 * 6e-8, about 2.9e-6, and 180
        // degrees about 1.1e-5. Below about 33 degrees the floor of 2e-6 applies.
        EXPECT_NEAR(g.gcps[i].lat, chart.refPoints[i].lat, FloatPrecision(g.gcps[i].lat)) << label;
        EXPECT_NEAR(g.gcps[i].lon, chart.refPoints[i].lon, FloatPrecision(g.gcps[i].lon)) << label;
    }
    ASSERT_EQ(g.cutline.size(), chart.plyPoints.size()) << label;
    for (std::size_t i = 0; i < g.cutline.size(); ++i) {
        EXPECT_NEAR(g.cutline[i].first, chart.plyPoints[i].lon, FloatPrecision(g.cutline[i].first)) << label;
        EXPECT_NEAR(g.cutline[i].second, chart.plyPoints[i].lat, FloatPrecision(g.cutline[i].second)) << label;
    }
    ASSERT_EQ(g.pixels.size(), std::size_t(chart.rasterWidth) * chart.rasterHeight) << label;
    const std::vector<int> ours = OurIndexes(chart);
    int differences = 0;
    // Our indexes count from 1 where GDAL's count from 0, so our 3 must be GDAL's 2; our 0 has no
    // entry there and is expected as 0 too. The counter rises only on a mismatch, so the first
    // five are printed while the total still covers the whole raster.
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (std::max(ours[i] - 1, 0) != std::uint8_t(g.pixels[i]) && differences++ < 5)
            ADD_FAILURE() << label << " pixel " << i % chart.rasterWidth << "," << i / chart.rasterWidth << ": ours "
                          << ours[i] << ", GDAL " << int(std::uint8_t(g.pixels[i]));
    EXPECT_EQ(differences, 0) << label;
}

TEST(BsbOracle, HeaderPaletteReferencePointsCoverageAndEveryPixelAsGdalReadsThem)
{
    if (!HaveGdalPython()) GTEST_SKIP() << "python3-gdal missing";
    TempFolder folder("bsb");
    struct Case {
        const char* label;
        int width, height, colours;
        // The number stored in the first row; the following rows count on from it. Charts with 0
        // and with 1 must both be read.
        std::uint32_t firstRow;
    };
    // The sizes aim at the limits of the row format. A row of 3000 columns spans six tiles of 512,
    // and a single pixel is the smallest raster there is.
    const Case cases[] = {
        {"12 colours, 4 bits", 600, 400, 12, 1},
        {"rows numbered from 0", 300, 100, 5, 0},
        {"127 colours, 7 bits, tiles of a wide row", 3000, 40, 127, 1},
        {"one colour bit", 200, 60, 1, 1},
        {"one pixel", 1, 1, 3, 1},
    };
    for (const Case& c : cases) {
        MercatorGrid grid;
        grid.width = c.width;
        grid.height = c.height;
        // Each round writes over the same file; the Bsb of the round before was local to
        // ExpectSameAsGdal and is already gone.
        const std::filesystem::path file = folder / "chart.kap";
        kap::Save(file, kap::File(bsbfix::MercatorHeader(grid, c.colours).Text(),
                                  bsbfix::Pattern(c.width, c.height, c.colours), bsbfix::BitsFor(c.colours),
                                  c.firstRow));
        ExpectSameAsGdal(file, folder, c.label);
    }
}

TEST(BsbOracle, ANo1ChartWithEveryByteNineHigherIsReadByBoth)
{
    if (!HaveGdalPython()) GTEST_SKIP() << "python3-gdal missing";
    TempFolder folder("bsb");
    MercatorGrid grid;
    kap::Header header = bsbfix::MercatorHeader(grid, 12);
    // The header is edited before kap::File adds the rows, because the row-offset table holds
    // positions counted from the start of the file. The four extra characters of "0,0," would
    // otherwise leave the offsets pointing too early.
    std::string text = header.Text();
    // The NOS header form: "NOS/" and RA= with four numbers.
    text.replace(text.find("BSB/"), 4, "NOS/");
    const std::string ra = "RA=" + std::to_string(grid.width) + "," + std::to_string(grid.height);
    text.replace(text.find(ra), ra.size(), "RA=0,0," + std::to_string(grid.width) + "," + std::to_string(grid.height));
    const std::string plain = kap::File(text, bsbfix::Pattern(grid.width, grid.height, 12), 4);
    const std::filesystem::path file = folder / "chart.NO1";
    // The shift is applied last, to the finished bytes, so header, rows and offset table are all
    // covered by it.
    kap::Save(file, kap::ShiftedNo1(plain));
    ExpectSameAsGdal(file, folder, ".NO1");

    // The same pixels as the chart stored plainly.
    kap::Save(folder / "plain.kap", plain);
    Bsb no1, kapChart;
    ASSERT_TRUE(no1.Open(file.string()));
    ASSERT_TRUE(kapChart.Open((folder / "plain.kap").string()));
    ASSERT_TRUE(no1.BuildRowIndex() && kapChart.BuildRowIndex());
    // Compares our two readings with each other, without GDAL in between, so a mistake in undoing
    // the shift shows up as different pixels.
    EXPECT_EQ(OurIndexes(no1), OurIndexes(kapChart));
}

// "x y" lines through a tool; the two numbers of each output line.
std::vector<std::pair<double, double>> Through(const std::string& command, const std::string& input)
{
    // Lines that do not begin with two numbers are dropped, and a third number, such as the height
    // gdaltransform prints, is ignored. Callers therefore check the number of results before
    // pairing them with their inputs; a dropped line would move the later ones up.
    std::vector<std::pair<double, double>> out;
    const auto text = CommandOutputWithInput(command, input);
    // Without output from the tool the list stays empty and the caller's size check fails.
    if (!text) return out;
    for (const std::string& line : SplitLines(*text)) {
        std::istringstream in(line);
        double a, b;
        if (in >> a >> b) out.push_back({a, b});
    }
    return out;
}

// Checks both directions against GDAL: with -i the tool turns positions into raster pixels,
// without it pixels into positions.
TEST(BsbOracle, AMercatorChartMapsPositionsAndPixelsAsGdalsGeotransform)
{
    if (!ToolExists("gdaltransform")) GTEST_SKIP() << "gdaltransform missing";
    TempFolder folder("bsb");
    const MercatorGrid grid;
    const auto file = bsbfix::WriteMercatorChart(folder / "mercator.kap", grid);
    Bsb chart;
    ASSERT_TRUE(chart.Open(file.string()));

    // Positions to raster pixels.
    const std::pair<double, double> positions[] = {{-4.9, 48.75}, {-4.5, 48.55}, {-4.01, 48.31}, {-4.77, 48.4},
                                                   {-4.2, 48.7}};
    std::string input;
    for (const auto& [lon, lat] : positions) input += std::to_string(lon) + " " + std::to_string(lat) + "\n";
    const auto pixels = Through("gdaltransform -i -t_srs EPSG:4326 '" + file.string() + "'", input);
    ASSERT_EQ(pixels.size(), std::size(positions));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        double x, y;
        // The tools take and print longitude first, while our georeference takes latitude first,
        // hence the swapped members.
        chart.LatLonToRasterPixel(positions[i].second, positions[i].first, x, y);
        EXPECT_NEAR(x, pixels[i].first, 0.01) << i;
        EXPECT_NEAR(y, pixels[i].second, 0.01) << i;
    }

    // View pixels to positions: a view at the chart's own scale centred on
    // the reference point at raster pixel (300, 133).
    ChartViewPort vp;
    vp.centreLat = grid.Lat(133);
    vp.centreLon = grid.Lon(300);
    // One view pixel covers one raster pixel at this scale, so view and raster differ only by a
    // shift.
    vp.viewScalePpm = chart.rasterPixelsPerMetre;
    vp.pixWidth = 800;
    vp.pixHeight = 600;
    vp.valid = true;
    chart.PrepareView(vp);
    const std::pair<int, int> viewPixels[] = {{0, 0}, {400, 300}, {799, 599}, {123, 456}};
    input.clear();
    // The view's middle (400, 300) lies on raster pixel (300, 133). View pixel (0, 0) is thus
    // raster pixel (-100, -167), outside the raster, and (799, 599) is (699, 432).
    for (const auto& [px, py] : viewPixels)
        input += std::to_string(300 + px - 400) + " " + std::to_string(133 + py - 300) + "\n";
    const auto where = Through("gdaltransform -t_srs EPSG:4326 '" + file.string() + "'", input);
    ASSERT_EQ(where.size(), std::size(viewPixels));
    for (std::size_t i = 0; i < where.size(); ++i) {
        double lat, lon;
        chart.ViewPixelToLatLon(vp, viewPixels[i].first, viewPixels[i].second, lat, lon);
        // The reference points' positions are floats: 2e-6 degrees at 48 N.
        EXPECT_NEAR(lon, where[i].first, 4e-6) << i;
        EXPECT_NEAR(lat, where[i].second, 4e-6) << i;
    }
}

// A chart on a grid of projected metres: pixel (x, y) is the position of
// (e0 + x res, n0 - y res), its reference points and outline placed by
// PROJ's inverse.
struct ProjectedChart {
    std::string proj;  // the PROJ definition
    // Easting and northing in metres of raster pixel (0, 0), and the metres a pixel covers.
    // Northing falls as y grows.
    double e0, n0, res;
    int width, height;
    std::string name;     // "TRANSVERSE MERCATOR", "POLYCONIC"
    double parameter;     // "PP=": the central meridian
};

TEST(BsbOracle, TransverseMercatorAndPolyconicChartsAgainstProj)
{
    if (!ToolExists("proj") || !ToolExists("invproj")) GTEST_SKIP() << "PROJ tools missing";
    TempFolder folder("bsb");
    // The second chart runs from 40 km west to 40 km east of its meridian (1600 * 50 m), so column
    // 800 lies on 180 degrees. The others lie wholly on one side of theirs: the first 20 to 52 km
    // east, the third 30 to 3 km west.
    const ProjectedChart charts[] = {
        {"+proj=tmerc +lon_0=3 +k=1 +ellps=WGS84", 20000, 5620000, 40.0, 800, 700, "TRANSVERSE", 3.0},
        // Across 180: the reference points east of it carry longitudes below -179.
        {"+proj=tmerc +lon_0=180 +k=1 +ellps=WGS84", -40000, 1130000, 50.0, 1600, 900, "TRANSVERSE", 180.0},
        {"+proj=poly +lon_0=-70 +R=6375585.7452", -30000, 4700000, 30.0, 900, 800, "POLYCONIC", -70.0},
    };
    for (const ProjectedChart& c : charts) {
        SCOPED_TRACE(c.proj);
        // The format makes invproj print decimal degrees; its default of degrees, minutes and
        // seconds could not be read by Through as two numbers.
        const std::string inverse = "invproj " + c.proj + " -f %.9f";
        std::string input;
        std::vector<std::pair<int, int>> refPixels;
        // Nine points row by row, so point i is in row i / 3 and column i % 3. The outline below
        // relies on this order.
        for (int y : {0, c.height / 2, c.height})
            for (int x : {0, c.width / 3, c.width}) refPixels.push_back({x, y});
        for (const auto& [x, y] : refPixels)
            input += std::to_string(c.e0 + x * c.res) + " " + std::to_string(c.n0 - y * c.res) + "\n";
        const auto refPositions = Through(inverse, input);
        ASSERT_EQ(refPositions.size(), refPixels.size());

        kap::Header h;
        h.width = c.width;
        h.height = c.height;
        h.projection = c.name;
        h.projectionParameter = c.parameter;
        h.palette = bsbfix::Palette(4);
        // PROJ's pairs are longitude, latitude; the header's points want latitude before
        // longitude.
        for (std::size_t i = 0; i < refPixels.size(); ++i)
            h.refs.push_back({refPixels[i].first, refPixels[i].second, refPositions[i].second, refPositions[i].first});
        // The corners in order around the chart: 0 is top left, 2 top right, 8 bottom right and 6
        // bottom left.
        for (int i : {0, 2, 8, 6}) h.ply.push_back({0, 0, refPositions[i].second, refPositions[i].first});
        const auto file = folder / "projected.kap";
        // Three bits a pixel, because four colours numbered from 1 reach index 4, which does not
        // fit in two bits.
        kap::Save(file, kap::File(h.Text(), bsbfix::Pattern(c.width, c.height, 4), 3));
        Bsb chart;
        ASSERT_TRUE(chart.Open(file.string()));
        EXPECT_EQ(chart.projection, c.name == std::string("POLYCONIC") ? ProjectionPolyconic : ProjectionTransverseMercator);

        // Positions inside the chart through PROJ's forward projection.
        std::vector<std::pair<double, double>> positions;
        input.clear();
        // These fractions avoid the rows and columns of the reference points (0, 1/3 or 1/2, and
        // 1), so the georeference is tested between the points it was given.
        for (double fx : {0.1, 0.45, 0.9})
            for (double fy : {0.2, 0.7}) {
                const double e = c.e0 + fx * c.width * c.res, n = c.n0 - fy * c.height * c.res;
                input += std::to_string(e) + " " + std::to_string(n) + "\n";
            }
        positions = Through(inverse, input);
        std::string lonLat;
        for (const auto& [lon, lat] : positions) {
            char line[64];
            // Nine decimals instead of the six of std::to_string: a millionth of a degree is about
            // 0.1 m on the ground, and the rounding should stay far below the tolerance.
            std::snprintf(line, sizeof line, "%.9f %.9f\n", lon, lat);
            lonLat += line;
        }
        const auto projected = Through("proj " + c.proj + " -f %.6f", lonLat);
        ASSERT_EQ(projected.size(), positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            double x, y;
            chart.LatLonToRasterPixel(positions[i].second, positions[i].first, x, y);
            // Undoes the grid's definition, x = (e - e0) / res. The tolerance of 0.05 pixels is 2
            // m on the chart with 40 m pixels.
            EXPECT_NEAR(x, (projected[i].first - c.e0) / c.res, 0.05) << positions[i].first << " " << positions[i].second;
            EXPECT_NEAR(y, (c.n0 - projected[i].second) / c.res, 0.05) << positions[i].first << " " << positions[i].second;
        }
    }
}

// --- NOAA's charts: Mercator, polyconic and Lambert conic ---

constexpr double kPixels = 1.0;  // GDAL fits its own polynomial to the reference points
const char* const kRealCharts[] = {"bsb/12205_7.KAP", "bsb/14771_1.KAP", "bsb/14988_2.KAP"};

TEST(BsbOracle, TheRealChartsAreReadAsGdalReadsThem)
{
    if (!HaveGdalPython()) GTEST_SKIP() << "python3-gdal missing";
    SKIP_WITHOUT_REAL_DATA("bsb");
    TempFolder folder("bsb");
    for (const char* file : kRealCharts) ExpectSameAsGdal(RealDataFile(file), folder, file);
}

// A view of the raster window around the chart's middle at f raster pixels
// a view pixel, its source rectangle set by the georeference.
struct RealWindow {
    int width, height;
    RegionRect source;
};

// PrepareView sets the chart's sourceRect, so it must run before the rectangle is copied out. The
// bitmap is made here by hand, in the view's size, because RefillViewBuffer draws into it.
RealWindow PrepareMiddleView(Bsb& chart, double f, int width, int height)
{
    chart.PrepareView(MiddleView(chart, FindChartMiddle(chart), f, width, height));
    chart.viewBuffer = gfx::Bitmap::Create({std::uint32_t(width), std::uint32_t(height)}, 1.0f, gfx::AlphaMode::Ignore);
    return {width, height, chart.sourceRect};
}

TEST(BsbOracle, RefillsOfTheRealChartsShowGdalsPixels)
{
    if (!HaveGdalPython()) GTEST_SKIP() << "python3-gdal missing";
    SKIP_WITHOUT_REAL_DATA("bsb");
    TempFolder folder("bsb");
    for (const char* file : kRealCharts) {
        const GdalChart g = ReadWithGdal(RealDataFile(file), folder);
        // GDAL's colour at a raster pixel, packed like ours as 0xRRGGBB. Outside the raster it is
        // 0, which is also what our decoder gives there.
        auto colour = [&](int x, int y) -> std::uint32_t {
            if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
            const kap::Colour& c = g.colours[std::uint8_t(g.pixels[std::size_t(y) * g.width + x])];
            return std::uint32_t(c.r << 16 | c.g << 8 | c.b);
        };
        for (int f : {1, 2, 4})
            for (bool smoothing : {false, true}) {
                // The average of a single pixel is the pixel itself, so smoothing at factor 1
                // would only repeat the plain case.
                if (smoothing && f == 1) continue;
                SCOPED_TRACE(std::string(file) + " at factor " + std::to_string(f) + (smoothing ? " smoothed" : ""));
                Bsb chart;
                ASSERT_TRUE(chart.Open(RealDataFile(file).string()) && chart.BuildRowIndex());
                // Dividing the raster's size by f keeps the window, f times as large as the view,
                // no larger than the chart.
                const RealWindow w = PrepareMiddleView(chart, f, std::min(900, g.width / f), std::min(700, g.height / f));
                // The comparison below steps f raster pixels for each view pixel, which is only
                // right if the source is exactly f times as wide.
                ASSERT_EQ(w.source.width, w.width * f);
                // Twice: the second from the rows kept by the first.
                for (int pass = 0; pass < 2; ++pass) {
                    ASSERT_EQ(chart.RefillViewBuffer(w.source, {0, 0, w.width, w.height}, smoothing), 1);
                    int differences = 0;
                    for (int l = 0; l < w.height; ++l)
                        for (int j = 0; j < w.width; ++j) {
                            // Without smoothing a view pixel shows the top left raster pixel of
                            // its f by f block: at factor 4, column 10 shows the raster column 40
                            // right of the source's edge.
                            const int x = w.source.x + j * f, y = w.source.y + l * f;
                            std::uint32_t expected = colour(x, y);
                            if (smoothing) {
                                unsigned r = 0, gr = 0, b = 0;
                                for (int dy = 0; dy < f; ++dy)
                                    for (int dx = 0; dx < f; ++dx) {
                                        const std::uint32_t c = colour(x + dx, y + dy);
                                        r += c >> 16;
                                        gr += (c >> 8) & 0xFF;
                                        b += c & 0xFF;
                                    }
                                const unsigned n = unsigned(f * f);
                                // Each channel is averaged on its own and rounded down: reds of
                                // 10, 10, 10 and 11 at factor 2 give 41 / 4 = 10. The divisor
                                // stays f * f even where part of the block lies outside the raster
                                // and counts as 0.
                                expected = (r / n) << 16 | (gr / n) << 8 | b / n;
                            }
                            // The bitmap ignores alpha, so the top byte is masked off before
                            // comparing.
                            const std::uint32_t ours = chart.viewBuffer.PixelAt(j, l) & 0xFFFFFF;
                            if (ours != expected && differences++ < 3)
                                ADD_FAILURE() << "pass " << pass << " pixel " << j << "," << l << ": " << std::hex << ours
                                              << " against GDAL's " << expected;
                        }
                    EXPECT_EQ(differences, 0) << "pass " << pass;
                }
            }
    }
}

// GDAL turns raster pixels into positions and our georeference must bring them back to the same
// pixels; then our own view-to-position path is compared with GDAL's for the raster pixels
// beneath.
TEST(BsbOracle, TheRealChartsMapPositionsAndPixelsAsGdalDoes)
{
    if (!ToolExists("gdaltransform")) GTEST_SKIP() << "gdaltransform missing";
    SKIP_WITHOUT_REAL_DATA("bsb");
    for (const char* file : kRealCharts) {
        SCOPED_TRACE(file);
        const std::string path = RealDataFile(file).string();
        Bsb chart;
        ASSERT_TRUE(chart.Open(path));
        // Raster pixels on a grid over the chart, to positions by GDAL.
        std::vector<std::pair<double, double>> pixels;
        std::string input;
        // The inner loop runs over the height, so point i has fx number i / 3 and fy number i % 3.
        // Index 7, used below as the view's centre, is therefore fx 0.5 and fy 0.5.
        for (double fx : {0.1, 0.3, 0.5, 0.7, 0.9})
            for (double fy : {0.1, 0.5, 0.9}) {
                pixels.push_back({fx * chart.rasterWidth, fy * chart.rasterHeight});
                input += std::to_string(pixels.back().first) + " " + std::to_string(pixels.back().second) + "\n";
            }
        const auto positions = Through("gdaltransform -t_srs EPSG:4326 '" + path + "'", input);
        ASSERT_EQ(positions.size(), pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            double x, y;
            chart.LatLonToRasterPixel(positions[i].second, positions[i].first, x, y);
            EXPECT_NEAR(x, pixels[i].first, kPixels) << "position " << positions[i].first << " " << positions[i].second;
            EXPECT_NEAR(y, pixels[i].second, kPixels) << "position " << positions[i].first << " " << positions[i].second;
        }

        // And back: view pixels of a view at the chart's own scale, centred
        // on the raster's middle, to positions; GDAL's positions of the
        // raster pixels under them.
        ChartViewPort vp;
        vp.centreLat = positions[7].second;
        vp.centreLon = positions[7].first;
        vp.viewScalePpm = chart.rasterPixelsPerMetre;
        vp.pixWidth = 400;
        vp.pixHeight = 300;
        vp.valid = true;
        chart.PrepareView(vp);
        const std::pair<int, int> viewPixels[] = {{0, 0}, {200, 150}, {399, 299}, {37, 260}, {350, 20}};
        input.clear();
        // The raster pixel under a view pixel follows from sourceRect, which PrepareView has just
        // set; at this scale it is a plain offset.
        for (const auto& [px, py] : viewPixels)
            input += std::to_string(chart.sourceRect.x + px) + " " + std::to_string(chart.sourceRect.y + py) + "\n";
        const auto where = Through("gdaltransform -t_srs EPSG:4326 '" + path + "'", input);
        ASSERT_EQ(where.size(), std::size(viewPixels));
        // A raster pixel in degrees of latitude and of longitude.
        const double dLat = 1.0 / chart.rasterPixelsPerMetre / 111320.0;
        const double dLon = dLat / std::cos(vp.centreLat * M_PI / 180.0);
        for (std::size_t i = 0; i < where.size(); ++i) {
            double lat, lon;
            chart.ViewPixelToLatLon(vp, viewPixels[i].first, viewPixels[i].second, lat, lon);
            EXPECT_NEAR(lon, where[i].first, kPixels * dLon) << "view pixel " << viewPixels[i].first << "," << viewPixels[i].second;
            EXPECT_NEAR(lat, where[i].second, kPixels * dLat) << "view pixel " << viewPixels[i].first << "," << viewPixels[i].second;
        }
    }
}

}  // namespace
