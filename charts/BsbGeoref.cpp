// Georeference of a BSB/KAP chart: extent, raster pixels per metre, the fit
// of its reference points, the datum shift of a view, the raster rectangle a
// view covers, and positions to pixels and back.
#include "charts/Bsb.h"

#include "core/Datums.h"
#include "core/Projections.h"
#include "core/Viewport.h"

#include <algorithm>
#include <cmath>

namespace {


// Truncated toward zero, held inside int.
int TruncToInt(double v)
{
    // NaN is the one value unequal to itself, and converting it to int is undefined.
    if (!(v == v)) return 0;
    return int(std::clamp(v, -1e9, 1e9));
}

double Eval(const std::array<double, 12>& c, double a, double b) { return EvalGeorefPolynomial(a, b, 10, c.data()); }

struct RefExtremes {
    float maxLon = -1000.0f, minLon = 1000.0f, maxLat = -90.0f, minLat = 90.0f;
    float eastX = 0.0f, westX = 0.0f, northY = 0.0f, southY = 0.0f;
};

// The x values go with the extreme longitudes and the y values with the extreme latitudes, so the
// four may come from four different points. Among points that tie, the first in the list gives the
// pixel.
RefExtremes Extremes(const std::vector<BsbRefPoint>& refs)
{
    RefExtremes e;
    for (const BsbRefPoint& p : refs) {
        if (p.lon > e.maxLon) {
            e.maxLon = p.lon;
            e.eastX = p.x;
        }
        if (p.lon < e.minLon) {
            e.minLon = p.lon;
            e.westX = p.x;
        }
        if (p.lat > e.maxLat) {
            e.maxLat = p.lat;
            e.northY = p.y;
        }
        if (p.lat < e.minLat) {
            e.minLat = p.lat;
            e.southY = p.y;
        }
    }
    return e;
}

// Distance is taken in plain degrees, which is enough to pick a corner. An empty list gives 0,
// which is no valid index, so the caller checks for that first.
std::size_t Nearest(const std::vector<BsbRefPoint>& refs, double lat, double lon)
{
    std::size_t best = 0;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const double d = std::hypot(refs[i].lat - lat, refs[i].lon - lon);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Starts inside out, so that the first point of a polygon replaces all four sides.
struct Extent {
    float east = -360.0f, west = 360.0f, north = -90.0f, south = 90.0f;
};

Extent PolygonExtent(const CoveragePolygon& p)
{
    Extent e;
    for (const CoveragePoint& q : p) {
        e.east = std::max(e.east, q.lon);
        e.west = std::min(e.west, q.lon);
        e.north = std::max(e.north, q.lat);
        e.south = std::min(e.south, q.lat);
    }
    return e;
}

}  // namespace

// The middle is taken in Mercator y, not in degrees, because that is where the middle of a
// Mercator view lies: a box from 0 to 60 degrees centres near 35, not 30. Without a valid box the
// view's own centre serves.
double ViewCentreLatitude(const ChartViewPort& vp)
{
    if (!vp.box.valid) return vp.centreLat;
    return InverseMercatorY((MercatorY(vp.box.minLat) + MercatorY(vp.box.maxLat)) / 2.0);
}

// Sets the extent from the first coverage polygon and may rewrite that polygon's longitudes on the
// way, so both stay in the same range. The reference points must be read already, but need not be
// analyzed.
bool Bsb::ComputeExtent()
{
    if (coverage.empty()) return false;
    CoveragePolygon& polygon = coverage[0];
    Extent e = PolygonExtent(polygon);
    if (e.east * e.west < 0.0f) {
        // Longitudes of both signs: across 0 or across 180. The reference
        // points tell: across 180 the western corner lies right of the eastern.
        if (refPoints.empty()) return false;
        const BsbRefPoint& ne = refPoints[Nearest(refPoints, e.north, e.east)];
        const BsbRefPoint& sw = refPoints[Nearest(refPoints, e.south, e.west)];
        // A chart from 170 to -170 across 180 has its -170 side on the right of the raster, yet
        // -170 is the smaller number and so was taken as west. Adding 360 to the negative
        // longitudes makes the extent 170 to 190.
        if (sw.x > ne.x) {
            for (CoveragePoint& q : polygon)
                if (q.lon < 0.0f) q.lon += 360.0f;
            e = PolygonExtent(polygon);
        }
    }
    // Longitudes wholly below -180 move up a turn: -190 to -185 becomes 170 to 175.
    if (e.east < -180.0f && e.west < -180.0f) {
        e.east += 360.0f;
        e.west += 360.0f;
        for (CoveragePoint& q : polygon) q.lon += 360.0f;
    }
    extentEast = e.east;
    extentWest = e.west;
    extentNorth = e.north;
    extentSouth = e.south;
    return true;
}

// Degrees to projected metres about the chart's reference position. Unproject must choose the same
// projection for the same chart, or positions would not survive the way to pixels and back.
void Bsb::Project(double lat, double lon, double& easting, double& northing) const
{
    switch (projection) {
    case ProjectionTransverseMercator:
        LatLonToTransverseMercator(float(lat), float(lon), float(referenceLat), float(referenceLon), easting, northing);
        break;
    case ProjectionPolyconic:
        LatLonToPolyconic(lat, lon, referenceLat, referenceLon, easting, northing);
        break;
    default:
        LatLonToEllipsoidalMercator(lat, lon, referenceLat, referenceLon, easting, northing);
        break;
    }
}

void Bsb::Unproject(double easting, double northing, double& lat, double& lon) const
{
    switch (projection) {
    case ProjectionTransverseMercator:
        TransverseMercatorToLatLon(easting, northing, referenceLat, referenceLon, lat, lon);
        break;
    case ProjectionPolyconic:
        PolyconicToLatLon(easting, northing, referenceLat, referenceLon, lat, lon);
        break;
    default:
        EllipsoidalMercatorToLatLon(easting, northing, referenceLat, referenceLon, lat, lon);
        break;
    }
}

// Sets the scale, then the fit, then tests both on the points themselves; returns 0 when the chart
// can be placed and 1 when it cannot. The projection, its reference position and the datum index
// must be set before the call.
int Bsb::AnalyzeReferencePoints()
{
    for (const BsbRefPoint& p : refPoints)
        if (!std::isfinite(p.lon) || !(std::fabs(p.lat) <= 90.0f)) return 1;  // off the globe
    RefExtremes e = Extremes(refPoints);
    // The same test as for the coverage: the westernmost point lying right of the easternmost
    // means the chart crosses 180. The extremes are taken again because the longitudes have
    // changed, and crosses180 makes later lookups add the same 360.
    if (e.maxLon * e.minLon < 0.0f && e.westX > e.eastX) {
        for (BsbRefPoint& p : refPoints)
            if (p.lon < 0.0f) p.lon += 360.0f;
        e = Extremes(refPoints);
        crosses180 = true;
    }

    // The two points farthest apart in pixels set the scale.
    std::size_t a = 0, b = 0;
    // Below any squared distance, so it stays negative when there is no pair at all.
    double best = -1.0;
    for (std::size_t i = 0; i < refPoints.size(); ++i)
        for (std::size_t j = i + 1; j < refPoints.size(); ++j) {
            const double ddx = double(refPoints[i].x) - refPoints[j].x, ddy = double(refPoints[i].y) - refPoints[j].y;
            const double d = ddx * ddx + ddy * ddy;
            if (d > best) {
                best = d;
                a = i;
                b = j;
            }
        }
    // Fewer than two points, or two that share their pixel or their
    // position, give no scale: the chart cannot be placed.
    if (best <= 0.0) return 1;
    double ea, na, eb, nb;
    Project(refPoints[a].lat, refPoints[a].lon, ea, na);
    Project(refPoints[b].lat, refPoints[b].lon, eb, nb);
    // The distance was compared squared, hence the root. Points 3000 by 4000 pixels apart are 5000
    // pixels apart; if that is 50000 metres, the scale is 0.1. Two points at one position divide
    // by zero, which the next test catches.
    rasterPixelsPerMetre = std::sqrt(best) / std::hypot(ea - eb, na - nb);
    if (!std::isfinite(rasterPixelsPerMetre) || rasterPixelsPerMetre <= 0.0) {
        rasterPixelsPerMetre = 0.0;
        return 1;
    }

    const int n = int(refPoints.size());
    fit = RasterGeoref{};
    fit.status = 1;
    fit.count = n;
    fit.pixelX.resize(n);
    fit.pixelY.resize(n);
    fit.worldX.resize(n);
    fit.worldY.resize(n);
    for (int i = 0; i < n; ++i) {
        fit.pixelX[i] = refPoints[i].x;
        fit.pixelY[i] = refPoints[i].y;
        Project(refPoints[i].lat, refPoints[i].lon, fit.worldX[i], fit.worldY[i]);
    }
    // Bound 2 is the north-east corner and bound 1 the south-west, in pixels here and in projected
    // metres below. A corner joins the extreme latitude and the extreme longitude, so it need not
    // be a reference point itself.
    fit.pixelXBound2 = int(e.eastX);
    fit.pixelYBound2 = int(e.northY);
    fit.pixelXBound1 = int(e.westX);
    fit.pixelYBound1 = int(e.southY);
    Project(e.maxLat, e.maxLon, fit.worldXAtBound2, fit.worldYAtBound2);
    Project(e.minLat, e.minLon, fit.worldXAtBound1, fit.worldYAtBound1);
    CalculateGeorefCoefficients(fit);

    CheckGeoreference();
    // Header polynomials that miss the reference points, or give no number
    // for them, are dropped.
    if (!(georefError <= 0.02) && polynomial) {
        // The limit of 0.02 is a share of the span of the points: 0.04 degrees on a chart 2
        // degrees high. With the flag off, lookups go through the fit, and the second check
        // replaces the errors of the first.
        polynomial = false;
        CheckGeoreference();
    }
    return 0;
}

// Every reference point looked up again through a 1000 x 1000 view centred
// on the first one at the chart's own scale.
void Bsb::CheckGeoreference()
{
    const RefExtremes e = Extremes(refPoints);
    ChartViewPort v;
    v.centreLat = refPoints[0].lat;
    v.centreLon = refPoints[0].lon;
    // With the view at the raster's own scale, one view pixel is one raster pixel, so pixel
    // differences between reference points can be used directly below.
    v.viewScalePpm = rasterPixelsPerMetre;
    v.pixWidth = v.pixHeight = 1000;
    v.rect = {0, 0, 1000, 1000};
    // Must come before the lookups, which use the shifts and the source rectangle it sets.
    PrepareViewForCheck(v);
    const int x0 = int(refPoints[0].x), y0 = int(refPoints[0].y);
    double worstLat = 0.0, worstLon = 0.0;
    for (BsbRefPoint& p : refPoints) {
        double lat, lon;
        // The first point falls on the view's centre pixel, 500, 500; one that lies 200 raster
        // pixels to its right is looked up at 700, 500.
        ViewPixelToLatLon(v, int(p.x) + 500 - x0, int(p.y) + 500 - y0, lat, lon);
        const double latError = lat - p.lat;
        double lonError = lon - p.lon;
        // The same meridian can come back a turn away, since points across 180 carry longitudes
        // above 180: 190 against -170 differs by -360, which becomes 0.
        if (std::fabs(lonError) > 180.0) lonError += lonError > 0.0 ? -360.0 : 360.0;
        p.latError = float(latError);
        p.lonError = float(lonError);
        if (std::fabs(latError) > std::fabs(worstLat)) worstLat = latError;
        if (std::fabs(lonError) > std::fabs(worstLon)) worstLon = lonError;
    }
    georefError = std::max(std::fabs(worstLat) / (double(e.maxLat) - e.minLat),
                           std::fabs(worstLon) / (double(e.maxLon) - e.minLon));
}

// Sets the degrees to add to a view position to get the chart's own position, then the source
// rectangle. The header's DTM values are seconds that lead the other way, hence the minus: a
// dtmLat of 36 gives a latShift of -0.01.
void Bsb::DatumShift(const ChartViewPort& vp, bool forDraw)
{
    if (datumIndex == Wgs84DatumIndex) {
        lonShift = latShift = 0.0;
    } else if (datumIndex == -1) {
        lonShift = -dtmLon / 3600.0;
        latShift = -dtmLat / 3600.0;
    } else {
        double lat, lon;
        const double centreLat = ViewCentreLatitude(vp);
        // One shift, worked out at the view's centre, serves the whole view.
        MolodenskyShift(centreLat, vp.centreLon, lat, lon, datumIndex, Wgs84DatumIndex);
        lonShift = -(lon - vp.centreLon);
        latShift = -(lat - centreLat);
        if (forDraw && applyDtm) {
            lonShift -= dtmLon / 3600.0;
            latShift -= dtmLat / 3600.0;
        }
    }
    // Comes after the shifts, because it places the view's centre on the raster with them.
    ComputeSourceRect(vp);
    if (forDraw && vp.valid) storedView = vp;
}

void Bsb::PrepareView(const ChartViewPort& vp) { DatumShift(vp, true); }

// Leaves storedView alone, so checking the reference points does not replace the view last
// prepared for drawing.
void Bsb::PrepareViewForCheck(const ChartViewPort& vp) { DatumShift(vp, false); }

void Bsb::ComputeSourceRect(const ChartViewPort& vp)
{
    // Raster pixels per view pixel: 0.1 pixels per metre on the raster and 0.05 in the view give
    // 2, so a view 1000 wide covers 2000 raster pixels. The rectangle is not cut to the raster and
    // may start below zero.
    const double r = rasterPixelsPerMetre / vp.viewScalePpm;
    rasterScaleFactor = r;
    double px, py;
    LatLonToRasterPixel(ViewCentreLatitude(vp), vp.centreLon, px, py);
    sourceRect = {RoundToInt(px - vp.pixWidth * r / 2.0), RoundToInt(py - vp.pixHeight * r / 2.0),
                  RoundToInt(vp.pixWidth * r), RoundToInt(vp.pixHeight * r)};
}

void Bsb::LatLonToRasterPixel(double lat, double lon, double& x, double& y) const
{
    // Across 180 the reference points were taken east of it.
    double chartLon = lon + lonShift;
    if (crosses180 && chartLon < 0.0) chartLon += 360.0;
    const double chartLat = lat + latShift;
    if (polynomial) {
        // The header polynomials take longitude relative to cph. With cph 180, 170 becomes -10 and
        // -170 becomes 10, so the values run on smoothly across 180.
        const double l = chartLon < 0.0 ? chartLon + cph : chartLon - cph;
        x = Eval(wpx.c, l, chartLat);
        y = Eval(wpy.c, l, chartLat);
        return;
    }
    double easting, northing;
    Project(chartLat, chartLon, easting, northing);
    x = Eval(fit.pixelXFromWorld, easting, northing);
    y = Eval(fit.pixelYFromWorld, easting, northing);
}

// The way back from LatLonToRasterPixel, for a view already prepared. The polynomial branch starts
// from the stored source rectangle, so that must belong to this same view; the other works from
// the view's centre and needs only the shifts.
void Bsb::ViewPixelToLatLon(const ChartViewPort& vp, int px, int py, double& lat, double& lon) const
{
    const double r = rasterPixelsPerMetre / vp.viewScalePpm;
    if (polynomial) {
        const double x = TruncToInt(px * r) + double(sourceRect.x), y = TruncToInt(py * r) + double(sourceRect.y);
        lon = Eval(pwx.c, x, y);
        // Undoes the step in LatLonToRasterPixel: with cph 180, -10 becomes 170 and 10 becomes
        // -170.
        lon = lon < 0.0 ? lon + cph : lon - cph;
        lon -= lonShift;
        lat = Eval(pwy.c, x, y) - latShift;
        return;
    }
    // The centre gets the same shift and turn as in LatLonToRasterPixel, so that it meets the fit
    // in the range the fit was made in.
    double centreLon = vp.centreLon + lonShift;
    if (crosses180 && centreLon < 0.0) centreLon += 360.0;
    double easting, northing;
    Project(ViewCentreLatitude(vp) + latShift, centreLon, easting, northing);
    const double u = Eval(fit.pixelXFromWorld, easting, northing) + (px - vp.pixWidth / 2) * r;
    const double v = Eval(fit.pixelYFromWorld, easting, northing) + (py - vp.pixHeight / 2) * r;
    Unproject(Eval(fit.worldXFromPixel, u, v), Eval(fit.worldYFromPixel, u, v), lat, lon);
    lat -= latShift;
    lon -= lonShift;
    // Charts across 180 work with longitudes up to 360, so 190 goes back to the caller as -170.
    if (lon < -180.0)
        lon += 360.0;
    else if (lon > 180.0)
        lon -= 360.0;
}
