/*
 * Records line strokes in flat arrays and replays them onto a canvas, whole or limited to some
 * rows. A stroke covers a range of figures_ and a figure a range of points_, so joining two
 * records is a matter of shifting indexes. Draw skips the figures away from the wanted rows, then
 * either strokes the rest through the canvas or gathers runs of solid aliased strokes to be
 * written directly. DrawInBands divides the target by weighed rows and calls Draw for each band on
 * the same record, which must not change meanwhile.
 */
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

// The range must hold at least one point, as the first one seeds top and bottom. Draw uses these
// to skip a figure without reading its points again.
void StrokeRecord::AddFigure(std::size_t begin, std::size_t end)
{
    float top = points_[begin].y, bottom = top;
    for (std::size_t i = begin + 1; i < end; ++i) {
        top = std::min(top, points_[i].y);
        bottom = std::max(bottom, points_[i].y);
    }
    figures_.push_back({begin, end, top, bottom});
}

namespace {

// Takes the place of a null style in AddLines, where null would mark the stroke as polylines. Draw
// compares its address to recognise plain solid lines.
const StrokeStyle solid;

}  // namespace

// Keeps the address of style, not a copy: the style must outlive this record and those the strokes
// are appended to.
void StrokeRecord::AddLines(std::span<const PointF> ends, const Brush& brush, float width, const StrokeStyle* style,
                            AntialiasMode mode)
{
    const std::size_t first = figures_.size(), base = points_.size();
    points_.insert(points_.end(), ends.begin(), ends.end());
    // Stops before a last point that has no partner: 5 points make 2 lines.
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        AddFigure(base + i, base + i + 2);
    strokes_.push_back({brush, width, style ? style : &solid, mode, first, figures_.size()});
}

void StrokeRecord::AddPolylines(std::span<const PointF> points, std::span<const std::size_t> starts,
                                const Brush& brush, float width, AntialiasMode mode)
{
    const std::size_t first = figures_.size(), base = points_.size();
    points_.insert(points_.end(), points.begin(), points.end());
    // The starts must ascend, and the last polyline runs to the end of the points: starts 0, 2, 5
    // with 9 points give figures of 2, 3 and 4 points.
    for (std::size_t f = 0; f < starts.size(); ++f)
        AddFigure(base + starts[f], base + (f + 1 < starts.size() ? starts[f + 1] : points.size()));
    strokes_.push_back({brush, width, nullptr, mode, first, figures_.size()});
}

void StrokeRecord::Append(const StrokeRecord& other)
{
    // Both bases are taken before anything is added. After 10 points, the other's figure 0 to 2
    // becomes 10 to 12. The other record must not be this one, whose arrays grow while they are
    // read.
    const std::size_t figureBase = figures_.size(), pointBase = points_.size();
    points_.insert(points_.end(), other.points_.begin(), other.points_.end());
    figures_.reserve(figures_.size() + other.figures_.size());
    for (const Figure& f : other.figures_)
        figures_.push_back({f.begin + pointBase, f.end + pointBase, f.top, f.bottom});
    for (const Stroke& s : other.strokes_) {
        strokes_.push_back(s);
        strokes_.back().figures += figureBase;
        strokes_.back().figuresEnd += figureBase;
    }
}

