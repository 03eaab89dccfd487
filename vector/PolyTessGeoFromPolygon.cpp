#include "vector/PolyTessGeo.h"

#include "core/Projections.h"
#include "vector/SimplifyPolyline.h"
#include "vector/TriangulatePolygon.h"

#include <GL/glu.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

std::atomic<bool> systemTessellatorMissing{false};

constexpr double DuplicateTolerance = 1e-7;   // degrees, on both axes
constexpr double MetresPerDegreeOfArc = 111120.0;
constexpr int RawGeometryBytes = 16;

struct LonLat {
    double x = 0.0, y = 0.0;
};

bool Near(const LonLat& a, const LonLat& b)
{
    return std::fabs(a.x - b.x) <= DuplicateTolerance && std::fabs(a.y - b.y) <= DuplicateTolerance;
}

// A ring's points walked one way, near-repeats dropped. The first
// reference is the point the walk takes last, so the closing repeat goes;
// then it is the previous point kept, or with `againstTaken` the previous
// point taken.
std::vector<LonLat> WalkRing(const OGRLinearRing& ring, bool backwards, bool againstTaken)
{
    const int n = ring.getNumPoints();
    std::vector<LonLat> out;
    out.reserve(std::size_t(std::max(n, 0)));
    if (n <= 0) return out;
    const auto at = [&](int k) {
        const int i = backwards ? n - 1 - k : k;
        return LonLat{ring.getX(i), ring.getY(i)};
    };
    LonLat reference = at(n - 1);
    for (int k = 0; k < n; ++k) {
        const LonLat p = at(k);
        const bool drop = Near(p, reference);
        if (!drop) out.push_back(p);
        if (!drop || againstTaken) reference = p;
    }
    return out;
}

struct Contours {
    std::vector<std::vector<LonLat>> rings;  // exterior counter-clockwise, then holes clockwise
};

Contours PrepareContours(const OGRPolygon& polygon, bool exteriorAgainstTaken)
{
    Contours c;
    const OGRLinearRing* exterior = polygon.getExteriorRing();
    c.rings.push_back(WalkRing(*exterior, exterior->isClockwise() != 0, exteriorAgainstTaken));
    for (int i = 0; i < polygon.getNumInteriorRings(); ++i) {
        const OGRLinearRing* hole = polygon.getInteriorRing(i);
        c.rings.push_back(WalkRing(*hole, hole->isClockwise() == 0, true));
    }
    return c;
}

bool Finite(const OGRLinearRing& ring)
{
    for (int i = 0; i < ring.getNumPoints(); ++i)
        if (!std::isfinite(ring.getX(i)) || !std::isfinite(ring.getY(i))) return false;
    return true;
}

// Rings of too few points, or a coordinate that is no number, leave
// nothing to tessellate.
bool Usable(const OGRPolygon* polygon)
{
    if (!polygon) return false;
    const OGRLinearRing* exterior = polygon->getExteriorRing();
    if (!exterior || exterior->getNumPoints() <= 2 || !Finite(*exterior)) return false;
    for (int i = 0; i < polygon->getNumInteriorRings(); ++i) {
        const OGRLinearRing* hole = polygon->getInteriorRing(i);
        if (!hole || hole->getNumPoints() < 3 || !Finite(*hole)) return false;
    }
    return true;
}

// Primitives while they are built: their vertices as doubles.
struct PendingPrimitive {
    TrianglePrimitive primitive;
    std::vector<double> xy;
};

struct Request {
    bool projected = false;
    double refLat = 0.0, refLon = 0.0;

    void Place(double lon, double lat, std::vector<double>& out) const
    {
        if (projected) {
            double e = 0.0, n = 0.0;
            LatLonToSimpleMercator(lat, lon, refLat, refLon, e, n);
            out.push_back(e);
            out.push_back(n);
        } else {
            out.push_back(lon);
            out.push_back(lat);
        }
    }
};

