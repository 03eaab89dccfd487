#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include <CGAL/Alpha_shape_face_base_2.h>
#include <CGAL/Alpha_shape_vertex_base_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include "core/Bearings.h"
#include "core/PolygonTests.h"
#include "routing/RoutingEngine.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using AlphaVertex = CGAL::Alpha_shape_vertex_base_2<Kernel>;
using AlphaFace = CGAL::Alpha_shape_face_base_2<Kernel>;
using AlphaTds = CGAL::Triangulation_data_structure_2<AlphaVertex, AlphaFace>;
using AlphaTriangulation = CGAL::Delaunay_triangulation_2<Kernel, AlphaTds>;

constexpr double BoxMargin = 1e-4;  // degrees

inline double SquaredEdge(const RoutingPoint& a, const RoutingPoint& b)
{
    const float dLat = a.positionDrawn.lat - b.positionDrawn.lat;  // single precision, as the points hold it
    const double dLon = WrapHalfTurn(double(a.positionDrawn.lon) - double(b.positionDrawn.lon));
    return double(dLat) * double(dLat) + dLon * dLon;
}

}  // namespace

void RoutingEngine::PruneIsochroneDelaunay(int target, std::vector<RoutingPoint>& isochrone)
{
    const StageTimer clearing(Watch(&RoutingTimings::clearing));
    const size_t n = isochrone.size();
    if (options.showClearingPoints) results_.clearingPointsBefore = isochrone;
    if (options.showDelaunayAlphaShape) results_.pruneInputCopy = isochrone;
    results_.pruneEdges.clear();
    results_.smallTriangles.clear();
    if (n < 3) {
        if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
        return;
    }

    coordinates_.clear();
    for (const auto& p : isochrone) {
        coordinates_.push_back(p.positionDrawn.lon);
        coordinates_.push_back(p.positionDrawn.lat);
    }
    try {
        const StageTimer pruning(Watch(&RoutingTimings::pruning));
        triangulation_.Triangulate(coordinates_);
    } catch (const std::runtime_error&) {
        // Collinear or coincident candidates: nothing to prune.
        if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
        return;
    }

    // The union of the small triangles. An edge of it occurs once when the
    // triangle across it is not small (or there is none): read that from the
    // half-edges instead of sorting every edge.
    const auto& tri = triangulation_.triangles;
    const auto& opposite = triangulation_.halfedges;
    const double limit = results_.pruneDistance;
    const size_t triangleCount = tri.size() / 3;
    flagged_.assign(triangleCount, 0);
    Stopwatch* const triangles = Watch(&RoutingTimings::triangles);
    if (triangles) triangles->Start();
    for (size_t t = 0; t < triangleCount; ++t) {
        const auto i = std::int32_t(tri[3 * t]), j = std::int32_t(tri[3 * t + 1]), k = std::int32_t(tri[3 * t + 2]);
        const double ij = SquaredEdge(isochrone[size_t(i)], isochrone[size_t(j)]);
        const double jk = SquaredEdge(isochrone[size_t(j)], isochrone[size_t(k)]);
        const double ik = SquaredEdge(isochrone[size_t(i)], isochrone[size_t(k)]);
        if (!(ij < limit && jk < limit && ik < limit)) continue;
        flagged_[t] = 1;
        results_.smallTriangles.push_back({i, j, k, ij, jk, ik});
    }
    if (triangles) triangles->Stop();
    Stopwatch* const edgeStage = Watch(&RoutingTimings::edges);
    if (edgeStage) edgeStage->Start();
    for (size_t t = 0; t < triangleCount; ++t) {
        if (!flagged_[t]) continue;
        for (size_t e = 3 * t; e < 3 * t + 3; ++e) {
            const size_t o = opposite[e];
            if (o != DelaunayTriangulation::Invalid && flagged_[o / 3]) continue;
            const auto a = std::int32_t(tri[e]), b = std::int32_t(tri[3 * t + (e + 1) % 3]);
            results_.pruneEdges.push_back({std::min(a, b), std::max(a, b)});
        }
    }
    if (edgeStage) edgeStage->Stop();
    {
        const StageTimer sorting(Watch(&RoutingTimings::sortUnique));
        std::sort(results_.pruneEdges.begin(), results_.pruneEdges.end(), CompareIndexPairs);
    }
    PruneFinish(target, isochrone, n, options.chronoRouting && options.showDelaunayAlphaShape);
}

