#pragma once

// Forward and inverse chart projections about a reference point (lat0,
// lon0): degrees in, metres relative to the reference out. The charts use
// a sphere of 0.9996 x the WGS 84 semi-major axis (the scale of the chart
// sphere), but the ellipsoidal Mercator and the transverse Mercator use the
// WGS 84 eccentricity. Transverse Mercator and polyconic are written for
// lat0 = 0, which is how the chart code calls them.

namespace proj {
inline constexpr double ChartSphereRadius = 6378137.0 * 0.9996;  // 6375585.7452
inline constexpr double MetresPerDegree = 111274.96299695627;     // on that sphere
inline constexpr double Wgs84A = 6378137.0;
inline constexpr double Wgs84E2 = 0.0066943799901413165;
inline constexpr double Wgs84E = 0.08181919084262149;
inline constexpr double Wgs84Ep2 = 0.006739496742276434;  // second eccentricity squared
inline constexpr double Tolerance = 1e-10;
}  // namespace proj

void LatLonToSimpleMercator(double lat, double lon, double lat0, double lon0, double& easting, double& northing);
void SimpleMercatorToLatLon(double easting, double northing, double lat0, double lon0, double& lat, double& lon);

void LatLonToEllipsoidalMercator(double lat, double lon, double lat0, double lon0, double& easting,
                                 double& northing);
void EllipsoidalMercatorToLatLon(double easting, double northing, double lat0, double lon0, double& lat,
                                 double& lon);

// WGS 84, scale factor 1, northing from the equator. lat0 is not used.
void LatLonToTransverseMercator(float lat, float lon, float lat0, float lon0, double& easting, double& northing);
void TransverseMercatorToLatLon(double easting, double northing, double lat0, double lon0, double& lat,
                                double& lon);

// Sphere of the charts; an inverse that does not converge in 10 Newton
// steps gives (0, 0).
void LatLonToPolyconic(double lat, double lon, double lat0, double lon0, double& easting, double& northing);
void PolyconicToLatLon(double easting, double northing, double lat0, double lon0, double& lat, double& lon);