// Box accumulated in single precision from the given start values.
void BoxOf(TrianglePrimitive& p, const std::vector<double>& lonlat, float minx, float maxx, float miny, float maxy)
{
    for (std::size_t i = 0; i + 1 < lonlat.size(); i += 2) {
        const float x = float(lonlat[i]), y = float(lonlat[i + 1]);
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
    p.minx = minx;
    p.maxx = maxx;
    p.miny = miny;
    p.maxy = maxy;
}

// The triangle group: counts, the raw block from the first vertex, and
// every primitive's vertices as floats in one block, list order.
std::unique_ptr<TriangleGroup> MakeGroup(const std::vector<int>& counts, LonLat first, const Request& request,
                                         std::vector<PendingPrimitive>& pending)
{
    auto group = std::make_unique<TriangleGroup>();
    group->nContours = int(counts.size());
    group->pn_vertex = counts;
    group->projected = request.projected;

    float raw[2] = {float(first.x), float(first.y)};
    if (request.projected) {
        double e = 0.0, n = 0.0;
        LatLonToSimpleMercator(float(first.y), float(first.x), request.refLat, request.refLon, e, n);
        raw[0] = float(e);
        raw[1] = float(n);
    }
    group->pgroup_geom.assign(RawGeometryBytes, 0);
    std::memcpy(group->pgroup_geom.data(), raw, sizeof raw);

    std::size_t total = 0;
    for (const PendingPrimitive& p : pending) total += std::size_t(p.primitive.vertex_count);
    group->vertex_block.assign(2 + 2 * total, 0.0f);
    std::size_t at = 0;
    for (PendingPrimitive& p : pending) {
        for (std::size_t i = 0; i < p.xy.size(); ++i) group->vertex_block[at + i] = float(p.xy[i]);
        p.primitive.vertices = group->vertex_block.data() + at;
        at += p.xy.size();
        group->primitives.push_back(p.primitive);
    }
    group->single_buffer = true;
    group->single_buffer_size = int(8 + 8 * total);
    group->data_type = 0;
    return group;
}

// What the system tessellator's callbacks build, per polygon.
struct GluCapture {
    Request request;
    GLenum type = 0;
    std::vector<double> lonlat;  // the primitive in progress
    std::vector<PendingPrimitive> primitives;
    std::vector<std::unique_ptr<double[]>> combined;
    int largest = 0;
};

void GLAPIENTRY OnBegin(GLenum type, void* data)
{
    auto& c = *static_cast<GluCapture*>(data);
    c.type = type;
    c.lonlat.clear();
}

void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    auto& c = *static_cast<GluCapture*>(data);
    const double* v = static_cast<const double*>(vertex);  // (lat, lon, 0)
    c.lonlat.push_back(v[1]);
    c.lonlat.push_back(v[0]);
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out, void* data)
{
    auto& c = *static_cast<GluCapture*>(data);
    auto vertex = std::make_unique<double[]>(6);
    vertex[0] = coords[0];
    vertex[1] = coords[1];
    vertex[2] = coords[2];
    *out = vertex.get();
    c.combined.push_back(std::move(vertex));
}

void GLAPIENTRY OnEnd(void* data)
{
    auto& c = *static_cast<GluCapture*>(data);
    const int count = int(c.lonlat.size() / 2);
    c.largest = std::max(c.largest, count);
    if (c.type != GL_TRIANGLES && c.type != GL_TRIANGLE_STRIP && c.type != GL_TRIANGLE_FAN) return;
    PendingPrimitive p;
    p.primitive.type = int(c.type);
    p.primitive.vertex_count = count;
    BoxOf(p.primitive, c.lonlat, 1000.0f, -1000.0f, 90.0f, -90.0f);
    p.xy.reserve(c.lonlat.size());
    for (std::size_t i = 0; i + 1 < c.lonlat.size(); i += 2) c.request.Place(c.lonlat[i], c.lonlat[i + 1], p.xy);
    c.primitives.push_back(std::move(p));
}

template <class F>
_GLUfuncptr Callback(F* f)
{
    return reinterpret_cast<_GLUfuncptr>(f);
}

// Indices of the exterior points handed to the system tessellator.
std::vector<int> KeptExterior(const std::vector<LonLat>& ring, double toleranceMeters)
{
    const int c = int(ring.size());
    std::vector<int> kept;
    if (c > 5 && toleranceMeters > 0.01) {
        kept = {0, c - 1, 1, c - 2};
        std::vector<double> xy;
        xy.reserve(ring.size() * 2);
        for (const LonLat& p : ring) {
            xy.push_back(p.x);
            xy.push_back(p.y);
        }
        SimplifyPolylineByChord(xy, 1, c - 2, toleranceMeters / MetresPerDegreeOfArc, kept);
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    } else {
        for (int i = 0; i < c; ++i) kept.push_back(i);
    }
    return kept;
}