void RoutingEngine::PruneIsochroneAlphaShape(int target, std::vector<RoutingPoint>& isochrone)
{
    const StageTimer clearing(Watch(&RoutingTimings::clearing));
    const size_t n = isochrone.size();
    if (options.showClearingPoints) results_.clearingPointsBefore = isochrone;
    if (options.showDelaunayAlphaShape) results_.pruneInputCopy = isochrone;
    results_.pruneEdges.clear();
    if (n < 3) {
        if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
        return;
    }

    std::vector<Kernel::Point_2> points;
    points.reserve(n);
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const auto& p : isochrone) {
        const double x = p.positionDrawn.lon, y = p.positionDrawn.lat;
        points.emplace_back(x, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const double diagonal = std::sqrt((maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY));
    const double alpha = 2.0 * diagonal / double(n);
    Stopwatch* const pruning = Watch(&RoutingTimings::pruning);
    if (pruning) pruning->Start();
    // The regularized alpha shape's edges straight from the Delaunay
    // triangulation (built as the alpha-shape class builds it): a face is
    // inside when its squared circumradius is at most alpha, and an edge is
    // on the outline when one of its faces is inside and the other is not
    // (or is the infinite face). The alpha-shape class would first build the
    // whole spectrum of alpha values, which costs far more than the answer.
    AlphaTriangulation triangulation(points.begin(), points.end());
    const auto squaredRadius = Kernel().compute_squared_radius_2_object();
    const Kernel::FT limit(alpha);
    for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f) {
        const bool in = !(limit < squaredRadius(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point()));
        f->set_alpha(in ? 0 : 1);  // the face's side, read across its edges below
    }
    const auto inside = [&](AlphaTriangulation::Face_handle f) {
        return !triangulation.is_infinite(f) && f->get_alpha() == 0;
    };
    if (pruning) pruning->Stop();

    results_.alphaShapeSegments.clear();
    const StageTimer edgeStage(Watch(&RoutingTimings::edges));
    // Collinear candidates make no face: no edge is on a regularized outline.
    const bool faces = triangulation.dimension() == 2;
    for (auto e = triangulation.finite_edges_begin(); faces && e != triangulation.finite_edges_end(); ++e) {
        if (inside(e->first) == inside(e->first->neighbor(e->second))) continue;
        const auto segment = triangulation.segment(*e);
        results_.alphaShapeSegments.push_back(
            {segment.source().x(), segment.source().y(), segment.target().x(), segment.target().y()});
    }

    // The first point at each end's exact position (the triangulation keeps
    // one vertex of duplicates), by the position's bits: the ends go into a
    // small open-addressing table, and one pass over the candidates gives
    // each end the first index at its position.
    const auto bits = [](double x, double y) {
        const float fx = float(x) + 0.0f, fy = float(y) + 0.0f;  // -0 and 0 are one position
        std::uint32_t ux, uy;
        std::memcpy(&ux, &fx, 4);
        std::memcpy(&uy, &fy, 4);
        return std::uint64_t(ux) << 32 | uy;
    };
    size_t slots = 16;
    while (slots < 4 * results_.alphaShapeSegments.size()) slots *= 2;
    endSlots_.assign(slots, {0, -2});  // index -2: empty slot, -1: an end not yet met
    const auto slotOf = [&](std::uint64_t key) {
        size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots - 1);
        while (endSlots_[i].second != -2 && endSlots_[i].first != key) i = (i + 1) & (slots - 1);
        return i;
    };
    for (const AlphaShapeSegment& s : results_.alphaShapeSegments)
        for (const std::uint64_t key : {bits(s.x1, s.y1), bits(s.x2, s.y2)}) endSlots_[slotOf(key)] = {key, -1};
    for (size_t i = 0; i < n && !results_.alphaShapeSegments.empty(); ++i) {
        const LonLat p = isochrone[i].positionDrawn;
        auto& slot = endSlots_[slotOf(bits(p.lon, p.lat))];
        if (slot.second == -1) slot.second = std::int32_t(i);
    }
    auto find = [&](double x, double y) -> std::int32_t {
        const std::int32_t i = endSlots_[slotOf(bits(x, y))].second;
        if (i < 0) return -1;
        const LonLat pa = isochrone[size_t(i)].positionDrawn;
        return double(pa.lon) == x && double(pa.lat) == y ? i : -1;
    };
    for (const AlphaShapeSegment& s : results_.alphaShapeSegments) {
        const std::int32_t a = find(s.x1, s.y1), b = find(s.x2, s.y2);
        if (a >= 0 && b >= 0) results_.pruneEdges.push_back({a, b});
    }
    PruneFinish(target, isochrone, n, options.showDelaunayAlphaShape);
}

