/*
 * Checks great-circle, rhumb-line and ellipsoid calculations, partly against GeographicLib's
 * GeodSolve and RhumbSolve tools. Those tests turn their cases into text with Line, pass it to a
 * tool through geooracle::Run and match output to input by position; they are skipped where the
 * tool is not installed. The other tests use fixed or hand-derived values and run everywhere.
 * Watch the units and argument order, which differ between the functions: longitude or latitude
 * first, degrees or radians, metres or nautical miles.
 */
#include "core/NavMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "GeoOracle.h"

namespace {

// Longitude comes first, as in GreatCircleDistance, whereas the tools read latitude first; the
// calls to Line swap the two.
struct Leg { float lon1, lat1, lon2, lat2; };

// Short, long, transequatorial, over the antimeridian, near a pole.
const Leg kLegs[] = {
    {-4.5f, 48.3f, -4.4f, 48.35f},   {-5.0f, 48.0f, -70.0f, 41.0f},   {10.0f, -30.0f, 120.0f, 20.0f},
    {179.5f, -10.0f, -178.0f, -9.0f}, {-60.0f, 85.0f, 120.0f, 86.0f}, {0.0f, 0.0f, 0.0f, 60.0f},
    {-1.25f, 50.8f, -1.1f, 50.7f},   {2.0f, 40.0f, 2.0f, -40.0f},
};

std::string Line(double a, double b, double c, double d)
{
    char text[160];
    // Nine decimals are about 0.1 mm on the ground. A float is written with its real value, -4.4f
    // as -4.400000095, so the tool starts from the same point as the function under test.
    std::snprintf(text, sizeof text, "%.9f %.9f %.9f %.9f\n", a, b, c, d);
    return text;
}

}  // namespace

TEST(NavMath, SphereDistanceAndBearingMatchGeodSolve)
{
    std::string input;
    for (const Leg& l : kLegs) input += Line(l.lat1, l.lon1, l.lat2, l.lon2);
    // A flattening of 0 turns the ellipsoid into a sphere, and -i asks for distance and azimuths
    // between two given points.
    const auto out = geooracle::Run("GeodSolve", "-i -e 6378137 0 -p 6", input);
    if (!out) GTEST_SKIP() << "GeodSolve not installed";
    // The results are matched by index, so a different number of lines must stop the test here.
    ASSERT_EQ(out->size(), std::size(kLegs));
    for (size_t i = 0; i < std::size(kLegs); ++i) {
        const Leg& l = kLegs[i];
        const auto v = geooracle::Numbers((*out)[i]);  // azi1 azi2 s12
        ASSERT_EQ(v.size(), 3u);
        const double metres = GreatCircleDistance(l.lon1, l.lat1, l.lon2, l.lat2);
        // The margin is a millionth of the distance plus half a metre, about 7 m for the 6,679 km
        // leg from the equator to 60 north.
        EXPECT_NEAR(metres, v[2], 1e-6 * v[2] + 0.5) << i;
        // GeodSolve gives western azimuths as negative numbers, InitialBearing as 180 to 360: -90
        // becomes 270.
        double azi = v[0] < 0 ? v[0] + 360.0 : v[0];
        EXPECT_NEAR(InitialBearing(l.lon1, l.lat1, l.lon2, l.lat2), azi, 1e-6) << i;
        const double nm = DistGreatCircleNm(l.lat1, l.lon1, l.lat2, l.lon2);
        // Shorter legs get a flat estimate that need not match the sphere. The first leg, 3 NM of
        // latitude by about 4 NM of longitude, is some 5 NM long and is left out.
        if (nm >= 10.0) {
            EXPECT_NEAR(nm * 1852.0, v[2], 1e-6 * v[2] + 0.5) << i;
        }
    }
}