// The system tessellator sweeps in latitude and adds a diagonal at nearly
// every vertex where a ring turns back in latitude; each diagonal walks the
// rest of its contour, so the cost grows with their number times the
// contour's length. From this many turns the polygon goes to it in monotone
// pieces instead, each its own polygon (a small convex piece takes its
// direct fan path); below it the whole polygon costs less than the split.
constexpr int PiecewiseFromTurns = 2048;

// Vertices of the fed rings that are a latitude extreme of their two
// neighbours.
int LatitudeTurns(const std::vector<int>& counts, const std::vector<double>& fed)
{
    int turns = 0;
    std::size_t first = 0;
    for (const int count : counts) {
        const std::size_t c = std::size_t(count);
        for (std::size_t i = 0; i < c && c >= 3; ++i) {
            const double a = fed[3 * (first + (i + c - 1) % c)], b = fed[3 * (first + i)], d = fed[3 * (first + (i + 1) % c)];
            if ((b > a && b > d) || (b < a && b < d)) ++turns;
        }
        first += c;
    }
    return turns;
}

// Twice the signed area of a ring of fed vertices about `origin`, and the
// sum of the products' sizes, which bounds its rounding.
struct RingArea {
    double twice = 0.0, size = 0.0;
};
template <class Index>
RingArea AreaOf(const std::vector<double>& fed, std::size_t count, const Index& index, double lon0, double lat0)
{
    RingArea r;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t a = index(i), b = index((i + 1) % count);
        const double xa = fed[3 * a + 1] - lon0, ya = fed[3 * a] - lat0, xb = fed[3 * b + 1] - lon0, yb = fed[3 * b] - lat0;
        r.twice += xa * yb - xb * ya;
        r.size += std::fabs(xa * yb) + std::fabs(xb * ya);
    }
    return r;
}

// The polygon's monotone pieces as numbers from 1 of the fed vertices, or
// none when the decomposition fails or its pieces do not add up to the
// polygon (rings that cross after simplification, or touch).
std::vector<std::vector<int>> CheckedPieces(const std::vector<int>& counts, const std::vector<double>& fed)
{
    std::vector<double> xy{0.0, 0.0};
    xy.reserve(2 + 2 * fed.size() / 3);
    for (std::size_t k = 0; k + 2 < fed.size(); k += 3) xy.insert(xy.end(), {fed[k + 1], fed[k]});
    std::vector<std::vector<int>> pieces = MonotonePieces(counts, xy);
    if (pieces.empty()) return {};

    const double lon0 = fed[1], lat0 = fed[0];
    double polygon = 0.0, size = 0.0;
    std::size_t first = 0;
    for (const int count : counts) {
        const RingArea a = AreaOf(fed, std::size_t(count), [&](std::size_t i) { return first + i; }, lon0, lat0);
        polygon += a.twice;
        size += a.size;
        first += std::size_t(count);
    }
    constexpr double Rounding = 1e-9;  // of the products' sizes: far above double rounding
    double sum = 0.0;
    for (const std::vector<int>& piece : pieces) {
        const RingArea a = AreaOf(fed, piece.size(), [&](std::size_t i) { return std::size_t(piece[i] - 1); }, lon0, lat0);
        if (a.twice < -Rounding * a.size) return {};  // a piece turned the wrong way
        sum += a.twice;
        size += a.size;
    }
    if (!(std::fabs(sum - polygon) <= Rounding * size)) return {};
    return pieces;
}

}  // namespace

void SimulateSystemTessellatorMissing(bool missing) { systemTessellatorMissing = missing; }

