/*
 * Turns finished wind symbols into strokes on the render target. WindSymbolPen picks brush and
 * width from the view settings and the speed, and StrokeWindSymbol draws a calm circle or the
 * symbol's lines with them. The pen borrows its brush from the render context and must not outlive
 * it.
 */
#include "weather/WindSymbolDrawing.h"

#include "render/RenderContext.h"
#include "weather/WeatherColorClasses.h"

SymbolPen WindSymbolPen(RenderContext& rc, const Viewport& view, double speed, int count, int interval)
{
    if (view.Winds.ShowGradient)
        return {&rc.White, view.Winds.ThicknessArrowBlack};
    const int i = WindScaleIndex(count, interval, speed);
    // The cast makes a negative index huge, so it too falls back to white instead of reading
    // outside the brushes.
    if (size_t(i) >= rc.ScaleBrushes.size())
        return {&rc.White, view.Winds.ThicknessArrowColored};
    return {&rc.ScaleBrushes[size_t(i)], view.Winds.ThicknessArrowColored};
}

void StrokeWindSymbol(RenderContext& rc, const WindSymbol& s, const SymbolPen& pen)
{
    if (s.calm) {
        rc.Target.DrawEllipse({{s.anchor.x, s.anchor.y}, kCalmRadius, kCalmRadius}, *pen.brush, pen.width,
                              rc.StrokeRound);
        return;
    }
    for (const SymbolLine& l : s.lines)
        rc.Target.DrawLine({l.from.x, l.from.y}, {l.to.x, l.to.y}, *pen.brush, pen.width, rc.StrokeRound);
}
