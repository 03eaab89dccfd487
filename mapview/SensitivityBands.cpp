/*
 * Draws the areas between pairs of a stored routing's sensitivity tracks, one pair per kind of
 * band. Each public function looks up the routing, has Pair check its two tracks, chooses fill and
 * outline, and leaves the shape to DrawBand. Without both tracks the band is skipped.
 */
#include "mapview/SensitivityBands.h"

#include "core/Configuration.h"
#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RoutingDrawing.h"
#include "mapview/RoutingSources.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"
#include "routing/StoredRouting.h"

#include <vector>

namespace {

// Does not test visibility, so vertices beyond the screen stay in the outline and the band keeps
// its shape.
gfx::PointF Project(LonLat p)
{
    return {MainViewport.LonToX(p.lon), MainViewport.LatToY(p.lat)};
}

// The tiled pattern of a band (0: Pattern1, 1: Pattern2), loaded on first
// use and again after the render context dropped its brushes.
const gfx::Brush& Pattern(RenderContext& rc, int which)
{
    gfx::Brush& brush = rc.BandPatterns[std::size_t(which)];
    // A failed load leaves the brush empty: the band then shows its outline only, and the file is
    // tried again at the next draw.
    if (!brush) {
        gfx::Bitmap bitmap;
        const auto file = ProgramFolder / "Data" / "Patterns" / (which == 0 ? "Pattern1.png" : "Pattern2.png");
        if (gfx::Succeeded(rc.LoadBitmapFromFileUnscaled(file, bitmap)))
            brush = gfx::Brush::Pattern(bitmap, gfx::ExtendMode::Wrap, gfx::ExtendMode::Wrap);
    }
    return brush;
}

void DrawBand(RenderContext& rc, const std::vector<RoutingPoint>& minus, const std::vector<RoutingPoint>& plus,
              const gfx::Brush& fill, const gfx::Brush& outline, float width)
{
    // Runs out along `minus` and back along `plus`, so the two ends meet and the outline encloses
    // the area between them. Only the start of `minus` is used, and it must not be empty.
    std::vector<gfx::PointF> points;
    points.reserve(1 + minus.size() + plus.size());
    points.push_back(Project(minus.front().previousPositionDrawn));
    for (const RoutingPoint& p : minus)
        points.push_back(Project(p.positionDrawn));
    for (auto p = plus.rbegin(); p != plus.rend(); ++p)
        points.push_back(Project(p->positionDrawn));
    const std::size_t dashed = 1 + minus.size();

    if (fill) {
        gfx::PathGeometry band;
        // Keeps parts that the outline circles twice in the same direction filled, where an
        // alternating fill would leave holes.
        band.SetFillMode(gfx::FillMode::Winding);
        band.BeginFigure(points.front(), gfx::FigureBegin::Filled);
        band.AddLines(std::span<const gfx::PointF>(points).subspan(1));
        band.EndFigure(gfx::FigureEnd::Closed);
        rc.Target.FillGeometry(band, fill);
    }
    // Line i joins point i - 1 (the first: itself) to point i; none closes the band.
    LineBatch lines(rc.Target);
    for (std::size_t i = 0; i < points.size(); ++i)
        lines.Add(points[i == 0 ? 0 : i - 1], points[i], outline, width, i < dashed ? &rc.StrokeDash : nullptr);
}

// `first` is the lower index of a pair: 0, 2 or 4. Two points on each side also guarantee DrawBand
// its front element.
bool Pair(const StoredRouting* r, int first)
{
    return r && r->sensitivityTracks[std::size_t(first)].size() >= 2 &&
           r->sensitivityTracks[std::size_t(first + 1)].size() >= 2;
}

}  // namespace

void DrawPolarSensitivityBand(RenderContext& rc, int index)
{
    const StoredRouting* r = StoredRoutingAt(index);
    if (!Pair(r, 0))
        return;
    // A quarter of full opacity lets the map show through, while the outline keeps the full
    // colour.
    gfx::Brush brush = ColorRefBrush(uint32_t(r->colour), 0.25f);
    if (!brush)
        return;
    const gfx::Brush outline = ColorRefBrush(uint32_t(r->colour));
    DrawBand(rc, r->sensitivityTracks[0], r->sensitivityTracks[1], brush, outline, 1.0f);
}

void DrawWindIntensitySensitivityBand(RenderContext& rc, int index)
{
    const StoredRouting* r = StoredRoutingAt(index);
    if (!Pair(r, 2))
        return;
    DrawBand(rc, r->sensitivityTracks[2], r->sensitivityTracks[3], Pattern(rc, 0), rc.Black, 2.0f);
}

void DrawWindLagSensitivityBand(RenderContext& rc, int index)
{
    const StoredRouting* r = StoredRoutingAt(index);
    if (!Pair(r, 4))
        return;
    DrawBand(rc, r->sensitivityTracks[4], r->sensitivityTracks[5], Pattern(rc, 1), rc.Black, 1.0f);
}

// The bands may overlap; the wind lag band, drawn last, ends up on top.
void DrawSensitivityBands(RenderContext& rc, int index)
{
    DrawPolarSensitivityBand(rc, index);
    DrawWindIntensitySensitivityBand(rc, index);
    DrawWindLagSensitivityBand(rc, index);
}