TEST(NavMath, RhumbDestinationMatchesRhumbSolve)
{
    struct Case { float lon, lat; double courseDeg, metres; };
    const Case cases[] = {
        {-4.5f, 48.3f, 247.0, 150000.0},  {179.0f, 10.0f, 80.0, 400000.0},  // over the antimeridian
        {-179.5f, -20.0f, 270.0, 200000.0},                                  // due west, q = cos lat
        {30.0f, -60.0f, 90.0, 1000000.0},  {0.0f, 0.0f, 0.0, 5000000.0},   {-70.0f, 41.0f, 135.0, 3e6},
    };
    std::string input;
    for (const Case& c : cases) input += Line(c.lat, c.lon, c.courseDeg, c.metres);
    const auto out = geooracle::Run("RhumbSolve", "-e 6378137 0 -p 6", input);
    if (!out) GTEST_SKIP() << "RhumbSolve not installed";
    ASSERT_EQ(out->size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto v = geooracle::Numbers((*out)[i]);  // lat2 lon2 azi12
        ASSERT_GE(v.size(), 2u);
        float lon = 0, lat = 0;
        // The course goes in as radians here, although the tool was given degrees.
        RhumbDestination(c.lon, c.lat, c.courseDeg * nav::DegToRad, c.metres, lon, lat);
        // Floats between 128 and 256 lie about 1.5e-5 apart, so a longitude near 180 cannot be
        // held to a much tighter bound.
        EXPECT_NEAR(lat, v[0], 2e-5) << i;
        // The difference is taken without allowing for a full turn, so the folded longitude must
        // fall on the same side of the antimeridian as the tool's.
        EXPECT_NEAR(lon, v[1], 2e-5) << i;
        EXPECT_GE(lon, -180.0f);
        EXPECT_LE(lon, 180.0f);
    }
}

TEST(NavMath, EllipsoidDestinationMatchesGeodSolve)
{
    struct Case { double lat, lon, course, nm; };
    const Case cases[] = {
        {48.3, -4.5, 0.0, 100.0},     {48.3, -4.5, 180.0, 250.0},  // meridian branch, both ways
        {-33.9, 151.2, 60.0, 1200.0}, {10.0, 179.0, 95.0, 300.0},  // over the antimeridian
        {50.0, -1.0, 225.0, 40.0},    {0.0, 0.0, 90.0, 3000.0},  {65.0, 20.0, -135.0, 500.0},
        {-10.0, -30.0, 300.0, 2.5},   {45.0, 10.0, 180.0, 0.0},
    };
    std::string input;
    for (const Case& c : cases) input += Line(c.lat, c.lon, c.course, c.nm * 1852.0);
    // Without -e the tool uses its default WGS84 ellipsoid, not the sphere of the tests above.
    const auto out = geooracle::Run("GeodSolve", "-p 6", input);
    if (!out) GTEST_SKIP() << "GeodSolve not installed";
    ASSERT_EQ(out->size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto v = geooracle::Numbers((*out)[i]);  // lat2 lon2 azi2
        ASSERT_GE(v.size(), 2u);
        double lat = 0, lon = 0;
        // Unlike RhumbDestination, this takes latitude first, the course in degrees and the
        // distance in nautical miles.
        EllipsoidDestination(c.lat, c.lon, c.course, c.nm, lat, lon);
        const double tol = 2e-7;  // about 2 cm; the series is good to millimetres
        EXPECT_NEAR(lat, v[0], tol) << i;
        // The remainder accepts a longitude that was not folded: 184 and -176 differ by 360, which
        // leaves 0.
        EXPECT_NEAR(std::remainder(lon - v[1], 360.0), 0.0, tol) << i;
    }
}

