/*
 * Checks the pixel-to-position models and the sphere helpers against hand-worked numbers and the
 * command line tools proj, GeodSolve and RhumbSolve, which must be installed for the tests that
 * call them. A model is fitted on two points, each given as longitude, latitude, x and y, and is
 * then asked for positions or pixels. In the fitted pairs y falls towards the south, so the
 * southern point has a negative y. Fixed writes the tools' inputs, and Numbers turns their output
 * back into values.
 */
#include "chartlib/GeoRef.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

// Stops at the first word that is not a number, so the callers check the size before indexing.
std::vector<double> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> out;
    double v;
    while (in >> v)
        out.push_back(v);
    return out;
}

// Twelve decimals and no exponent, so that the tool computes with practically the same value as
// the code.
std::string Fixed(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.12f", v);
    return b;
}

} // namespace

TEST(GeoRef, DefaultBasicModelAndWrap)
{
    BasicGeoRef g;
    double lon, lat;
    ASSERT_TRUE(g.PixelToGeo(1, 2, lon, lat, false));
    EXPECT_DOUBLE_EQ(lon, 10);
    EXPECT_DOUBLE_EQ(lat, 20);
    struct Case {
        double x, wrapped;
    };
    // lonStep 10: x 19 gives 190, -19 gives -190, 54 gives 540 (one step only).
    const Case cases[] = {{19, -170}, {-19, 170}, {54, 180}, {17, 170}};
    for (const Case& c : cases) {
        g.PixelToGeo(c.x, 0, lon, lat, true);
        EXPECT_DOUBLE_EQ(lon, c.wrapped) << c.x;
    }
}

TEST(GeoRef, GeoToPixelChoosesTheTurnNearerTheChart)
{
    BasicGeoRef g;
    g.lon0 = 170;
    g.lonStep = 0.02;
    g.lat0 = 0;
    g.latStep = -0.02;
    g.SetRefPoints(nullptr, 1000, 1000);
    double x, y;
    // -179 is also 181, which is 11 degrees east of 170: 11 / 0.02 = 550, on the 1000-pixel chart.
    // Without that choice, -349 / 0.02 gives -17450.
    ASSERT_TRUE(g.GeoToPixel(-179, 0, x, y, true));
    EXPECT_NEAR(x, 550, 1e-9);
    ASSERT_TRUE(g.GeoToPixel(-179, 0, x, y, false));
    EXPECT_NEAR(x, -17450, 1e-9);
}

TEST(GeoRef, MercatorAgainstProj)
{
    // Easting on a, northing on b, both spherical formulas.
    MercatorGeoRef g;
    GeoRefPoint p1{2, 46, 0, 0}, p2{3, 45, 1000, -800};
    ASSERT_TRUE(g.FitTwoPoints(p1, p2));
    const Ellipsoide& e = *g.GetEllipsoid();
    for (double lat : {0.0, 45.0, 60.0, -33.5, 80.0}) {
        double n, east;
        // Latitude goes in before longitude, and northing comes out before easting. proj takes
        // longitude first and prints easting first, so easting is compared with field 0 and
        // northing with field 1.
        MercatorProject(e, lat, 2.5, n, east);
        const auto byA = Numbers(CommandOutput("echo '2.5 " + Fixed(lat) + "' | proj -f %.6f +proj=merc +R=6378137"));
        const auto byB = Numbers(CommandOutput("echo '2.5 " + Fixed(lat) +
                                               "' | proj -f %.6f +proj=merc +R=6356752.314245179"));
        ASSERT_EQ(byA.size(), 2u);
        ASSERT_EQ(byB.size(), 2u);
        EXPECT_NEAR(east, byA[0], 1e-5) << lat;
        EXPECT_NEAR(n, byB[1], 1e-5) << lat;
    }
    double n60, e60;
    MercatorProject(e, 60, 0, n60, e60);
    EXPECT_NEAR(n60, 8371575.15904, 1e-4);
    // The fit passes through both points, and back.
    double lon, lat, x, y;
    ASSERT_TRUE(g.PixelToGeo(1000, -800, lon, lat, true));
    EXPECT_NEAR(lon, 3, 1e-9);
    EXPECT_NEAR(lat, 45, 1e-9);
    ASSERT_TRUE(g.GeoToPixel(2, 46, x, y, true));
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
}

TEST(GeoRef, SetDatumKeepsTheOriginPosition)
{
    MercatorGeoRef g;
    GeoRefPoint p1{2, 46, 0, 0}, p2{3, 45, 1000, -800};
    g.FitTwoPoints(p1, p2);
    double lon0, lat0, lon1, lat1;
    g.PixelToGeo(0, 0, lon0, lat0, true);
    // Changing the datum must not move the chart's origin: pixel (0, 0) keeps its longitude and
    // latitude while the ellipsoid under it changes.
    Datum* clarke = DatumFromParams(6378249.145, 293.465, -168, -60, 320, 0, 0);
    g.SetDatum(clarke);
    g.PixelToGeo(0, 0, lon1, lat1, true);
    EXPECT_NEAR(lon1, lon0, 1e-9);
    EXPECT_NEAR(lat1, lat0, 1e-9);
    EXPECT_EQ(g.GetDatum(), clarke);
}

