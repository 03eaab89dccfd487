/*
 * Fits a linear or Mercator model to two reference points and converts between pixels and degrees
 * with it. Pixel to position corrects the pixel first and then applies the model; the opposite
 * direction applies the model first and corrects last, so the two mirror each other. The Mercator
 * class keeps projected origins and steps beside the inherited degree-based ones, and its edits
 * have to update both sets. Longitudes are unwrapped where a span is measured and wrapped again
 * for results.
 */
#include "chartlib/GeoRef.h"

#include "chartlib/LibrarySeams.h"
#include "chartlib/TextScan.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

GeorefSettings settings;
bool settingsLoaded = false;

// One step of ±360 into -180..180.
double WrapOnce(double lon)
{
    if (lon > 180)
        return lon - 360;
    if (lon < -180)
        return lon + 360;
    return lon;
}

bool OutsideRange(double lon)
{
    return lon < -180 || lon > 180;
}

void BringPairIntoRange(GeoRefPoint& p1, GeoRefPoint& p2)
{
    // Both points move by the first one's shift, which preserves their difference: 190 and 200
    // become -170 and -160. A pair such as 170 and 190 is left alone, because wrapping one point
    // would turn the step negative.
    if (OutsideRange(p1.lon) && OutsideRange(p2.lon)) {
        const double moved = WrapOnce(p1.lon) - p1.lon;
        p1.lon += moved;
        p2.lon += moved;
    }
}

bool Finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// Restores the previous value rather than true, so nested uses keep the switch off until the
// outermost one ends.
struct CorrectionOff {
    bool saved = CorrectionEnabled;
    CorrectionOff() { CorrectionEnabled = false; }
    ~CorrectionOff() { CorrectionEnabled = saved; }
};

} // namespace

bool CorrectionEnabled = true;

void LoadGeorefSettings()
{
    // Starts from the defaults, so a missing setting, or one with fewer than four numbers, leaves
    // the remaining fields at 1.
    settings = GeorefSettings();
    std::optional<std::string> text = Seams().readParam("georef_multipoints_use");
    if (!text)
        return;
    int values[4];
    const int n = ScanInts(text->c_str(), values, 4);
    int* fields[4] = {&settings.multipoint, &settings.projective, &settings.third, &settings.fourth};
    for (int i = 0; i < n; ++i)
        *fields[i] = values[i];
}

const GeorefSettings& GetGeorefSettings()
{
    if (!settingsLoaded) {
        // Set before loading, so a call arriving from within the load gets the defaults instead of
        // recursing.
        settingsLoaded = true;
        LoadGeorefSettings();
    }
    return settings;
}

void ResetGeorefSettingsForTests()
{
    settingsLoaded = false;
}

void MercatorProject(const Ellipsoide& e, double lat, double lon, double& n, double& east)
{
    east = e.a * kPi * lon / 180;
    // The logarithm diverges at the poles, so the latitude is held just short of them. The
    // longitude is not wrapped: 190 projects further east than 170, which FitMercator relies on.
    if (lat <= -90)
        lat = -89.999999999999;
    else if (lat >= 90)
        lat = 89.999999999999;
    n = e.b * std::log(std::tan((lat * 0.5 + 45) * kPi / 180));
}

void MercatorUnproject(const Ellipsoide& e, double n, double east, double& lat, double& lon)
{
    lon = east / e.a * 180 / kPi;
    // Inverse of the northing formula: n of 0 gives atan(1), 45 degrees, and so latitude 0. The
    // longitude comes back unwrapped.
    lat = (kPi / 2 - 2 * std::atan(std::exp(-n / e.b))) * 180 / kPi;
}

double CentralAngle(const GeoRefPoint& p1, const GeoRefPoint& p2)
{
    const double r = kPi / 180;
    double c = std::cos(p2.lat * r) * std::cos(p1.lat * r) * std::cos((p1.lon - p2.lon) * r) +
               std::sin(p2.lat * r) * std::sin(p1.lat * r);
    // Rounding can push the cosine slightly past 1 for nearly equal points, and acos would then
    // return NaN.
    c = std::fmax(-1.0, std::fmin(1.0, c));
    return std::acos(c) / r;
}