PolyTessGeo::PolyTessGeo(const OGRPolygon* polygon, bool projected, double refLat, double refLon, bool useInternal,
                         double toleranceMeters)
    : ErrorCode(PolyTessUnusable), m_ref_lat(refLat), m_ref_lon(refLon), m_LOD_meters(toleranceMeters)
{
    if (!Usable(polygon)) return;
    if (!useInternal && systemTessellatorMissing) {
        ErrorCode = PolyTessLibraryMissing;
        return;
    }

    OGREnvelope envelope;
    polygon->getEnvelope(&envelope);
    xmin = envelope.MinX;
    xmax = envelope.MaxX;
    ymin = envelope.MinY;
    ymax = envelope.MaxY;
    const Request request{projected, refLat, refLon};

    if (useInternal) {
        const Contours contours = PrepareContours(*polygon, true);
        std::vector<int> counts;
        std::vector<double> xy{0.0, 0.0};  // pair 0 is not used
        for (const auto& ring : contours.rings) {
            counts.push_back(int(ring.size()));
            for (const LonLat& p : ring) {
                xy.push_back(p.x);
                xy.push_back(p.y);
            }
        }

        const std::vector<TriangleRecord> triangles = DistinctTriangles(TriangulatePolygon(counts, xy));
        std::vector<PendingPrimitive> pending;
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            PendingPrimitive p;
            p.primitive.type = GL_TRIANGLES;
            p.primitive.vertex_count = 3;
            std::vector<double> lonlat;
            for (int k : triangles[i].vertices) {
                lonlat.push_back(xy[std::size_t(k) * 2]);
                lonlat.push_back(xy[std::size_t(k) * 2 + 1]);
                request.Place(xy[std::size_t(k) * 2], xy[std::size_t(k) * 2 + 1], p.xy);
            }
            BoxOf(p.primitive, lonlat, 170.0f, -179.0f, 90.0f, -90.0f);
            pending.push_back(std::move(p));
        }
        m_ppg_head = MakeGroup(counts, xy.size() >= 4 ? LonLat{xy[2], xy[3]} : LonLat{}, request, pending);
        m_nvertex_max = pending.empty() ? 0 : 3;
    } else {
        const Contours contours = PrepareContours(*polygon, false);
        const std::vector<int> kept = KeptExterior(contours.rings[0], toleranceMeters);

        // (lat, lon, 0) triples: coordinates and vertex data at once, so
        // the array must not move while the tessellator holds them.
        std::vector<int> counts;
        std::vector<double> fed;
        const auto add = [&](const LonLat& p) { fed.insert(fed.end(), {p.y, p.x, 0.0}); };
        for (int i : kept) add(contours.rings[0][std::size_t(i)]);
        counts.push_back(int(kept.size()));
        for (std::size_t r = 1; r < contours.rings.size(); ++r) {
            for (const LonLat& p : contours.rings[r]) add(p);
            counts.push_back(int(contours.rings[r].size()));
        }
        const std::vector<std::vector<int>> pieces = LatitudeTurns(counts, fed) >= PiecewiseFromTurns
                                                         ? CheckedPieces(counts, fed)
                                                         : std::vector<std::vector<int>>{};

        GluCapture capture;
        capture.request = request;
        capture.lonlat.reserve(20000);
        GLUtesselator* tess = gluNewTess();
        if (!tess) {
            ErrorCode = PolyTessLibraryMissing;
            return;
        }
        gluTessCallback(tess, GLU_TESS_BEGIN_DATA, Callback(OnBegin));
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA, Callback(OnVertex));
        gluTessCallback(tess, GLU_TESS_END_DATA, Callback(OnEnd));
        gluTessCallback(tess, GLU_TESS_COMBINE_DATA, Callback(OnCombine));
        gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
        const auto feed = [&](std::size_t k) { gluTessVertex(tess, fed.data() + 3 * k, fed.data() + 3 * k); };
        if (pieces.empty()) {
            gluTessBeginPolygon(tess, &capture);
            std::size_t k = 0;
            for (const int count : counts) {
                gluTessBeginContour(tess);
                for (int i = 0; i < count; ++i) feed(k++);
                gluTessEndContour(tess);
            }
            gluTessEndPolygon(tess);
        } else {
            for (const std::vector<int>& piece : pieces) {
                gluTessBeginPolygon(tess, &capture);
                gluTessBeginContour(tess);
                for (const int v : piece) feed(std::size_t(v - 1));
                gluTessEndContour(tess);
                gluTessEndPolygon(tess);
            }
        }
        gluDeleteTess(tess);

        const LonLat first = kept.empty() ? LonLat{} : contours.rings[0][std::size_t(kept[0])];
        m_ppg_head = MakeGroup(counts, first, request, capture.primitives);
        m_nvertex_max = capture.largest;
    }
    m_ncnt = m_ppg_head->nContours;
    m_nwkb = RawGeometryBytes;
    m_bOK = true;
    ErrorCode = PolyTessOk;
}
