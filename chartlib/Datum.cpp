/*
 * Converts positions between geodetic datums and keeps one shared catalogue of datums and
 * ellipsoids, in which equal entries are found and reused. Lookups load the catalogue on first
 * use, and functions that add an entry first search for an equal one, so callers get pointers to
 * listed objects that they don't own. The objects are reference counted: the lists hold one
 * reference per entry, a datum holds one on its ellipsoid, and the code maps hold none. A null
 * datum or ellipsoid stands for WGS84 in comparisons and shifts.
 */
#include "chartlib/Datum.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Both pointers must be non-null. The major axis has to match exactly, the minor one within 1e-6
// m. That keeps GRS80 and WGS84 apart, whose minor axes differ by about 0.0001 m.
bool SameEllipsoidShape(const Ellipsoide* e1, const Ellipsoide* e2)
{
    return e1 == e2 || (e1->a == e2->a && std::fabs(e1->b - e2->b) < 1e-6);
}

} // namespace

Ellipsoide::Ellipsoide()
{
    a = 6378137.0;
    b = 6356752.314245179;
    f = 0.0033528106647474805;
    e2 = 0.0066943799901413165;
}

Ellipsoide::Ellipsoide(double a_, double f_)
{
    SetFlattening(a_, f_);
}

void Ellipsoide::SetFlattening(double a_, double f_)
{
    a = a_;
    f = f_;
    const double invf = 1.0 / f_;
    // This equals a * (1 - f), so the flattening must not be zero. With a = 6378388 and f = 1/297,
    // b is 296/297 of a, about 6356911.946.
    b = (invf - 1.0) * a_ / invf;
    e2 = 2 * f_ - f_ * f_;
}

Datum::Datum(Ellipsoide* e, int dx_, int dy_, int dz_, double latOff, double lonOff)
    : dx(dx_), dy(dy_), dz(dz_), latOffset(latOff), lonOffset(lonOff)
{
    SetEllipsoid(e);
}

Datum::Datum(const char* name, Ellipsoide* e, int dx_, int dy_, int dz_, double latOff, double lonOff)
    : Datum(e, dx_, dy_, dz_, latOff, lonOff)
{
    SetName(name);
}

// The offsets replace those of the base and are not added to them. The ellipsoid is fetched
// through GetEllipsoid, so one known only by its number is resolved here and the copy doesn't need
// the number.
Datum::Datum(Datum* base, double latOff, double lonOff)
    : latOffset(latOff), lonOffset(lonOff)
{
    if (!base)
        base = TempDatum();
    SetName(base->Name());
    SetSecondName("(Shift)");
    SetEllipsoid(base->GetEllipsoid());
    dx = base->dx;
    dy = base->dy;
    dz = base->dz;
    further = base->further;
}

Datum::~Datum()
{
    if (ellipsoid_)
        ellipsoid_->Release();
    delete name_;
    delete second_;
}

void Datum::SetName(const char* text)
{
    delete name_;
    name_ = text ? new std::string(text) : nullptr;
}

void Datum::SetSecondName(const char* text)
{
    delete second_;
    second_ = text ? new std::string(text) : nullptr;
}

// Takes a reference of its own and leaves the caller's alone, so whoever created the ellipsoid
// still has to release it.
void Datum::SetEllipsoid(Ellipsoide* e)
{
    if (e == ellipsoid_)
        return;
    if (e)
        e->AddRef();
    if (ellipsoid_)
        ellipsoid_->Release();
    ellipsoid_ = e;
}

// A datum read from a file knows only its ellipsoid's number, since the ellipsoids are read after
// the datums. The number is looked up on the first request and the result is kept, including WGS84
// when the number isn't found. The pointer returned is borrowed.
Ellipsoide* Datum::GetEllipsoid()
{
    if (ellipsoid_)
        return ellipsoid_;
    EnsureDatumFilesLoaded();
    Ellipsoide* e = FindEllipsoidByNumber(Catalogue().ellipsoids, ellipsoidNumber);
    SetEllipsoid(e ? e : TempEllipsoide());
    return ellipsoid_;
}

