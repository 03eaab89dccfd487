#include "platform/gfx/StrokeRecord.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/PathGeometry.h"

#include <algorithm>
#include <limits>

namespace gfx {

void StrokeRecord::Clear()
{
    strokes_.clear();
    figures_.clear();
    points_.clear();
}

void StrokeRecord::AddFigure(std::size_t begin, std::size_t end)
{
    float top = points_[begin].y, bottom = top;
    for (std::size_t i = begin + 1; i < end; ++i) {
        top = std::min(top, points_[i].y);
        bottom = std::max(bottom, points_[i].y);
    }
    figures_.push_back({begin, end, top, bottom});
}

void StrokeRecord::AddLines(std::span<const PointF> ends, const Brush& brush, float width, const StrokeStyle* style,
                            AntialiasMode mode)
{
    static const StrokeStyle solid;
    const std::size_t first = figures_.size(), base = points_.size();
    points_.insert(points_.end(), ends.begin(), ends.end());
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        AddFigure(base + i, base + i + 2);
    strokes_.push_back({brush, width, style ? style : &solid, mode, first, figures_.size()});
}

void StrokeRecord::AddPolylines(std::span<const PointF> points, std::span<const std::size_t> starts,
                                const Brush& brush, float width, AntialiasMode mode)
{
    const std::size_t first = figures_.size(), base = points_.size();
    points_.insert(points_.end(), points.begin(), points.end());
    for (std::size_t f = 0; f < starts.size(); ++f)
        AddFigure(base + starts[f], base + (f + 1 < starts.size() ? starts[f + 1] : points.size()));
    strokes_.push_back({brush, width, nullptr, mode, first, figures_.size()});
}

void StrokeRecord::Draw(Canvas& canvas, float top, float bottom) const
{
    std::vector<PointF> pairs;
    const AntialiasMode before = canvas.GetAntialiasMode();
    for (const Stroke& stroke : strokes_) {
        // Beyond this a line's stroke, its joints and ends leave the rows
        // alone. A polyline that meets them goes whole: cut, its pixels
        // might change.
        const float margin = stroke.width + 2;
        const float low = top - margin, high = bottom + margin;
        pairs.clear();
        PathGeometry polylines;
        for (std::size_t f = stroke.figures; f < stroke.figuresEnd; ++f) {
            const Figure& figure = figures_[f];
            if (figure.bottom < low || figure.top > high)
                continue;
            if (stroke.style || figure.end - figure.begin == 2) {
                pairs.push_back(points_[figure.begin]);
                pairs.push_back(points_[figure.end - 1]);
                continue;
            }
            polylines.BeginFigure(points_[figure.begin], FigureBegin::Hollow);
            polylines.AddLines(std::span<const PointF>(points_).subspan(figure.begin + 1, figure.end - figure.begin - 1));
            polylines.EndFigure(FigureEnd::Open);
        }
        if (pairs.empty() && !polylines)
            continue;
        canvas.SetAntialiasMode(stroke.mode);
        if (stroke.style) {
            canvas.DrawLines(pairs, stroke.brush, stroke.width, *stroke.style);
            continue;
        }
        // Lone lines go in one stroke, longer polylines in another.
        canvas.DrawLines(pairs, stroke.brush, stroke.width);
        // Bevelled joints cover what the lines' own flat ends would.
        static const StrokeStyle bevel(StrokeStyleProperties{.lineJoin = LineJoin::Bevel, .dashes = {}});
        if (polylines)
            canvas.DrawGeometry(polylines, stroke.brush, stroke.width, bevel);
    }
    canvas.SetAntialiasMode(before);
}

void StrokeRecord::DrawInBands(Canvas& canvas, std::size_t count, const ForEach& forEach) const
{
    // The bands' rows are the target's: a transformed canvas draws whole.
    const Matrix3x2 t = canvas.GetTransform();
    if (t.m11 != 1 || t.m12 != 0 || t.m21 != 0 || t.m22 != 1 || t.dx != 0 || t.dy != 0) {
        Draw(canvas, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
        return;
    }
    // The rows weighed by the points there and a share for their pixels:
    // lines may crowd in a few rows.
    const float scale = canvas.DeviceScale();
    const int height = int(canvas.PixelSize().height);
    std::vector<float> weights(std::size_t(std::max(height, 0)),
                               float(points_.size()) / float(std::max(height, 1)) / 4);
    for (const PointF& p : points_)
        if (const int row = int(p.y * scale); row >= 0 && row < height)
            weights[std::size_t(row)] += 1;
    CanvasBands bands(canvas, count, weights);
    forEach(bands.Count(), [&](std::size_t i, std::size_t) {
        const RectF rows = bands.Bounds(i);
        Draw(bands.Band(i), rows.top, rows.bottom);
    });
}

} // namespace gfx