// The points i for which keep(i) holds, moved to the front in their order
// and numbered in remap_; the vector keeps its storage for the next front.
template <class Keep>
void RoutingEngine::KeepInPlace(std::vector<RoutingPoint>& isochrone, Keep&& keep)
{
    size_t w = 0;
    for (size_t i = 0; i < isochrone.size(); ++i)
        if (keep(i)) {
            remap_[i] = std::int32_t(w);
            if (w != i) isochrone[w] = std::move(isochrone[i]);
            ++w;
        }
    isochrone.erase(isochrone.begin() + std::ptrdiff_t(w), isochrone.end());
}

// Keeps the outline vertices that the target waypoint sees without crossing
// another outline edge, in their order, and renumbers the outline edges.
void RoutingEngine::PruneFinish(int target, std::vector<RoutingPoint>& isochrone, std::size_t n, bool report)
{
    auto& edges = results_.pruneEdges;
    Stopwatch* const sorting = Watch(&RoutingTimings::sortUnique);
    if (sorting) sorting->Start();
    boundary_.clear();
    for (const auto& [a, b] : edges) {
        boundary_.push_back(a);
        boundary_.push_back(b);
    }
    std::sort(boundary_.begin(), boundary_.end());
    boundary_.erase(std::unique(boundary_.begin(), boundary_.end()), boundary_.end());
    if (sorting) sorting->Stop();
    if (boundary_.empty()) {
        if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
        return;
    }

    // Each edge's box, in longitudes taken within 180 degrees of the
    // waypoint, so that a box test can skip the exact crossing test of the
    // edges far from the sight line (the boxes are widened by a margin, so
    // the skip never hides a crossing).
    Stopwatch* const intersect = Watch(&RoutingTimings::intersect);
    if (intersect) intersect->Start();
    const LonLat wp = route_.waypoints[size_t(target)];
    auto near = [&](float lon) { return double(wp.lon) + WrapHalfTurn(double(lon) - double(wp.lon)); };
    edgeBoxes_.resize(edges.size());
    for (size_t e = 0; e < edges.size(); ++e) {
        const LonLat a = isochrone[size_t(edges[e].first)].positionDrawn;
        const LonLat b = isochrone[size_t(edges[e].second)].positionDrawn;
        const double ax = near(a.lon), bx = near(b.lon);
        edgeBoxes_[e] = {std::min(ax, bx) - BoxMargin, std::max(ax, bx) + BoxMargin,
                         std::min<double>(a.lat, b.lat) - BoxMargin, std::max<double>(a.lat, b.lat) + BoxMargin};
    }

    // Every sight line starts at the waypoint, so an edge can cross the one
    // to v only when v's direction from the waypoint lies within the edge's
    // span of directions. The edges go into direction sectors by their
    // span, widened by the box margin as seen from the waypoint; an edge
    // passing close to the waypoint or spanning a wide angle is tried
    // against every vertex.
    direction_.resize(n);
    for (const std::int32_t v : boundary_) {
        const LonLat pv = isochrone[size_t(v)].positionDrawn;
        direction_[size_t(v)] = std::atan2(double(pv.lat) - double(wp.lat), near(pv.lon) - double(wp.lon));
    }
    constexpr double Pi = 3.141592653589793;
    const int sectors = int(std::clamp<size_t>(edges.size() / 2, 64, 8192));
    const double width = 2 * Pi / sectors;
    sectorSpans_.resize(edges.size());
    wideEdges_.clear();
    sectorStart_.assign(size_t(sectors) + 1, 0);
    for (size_t e = 0; e < edges.size(); ++e) {
        const LonLat a = isochrone[size_t(edges[e].first)].positionDrawn;
        const LonLat b = isochrone[size_t(edges[e].second)].positionDrawn;
        const double ax = near(a.lon) - wp.lon, ay = double(a.lat) - wp.lat;
        const double dx = near(b.lon) - wp.lon - ax, dy = double(b.lat) - wp.lat - ay;
        const double length2 = dx * dx + dy * dy;
        const double t = length2 > 0 ? std::clamp(-(ax * dx + ay * dy) / length2, 0.0, 1.0) : 0.0;
        const double closest = std::hypot(ax + t * dx, ay + t * dy);
        double low = direction_[size_t(edges[e].first)], span = direction_[size_t(edges[e].second)] - low;
        if (span > Pi) span -= 2 * Pi;
        if (span < -Pi) span += 2 * Pi;
        if (span < 0) low += span, span = -span;
        const double margin = closest > 10 * BoxMargin ? 4 * BoxMargin / closest : Pi;
        if (span + 2 * margin > Pi / 2) {
            sectorSpans_[e] = {1, 0};
            wideEdges_.push_back(std::uint32_t(e));
            continue;
        }
        const int s0 = int(std::floor((low - margin + Pi) / width));
        const int s1 = int(std::floor((low + span + margin + Pi) / width));
        sectorSpans_[e] = {s0, s1};
        for (int s = s0; s <= s1; ++s) ++sectorStart_[size_t((s % sectors + sectors) % sectors) + 1];
    }
    for (size_t s = 1; s < sectorStart_.size(); ++s) sectorStart_[s] += sectorStart_[s - 1];
    sectorEdges_.resize(sectorStart_.back());
    sectorFill_.assign(sectorStart_.begin(), sectorStart_.end() - 1);
    for (size_t e = 0; e < edges.size(); ++e)
        for (int s = sectorSpans_[e].first; s <= sectorSpans_[e].second; ++s)
            sectorEdges_[sectorFill_[size_t((s % sectors + sectors) % sectors)]++] = std::uint32_t(e);

    flagged_.assign(n, 0);
    for (const std::int32_t v : boundary_) {
        flagged_[size_t(v)] = 1;
        const LonLat pv = isochrone[size_t(v)].positionDrawn;
        const double vx = near(pv.lon);
        const double x0 = std::min<double>(wp.lon, vx), x1 = std::max<double>(wp.lon, vx);
        const double y0 = std::min(wp.lat, pv.lat), y1 = std::max(wp.lat, pv.lat);
        auto blocks = [&](std::uint32_t e) {
            const EdgeBox& box = edgeBoxes_[e];
            if (box.x1 < x0 || box.x0 > x1 || box.y1 < y0 || box.y0 > y1) return false;
            const auto [a, b] = edges[e];
            if (a == v || b == v) return false;
            return SegmentsIntersect(wp, pv, isochrone[size_t(a)].positionDrawn, isochrone[size_t(b)].positionDrawn);
        };
        const int s = std::clamp(int(std::floor((direction_[size_t(v)] + Pi) / width)), 0, sectors - 1);
        bool blocked = std::any_of(wideEdges_.begin(), wideEdges_.end(), blocks);
        for (std::uint32_t k = sectorStart_[size_t(s)]; !blocked && k < sectorStart_[size_t(s) + 1]; ++k)
            blocked = blocks(sectorEdges_[k]);
        if (blocked) flagged_[size_t(v)] = 0;
    }

    if (intersect) intersect->Stop();
    const StageTimer resultStage(Watch(&RoutingTimings::result));
    remap_.assign(n, -1);
    KeepInPlace(isochrone, [&](size_t i) { return flagged_[i] != 0; });
    size_t w = 0;
    for (const auto& [a, b] : edges)
        if (flagged_[size_t(a)] && flagged_[size_t(b)]) edges[w++] = {remap_[size_t(a)], remap_[size_t(b)]};
    edges.resize(w);

    ThinFront(isochrone);

    if (report) {
        const size_t kept = isochrone.size();
        std::cout << n << "\t" << kept << "\t" << kept * 100 / n << " %\n";
    }
    if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
}

