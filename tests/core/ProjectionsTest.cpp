#include "core/Projections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GeoOracle.h"

namespace {

struct Point { double lat, lon, lon0; };
// A few degrees from the reference meridian, both hemispheres.
const Point kPoints[] = {
    {48.3, -4.5, -3.0}, {-33.9, 151.2, 153.0}, {0.0, 10.0, 9.0},   {60.2, 24.9, 21.0},
    {-54.8, -68.3, -66.0}, {12.5, -61.5, -63.0}, {35.0, 139.0, 141.5},
};

using Forward = void (*)(double, double, double, double, double&, double&);
using Inverse = void (*)(double, double, double, double, double&, double&);

void TmForward(double lat, double lon, double lat0, double lon0, double& e, double& n)
{
    LatLonToTransverseMercator(float(lat), float(lon), float(lat0), float(lon0), e, n);
}

struct Projection {
    const char* name;
    std::string projArgs;  // without +lon_0
    Forward forward;
    Inverse inverse;
    double tolerance;          // metres against PROJ
    double roundTrip;          // degrees
};

std::vector<Projection> Projections()
{
    const std::string sphere = "+R=6375585.7452";
    return {
        {"simple Mercator", "+proj=merc " + sphere, LatLonToSimpleMercator, SimpleMercatorToLatLon, 1e-4, 1e-9},
        // The inverse series carries its third term on sin 8chi (not 6chi): about
        // 2e-6 degrees (20 cm) off at mid latitudes.
        {"ellipsoidal Mercator", "+proj=merc +a=6375585.7452 +es=0.0066943799901413165", LatLonToEllipsoidalMercator,
         EllipsoidalMercatorToLatLon, 1e-4, 2e-6},
        // The series are good to millimetres this close to the meridian; the
        // forward takes 32-bit floats, the inverse gives doubles.
        {"transverse Mercator", "+proj=tmerc +ellps=WGS84 +k=1", TmForward, TransverseMercatorToLatLon, 5e-3, 1e-7},
        {"polyconic", "+proj=poly " + sphere, LatLonToPolyconic, PolyconicToLatLon, 1e-4, 1e-9},
    };
}

}  // namespace

TEST(Projections, ForwardMatchesProj)
{
    for (const Projection& p : Projections()) {
        for (const Point& pt : kPoints) {
            // The point as the projection sees it (the transverse Mercator in floats).
            const bool tm = p.forward == TmForward;
            const double lat = tm ? double(float(pt.lat)) : pt.lat, lon = tm ? double(float(pt.lon)) : pt.lon;
            char input[100];
            std::snprintf(input, sizeof input, "%.10f %.10f\n", lon, lat);
            char lon0[40];
            std::snprintf(lon0, sizeof lon0, " +lon_0=%.10f", tm ? double(float(pt.lon0)) : pt.lon0);
            const auto out = geooracle::Run("proj", "-f %.6f " + p.projArgs + lon0, input);
            if (!out) GTEST_SKIP() << "PROJ not installed";
            ASSERT_EQ(out->size(), 1u) << p.name;
            const auto v = geooracle::Numbers((*out)[0]);
            ASSERT_EQ(v.size(), 2u) << p.name;
            double e = 0, n = 0;
            p.forward(pt.lat, pt.lon, 0.0, pt.lon0, e, n);
            EXPECT_NEAR(e, v[0], p.tolerance) << p.name << " at " << pt.lat << "," << pt.lon;
            EXPECT_NEAR(n, v[1], p.tolerance) << p.name << " at " << pt.lat << "," << pt.lon;
        }
    }
}

TEST(Projections, InverseReturnsTheInput)
{
    for (const Projection& p : Projections()) {
        for (const Point& pt : kPoints) {
            const bool tm = p.forward == TmForward;
            const double lat0 = tm ? double(float(pt.lat)) : pt.lat, lon0 = tm ? double(float(pt.lon)) : pt.lon;
            const double ref = tm ? double(float(pt.lon0)) : pt.lon0;
            double e = 0, n = 0, lat = 0, lon = 0;
            p.forward(lat0, lon0, 0.0, ref, e, n);
            p.inverse(e, n, 0.0, ref, lat, lon);
            EXPECT_NEAR(lat, lat0, p.roundTrip) << p.name << " at " << pt.lat << "," << pt.lon;
            EXPECT_NEAR(lon, lon0, p.roundTrip) << p.name << " at " << pt.lat << "," << pt.lon;
        }
    }
}

TEST(Projections, MercatorAboutAReferenceLatitude)
{
    // Northing is relative to the reference latitude; the inverse undoes it.
    const std::pair<Forward, Inverse> mercators[] = {{LatLonToSimpleMercator, SimpleMercatorToLatLon},
                                                     {LatLonToEllipsoidalMercator, EllipsoidalMercatorToLatLon}};
    for (auto [forward, inverse] : mercators) {
        double e0 = 0, n0 = 0, e = 0, n = 0, lat = 0, lon = 0;
        forward(47.0, -3.0, 0.0, -3.0, e0, n0);
        forward(48.3, -4.5, 47.0, -3.0, e, n);
        double eEq = 0, nEq = 0;
        forward(48.3, -4.5, 0.0, -3.0, eEq, nEq);
        EXPECT_NEAR(n, nEq - n0, 1e-6);
        inverse(e, n, 47.0, -3.0, lat, lon);
        EXPECT_NEAR(lat, 48.3, 2e-6);
        EXPECT_NEAR(lon, -4.5, 1e-9);
    }
}

TEST(Projections, EdgeCases)
{
    double e = 0, n = 0;
    // Over the antimeridian the simple Mercator keeps the short way round.
    LatLonToSimpleMercator(10.0, 179.0, 0.0, -179.0, e, n);
    EXPECT_NEAR(e, -2.0 * proj::MetresPerDegree, 1e-6);
    LatLonToSimpleMercator(10.0, -179.0, 0.0, 179.0, e, n);
    EXPECT_NEAR(e, 2.0 * proj::MetresPerDegree, 1e-6);

    LatLonToPolyconic(0.0, 5.0, 0.0, 3.0, e, n);
    EXPECT_EQ(n, 0.0);
    EXPECT_NEAR(e, 2.0 * proj::MetresPerDegree, 1e-6);
    double lat = 1, lon = 1;
    PolyconicToLatLon(e, 0.0, 0.0, 3.0, lat, lon);
    EXPECT_EQ(lat, 0.0);
    EXPECT_NEAR(lon, 5.0, 1e-12);
    // Far outside the projection's domain Newton does not settle: (0, 0).
    PolyconicToLatLon(4e7, 3e7, 0.0, 3.0, lat, lon);
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(lon, 0.0);
}