TEST(NavMath, GreatCircleIntersectionLiesOnBothCourses)
{
    struct Case { float lon1, lat1; double c1; float lon2, lat2; double c2; };
    const Case cases[] = {
        {-5.0f, 48.0f, 270.0, -10.0f, 40.0f, 0.0}, {0.0f, 0.0f, 45.0, 10.0f, 0.0f, 315.0},
        {170.0f, 10.0f, 80.0, -170.0f, 30.0f, 190.0}, {20.0f, -40.0f, 120.0, 40.0f, -30.0f, 200.0},
    };
    for (const Case& c : cases) {
        float lon = 0, lat = 0;
        ASSERT_TRUE(GreatCircleIntersection(c.lon1, c.lat1, c.c1, c.lon2, c.lat2, c.c2, lon, lat));
        // The azimuth from each start to the point found must equal the course given there. The
        // opposite crossing of the two circles would lie behind at least one start and fail this.
        std::string input = Line(c.lat1, c.lon1, lat, lon) + Line(c.lat2, c.lon2, lat, lon);
        const auto out = geooracle::Run("GeodSolve", "-i -e 6378137 0 -p 6", input);
        if (!out) GTEST_SKIP() << "GeodSolve not installed";
        ASSERT_EQ(out->size(), 2u);
        const double a1 = geooracle::Numbers((*out)[0])[0], a2 = geooracle::Numbers((*out)[1])[0];
        // The remainder also makes 315 and the tool's -45 agree. The bound is wider than for plain
        // bearings because the crossing point was rounded to float.
        EXPECT_NEAR(std::remainder(a1 - c.c1, 360.0), 0.0, 1e-3) << c.lon1 << " " << c.lat1;
        EXPECT_NEAR(std::remainder(a2 - c.c2, 360.0), 0.0, 1e-3) << c.lon2 << " " << c.lat2;
    }
}

TEST(NavMath, GreatCircleIntersectionRefusals)
{
    float lon = 0, lat = 0;
    EXPECT_FALSE(GreatCircleIntersection(3.0f, 44.0f, 10.0, 3.0f, 44.0f, 80.0, lon, lat));   // same point
    EXPECT_FALSE(GreatCircleIntersection(0.0f, 0.0f, 90.0, 10.0f, 0.0f, 90.0, lon, lat));    // one circle
    EXPECT_FALSE(GreatCircleIntersection(0.0f, 0.0f, 270.0, 10.0f, 0.0f, 90.0, lon, lat));
    EXPECT_FALSE(GreatCircleIntersection(5.0f, 10.0f, 0.0, 5.0f, 30.0f, 180.0, lon, lat));   // one meridian
    // The two meridians meet at the poles, but one course heads north and the other south, so no
    // common point lies ahead of both.
    EXPECT_FALSE(GreatCircleIntersection(0.0f, 0.0f, 0.0, 10.0f, 0.0f, 180.0, lon, lat));    // diverge
    // Two points on one meridian: the course quotients are 1 up to rounding.
    ASSERT_TRUE(GreatCircleIntersection(5.0f, 40.0f, 90.0, 5.0f, 45.0f, 135.0, lon, lat));
    // An inverse sine or cosine of a value just above 1 is NaN, so a true result alone would not
    // prove the point usable.
    EXPECT_FALSE(std::isnan(lon) || std::isnan(lat));
}

