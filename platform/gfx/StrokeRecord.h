#pragma once
#include "platform/gfx/Brush.h"
#include "platform/gfx/GfxTypes.h"

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace gfx {

class Canvas;

// Strokes kept to be drawn onto bands of a canvas's target at the same time:
// each band gets the pixels the strokes drawn whole would give it.
class StrokeRecord {
public:
    void Clear();
    // Separate lines, a pair of points each, in one stroke (Canvas::DrawLines).
    void AddLines(std::span<const PointF> ends, const Brush& brush, float width, const StrokeStyle* style,
                  AntialiasMode mode);
    // Solid polylines, each from its start to the next one's, in one stroke
    // with bevelled joints; those of two points are plain lines.
    void AddPolylines(std::span<const PointF> points, std::span<const std::size_t> starts, const Brush& brush,
                      float width, AntialiasMode mode);
    // Another record's strokes after these, in their order.
    void Append(const StrokeRecord& other);
    // The parts that may touch the rows from top to bottom (DIP).
    void Draw(Canvas& canvas, float top, float bottom) const;
    // Onto `count` bands of the canvas, each holding about as many points;
    // forEach(n, fn) calls fn(i, thread) for every band i below n, on any
    // threads (as ParallelFor does).
    using ForEach = std::function<void(std::size_t, const std::function<void(std::size_t, std::size_t)>&)>;
    void DrawInBands(Canvas& canvas, std::size_t count, const ForEach& forEach) const;

private:
    struct Stroke {
        Brush brush;
        float width;
        const StrokeStyle* style;  // null for polylines
        AntialiasMode mode;
        std::size_t figures, figuresEnd;  // into figures_
    };
    struct Figure {
        std::size_t begin, end;  // into points_
        float top, bottom;       // DIP, the points' rows
    };
    void AddFigure(std::size_t begin, std::size_t end);

    std::vector<Stroke> strokes_;
    std::vector<Figure> figures_;
    std::vector<PointF> points_;
};

} // namespace gfx
