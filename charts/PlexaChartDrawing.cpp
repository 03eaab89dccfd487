// Drawing one Plexa chart: the outline clip, its tiles, its outline and title.
#include "charts/PlexaChartItem.h"
#include "charts/PlexaLibrary.h"
#include "charts/PlexaTileBitmap.h"
#include "core/Viewport.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "render/RenderContext.h"

// Paints one chart's tiles, masked by its outline, and the outline itself with its title. Tiles to
// be masked are rendered between PushOutlineClip and PopOutlineClip, which share clipGeometry and
// clipPushed, so pushes must not be nested. Both the mask and the drawn line take their points
// from OutlineScreenPolygon and therefore agree.
bool PlexaChartItem::PushOutlineClip(gfx::Canvas& target, const Viewport& view)
{
    const std::vector<gfx::PointF> polygon = OutlineScreenPolygon(view);
    clipGeometry.Clear();
    // Winding keeps an area the outline circles twice in one direction; an even-odd fill would
    // leave a hole there.
    clipGeometry.SetFillMode(gfx::FillMode::Winding);
    if (!polygon.empty()) {
        clipGeometry.BeginFigure(polygon.front(), gfx::FigureBegin::Filled);
        for (std::size_t i = 1; i < polygon.size(); ++i)
            clipGeometry.AddLine(polygon[i]);
        clipGeometry.EndFigure(gfx::FigureEnd::Closed);
    }
    // An empty geometry would mask nothing: a chart without an outline on
    // screen shows nothing rather than everything.
    if (clipGeometry.IsEmpty())
        clipGeometry = gfx::PathGeometry::Rectangle({0.0f, 0.0f, 0.0f, 0.0f});
    target.PushLayer(clipGeometry, 1.0f);
    clipPushed = true;
    return true;
}

void PlexaChartItem::PopOutlineClip(gfx::Canvas& target)
{
    // The flag lets a pop without a push do nothing, as the canvas's layers must stay paired.
    if (clipPushed)
        target.PopLayer();
    clipPushed = false;
    clipGeometry.Clear();
}

void PlexaChartItem::RenderTile(const PlexaTilePlacement& placement, gfx::Canvas& target, const Viewport& view)
{
    if (!EnsureOpen())
        return;
    PlexaTileInfo decoded{};
    // Once decoded, a tile must reach PlexaLibFreeTile below, so a failed bitmap conversion skips
    // the drawing but does not return.
    if (!PlexaLibDecodeTile(handle, placement.tileIndex, &decoded))
        return;
    gfx::Bitmap bitmap;
    if (PlexaTileToBitmap(decoded, bitmap) == PlexaDibStatus::Ok) {
        const gfx::RectF destination{float(placement.left), float(placement.top), float(placement.right),
                                     float(placement.bottom)};
        const gfx::RectF source{0.0f, 0.0f, float(decoded.width), float(decoded.height)};
        target.DrawBitmap(bitmap, destination, view.OpacityRaster, gfx::Interpolation::Linear, source);
        if (highlighted) {
            const gfx::Brush red = gfx::Brush::Solid({1.0f, 0.0f, 0.0f, 1.0f}, kPlexaHighlightOpacity);
            const gfx::AntialiasMode mode = target.GetAntialiasMode();
            // Aliased, so the tints of neighbouring tiles do not blend along their common edge;
            // the canvas then gets its former mode back.
            target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
            target.FillRectangle(destination, red);
            target.SetAntialiasMode(mode);
        }
    }
    PlexaLibFreeTile(handle, placement.tileIndex);
}

void PlexaChartItem::DrawOutline(gfx::Canvas& target, const Viewport& view, const gfx::Brush& outlineBrush,
                                 const gfx::Brush& label, const gfx::TextFormat& labelFormat)
{
    if (outline.empty())
        return;
    const std::vector<gfx::PointF> polygon = OutlineScreenPolygon(view);
    if (polygon.empty())
        return;
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
        target.DrawLine(polygon[i], polygon[i + 1], outlineBrush, 1.0f);
    // The loop stops at the last point; this side closes the polygon.
    target.DrawLine(polygon.back(), polygon.front(), outlineBrush, 1.0f);
    // A first corner at (100, 200) puts the title in a box from (104, 186) to (404, 206).
    const gfx::PointF at{polygon.front().x + 4.0f, polygon.front().y - 14.0f};
    target.DrawText(title, labelFormat, {at.x, at.y, at.x + 300.0f, at.y + 20.0f}, label);
}

void PlexaChartItem::DrawOutline(RenderContext& rc, const Viewport& view)
{
    DrawOutline(rc.Target, view, rc.Red, rc.Theme(ThemeSlotId::WindsColorIsobars), rc.TextShell9);
}
