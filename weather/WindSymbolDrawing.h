#pragma once
// Strokes wind symbols with the brush and width of their speed: white over
// the gradient, else the wind scale's brush.

#include "core/Viewport.h"
#include "weather/WindSymbols.h"

class RenderContext;
namespace gfx {
class Brush;
}

struct SymbolPen {
    const gfx::Brush* brush = nullptr;
    float width = 1;
};
// count and interval: the wind colour scale of the symbols' source.
SymbolPen WindSymbolPen(RenderContext& rc, const Viewport& view, double speed, int count, int interval);
void StrokeWindSymbol(RenderContext& rc, const WindSymbol& symbol, const SymbolPen& pen);

inline WindSymbolSize WindSymbolSizeOf(const Viewport& view)
{
    return {float(view.Winds.LengthArrow), float(view.Winds.LengthBarb)};
}
