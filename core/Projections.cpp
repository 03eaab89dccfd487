/*
 * Converts between degrees and chart metres with stateless functions in forward and inverse pairs,
 * so an inverse must be given the same reference point as its forward call. The two Mercators
 * subtract the reference's stretched latitude, from MercatorY or Psi, and add it back on the way
 * home. Transverse Mercator uses truncated series in both directions. Polyconic is closed-form
 * forward, but its inverse has to iterate for the latitude.
 */
#include "core/Projections.h"

#include <cmath>

namespace {
constexpr double Pi = 3.141592653589793;
constexpr double Rad = Pi / 180.0;
constexpr double R = proj::ChartSphereRadius;

// Spherical Mercator ordinate of a latitude in degrees: 0 at the equator, growing without bound
// toward the poles.
double MercatorY(double lat)
{
    const double s = std::sin(lat * Rad);
    return R / 2.0 * std::log((1.0 + s) / (1.0 - s));
}

// Isometric latitude on the WGS 84 eccentricity.
double Psi(double phi)
{
    const double es = proj::Wgs84E * std::sin(phi);
    return std::log(std::tan(Pi / 4.0 + phi / 2.0) * std::pow((1.0 - es) / (1.0 + es), proj::Wgs84E / 2.0));
}
}  // namespace

void LatLonToSimpleMercator(double lat, double lon, double lat0, double lon0, double& easting, double& northing)
{
    // Keep the point on the reference's side of the antimeridian.
    if ((lon < 0.0) != (lon0 < 0.0) && std::fabs(lon - lon0) > 180.0) lon += lon < 0.0 ? 360.0 : -360.0;
    // With lon0 = -179, a lon of 179 has become -181 here, giving 2 degrees west instead of 358
    // east.
    easting = (lon - lon0) * Rad * R;
    northing = MercatorY(lat) - MercatorY(lat0);
}

void SimpleMercatorToLatLon(double easting, double northing, double lat0, double lon0, double& lat, double& lon)
{
    const double y0 = MercatorY(lat0);
    lat = (2.0 * std::atan(std::exp((y0 + northing) / R)) - Pi / 2.0) / Rad;
    lon = easting / proj::MetresPerDegree + lon0;
}

void LatLonToEllipsoidalMercator(double lat, double lon, double lat0, double lon0, double& easting,
                                 double& northing)
{
    easting = (lon - lon0) * Rad * R;
    northing = R * Psi(lat * Rad) - R * Psi(lat0 * Rad);
}

void EllipsoidalMercatorToLatLon(double easting, double northing, double lat0, double lon0, double& lat,
                                 double& lon)
{
    lon = easting / proj::MetresPerDegree + lon0;
    const double t = std::exp((R * Psi(lat0 * Rad) + northing) / R);
    // This is the conformal latitude with its sign reversed; the sine series is odd, so the minus
    // in front of the result restores it.
    const double chi = Pi / 2.0 - 2.0 * std::atan(t);
    // Conformal to geodetic latitude; the last term goes with sin 8chi.
    lat = -(chi + 0.003356551468879662 * std::sin(2.0 * chi) + 6.571872710795237e-6 * std::sin(4.0 * chi) +
            1.7698928171467376e-8 * std::sin(8.0 * chi)) /
          Rad;
}

void LatLonToTransverseMercator(float lat, float lon, float /*lat0*/, float lon0, double& easting,
                                double& northing)
{
    const double a = proj::Wgs84A, e2 = proj::Wgs84E2, ep2 = proj::Wgs84Ep2;
    const double phi = lat * Rad;
    const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
    const double N = a / std::sqrt(1.0 - e2 * s * s);
    const double T = t * t;
    const double C = ep2 * c * c;
    // The floats are widened first so that the subtraction is done in double. A is the longitude
    // difference in radians shrunk by cos(phi), the small quantity the series below run on.
    const double A = (double(lon) - double(lon0)) * Rad * c;
    // Meridian length from the equator to phi, which is the whole northing on lon0, where A is 0.
    const double M = a * (0.9983242984527954 * phi - 0.002514607060518705 * std::sin(2.0 * phi) +
                          2.6390465943376213e-6 * std::sin(4.0 * phi) - 3.4180460865957878e-9 * std::sin(6.0 * phi));
    const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
    easting = N * (A + (1.0 - T + C) * A3 / 6.0 + (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * ep2) * A5 / 120.0);
    northing = M + N * t *
                       (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0 +
                        (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * ep2) * A6 / 720.0);
}

