/*
 * Fills the box with White50, then draws the text centred over it. The target is left in
 * PerPrimitive mode, whatever mode it had before.
 */
#include "render/AttributionBox.h"

#include "render/RenderContext.h"

void DrawAttributionBox(RenderContext& rc, const gfx::RectF& box, std::wstring_view text,
                        const gfx::TextFormat& format)
{
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.FillRectangle(box, rc.White50);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    gfx::TextFormat centred = format;  // a copy: the shared format stays leading
    centred.SetTextAlignment(gfx::TextAlignment::Center);
    rc.Target.DrawText(text, centred, box, rc.Black);
}
