// Georeference of BSB/KAP charts: extents across 180, the check of header
// polynomials, datum shifts and the raster rectangle of a view.
#include "BsbFixtures.h"
#include "FakeCharts.h"
#include "core/Datums.h"

#include <gtest/gtest.h>

namespace {

using bsbfix::MercatorGrid;

struct Opened {
    TempFolder folder{"bsb"};
    Bsb chart;
    bool ok = false;
    explicit Opened(const kap::Header& h, const MercatorGrid& g)
    {
        kap::Save(folder / "chart.kap", kap::File(h.Text(), bsbfix::Pattern(g.width, g.height, 3), 2));
        ok = chart.Open((folder / "chart.kap").string());
    }
};

ChartViewPort ViewAt(double lat, double lon, double ppm, int width, int height)
{
    ChartViewPort vp;
    vp.centreLat = lat;
    vp.centreLon = lon;
    vp.viewScalePpm = ppm;
    vp.pixWidth = width;
    vp.pixHeight = height;
    vp.rect = {0, 0, width, height};
    vp.valid = true;
    return vp;
}

TEST(BsbGeoref, ACoverageAcross180IsTakenEastOfIt)
{
    MercatorGrid g;
    g.west = 170.0;
    g.east = 190.0;  // written as -170
    g.north = 10.0;
    g.south = 5.0;
    kap::Header h = bsbfix::MercatorHeader(g, 3);
    for (auto* list : {&h.refs, &h.ply})
        for (kap::Ref& r : *list)
            if (r.lon > 180.0) r.lon -= 360.0;
    Opened o(h, g);
    ASSERT_TRUE(o.ok);
    EXPECT_FLOAT_EQ(o.chart.extentWest, 170.0f);
    EXPECT_FLOAT_EQ(o.chart.extentEast, 190.0f);
    EXPECT_FLOAT_EQ(o.chart.coverage[0][1].lon, 190.0f);
    EXPECT_TRUE(o.chart.crosses180);
    // A position written either way lands on its pixel.
    for (double lon : {-175.0, 185.0, 175.0}) {
        double x, y;
        o.chart.LatLonToRasterPixel(7.0, lon, x, y);
        EXPECT_NEAR(x, g.X(lon < 0 ? lon + 360 : lon), 0.01) << lon;
        EXPECT_NEAR(y, g.Y(7.0), 0.01) << lon;
    }
    // The view centred on 175 W finds the position of the pixels around it.
    const ChartViewPort vp = ViewAt(7.0, -175.0, o.chart.rasterPixelsPerMetre, 200, 100);
    o.chart.PrepareView(vp);
    double lat, lon;
    o.chart.ViewPixelToLatLon(vp, 150, 50, lat, lon);
    EXPECT_NEAR(lon, -175.0 + 50 * (g.east - g.west) / g.width, 1e-4);
    EXPECT_NEAR(lat, 7.0, 1e-4);

    // A coverage wholly west of -180 moves a turn east.
    MercatorGrid w;
    w.west = -185.0;
    w.east = -182.0;
    Opened west(bsbfix::MercatorHeader(w, 3), w);
    ASSERT_TRUE(west.ok);
    EXPECT_FLOAT_EQ(west.chart.extentWest, 175.0f);
    EXPECT_FLOAT_EQ(west.chart.extentEast, 178.0f);
}

TEST(BsbGeoref, HeaderPolynomialsServeUntilTheirCheckErrorExceedsTwoHundredths)
{
    const MercatorGrid g;
    const double lonPerPixel = (g.east - g.west) / g.width, latPerPixel = (g.south - g.north) / g.height;
    // Straight lines in both directions: within a few thousandths of this
    // chart's Mercator grid; then pixels to longitudes moved by 3 % of the
    // chart's width.
    struct Case { double lonOffset; bool kept; };
    for (const Case c : {Case{0.0, true}, Case{0.03 * (g.east - g.west), false}}) {
        kap::Header h = bsbfix::MercatorHeader(g, 3);
        char line[256];
        std::snprintf(line, sizeof line, "PWX/1,%.12f,%.12f,0", g.west + c.lonOffset, lonPerPixel);
        h.extra.push_back(line);
        std::snprintf(line, sizeof line, "PWY/1,%.12f,0,%.12f", g.north, latPerPixel);
        h.extra.push_back(line);
        std::snprintf(line, sizeof line, "WPX/1,%.12f,%.12f,0", -g.west / lonPerPixel, 1 / lonPerPixel);
        h.extra.push_back(line);
        std::snprintf(line, sizeof line, "WPY/1,%.12f,0,%.12f", -g.north / latPerPixel, 1 / latPerPixel);
        h.extra.push_back(line);
        Opened o(h, g);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.chart.polynomial, c.kept) << c.lonOffset;
        EXPECT_LT(o.chart.georefError, c.kept ? 0.02 : 1e-4) << c.lonOffset;
        // Pixels per metre from the Mercator projection either way.
        Opened plain(bsbfix::MercatorHeader(g, 3), g);
        EXPECT_DOUBLE_EQ(o.chart.rasterPixelsPerMetre, plain.chart.rasterPixelsPerMetre);
        double x, y;
        o.chart.LatLonToRasterPixel(48.5, -4.25, x, y);
        if (c.kept) {
            EXPECT_NEAR(x, (-4.25 - g.west) / lonPerPixel, 1e-6);
            EXPECT_NEAR(y, (48.5 - g.north) / latPerPixel, 1e-6);
        } else {
            EXPECT_NEAR(x, g.X(-4.25), 0.01);  // the fitted Mercator coefficients
            EXPECT_NEAR(y, g.Y(48.5), 0.01);
        }
    }
}