double RhumbCourse(double lon1, double lat1, double lon2, double lat2)
{
    double l1 = std::fmod(lon1 * kPi / 180, 2 * kPi);
    double l2 = std::fmod(lon2 * kPi / 180, 2 * kPi);
    // Takes the shorter way round. From 170 to -170 the difference is 340 degrees, so the second
    // becomes 190 and the course runs 20 degrees east.
    if (std::fabs(std::fmod(l1 - l2, 2 * kPi)) > kPi) {
        if (l1 < l2)
            l1 += 2 * kPi;
        else
            l2 += 2 * kPi;
    }
    const double dpsi = std::log(std::tan(lat2 * kPi / 360 + kPi / 4) / std::tan(lat1 * kPi / 360 + kPi / 4));
    // Dividing by a negative factor turns west-positive into east-positive: due east gives atan2
    // of -90 degrees, returned as 90.
    return std::fmod(std::atan2(l1 - l2, dpsi), 2 * kPi) / (-kPi / 180);
}

// Handles two points that fix only one axis, being nearly level in degrees or under 5 pixels apart
// on the other. The second point is replaced by one on the diagonal with equal scale on both axes.
// Longitudes 10 and 11 on the equator, 100 pixels apart, give d = 1 and h = 100, so p2 moves to
// 100 pixels up and right, about one degree north and east.
void SynthesizeSecondPoint(GeoRefPoint& p1, GeoRefPoint& p2)
{
    const bool flatLat = std::fabs(p2.lat - p1.lat) < 2e-8 || std::fabs(p2.y - p1.y) < 5;
    const bool flatLon = std::fabs(p2.lon - p1.lon) < 2e-8 || std::fabs(p2.x - p1.x) < 5;
    // Two usable axes need no help, and two flat ones give no scale to work from.
    if (flatLat == flatLon)
        return;
    const double d = CentralAngle(p1, p2);
    const float fdx = static_cast<float>(p2.x - p1.x), fdy = static_cast<float>(p2.y - p1.y);
    const float h = std::sqrt(fdx * fdx + fdy * fdy);
    const Ellipsoide& wgs = *TempEllipsoide();
    double n1, e1, nd, ed;
    MercatorProject(wgs, p1.lat, p1.lon, n1, e1);
    MercatorProject(wgs, p1.lat + d, p1.lon, nd, ed);
    const double dn = nd - n1;
    double lat, lon;
    MercatorUnproject(wgs, n1 + dn, e1 + dn, lat, lon);
    p2 = {lon, lat, p1.x + h, p1.y + h};
}

GeoRef::GeoRef(Datum* datum) : datum_(datum)
{
    // Makes sure the setting has been read by the time any reference exists.
    GetGeorefSettings();
    if (datum_)
        datum_->AddRef();
}

GeoRef::GeoRef(const GeoRef& o)
    : lat0(o.lat0), lon0(o.lon0), latStep(o.latStep), lonStep(o.lonStep), ref1x(o.ref1x), ref1y(o.ref1y),
      ref2x(o.ref2x), ref2y(o.ref2y), points_(o.points_), residuals_(o.residuals_), width_(o.width_),
      height_(o.height_), projective_(o.projective_), modelFromPixel_(o.modelFromPixel_),
      pixelFromModel_(o.pixelFromModel_), datum_(o.datum_)
{
    if (datum_)
        datum_->AddRef();
}

GeoRef::~GeoRef()
{
    if (datum_)
        datum_->Release();
}

Ellipsoide* GeoRef::GetEllipsoid() const
{
    return datum_ ? datum_->GetEllipsoid() : TempEllipsoide();
}

void GeoRef::SetDatum(Datum* datum)
{
    // The new datum gains its reference before the old one is released, so setting the same datum
    // again cannot drop its last reference.
    if (datum)
        datum->AddRef();
    if (datum_)
        datum_->Release();
    datum_ = datum;
}

// Changes the caller's points: they may be shifted by a turn, and p2 may be replaced. The fields
// are overwritten even when the result is false, as when two points share a pixel column and the
// division gives no finite step.
bool GeoRef::FitTwoPoints(GeoRefPoint& p1, GeoRefPoint& p2)
{
    BringPairIntoRange(p1, p2);
    SynthesizeSecondPoint(p1, p2);
    lonStep = (p2.lon - p1.lon) / (p2.x - p1.x);
    latStep = (p2.lat - p1.lat) / (p2.y - p1.y);
    // Longitude is taken to grow with x, so a negative step means the pair crosses the
    // antimeridian. With 170 at x 0 and -170 at x 200, p2 becomes 190 and the step 20 / 200 = 0.1.
    if (lonStep < 0) {
        double diff = p2.lon - p1.lon;
        const double turn = diff < 0 ? 360 : -360;
        p2.lon += turn;
        diff += turn;
        BringPairIntoRange(p1, p2);
        lonStep = diff / (p2.x - p1.x);
    }
    lat0 = p1.lat - latStep * p1.y;
    lon0 = WrapOnce(p1.lon - lonStep * p1.x);
    // These pixels are kept because InitFromGeoRef samples a model at them to derive the Mercator
    // fit.
    ref1x = p1.x;
    ref1y = p1.y;
    ref2x = p2.x;
    ref2y = p2.y;
    OnChanged();
    return Finite(lonStep, latStep) && Finite(lat0, lon0);
}