Ellipsoide* TempEllipsoide()
{
    // The creator's reference is never given up, so the object lives until the program ends,
    // whoever else adds and releases references.
    static Ellipsoide* wgs84 = new Ellipsoide();
    return wgs84;
}

Datum* TempDatum()
{
    static Datum* wgs84 = new Datum("WGS84", TempEllipsoide(), 0, 0, 0, 0, 0);
    return wgs84;
}

Datum* OrWgs84(Datum* d)
{
    return d ? d : TempDatum();
}

bool EllipsoidsEqual(const Ellipsoide* e1, const Ellipsoide* e2)
{
    return SameEllipsoidShape(e1 ? e1 : TempEllipsoide(), e2 ? e2 : TempEllipsoide());
}

// The parameters aren't const because GetEllipsoid may load the files and store the ellipsoid it
// finds.
bool DatumsEqualIgnoringOffsets(Datum* d1, Datum* d2)
{
    d1 = OrWgs84(d1);
    d2 = OrWgs84(d2);
    if (d1 == d2)
        return true;
    return SameEllipsoidShape(d1->GetEllipsoid(), d2->GetEllipsoid()) && d1->dx == d2->dx &&
           d1->dy == d2->dy && d1->dz == d2->dz;
}

bool DatumsEqual(Datum* d1, Datum* d2)
{
    d1 = OrWgs84(d1);
    d2 = OrWgs84(d2);
    if (d1 == d2)
        return true;
    return DatumsEqualIgnoringOffsets(d1, d2) && std::fabs(d1->latOffset - d2->latOffset) < 1e-6 &&
           std::fabs(d1->lonOffset - d2->lonOffset) < 1e-6;
}

DatumCatalogue& Catalogue()
{
    static DatumCatalogue* catalogue = new DatumCatalogue();
    return *catalogue;
}

void EnsureDatumFilesLoaded()
{
    DatumCatalogue& c = Catalogue();
    if (c.loaded)
        return;
    // The flag is set before reading because the file readers call functions that come back here.
    // Set afterwards, it would let the loading start again inside itself.
    c.loaded = true;
    LoadDatumFiles();
}

void ResetCatalogueForTests()
{
    DatumCatalogue& c = Catalogue();
    // Only the lists own references. The code maps point to the same objects, so releasing through
    // them as well would count twice. The fresh catalogue has loaded false, and the next lookup
    // reads the files again.
    for (Datum* d : c.datums)
        d->Release();
    for (Ellipsoide* e : c.ellipsoids)
        e->Release();
    c = DatumCatalogue();
}

Datum* DatumFromParams(double a, double invf, int dx, int dy, int dz, double latOff, double lonOff)
{
    EnsureDatumFilesLoaded();
    DatumCatalogue& c = Catalogue();
    auto* e = new Ellipsoide(a, 1.0 / invf);
    auto* d = new Datum(e, dx, dy, dz, latOff, lonOff);
    e->Release(); // the datum holds it
    for (Datum* it : c.datums) {
        if (DatumsEqual(d, it)) {
            d->Release();
            return it;
        }
    }
    // Nothing listed equals d, so a match here differs from it only by the offsets: d is a shifted
    // form of k and takes its name. The loop runs on, so the last match gives the name.
    for (Datum* k : c.datums) {
        if (k->latOffset == 0 && k->lonOffset == 0 && DatumsEqualIgnoringOffsets(k, d)) {
            d->SetName(k->Name());
            d->SetSecondName("(Shift)");
        }
    }
    Ellipsoide* held = d->GetEllipsoid();
    Ellipsoide* listed = nullptr;
    for (Ellipsoide* it : c.ellipsoids)
        if (SameEllipsoidShape(it, held)) {
            listed = it;
            break;
        }
    // An ellipsoid of the same shape already in the list is shared. SetEllipsoid then drops the
    // last reference to the new one, so held must not be used after that.
    if (listed)
        d->SetEllipsoid(listed);
    else {
        held->AddRef(); // the list's reference
        c.ellipsoids.push_back(held);
    }
    c.datums.push_back(d);
    return d;
}