// Where the best-VMG clamp sends every parent's fan onto the same two
// headings (a dead beat or run in steady wind), each front holds twice the
// points of the one before, all on one line and all facing the waypoint;
// left alone the fronts grow without bound. Points closer than the front
// spacing to a point nearer the waypoint are merged into it (their outline
// edges follow), which keeps the front's shape and bounds its size.
void RoutingEngine::ThinFront(std::vector<RoutingPoint>& isochrone)
{
    const size_t n = isochrone.size();
    if (n < 2 || !(frontSpacing_ > 0.0)) return;
    constexpr double MetresPerDegree = 111120.0;
    const double cosLat = std::cos(isochrone[0].positionDrawn.lat * 0.017453292519943295);
    const double cell = frontSpacing_ / std::sqrt(2.0);  // a cell holds at most one kept point
    auto cellOf = [&](const RoutingPoint& p, std::int64_t& cx, std::int64_t& cy) {
        cx = std::int64_t(std::floor(p.positionDrawn.lon * cosLat * MetresPerDegree / cell));
        cy = std::int64_t(std::floor(p.positionDrawn.lat * MetresPerDegree / cell));
    };
    auto key = [](std::int64_t cx, std::int64_t cy) {
        return (std::uint64_t(cx) << 32) ^ (std::uint64_t(cy) & 0xffffffffu);
    };

    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = std::int32_t(i);
    std::sort(order_.begin(), order_.end(), [&](std::int32_t a, std::int32_t b) {
        const double da = isochrone[size_t(a)].distanceToWaypoint, db = isochrone[size_t(b)].distanceToWaypoint;
        return da != db ? da < db : a < b;
    });
    survivor_.assign(n, -1);
    cells_.clear();
    const double limit2 = frontSpacing_ * frontSpacing_;
    size_t merged = 0;
    for (const std::int32_t i : order_) {
        const RoutingPoint& p = isochrone[size_t(i)];
        std::int64_t cx, cy;
        cellOf(p, cx, cy);
        std::int32_t near = -1;
        for (std::int64_t dx = -2; dx <= 2 && near < 0; ++dx)
            for (std::int64_t dy = -2; dy <= 2 && near < 0; ++dy) {
                const auto it = cells_.find(key(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                const RoutingPoint& q = isochrone[size_t(it->second)];
                const double ex = (p.positionDrawn.lon - q.positionDrawn.lon) * cosLat * MetresPerDegree;
                const double ey = (p.positionDrawn.lat - q.positionDrawn.lat) * MetresPerDegree;
                if (ex * ex + ey * ey < limit2) near = it->second;
            }
        if (near >= 0) {
            survivor_[size_t(i)] = near;
            ++merged;
        } else {
            survivor_[size_t(i)] = i;
            cells_.emplace(key(cx, cy), i);
        }
    }
    if (merged == 0) return;

    remap_.assign(n, -1);
    KeepInPlace(isochrone, [&](size_t i) { return survivor_[i] == std::int32_t(i); });
    auto& edges = results_.pruneEdges;
    size_t w = 0;
    for (const auto& [a, b] : edges) {
        std::int32_t na = remap_[size_t(survivor_[size_t(a)])], nb = remap_[size_t(survivor_[size_t(b)])];
        if (na == nb) continue;
        if (na > nb) std::swap(na, nb);
        edges[w++] = {na, nb};
    }
    edges.resize(w);
    std::sort(edges.begin(), edges.end(), CompareIndexPairs);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}