void GeoRef::Translate(double dx, double dy)
{
    // What lay at pixel x afterwards lies at x + dx: with a step of 0.1 and dx of 10, lon0 falls
    // by 1. Reference points keep their pixels and take the same shift in degrees.
    const double dLon = dx * lonStep, dLat = dy * latStep;
    lon0 -= dLon;
    lat0 -= dLat;
    if (!points_.empty()) {
        std::vector<GeoRefPoint> moved = points_;
        for (GeoRefPoint& p : moved) {
            p.lon -= dLon;
            p.lat -= dLat;
        }
        SetRefPoints(&moved, width_, height_);
    }
    OnChanged();
}

void GeoRef::Rescale(double fx, double fy, double px, double py)
{
    double lon1, lat1, lon2, lat2;
    // The position under the anchor pixel is read before and after the steps change, and the
    // origin absorbs the difference. With step 0.1, lon0 0, px 100 and fx 2, it reads 10, then 5,
    // so lon0 becomes 5.
    PixelToGeo(px, py, lon1, lat1, true);
    latStep /= fy;
    lonStep /= fx;
    PixelToGeo(px, py, lon2, lat2, true);
    lon0 += lon1 - lon2;
    lat0 += lat1 - lat2;
    OnChanged();
}

bool BasicGeoRef::PixelToGeo(double x, double y, double& lon, double& lat, bool wrap) const
{
    CorrectPixel(x, y, CorrectionDirection::PixelToModel);
    lon = x * lonStep + lon0;
    lat = y * latStep + lat0;
    if (wrap)
        lon = WrapOnce(lon);
    return Finite(lon, lat);
}

bool BasicGeoRef::GeoToPixel(double lon, double lat, double& x, double& y, bool wrap) const
{
    y = (lat - lat0) / latStep;
    x = (lon - lon0) / lonStep;
    if (wrap && width_ > 0 && (x > width_ || x < 0)) {
        // Tries the same meridian a turn away. With lon0 170, step 0.1 and width 200, longitude
        // -175 first gives -3450, then as 185 gives 150. The second value wins when it falls
        // inside the width or nearer its centre.
        const double other = lon < 0 ? lon + 360 : lon - 360;
        const double x2 = (other - lon0) / lonStep;
        if ((x2 > 0 && x2 < width_) || std::fabs(x - width_ / 2) > std::fabs(x2 - width_ / 2))
            x = x2;
    }
    CorrectPixel(x, y, CorrectionDirection::ModelToPixel);
    return Finite(x, y);
}

MercatorGeoRef::MercatorGeoRef(Datum* datum) : GeoRef(datum)
{
    BasicGeoRef defaults(nullptr);
    InitFromGeoRef(defaults);
}

MercatorGeoRef::MercatorGeoRef(const GeoRef& other) : GeoRef(other)
{
    InitFromGeoRef(other);
}

void MercatorGeoRef::InitFromGeoRef(const GeoRef& source)
{
    // Sampling runs with corrections switched off, so the fit follows the plain model. The pixels
    // are this object's own reference pixels, so they must already be set.
    CorrectionOff off;
    double lon1, lat1, lon2, lat2;
    source.PixelToGeo(ref1x, ref1y, lon1, lat1, false);
    source.PixelToGeo(ref2x, ref2y, lon2, lat2, false);
    if (std::fabs(lon1) > 180 && std::fabs(lon2) > 180) {
        const double moved = WrapOnce(lon1) - lon1;
        lon1 += moved;
        lon2 += moved;
    }
    FitMercator({lon1, lat1, ref1x, ref1y}, {lon2, lat2, ref2x, ref2y});
}