// Molodensky's formulas for a point at height zero, with degrees in and out. Equal datums return
// early and leave the position exactly as it was.
void DatumShift(double& lat, double& lon, Datum* from, Datum* to)
{
    from = OrWgs84(from);
    to = OrWgs84(to);
    if (DatumsEqual(from, to))
        return;
    const Ellipsoide* s = from->GetEllipsoid();
    const Ellipsoide* t = to->GetEllipsoid();
    const double phi = lat * kPi / 180, lam = lon * kPi / 180;
    const double dX = from->dx - to->dx, dY = from->dy - to->dy, dZ = from->dz - to->dz;
    const double a = s->a, f = s->f, e2 = s->e2;
    const double da = t->a - a, df = t->f - f;
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lam), cl = std::cos(lam);
    const double w = 1 - e2 * sp * sp;
    // Radii of curvature across and along the meridian. On the equator of WGS84 they are 6378137 m
    // and about 6335439 m.
    const double rn = a / std::sqrt(w);
    const double rm = a * (1 - e2) / std::pow(w, 1.5);
    const double aOverB = 1 / (1 - f);
    const double dPhi = (-dX * sp * cl - dY * sp * sl + dZ * cp + da * rn * e2 * sp * cp / a +
                         df * (rm * aOverB + rn / aOverB) * sp * cp) / rm;
    // Metres to the east become an angle on the parallel's radius. At latitude 0 and longitude 0,
    // a dY of 100 m gives 100 / 6378137 radian, about 0.0009 degree.
    const double dLam = (-dX * sl + dY * cl) / (rn * cp);
    // The offsets are in seconds of arc: a source offset of 3.6 against a target offset of 0 adds
    // 0.001 degree.
    lat = (phi + dPhi) * 180 / kPi + (from->latOffset - to->latOffset) / 3600;
    lon = (lam + dLam) * 180 / kPi + (from->lonOffset - to->lonOffset) / 3600;
}

void DatumShift(float& lat, float& lon, Datum* from, Datum* to)
{
    double la = lat, lo = lon;
    DatumShift(la, lo, from, to);
    lat = static_cast<float>(la);
    lon = static_cast<float>(lo);
}

Datum* ShiftedDatum(Datum* base, double latOff, double lonOff)
{
    EnsureDatumFilesLoaded();
    auto* d = new Datum(base, latOff, lonOff);
    for (Datum* it : Catalogue().datums)
        if (DatumsEqual(d, it)) {
            d->Release();
            return it;
        }
    Catalogue().datums.push_back(d);
    return d;
}

// A known code wins and the other arguments are then ignored. Otherwise an ellipsoid of equal
// shape is reused under the new code and keeps its own name; the name given here is used only for
// a new entry.
Ellipsoide* AddCodedEllipsoid(const char* code, double a, double invf, const char* name)
{
    EnsureDatumFilesLoaded();
    DatumCatalogue& c = Catalogue();
    if (auto it = c.ellipsoidCodes.find(code); it != c.ellipsoidCodes.end())
        return it->second;
    auto* e = new Ellipsoide(a, 1.0 / invf);
    for (Ellipsoide* listed : c.ellipsoids)
        if (EllipsoidsEqual(listed, e)) {
            e->Release();
            c.ellipsoidCodes[code] = listed;
            return listed;
        }
    if (name) {
        e->name = name;
        e->hasName = true;
    }
    c.ellipsoids.push_back(e);
    c.ellipsoidCodes[code] = e;
    return e;
}

Datum* FindDatumByCode(const char* code)
{
    EnsureDatumFilesLoaded();
    const auto& codes = Catalogue().datumCodes;
    if (auto it = codes.find(code); it != codes.end())
        return it->second;
    const std::string c = code;
    // A four-character code is also tried with a hyphen before its last character, so "NASC" finds
    // "NAS-C".
    if (c.size() == 4) {
        if (auto it = codes.find(c.substr(0, 3) + "-" + c[3]); it != codes.end())
            return it->second;
    }
    return nullptr;
}

Ellipsoide* FindEllipsoidByNumber(const std::vector<Ellipsoide*>& list, int number)
{
    for (Ellipsoide* e : list)
        if (e->number == number)
            return e;
    return nullptr;
}