void StrokeRecord::Draw(Canvas& canvas, float top, float bottom) const
{
    std::vector<PointF> pairs;
    const AntialiasMode before = canvas.GetAntialiasMode();
    // Beyond this a line's stroke, its joints and ends leave the rows alone.
    // A polyline that meets them goes whole: cut, its pixels might change.
    const auto meets = [&](const Stroke& stroke, const Figure& figure) {
        const float margin = stroke.width + 2;
        return !(figure.bottom < top - margin || figure.top > bottom + margin);
    };
    const auto stroke = [&](const Stroke& stroke) {
        pairs.clear();
        PathGeometry polylines;
        for (std::size_t f = stroke.figures; f < stroke.figuresEnd; ++f) {
            const Figure& figure = figures_[f];
            if (!meets(stroke, figure))
                continue;
            // Styled strokes come from AddLines, whose figures have two points, so the first and
            // last point are the whole line.
            if (stroke.style || figure.end - figure.begin == 2) {
                pairs.push_back(points_[figure.begin]);
                pairs.push_back(points_[figure.end - 1]);
                continue;
            }
            polylines.BeginFigure(points_[figure.begin], FigureBegin::Hollow);
            polylines.AddLines(std::span<const PointF>(points_).subspan(figure.begin + 1, figure.end - figure.begin - 1));
            polylines.EndFigure(FigureEnd::Open);
        }
        // With nothing near the rows, the canvas is left untouched, its antialias mode included.
        if (pairs.empty() && !polylines)
            return;
        canvas.SetAntialiasMode(stroke.mode);
        if (stroke.style) {
            canvas.DrawLines(pairs, stroke.brush, stroke.width, *stroke.style);
            return;
        }
        // Lone lines go in one stroke, longer polylines in another.
        canvas.DrawLines(pairs, stroke.brush, stroke.width);
        // Bevelled joints cover what the lines' own flat ends would.
        static const StrokeStyle bevel(StrokeStyleProperties{.lineJoin = LineJoin::Bevel, .dashes = {}});
        if (polylines)
            canvas.DrawGeometry(polylines, stroke.brush, stroke.width, bevel);
    };
    // Runs of solid strokes without antialiasing are written straight into
    // the target where it allows, each as two strokes as above.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<std::size_t> runStrokes, ranges;  // each written stroke's lines, then its polylines
    const auto writeRun = [&] {
        if (runStrokes.empty())
            return;
        std::vector<Canvas::AliasedStroke> written;
        for (std::size_t r = 0; r < runStrokes.size(); ++r) {
            const Stroke& s = strokes_[runStrokes[r]];
            for (int part = 0; part < 2; ++part) {
                // Each stroke of the run has three entries in ranges: the start of its lines, the
                // start of its polylines and the end. With 2 lines and 1 polyline the first stroke
                // has 0, 2, 3, so part 0 takes spans 0 to 2 and part 1 the span after them.
                const std::size_t from = ranges[3 * r + std::size_t(part)], to = ranges[3 * r + std::size_t(part) + 1];
                if (from < to)
                    written.push_back({std::span(spans).subspan(from, to - from), &s.brush, s.width, part == 1});
            }
        }
        // If the canvas declines, the run's strokes are drawn one by one in the same order.
        if (!canvas.WriteAliasedStrokes(points_, written))
            for (std::size_t index : runStrokes)
                stroke(strokes_[index]);
        // Emptied only after the call, because the entries of written view into spans.
        runStrokes.clear();
        ranges.clear();
        spans.clear();
    };
    for (std::size_t index = 0; index < strokes_.size(); ++index) {
        const Stroke& s = strokes_[index];
        // A stroke that cannot join the run first flushes it, so that strokes still cover one
        // another in the order they were recorded.
        if (s.mode != AntialiasMode::Aliased || (s.style && s.style != &solid) || !Canvas::WritesAliased(s.brush, s.width)) {
            writeRun();
            stroke(s);
            continue;
        }
        runStrokes.push_back(index);
        ranges.push_back(spans.size());
        for (std::size_t f = s.figures; f < s.figuresEnd; ++f)
            if (figures_[f].end - figures_[f].begin == 2 && meets(s, figures_[f]))
                spans.emplace_back(figures_[f].begin, figures_[f].end);
        ranges.push_back(spans.size());
        for (std::size_t f = s.figures; f < s.figuresEnd; ++f)
            if (figures_[f].end - figures_[f].begin > 2 && meets(s, figures_[f]))
                spans.emplace_back(figures_[f].begin, figures_[f].end);
        ranges.push_back(spans.size());
    }
    // No later stroke flushes the last run.
    writeRun();
    canvas.SetAntialiasMode(before);
}

void StrokeRecord::DrawInBands(Canvas& canvas, std::size_t count, const ForEach& forEach) const
{
    // The bands' rows are the target's: a transformed canvas draws whole.
    const Matrix3x2 t = canvas.GetTransform();
    if (t.m11 != 1 || t.m12 != 0 || t.m21 != 0 || t.m22 != 1 || t.dx != 0 || t.dy != 0) {
        // With infinite limits the row check in Draw lets all figures through.
        Draw(canvas, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
        return;
    }
    // The rows weighed by the points there and a share for their pixels:
    // lines may crowd in a few rows.
    const float scale = canvas.DeviceScale();
    const int height = int(canvas.PixelSize().height);
    // Each row starts with a quarter of the average number of points per row: 4000 points over
    // 1000 rows give 1. The max calls keep an empty target from a division by zero.
    std::vector<float> weights(std::size_t(std::max(height, 0)),
                               float(points_.size()) / float(std::max(height, 1)) / 4);
    for (const PointF& p : points_)
        if (const int row = int(p.y * scale); row >= 0 && row < height)
            weights[std::size_t(row)] += 1;
    CanvasBands bands(canvas, count, weights);
    // The calls may run at the same time: Draw only reads the record, keeps its working lists
    // local and gets a band of its own.
    forEach(bands.Count(), [&](std::size_t i, std::size_t) {
        const RectF rows = bands.Bounds(i);
        Draw(bands.Band(i), rows.top, rows.bottom);
    });
}

} // namespace gfx