TEST(NavMath, EdgeValues)
{
    // Two equal points have no direction between them; the agreed answer is 0.
    EXPECT_EQ(InitialBearing(12.5f, 45.0f, 12.5f, 45.0f), 0.0);
    EXPECT_NEAR(InitialBearing(0.0f, 0.0f, 1.0f, 0.0f), 90.0, 1e-12);
    EXPECT_EQ(GreatCircleDistance(-4.4863f, 48.3904f, -4.4863f, 48.3904f), 0.0);
    // Every bearing lies in [0, 360), even for a course a hair west of north.
    for (float dlon = -1e-6f; dlon <= 1e-6f; dlon += 1e-7f) {
        // Floats near 10 lie about 9.5e-7 apart, so the sum is 10 itself or its neighbour on
        // either side. The western neighbour must come out just under 360, not negative.
        const double c = InitialBearing(10.0f, 10.0f, 10.0f + dlon, 20.0f);
        EXPECT_GE(c, 0.0);
        EXPECT_LT(c, 360.0);
    }

    struct Wrap { double x, expected; };
    // 3.14159265359 is about 2e-13 above pi and still stays as it is instead of flipping to the
    // negative end. The last case needs four whole turns removed: 7 pi + 0.5 - 8 pi = -pi + 0.5.
    const Wrap wraps[] = {{0.0, 0.0}, {3.14159265359, 3.14159265359}, {-3.0, -3.0},
                          {4.0, 4.0 - 2 * nav::Pi}, {-4.0, -4.0 + 2 * nav::Pi}, {7 * nav::Pi + 0.5, -nav::Pi + 0.5}};
    for (const Wrap& w : wraps) EXPECT_NEAR(WrapRadiansPi(w.x), w.expected, 1e-12) << w.x;

    // Below 10 NM the flat estimate is the answer, longitude not wrapped.
    const double flat = 60.0 * std::sqrt(std::pow(std::cos(48.05 * nav::DegToRad) * 0.1, 2) + 0.1 * 0.1);
    // The longitude difference is scaled by the cosine of the mean latitude, 48.05, which gives
    // about 7.2 NM and so stays under the limit.
    EXPECT_NEAR(DistGreatCircleNm(48.0, -4.0, 48.1, -4.1), flat, 1e-12);
    EXPECT_EQ(DistGreatCircleNm(10.0, 20.0, 10.0, 20.0), 0.0);
    // For opposite points the cosine of the angle is -1, where a rounding error could push an
    // inverse cosine out of its domain.
    EXPECT_FALSE(std::isnan(DistGreatCircleNm(0.0, 0.0, 0.0, 180.0)));

    double lat = 0, lon = 0;
    EllipsoidDestination(45.0, 10.0, 180.0, 0.0, lat, lon);
    EXPECT_NEAR(lat, 45.0, 1e-12);
    EXPECT_NEAR(lon, 10.0, 1e-12);

    // East-west rhumb lines keep their latitude exactly.
    float outLon = 0, outLat = 0;
    // At 30 north 50 km is about 0.52 degrees of longitude, so 179.9 becomes 180.42 and folds to
    // -179.58.
    RhumbDestination(179.9f, 30.0f, nav::Pi / 2, 50000.0, outLon, outLat);
    EXPECT_EQ(outLat, 30.0f);
    EXPECT_LT(outLon, -179.0f);
}

TEST(NavMath, RhumbTowardsFollowsTheInitialCourse)
{
    float lon = 0, lat = 0;
    RhumbTowards(-4.0f, 48.0f, -4.0f, 50.0f, 0.5, lon, lat);  // along a meridian: the midpoint
    EXPECT_NEAR(lat, 49.0f, 1e-4);
    EXPECT_NEAR(lon, -4.0f, 1e-6);
    // A fraction of 0 must give back the start, whatever the course.
    RhumbTowards(-4.0f, 48.0f, -60.0f, 45.0f, 0.0, lon, lat);
    EXPECT_FLOAT_EQ(lon, -4.0f);
    EXPECT_FLOAT_EQ(lat, 48.0f);
    // Not the great circle: the end of the rhumb of the initial course misses the target.
    RhumbTowards(-4.0f, 48.0f, -60.0f, 45.0f, 1.0, lon, lat);
    // The great circle starts north of west and bends south later. Keeping its first course gains
    // latitude all the way, so the end lies north of 50 although the target is at 45.
    EXPECT_GT(lat, 50.0f);
}

