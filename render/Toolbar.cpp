/*
 * Lays out, hit-tests and paints a centred row of icon buttons and text fields. Init sets the
 * scale and the empty bar, which AddButton and AddSpacer then widen step by step, and Relayout
 * rebuilds all positions when the size or DPI changes. Draw paints the band, then the elements,
 * then a tooltip for the hovered one. Layout works in DIPs while ClientRect holds device pixels,
 * so widths pass through ClientWidthDips. Init has to come first, because the later steps build on
 * its Gap, Height and Y.
 */
#include "render/Toolbar.h"

#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"

#include <cmath>
#include <filesystem>

Toolbar MainToolbar;

int32_t FirstButtonAt(const std::vector<ToolbarButton>& buttons, int32_t x, int32_t y)
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].Visible && buttons[i].Contains(x, y))
            return int32_t(i);
    return -1;
}

// Measures the text first and hands its size to place, so the box fits the wrapped text. If the
// layout cannot be created, nothing is drawn.
void DrawToolbarTooltip(RenderContext& rc, const std::wstring& text, float maxWidth,
                        gfx::RectF (*place)(const ToolbarButton&, float w, float h), const ToolbarButton& button)
{
    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(text, rc.TextShell12, maxWidth, 20.0f, layout)))
        return;
    rc.TextShell12.SetTextAlignment(gfx::TextAlignment::Leading);
    rc.TextShell12.SetWordWrapping(gfx::WordWrapping::Wrap);
    const gfx::TextMetrics m = layout.GetMetrics();
    const gfx::RectF box = place(button, m.width, m.height);
    {
        AliasedScope aliased(rc.Target);
        rc.Target.FillRectangle(box, rc.Theme(ThemeSlotId::ToolbarsColorTooltipBckgrd));
    }
    rc.Target.DrawTextLayout({box.left + 8, box.top + 2}, layout, rc.Theme(ThemeSlotId::ToolbarsColorTooltipText));
}

void Toolbar::ReadClientRect()
{
    const gfx::SizeU size = Window ? Window->ClientPixelSize() : gfx::SizeU{};
    ClientRect = {0, 0, int32_t(size.width), int32_t(size.height)};
}

float Toolbar::ClientWidthDips() const { return float(ClientRect.right - ClientRect.left) / ScaleX; }

// Gap is a quarter of the button size and, unless the bar is full width, Y an eighth. Size 32
// gives Gap 8, Height 8 + 32 + 8 = 48, Y 4 and Bottom 52.
float Toolbar::Init(const gfx::Window* window, const Viewport& view)
{
    Window = window;
    FullWidth = view.Borderless;
    ScaleX = view.DpiX > 0 ? view.DpiX : 1.0f;
    ScaleY = view.DpiY > 0 ? view.DpiY : 1.0f;
    ButtonSize = float(view.SizeButtons);
    ReadClientRect();
    const float s = ButtonSize;
    Gap = Margin = s * 8 * 0.03125f;
    Width = 2 * Gap;
    Height = Gap + s + Gap;
    X = (ClientWidthDips() - Width) * 0.5f;
    Y = FullWidth ? 0.0f : s * 4 * 0.03125f;
    Shown = true;
    Right = X + Width;
    Bottom = Y + Height;
    return Bottom;
}

// The bar grows by one button and one gap but stays centred, so X and the earlier buttons move
// left by half of that: 20 for size 32. This relies on the client width not changing between
// calls; Relayout starts afresh. The list may reallocate, so references to earlier buttons do not
// survive the call.
void Toolbar::AddButton(int32_t id, std::wstring source, std::wstring_view tooltip, bool visible)
{
    ReadClientRect();
    const float s = ButtonSize;
    Width += Gap + s;
    X = (ClientWidthDips() - Width) * 0.5f;
    Right = X + Width;
    for (ToolbarButton& b : Buttons) {
        b.Left -= (s + Gap) * 0.5f;
        b.Right -= (s + Gap) * 0.5f;
    }
    // Read after the shift above, so the new button lands one gap past the moved one.
    const float e = Buttons.empty() ? X : Buttons.back().Right;
    Buttons.emplace_back(id, ToolbarButton::IconButton, std::move(source), int32_t(e + Gap), int32_t(Margin + Y),
                         int32_t(e + Gap + s), int32_t(Margin + Y + s), visible, tooltip);
}

void Toolbar::AddSpacer(int32_t id, int32_t w, int32_t h, bool visible)
{
    ReadClientRect();
    Width += float(w) + Gap;
    X = (ClientWidthDips() - Width) * 0.5f;
    Right = X + Width;
    for (ToolbarButton& b : Buttons) {
        b.Left -= (float(w) + Gap) * 0.5f;
        b.Right -= (float(w) + Gap) * 0.5f;
    }
    const float left = Gap + (Buttons.empty() ? X : Buttons.back().Right);
    const float top = (Height - float(h)) * 0.5f + Y;
    Buttons.emplace_back(id, ToolbarButton::TextField, std::wstring(), int32_t(left), int32_t(top),
                         int32_t(left + float(w)), int32_t(top + float(h)), visible, std::wstring_view());
}