TEST(BsbGeoref, DatumShiftsByDatumIndex)
{
    const MercatorGrid g;
    struct Case {
        const char* label;
        std::string datum;
        bool shom;
        const char* version;
        bool withDtm;  // the DTM term goes into the drawing shift
    };
    const Case cases[] = {
        {"WGS 84: no shift", "WGS84", false, "VER/3.0", false},
        {"a datum not in the table: the DTM alone", "ATLANTIS 1900", false, "VER/3.0", true},
        {"European 1950: Molodensky and the DTM", "European 1950", false, "VER/3.0", true},
        {"a SHOM chart of version 1.1 leaves the DTM out", "European 1950", true, "VER/1.1", false},
        {"a SHOM chart of version 1.2 subtracts it", "European 1950", true, "VER/1.2", true},
    };
    for (const Case& c : cases) {
        kap::Header h = bsbfix::MercatorHeader(g, 3);
        h.datum = c.datum;
        h.dtm = "DTM/1.8,-3.6";  // 0.0005 degrees north, 0.001 west
        if (c.shom) h.extra.push_back("! SHOM");
        std::string text = h.Text();
        text.replace(text.find("VER/3.0"), 7, c.version);
        TempFolder folder("bsb");
        kap::Save(folder / "chart.kap", kap::File(text, bsbfix::Pattern(g.width, g.height, 3), 2));
        Bsb chart;
        ASSERT_TRUE(chart.Open((folder / "chart.kap").string())) << c.label;
        const ChartViewPort vp = ViewAt(48.55, -4.5, chart.rasterPixelsPerMetre, 400, 300);

        double lat = vp.centreLat, lon = vp.centreLon;
        const int index = FindDatumIndex(c.datum);
        if (index != 101 && index != -1) MolodenskyShift(vp.centreLat, vp.centreLon, lat, lon, index, 101);
        double expectLat = -(lat - vp.centreLat), expectLon = -(lon - vp.centreLon);
        double checkLat = expectLat, checkLon = expectLon;
        if (index == -1) {
            expectLat = checkLat = -0.0005;
            expectLon = checkLon = 0.001;
        } else if (c.withDtm) {
            expectLat -= 0.0005;
            expectLon += 0.001;
        }
        chart.PrepareView(vp);
        EXPECT_NEAR(chart.latShift, expectLat, 1e-9) << c.label;
        EXPECT_NEAR(chart.lonShift, expectLon, 1e-9) << c.label;
        chart.PrepareViewForCheck(vp);  // never the DTM term but for a missing datum
        EXPECT_NEAR(chart.latShift, checkLat, 1e-9) << c.label;
        EXPECT_NEAR(chart.lonShift, checkLon, 1e-9) << c.label;
    }
}

TEST(BsbGeoref, TheSourceRectangleIsTheViewAtTheRasterScaleAroundItsCentrePixel)
{
    const MercatorGrid g;
    Opened o(bsbfix::MercatorHeader(g, 3), g);
    ASSERT_TRUE(o.ok);
    Bsb& chart = o.chart;
    // r = 2: 1000 x 500 view pixels are 2000 x 1000 raster pixels.
    const double lat = g.Lat(150.25), lon = g.Lon(310.75);
    ChartViewPort vp = ViewAt(lat, lon, chart.rasterPixelsPerMetre / 2.0, 1000, 500);
    chart.PrepareView(vp);
    EXPECT_DOUBLE_EQ(chart.rasterScaleFactor, 2.0);
    EXPECT_EQ(chart.sourceRect, (RegionRect{-689, -350, 2000, 1000}));
    EXPECT_DOUBLE_EQ(chart.storedView.centreLat, lat);
    vp.valid = false;
    vp.centreLat = 0.0;
    chart.PrepareView(vp);  // a view that is not valid is not stored
    EXPECT_DOUBLE_EQ(chart.storedView.centreLat, lat);

    // A view from the map view: its record's centre latitude is the mean of
    // its bounds, but the chart's middle row is the one at the view's middle.
    const Viewport tall = MakeView(-6.0, 55.0, 40.0, 300, 1000);
    const ChartViewPort record = MakeChartViewPort(tall, 1.0, 0.5);
    chart.PrepareView(record);
    double middleX, middleY, meanX, meanY;
    chart.LatLonToRasterPixel(tall.YToLat(500), record.centreLon, middleX, middleY);
    chart.LatLonToRasterPixel(record.centreLat, record.centreLon, meanX, meanY);
    EXPECT_NEAR(chart.sourceRect.y + chart.sourceRect.height / 2.0, middleY, 1.0);
    EXPECT_GT(std::fabs(middleY - meanY), 50.0);

    // The scale window of the chart for a display of C pixels per metre.
    const double c = 3779.5, p = chart.rasterPixelsPerMetre;
    EXPECT_DOUBLE_EQ(chart.GetMinUsableScale(c, true), c / p / 32.0);
    EXPECT_DOUBLE_EQ(chart.GetMinUsableScale(c, false), c / p / 2.0);
    EXPECT_DOUBLE_EQ(chart.GetMaxUsableScale(c, 1000), c / p * 4.0);
}

}  // namespace
