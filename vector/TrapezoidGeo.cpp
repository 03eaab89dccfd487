#include "vector/TrapezoidGeo.h"

#include "vector/CM93Geometry.h"
#include "vector/TrapezoidatePolygon.h"

#include <algorithm>

TrapezoidGeo::TrapezoidGeo(std::unique_ptr<CM93_Geometry> geometry)
    : m_trapgroup(std::make_unique<TrapezoidGroup>())
{
    if (!geometry) return;
    m_trapgroup->nContours = geometry->contour_count;
    m_trapgroup->pn_vertex = std::move(geometry->contour_point_counts);
    m_trapgroup->ptrapgroup_geom = std::move(geometry->vertices);
    m_nvertex = geometry->vertex_count;
}

TrapezoidGeo::~TrapezoidGeo() = default;

void TrapezoidGeo::Tessellate()
{
    TrapezoidGroup& group = *m_trapgroup;
    const int contours = std::clamp(group.nContours, 0, int(group.pn_vertex.size()));
    std::vector<double>& xy = group.ptrapgroup_geom;
    const std::size_t pairs = xy.size() / 2;

    // Stored contours run the other way round from what the trapezoids
    // take as inside.
    std::size_t p = 1;
    bool fits = true;
    for (int k = 0; k < contours; ++k) {
        const int n = group.pn_vertex[std::size_t(k)];
        if (n < 0 || p + std::size_t(n) > pairs) {
            fits = false;
            break;
        }
        for (int i = 0; i < n / 2; ++i) {
            const std::size_t a = p + std::size_t(i), b = p + std::size_t(n - 1 - i);
            std::swap(xy[a * 2], xy[b * 2]);
            std::swap(xy[a * 2 + 1], xy[b * 2 + 1]);
        }
        p += std::size_t(n);
    }

    group.trap_array.clear();
    group.ntrap_count = 0;
    const auto tables = fits ? TrapezoidatePolygon(std::span(group.pn_vertex).first(std::size_t(contours)), xy)
                             : std::nullopt;
    if (tables) {
        // Position of each segment's first point: the segment number plus
        // the number of contours before it (each has one point more than
        // edges), counted directly so that empty contours shift nothing.
        std::vector<int> firstPoint(tables->segments.size(), 0);
        std::size_t segment = 1;
        int position = 1;
        for (int k = 0; k < contours; ++k) {
            const int n = group.pn_vertex[std::size_t(k)];
            for (int j = 0; j + 1 < n && segment < firstPoint.size(); ++j) firstPoint[segment++] = position + j;
            position += n;
        }
        const auto pointIndex = [&](int s) {
            return s > 0 && std::size_t(s) < firstPoint.size() ? firstPoint[std::size_t(s)] : 0;
        };
        for (int t = 1; t < tables->count; ++t) {
            const SeidelTrapezoid<int>& trap = tables->trapezoids[std::size_t(t)];
            // A trapezoid marked where threading broke off may lack a side
            // or height: no span for it.
            if (!trap.inside || trap.lseg <= 0 || trap.rseg <= 0 || trap.lo.y >= trap.hi.y) continue;
            group.trap_array.push_back(
                {pointIndex(trap.lseg), pointIndex(trap.rseg), double(trap.lo.y), double(trap.hi.y)});
        }
        group.ntrap_count = int(group.trap_array.size());
    }
    m_bOK = true;
}