// Hidden elements keep their room in the row. FullWidth stays as Init set it, and loaded icons are
// not dropped: they keep their old size until ReleaseBitmaps is called on them.
void Toolbar::Relayout(const Viewport& view)
{
    ScaleX = view.DpiX > 0 ? view.DpiX : 1.0f;
    ScaleY = view.DpiY > 0 ? view.DpiY : 1.0f;
    ButtonSize = float(view.SizeButtons);
    const float s = ButtonSize;
    Gap = Margin = s * 8 * 0.03125f;
    Width = Gap;
    for (const ToolbarButton& b : Buttons)
        Width += b.Kind == ToolbarButton::TextField ? std::trunc(b.Right - b.Left) + Gap : Gap + s;
    Height = Gap + s + Gap;
    ReadClientRect();
    const float w = ClientWidthDips();
    WidthLimit = int32_t(w) - 220;
    X = (w - Width) * 0.5f;
    // Draw leaves out the title when this is set. A window 1000 DIPs wide allows a bar of up to
    // 780.
    TooWide = Width > float(WidthLimit);
    Y = FullWidth ? 0.0f : s * 4 * 0.03125f;
    Right = X + Width;
    Bottom = Y + Height;

    float left = std::trunc(X + Gap);
    for (ToolbarButton& b : Buttons) {
        if (b.Kind == ToolbarButton::TextField) {
            const float oldHeight = b.Bottom - b.Top;
            // A field's size exists only in its edges, so it has to be read before Left is
            // overwritten.
            const float fw = std::trunc(b.Right - b.Left), fh = std::trunc(oldHeight);
            b.Left = left;
            b.Right = left + fw;
            b.Top = (Height - oldHeight) * 0.5f + Y;
            b.Bottom = b.Top + fh;
        } else {
            b.Left = left;
            b.Right = left + s;
            b.Top = Margin + Y;
            b.Bottom = b.Top + s;
        }
        left = b.Right + Gap;
    }
}

// Measures from the window's top edge, not from Y, and ignores Shown. With Height 48 and ScaleY
// 1.5, rows 1 to 71 are in the band.
bool Toolbar::InBand(int32_t x, int32_t y) const
{
    return 0 < x && x < ClientRect.right && 0 < y && float(y) < ScaleY * Height;
}

int32_t Toolbar::ButtonAt(int32_t x, int32_t y) const { return FirstButtonAt(Buttons, x, y); }

// Draw loads the bitmap and builds the brush only while they are empty, so both must go for a new
// headband to appear.
void Toolbar::ReleaseBackground()
{
    BandBitmap.Reset();
    BandBrush.Reset();
}

namespace {
// The box is the text plus 16 in width and 5 in height, centred on Left + 16, the middle of a
// button 32 wide. A button at 100 with text 84 wide gets a box from 66 to 166.
gfx::RectF BelowButton(const ToolbarButton& b, float w, float h)
{
    const float left = b.Left - (w + 16 - 32) * 0.5f;
    const float top = b.Bottom + 10;
    return {left, top, left + w + 16, top + h + 5};
}
} // namespace

int32_t Toolbar::Draw(RenderContext& rc, int32_t mx, int32_t my, const Viewport& view)
{
    gfx::Canvas& c = rc.Target;
    if (!Shown) {
        // Text fields stay on screen while the bar is hidden, but nothing is reported as hovered.
        for (ToolbarButton& b : Buttons)
            if (b.Kind == ToolbarButton::TextField)
                b.Draw(rc, mx, my, view);
        return -1;
    }

    gfx::RectF band{X, Y, Right, Bottom};
    if (FullWidth) {
        ReadClientRect();
        band = {0, 0, float(ClientRect.right - ClientRect.left), Height};
    }
    if (view.Theme) {
        if (!BandBitmap)
            rc.LoadBitmapFromFileUnscaled(std::filesystem::path(view.ThemesFolder) / (view.Headband + L".png"),
                                          BandBitmap);
        if (BandBitmap && !BandBrush)
            BandBrush = gfx::Brush::Pattern(BandBitmap, gfx::ExtendMode::Wrap, gfx::ExtendMode::Wrap);
        AliasedScope aliased(c, FullWidth);
        if (BandBrush)
            c.FillRectangle(band, BandBrush);
        else
            c.FillRectangle(band, ColorRefBrush(uint32_t(view.TbBckgrd)));
    } else {
        AliasedScope aliased(c);
        c.FillRectangle(band, rc.Theme(ThemeSlotId::ToolbarsBackground));
    }

    if (FullWidth && !TooWide) {
        rc.TextHand25.SetTextAlignment(gfx::TextAlignment::Leading);
        gfx::TextLayout layout;
        gfx::TextMetrics m;
        if (ShrunkLayout(L"Corvane", rc.TextHand25, 300.0f, 20.0f, layout, m))
            c.DrawTextLayout({15.0f, (Height - m.height + 1) * 0.5f}, layout, view.Theme ? rc.White : rc.Black);
    }

    int32_t hovered = -1;
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        if (Buttons[i].Draw(rc, mx, my, view))
            hovered = int32_t(i);

    // Comes after the loop so that no button is painted over the tooltip. Text fields and disabled
    // buttons do not report a hover, so they get none.
    if (TooltipsOn && hovered >= 0) {
        rc.TextShell12.SetTextAlignment(gfx::TextAlignment::Leading);
        rc.TextShell12.SetWordWrapping(gfx::WordWrapping::Wrap);
        DrawToolbarTooltip(rc, Buttons[std::size_t(hovered)].Tooltip, 300.0f, BelowButton,
                           Buttons[std::size_t(hovered)]);
    }
    return hovered;
}