TEST(GeoRef, CentralAngleAgainstGeodSolve)
{
    struct Case {
        double lon1, lat1, lon2, lat2;
    };
    const Case cases[] = {{2, 46, 3, 45}, {-170, 10, 170, -20}, {0, 0, 90, 0}, {10, 80, 100, 85}};
    for (const Case& c : cases) {
        // The options -e 1 0 make GeodSolve work on a unit sphere, as CentralAngle does, and its
        // input is latitude first.
        const double ours = CentralAngle({c.lon1, c.lat1, 0, 0}, {c.lon2, c.lat2, 0, 0});
        const auto out = Numbers(CommandOutput("echo '" + Fixed(c.lat1) + " " + Fixed(c.lon1) + " " + Fixed(c.lat2) +
                                               " " + Fixed(c.lon2) + "' | GeodSolve -i -e 1 0 -f -p 12"));
        ASSERT_GE(out.size(), 9u);
        EXPECT_NEAR(ours, out[7], 1e-9) << c.lon1; // arc length a12, degrees
    }
}

TEST(GeoRef, RhumbCourseAgainstRhumbSolve)
{
    struct Case {
        double lon1, lat1, lon2, lat2;
    };
    const Case cases[] = {{2, 46, 3, 45}, {0, 0, 10, 0}, {-170, 10, 170, -20}, {170, 5, -175, 8}, {5, 60, 2, 61}};
    for (const Case& c : cases) {
        const double ours = RhumbCourse(c.lon1, c.lat1, c.lon2, c.lat2);
        const auto out = Numbers(CommandOutput("echo '" + Fixed(c.lat1) + " " + Fixed(c.lon1) + " " + Fixed(c.lat2) +
                                               " " + Fixed(c.lon2) + "' | RhumbSolve -i -e 1 0 -p 12"));
        ASSERT_GE(out.size(), 1u);
        // Folds the difference into -180 to 180, so courses a full turn apart agree: 315 against
        // -45 gives 900, then 180, then 0.
        double diff = std::fmod(ours - out[0] + 540, 360) - 180;
        EXPECT_NEAR(diff, 0, 1e-9) << c.lon1 << " " << c.lat1;
    }
}

TEST(GeoRef, FlatPairGetsASynthesisedSecondPoint)
{
    GeoRefPoint p1{2, 46, 0, 0}, p2{3, 46, 300, -2};
    const double d = CentralAngle(p1, p2);
    const float h = std::sqrt(300.0f * 300.0f + 2.0f * 2.0f);
    // Both points lie on latitude 46, so they give no scale to the north. The second is replaced
    // by one equally far north and east: pixel (h, h), with h about 300.007, placed by the central
    // angle d of about 0.69 degrees.
    SynthesizeSecondPoint(p1, p2);
    EXPECT_FLOAT_EQ(static_cast<float>(p2.x), h);
    EXPECT_FLOAT_EQ(static_cast<float>(p2.y), h);
    // dN metres north and east of the first point on WGS84's Mercator.
    double n1, e1, n2, e2, nd, ed;
    MercatorProject(*TempEllipsoide(), 46, 2, n1, e1);
    MercatorProject(*TempEllipsoide(), 46 + d, 2, nd, ed);
    MercatorProject(*TempEllipsoide(), p2.lat, p2.lon, n2, e2);
    EXPECT_NEAR(n2 - n1, nd - n1, 1e-6);
    EXPECT_NEAR(e2 - e1, nd - n1, 1e-6);
    // Both flat, or neither: unchanged.
    GeoRefPoint a{2, 46, 0, 0}, b{3, 45, 100, -100};
    SynthesizeSecondPoint(a, b);
    EXPECT_EQ(b.x, 100);
}

TEST(GeoRef, FitOfPointsSharingAPixelIsRefused)
{
    BasicGeoRef g;
    GeoRefPoint p1{2, 46, 10, 10}, p2{2, 46, 10, 10};
    // The span between the points is 0 in pixels, so no step can be worked out. The refused fit
    // also spoils the model, which before it would have given a finite position.
    EXPECT_FALSE(g.FitTwoPoints(p1, p2));
    double lon, lat;
    EXPECT_FALSE(g.PixelToGeo(0, 0, lon, lat, true)); // non-finite result fails
}

TEST(GeoRef, CloneTranslateAndRescaleKeepPositions)
{
    MercatorGeoRef g;
    GeoRefPoint p1{2, 46, 0, 0}, p2{3, 45, 1000, -800};
    g.FitTwoPoints(p1, p2);
    // Clone returns a new object that the caller owns. It is compared before g is translated.
    std::unique_ptr<GeoRef> copy(g.Clone());
    double lon, lat, lon2, lat2;
    for (double x : {0.0, 333.0, 1000.0}) {
        g.PixelToGeo(x, -x / 2, lon, lat, true);
        copy->PixelToGeo(x, -x / 2, lon2, lat2, true);
        EXPECT_NEAR(lon, lon2, 1e-9);
        EXPECT_NEAR(lat, lat2, 1e-9);
    }
    // Pixel (x + 10, y - 20) takes the position (x, y) had.
    g.PixelToGeo(100, -100, lon, lat, true);
    g.Translate(10, -20);
    g.PixelToGeo(110, -120, lon2, lat2, true);
    EXPECT_NEAR(lon, lon2, 1e-9);
    EXPECT_NEAR(lat, lat2, 1e-9);
    // Rescale about (500, -400): that pixel keeps its position, steps halve.
    BasicGeoRef b;
    GeoRefPoint b1{2, 46, 0, 0}, b2{3, 45, 1000, -800};
    b.FitTwoPoints(b1, b2);
    b.PixelToGeo(500, -400, lon, lat, true);
    // Read before Rescale changes it: twice the pixels means half the degrees per pixel.
    const double step = b.lonStep;
    b.Rescale(2, 2, 500, -400);
    b.PixelToGeo(500, -400, lon2, lat2, true);
    EXPECT_NEAR(lon, lon2, 1e-12);
    EXPECT_NEAR(lat, lat2, 1e-12);
    EXPECT_DOUBLE_EQ(b.lonStep, step / 2);
}
