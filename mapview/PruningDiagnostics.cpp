/*
 * Draws the stored results of a pruning step over the map, projecting geographic positions to the
 * screen on each call. Triangles and front edges hold indexes into copied point lists, so At
 * checks and resolves an index before Segment projects the pair. Without routing results neither
 * view draws anything.
 */
#include "mapview/PruningDiagnostics.h"

#include "core/RoutingConfig.h"
#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RoutingSources.h"
#include "render/RenderContext.h"
#include "routing/RoutingEngine.h"

namespace {

bool Segment(LonLat a, LonLat b, gfx::PointF& pa, gfx::PointF& pb)
{
    return MainViewport.SegmentToScreen(a, b, pa.x, pa.y, pb.x, pb.y);
}

// The drawing position of entry i of the points, false for an index the
// copy does not have.
bool At(const std::vector<RoutingPoint>& points, std::int32_t i, LonLat& out)
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge number.
    if (i < 0 || std::size_t(i) >= points.size())
        return false;
    out = points[std::size_t(i)].positionDrawn;
    return true;
}

} // namespace

void DrawAlphaShape(RenderContext& rc)
{
    const RoutingResults* r = MapRoutingResults();
    if (!r)
        return;
    // The view follows the current configuration; a method other than 0 or 1 draws nothing.
    const int method = CurrentRoutingConfig.PruningMethod;
    gfx::PointF a, b;
    if (method == 0 && !r->pruneInputCopy.empty()) {
        const gfx::Brush green = gfx::Brush::Solid({0.0f, 0.502f, 0.0f, 1.0f});
        for (const SmallTriangle& t : r->smallTriangles) {
            LonLat p[3];
            // One index outside the copy drops the whole triangle, not just the sides that use it.
            if (!At(r->pruneInputCopy, t.i, p[0]) || !At(r->pruneInputCopy, t.j, p[1]) ||
                !At(r->pruneInputCopy, t.k, p[2]))
                continue;
            // The three pairs are the triangle's sides; a side shared by two triangles is drawn
            // twice.
            for (const auto& [from, to] : {std::pair{0, 1}, {1, 2}, {0, 2}})
                if (Segment(p[from], p[to], a, b))
                    rc.Target.DrawLine(a, b, green, 0.5f);
        }
    }
    if (method == 1) {
        const gfx::Brush orange = gfx::Brush::Solid({1.0f, 0.647f, 0.0f, 1.0f});
        // These segments carry their own coordinates, x as longitude and y as latitude, so no
        // index lookup is needed.
        for (const AlphaShapeSegment& s : r->alphaShapeSegments)
            if (Segment({float(s.x1), float(s.y1)}, {float(s.x2), float(s.y2)}, a, b))
                rc.Target.DrawLine(a, b, orange, 3.0f);
    }
}

void DrawClearingPoints(RenderContext& rc)
{
    const RoutingResults* r = MapRoutingResults();
    if (!r || r->track.empty() || r->clearingPointsBefore.empty())
        return;
    const Viewport& v = MainViewport;
    float x = 0, y = 0;
    for (const RoutingPoint& p : r->clearingPointsBefore)
        if (v.PointToScreen(p.positionDrawn, x, y))
            rc.Target.DrawEllipse({{x, y}, 2, 2}, rc.Black, 1.0f);
    // The pruned front's edges number the points the pruning kept.
    const gfx::Brush grey = gfx::Brush::Solid({0.502f, 0.502f, 0.502f, 1.0f});
    gfx::PointF a, b;
    for (const auto& [i, j] : r->pruneEdges) {
        LonLat p, q;
        if (At(r->clearingPointsAfter, i, p) && At(r->clearingPointsAfter, j, q) && Segment(p, q, a, b))
            rc.Target.DrawLine(a, b, grey, 1.0f);
    }
    // Drawn last so that the discs cover the rings and the ends of the edges.
    for (const RoutingPoint& p : r->clearingPointsAfter)
        if (v.PointToScreen(p.positionDrawn, x, y))
            rc.Target.FillEllipse({{x, y}, 4, 4}, rc.Red);
}
