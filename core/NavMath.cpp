/*
 * Splits a polyline's last leg into equal steps, aiming each one afresh at the end point so that
 * the chain of rhumb lines follows the great circle.
 */
#include "core/NavMath.h"

void DensifyLastSegment(std::vector<LonLat>& polyline, int straitSegmentNm)
{
    if (polyline.size() < 2) return;
    const long long pieceMetres = static_cast<long long>(straitSegmentNm) * 1852;
    const LonLat a = polyline[polyline.size() - 2];
    const LonLat e = polyline.back();
    const double d = GreatCircleDistance(a.lon, a.lat, e.lon, e.lat);
    if (pieceMetres <= 0 || !(d > double(pieceMetres))) return;

    polyline.pop_back();
    // Rounding down keeps each piece at least the set length: with 2 NM (3704 m) and d = 10000 m
    // there are 2 pieces of 5000 m.
    long long pieces = static_cast<long long>(d / double(pieceMetres));
    if (pieces < 1) pieces = 1;
    const double step = d / double(pieces);
    LonLat current = a;
    polyline.reserve(polyline.size() + static_cast<size_t>(pieces));
    for (long long i = 1; i < pieces; ++i) {
        const double course = InitialBearing(current.lon, current.lat, e.lon, e.lat) * nav::DegToRad;
        LonLat next;
        RhumbDestination(current.lon, current.lat, course, step, next.lon, next.lat);
        polyline.push_back(next);
        current = next;
    }
    polyline.push_back(e);
}
