/*
 * Holds the state of one toolbar element and paints it, loading icons on demand. Draw works out
 * whether the mouse is inside, then goes to DrawIcon or DrawTextField; an icon with no bitmap yet
 * goes through LoadIcon first. ReleaseBitmaps empties the bitmaps, which makes the next visible
 * draw load again. Hovered is rebuilt on each Draw and is set by enabled icons alone.
 */
#include "render/ToolbarButton.h"

#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"

#include <filesystem>

ToolbarButton::ToolbarButton(int32_t id, int32_t kind, std::wstring source, int32_t left, int32_t top,
                             int32_t right, int32_t bottom, bool visible, std::wstring_view tooltip)
    : Id(id), Kind(kind), Left(float(left)), Top(float(top)), Right(float(right)), Bottom(float(bottom)),
      Tooltip(tooltip.substr(0, kMaxTooltip)), Visible(visible), Source(std::move(source))
{
}

void ToolbarButton::ReleaseBitmaps(std::wstring source)
{
    NormalBitmap.Reset();
    HoverBitmap.Reset();
    Source = std::move(source);
}

// Tries Source as a resource name first, then as a file path. The resource pair is loaded into
// locals, so a half-loaded pair is dropped and the members stay untouched for the file route.
void ToolbarButton::LoadIcon(RenderContext& rc, const Viewport& view)
{
    const uint32_t s = uint32_t(view.SizeButtons > 0 ? view.SizeButtons : 0);
    gfx::Bitmap normal, hover;
    if (gfx::Succeeded(rc.LoadBitmapFromResource(Source, s, s, normal)) &&
        gfx::Succeeded(rc.LoadRecoloredBitmapFromResource(Source, s, s, hover))) {
        NormalBitmap = std::move(normal);
        HoverBitmap = std::move(hover);
        FromResource = true;
        return;
    }
    const std::filesystem::path path(Source);
    if (view.Theme) {
        const uint32_t d = uint32_t(view.BtnDesign);
        // The colour is split from the low byte up: 0x00332211 passes 0x11, 0x22, 0x33.
        rc.LoadTintedBitmapFromFile(path, NormalBitmap, uint8_t(d), uint8_t(d >> 8), uint8_t(d >> 16));
        rc.LoadTintedBitmapFromFile(path, HoverBitmap, 255, 255, 255);
    } else {
        rc.LoadBitmapFromFile(path, s, s, NormalBitmap);
        rc.LoadRecoloredBitmapFromFile(path, s, s, HoverBitmap);
    }
}

bool ToolbarButton::Draw(RenderContext& rc, int32_t mx, int32_t my, const Viewport& view)
{
    Hovered = false;
    if (!Visible)
        return false;
    const float fx = float(mx), fy = float(my);
    const bool inside = Left < fx && fx < Right && Top < fy && fy < Bottom;
    if (Kind == IconButton) {
        if (!NormalBitmap)
            LoadIcon(rc, view);
        // With no bitmap the icon is skipped and not hoverable, and the load is tried again on the
        // next draw.
        if (!NormalBitmap)
            return false;
        DrawIcon(rc, inside, view);
    } else {
        DrawTextField(rc, inside, view);
    }
    return Hovered;
}

void ToolbarButton::DrawIcon(RenderContext& rc, bool inside, const Viewport& view)
{
    gfx::Canvas& c = rc.Target;
    const gfx::RectF rect{Left, Top, Right, Bottom};
    if (Checked) {
        // One unit larger to the right and below, and painted before the icon so that it lies
        // behind it.
        const gfx::RectF square{Left, Top, Right + 1, Bottom + 1};
        if (view.Theme && !FromResource)
            c.FillRectangle(square, ColorRefBrush(uint32_t(view.BtnBckgrd)));
        else
            c.FillRectangle(square, rc.Theme(ThemeSlotId::ToolbarsButton));
        AliasedScope aliased(c, rc.DesktopDpiX == 96.0f);
        c.DrawRectangle(square, rc.Gray, 1.0f);
    }
    if (inside && Enabled) {
        Hovered = true;
        // Resource icons show a hover by a filled background under the normal bitmap; file icons
        // switch to HoverBitmap.
        if (FromResource) {
            c.FillRectangle(rect, rc.Theme(ThemeSlotId::ToolbarsButton));
            c.DrawBitmap(NormalBitmap, rect);
        } else {
            c.DrawBitmap(HoverBitmap, rect);
        }
    } else if (Enabled) {
        c.DrawBitmap(NormalBitmap, rect);
    } else if (view.Theme) {
        c.DrawBitmap(HoverBitmap, rect, 0.75f);
    } else {
        c.DrawBitmap(NormalBitmap, rect, 0.25f);
    }
}

// Enabled and Checked have no effect here, and inside changes just the colours: Hovered stays
// false.
void ToolbarButton::DrawTextField(RenderContext& rc, bool inside, const Viewport& view)
{
    gfx::Canvas& c = rc.Target;
    const int s = view.SizeButtons;
    // The box reaches above Top by an eighth of the button size in whole numbers: 4 for size 32, 2
    // for size 20. The mouse test in Draw still uses Top, so this strip does not react.
    const gfx::RectF box{Left, Top - float((s * 4) / 32), Right, Bottom};
    {
        AliasedScope aliased(c);
        if (inside)
            c.FillRectangle(box, view.Theme ? ColorRefBrush(uint32_t(view.BtnDesign))
                                            : rc.Theme(ThemeSlotId::ToolbarsButton));
        else
            c.FillRectangle(box, view.Theme ? ColorRefBrush(uint32_t(view.BtnBckgrd)) : rc.Gray);
    }
    rc.TextShell17.SetTextAlignment(gfx::TextAlignment::Center);
    rc.TextShell9.SetTextAlignment(gfx::TextAlignment::Center);
    if (inside)
        c.DrawText(FieldText, rc.TextShell17, box, rc.Black);
    else if (view.Theme)
        c.DrawText(FieldText, rc.TextShell17, box, ColorRefBrush(uint32_t(view.BtnDesign)));
    else
        c.DrawText(FieldText, rc.TextShell17, box, rc.White);
    c.DrawText(Caption, rc.TextShell9, {box.left, box.top + 24, box.right, box.bottom + 24}, rc.Gray);
    // The formats belong to rc and are shared with other drawing code, so the centring must not
    // outlast this field.
    rc.TextShell17.SetTextAlignment(gfx::TextAlignment::Leading);
    rc.TextShell9.SetTextAlignment(gfx::TextAlignment::Leading);
}