void TransverseMercatorToLatLon(double easting, double northing, double /*lat0*/, double lon0, double& lat,
                                double& lon)
{
    const double a = proj::Wgs84A, e2 = proj::Wgs84E2, ep2 = proj::Wgs84Ep2;
    const double sq = std::sqrt(0.9933056200098587);
    const double e1 = (1.0 - sq) / (1.0 + sq);
    // The divisor equals a * 0.9983242984527954, the leading factor of M in the forward function,
    // so mu is an angle. The sine terms then turn it into phi1, the latitude on lon0 that has this
    // northing.
    const double mu = northing / 6367449.145960817;
    const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * e1 * e1 * e1 / 32.0) * std::sin(2.0 * mu) +
                        (21.0 * e1 * e1 / 16.0 - 55.0 * e1 * e1 * e1 * e1 / 32.0) * std::sin(4.0 * mu) +
                        (151.0 * e1 * e1 * e1 / 96.0) * std::sin(6.0 * mu);
    const double s1 = std::sin(phi1), c1 = std::cos(phi1), t1 = std::tan(phi1);
    const double w = 1.0 - e2 * s1 * s1;
    const double N1 = a / std::sqrt(w);
    const double T1 = t1 * t1;
    const double C1 = ep2 * c1 * c1;
    // The constant is a * (1 - e2), so R1 is the radius of curvature along the meridian at phi1,
    // while N1 is the one across it.
    const double R1 = 6335439.3272928195 / std::pow(w, 1.5);
    const double D = easting / N1;
    const double D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;
    lat = (phi1 - (N1 * t1 / R1) *
                      (D2 / 2.0 - (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * C1 * C1 - 9.0 * ep2) * D4 / 24.0 +
                       (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * T1 * T1 - 252.0 * ep2 - 3.0 * C1 * C1) * D6 / 720.0)) /
          Rad;
    lon = lon0 + (D - (1.0 + 2.0 * T1 + C1) * D3 / 6.0 +
                  (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * C1 * C1 + 8.0 * ep2 + 24.0 * T1 * T1) * D5 / 120.0) /
                     c1 / Rad;
}

void LatLonToPolyconic(double lat, double lon, double /*lat0*/, double lon0, double& easting, double& northing)
{
    const double dlon = (lon - lon0) * Rad;
    const double phi = lat * Rad;
    // On the equator tan(phi) is 0 and the formulas below would divide 0 by 0; the parallel is a
    // straight line there.
    if (std::fabs(phi) <= proj::Tolerance) {
        easting = dlon * R;
        northing = 0.0;
        return;
    }
    const double E = dlon * std::sin(phi);
    const double t = std::tan(phi);
    easting = R * std::sin(E) / t;
    northing = R * (phi + (1.0 - std::cos(E)) / t);
}

void PolyconicToLatLon(double easting, double northing, double /*lat0*/, double lon0, double& lat, double& lon)
{
    // Here the tolerance is in metres; in the loop below it is in radians.
    if (std::fabs(northing) <= proj::Tolerance) {
        lat = 0.0;
        lon = lon0 + easting / proj::MetresPerDegree;
        return;
    }
    const double x = easting / R, y = northing / R;
    const double B = x * x + y * y;
    // This start is already exact on lon0: with x = 0, B is y * y and the first Newton step comes
    // out as 0.
    double phi = y;
    for (int i = 0; i < 10; ++i) {
        const double t = std::tan(phi);
        const double step = (y * (phi * t + 1.0) - phi - (phi * phi + B) * t / 2.0) / ((phi - y) / t - 1.0);
        phi -= step;
        if (std::fabs(step) <= proj::Tolerance) {
            lat = phi / Rad;
            // Undoes the forward easting: x * tan(phi) is sin(E), and E / sin(phi) is the
            // longitude difference in radians.
            lon = lon0 + std::asin(x * std::tan(phi)) / std::sin(phi) / Rad;
            return;
        }
    }
    lat = 0.0;
    lon = 0.0;
}