// Steps and origin from two points; across the antimeridian the negative
// longitudes gain a turn for the steps.
void MercatorGeoRef::FitMercator(const GeoRefPoint& p1, const GeoRefPoint& p2)
{
    const bool antimeridian = (p2.lon - p1.lon) / (p2.x - p1.x) < 0;
    double l1 = p1.lon, l2 = p2.lon;
    if (antimeridian) {
        // Makes the span continuous: 170 and -170 become 170 and 190, so the easting step covers
        // 20 degrees.
        if (l1 < 0)
            l1 += 360;
        if (l2 < 0)
            l2 += 360;
    }
    const Ellipsoide& e = *GetEllipsoid();
    double n1, e1, n2, e2;
    MercatorProject(e, p1.lat, l1, n1, e1);
    MercatorProject(e, p2.lat, l2, n2, e2);
    nStep = (n2 - n1) / (p2.y - p1.y);
    eStep = (e2 - e1) / (p2.x - p1.x);
    if (antimeridian)
        MercatorProject(e, p1.lat, WrapOnce(l1), n1, e1);
    N0 = n1 - nStep * p1.y;
    E0 = e1 - eStep * p1.x;
}

bool MercatorGeoRef::FitTwoPoints(GeoRefPoint& p1, GeoRefPoint& p2)
{
    // The base fit comes first because it may shift or replace the points that FitMercator reads.
    // It also calls OnChanged while the Mercator fields still hold their old values; the call
    // below follows the complete fit.
    const bool base = GeoRef::FitTwoPoints(p1, p2);
    FitMercator(p1, p2);
    OnChanged();
    return base && Finite(nStep, eStep) && Finite(N0, E0);
}

void MercatorGeoRef::Translate(double dx, double dy)
{
    N0 -= dy * nStep;
    E0 -= dx * eStep;
    GeoRef::Translate(dx, dy);
}

void MercatorGeoRef::Rescale(double fx, double fy, double px, double py)
{
    double lonP, latP;
    // The anchor must be read before any origin or step changes. Each origin then moves toward it:
    // with E0 0, eP 1000 and fx 2, E0 becomes 500.
    PixelToGeo(px, py, lonP, latP, true);
    lat0 = (lat0 - latP) / fy + latP;
    lon0 = (lon0 - lonP) / fx + lonP;
    double nP, eP;
    MercatorProject(*GetEllipsoid(), latP, lonP, nP, eP);
    N0 = (N0 - nP) / fy + nP;
    E0 = (E0 - eP) / fx + eP;
    nStep /= fy;
    eStep /= fx;
    latStep /= fy;
    lonStep /= fx;
    if (!points_.empty()) {
        std::vector<GeoRefPoint> scaled = points_;
        for (GeoRefPoint& p : scaled) {
            p.lat = (p.lat - latP) / fy + latP;
            p.lon = (p.lon - lonP) / fx + lonP;
        }
        SetRefPoints(&scaled, width_, height_);
    }
    OnChanged();
}

void MercatorGeoRef::SetDatum(Datum* datum)
{
    double lat, lon;
    // The origin is unprojected on the old ellipsoid and projected on the new one, so this must
    // bracket the datum change. Pixel 0,0 keeps its position while nStep and eStep stay as they
    // were.
    MercatorUnproject(*GetEllipsoid(), N0, E0, lat, lon);
    GeoRef::SetDatum(datum);
    MercatorProject(*GetEllipsoid(), lat, lon, N0, E0);
    lat0 = lat;
    lon0 = lon;
}

bool MercatorGeoRef::PixelToGeo(double x, double y, double& lon, double& lat, bool wrap) const
{
    CorrectPixel(x, y, CorrectionDirection::PixelToModel);
    MercatorUnproject(*GetEllipsoid(), y * nStep + N0, x * eStep + E0, lat, lon);
    if (wrap)
        lon = WrapOnce(lon);
    return Finite(lon, lat);
}

bool MercatorGeoRef::GeoToPixel(double lon, double lat, double& x, double& y, bool wrap) const
{
    const Ellipsoide& e = *GetEllipsoid();
    double n, east;
    MercatorProject(e, lat, lon, n, east);
    y = (n - N0) / nStep;
    x = (east - E0) / eStep;
    if (wrap && width_ > 0 && (x > width_ || x < 0)) {
        // A full turn in easting is the circumference on the a axis; the choice between the
        // candidates is the one BasicGeoRef makes.
        const double turn = 2 * kPi * e.a;
        const double x2 = ((east < 0 ? east + turn : east - turn) - E0) / eStep;
        if ((x2 > 0 && x2 < width_) || std::fabs(x - width_ / 2) > std::fabs(x2 - width_ / 2))
            x = x2;
    }
    CorrectPixel(x, y, CorrectionDirection::ModelToPixel);
    return Finite(x, y);
}