TEST(NavMath, DensifyLastSegmentCutsIntoEqualPieces)
{
    struct Case { double legNm; size_t points; };
    // The number of pieces is the length divided by 10, rounded down and at least 1, so 10 is a
    // minimum length and not a maximum. 25 NM gives two pieces of 12.5 and so 3 points; 15 NM
    // stays whole.
    const Case cases[] = {{25.0, 3}, {15.0, 2}, {10.0, 2}, {45.0, 5}, {9.0, 2}};
    for (const Case& c : cases) {
        // A leg due north, so the length in degrees is exact on the sphere.
        const float lat2 = float(c.legNm * 1852.0 / nav::EarthRadius * nav::RadToDeg);
        std::vector<LonLat> line{{-4.0f, 0.0f}, {-4.0f, lat2}};
        const double d = GreatCircleDistance(-4.0f, 0.0f, -4.0f, lat2);
        DensifyLastSegment(line, 10);
        ASSERT_EQ(line.size(), c.points) << c.legNm;
        // The original end point must survive bit for bit, not be recomputed from the last step.
        EXPECT_EQ(line.back().lat, lat2);
        for (size_t i = 1; i < line.size(); ++i)
            EXPECT_NEAR(GreatCircleDistance(line[i - 1].lon, line[i - 1].lat, line[i].lon, line[i].lat),
                        d / double(line.size() - 1), 1.0)
                << c.legNm << " piece " << i;
    }
    std::vector<LonLat> one{{1.0f, 1.0f}};
    DensifyLastSegment(one, 10);
    // A single point has no segment, and the line must come back unchanged.
    EXPECT_EQ(one.size(), 1u);
    // Only the last segment is cut.
    std::vector<LonLat> three{{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 1.2f}};
    DensifyLastSegment(three, 10);
    // The last segment is about 12 NM and stays in one piece. The first, about 60 NM, would have
    // gained points if it had been cut as well.
    EXPECT_EQ(three.size(), 3u);
}

TEST(NavMath, RhumbDestinationFoldsEveryLongitudeWithoutLooping)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { float lon, lat; double course, metres, outLon; };
    // The written longitudes have up to nine significant digits, enough to identify a float, so
    // the comparison below can be exact.
    const Case cases[] = {
        // ordinary steps, as they always came out (bit for bit)
        { 179.9f,  30.0f,  nav::Pi / 2, 5.0e4, -179.58136 },
        { -179.9f, -45.0f, -nav::Pi / 2, 8.0e4, 179.083679 },
        { 10.0f,   50.0f,  0.7,          1.0e6, 19.7414417 },
        { -3.5f,   47.25f, 4.0,          2.0e4, -3.70008683 },
        { 0.0f,    0.0f,   nav::Pi / 2, nav::Pi * nav::EarthRadius * 3, 180.0 },  // one and a half turns
        // no longitude to fold: NaN, never an endless loop
        { float(inf),  10.0f, 1.0, 1.0e4, nan },
        { float(-inf), 10.0f, 1.0, 1.0e4, nan },
        { float(nan),  10.0f, 1.0, 1.0e4, nan },
        { 0.0f,        0.0f,  nav::Pi / 2, inf, nan },
    };
    for (const auto& c : cases) {
        float lon = 0, lat = 0;
        RhumbDestination(c.lon, c.lat, c.course, c.metres, lon, lat);
        // NaN is unequal even to itself, so these cases need a check of their own.
        if (std::isnan(c.outLon))
            EXPECT_TRUE(std::isnan(lon)) << c.lon << " " << c.metres;
        else
            EXPECT_EQ(lon, float(c.outLon)) << c.lon << " " << c.metres;
    }
    // Huge but finite: reduced to a real longitude.
    for (const auto& [lon0, metres] : {std::pair{1e30f, 1.0e4}, {-1e30f, 1.0e4}, {0.0f, 1e30}}) {
        // Near 1e30 one float step is far larger than 360, so subtracting single turns would never
        // change the value. Just the range is checked, since no digit of the angle is left to
        // compare.
        float lon = 0, lat = 0;
        RhumbDestination(lon0, 0.0f, nav::Pi / 2, metres, lon, lat);
        EXPECT_GE(lon, -180.0f) << lon0 << " " << metres;
        EXPECT_LE(lon, 180.0f) << lon0 << " " << metres;
    }
}
