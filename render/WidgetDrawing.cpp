/*
 * Measures a text in the largest box allowed, then tightens the layout's box to that measure.
 */
#include "render/WidgetDrawing.h"

bool ShrunkLayout(std::wstring_view text, const gfx::TextFormat& format, float maxWidth, float maxHeight,
                  gfx::TextLayout& layout, gfx::TextMetrics& metrics)
{
    layout = gfx::TextLayout();
    // On failure `metrics` keeps what the caller had in it.
    if (!gfx::Succeeded(gfx::TextLayout::Create(text, format, maxWidth, maxHeight, layout)))
        return false;
    metrics = layout.GetMetrics();
    layout.SetMaxWidth(metrics.width);
    layout.SetMaxHeight(metrics.height);
    layout.SetTextAlignment(gfx::TextAlignment::Leading);
    return true;
}
