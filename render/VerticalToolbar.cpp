/*
 * Lays out, hit-tests and paints one column of square icon buttons below the main toolbar. Init
 * takes the sizes from the view and empties the list, then AddButton extends the column by one
 * cell per call. Relayout recomputes the geometry for the buttons already present, from the view's
 * current sizes and ToolbarBottom. Init must come before AddButton, which builds on ButtonSize,
 * Margin, Height and Y.
 */
#include "render/VerticalToolbar.h"

#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "render/Toolbar.h"

VerticalToolbar RoutingToolbar;

void VerticalToolbar::Init(const gfx::Window* window, const Viewport& view)
{
    Window = window;
    ButtonSize = float(view.SizeButtons);
    const float s = ButtonSize;
    Buttons.clear();
    // The spacing is given in 32nds of the button size: a setting of 4 with 48 DIP buttons gives 4
    // * 48 / 32 = 6 DIPs.
    Gap = Margin = float(view.SpaceBetweenButtons) * s * 0.03125f;
    X = 0;
    Width = Gap + s + Gap;
    Right = Width;
    Height = Gap;
    Y = float(view.ToolbarBottom);
    Bottom = Y + Gap;
    Shown = true;
}

void VerticalToolbar::AddButton(int32_t id, std::wstring source, std::wstring_view tooltip)
{
    const float s = ButtonSize;
    Height += s + Margin;
    Bottom = Y + Height;
    const float e = Buttons.empty() ? Y : Buttons.back().Bottom;
    Buttons.emplace_back(id, ToolbarButton::IconButton, std::move(source), int32_t(Gap + X), int32_t(e + Margin),
                         int32_t(Gap + X + s), int32_t(e + Margin + s), true, tooltip);
}

void VerticalToolbar::Relayout(const Viewport& view)
{
    ButtonSize = float(view.SizeButtons);
    const float s = ButtonSize;
    Gap = Margin = float(view.SpaceBetweenButtons) * s * 0.03125f;
    // The total that repeated AddButton calls also reach: 20 buttons of 32 with a gap of 4 make 20
    // * 36 + 4 = 724.
    Height = float(Buttons.size()) * (Gap + s) + Gap;
    Width = Gap + s + Gap;
    X = 0;
    Right = Width;
    Y = float(view.ToolbarBottom);
    Bottom = Y + Height;
    float top = Y + Gap;
    for (ToolbarButton& b : Buttons) {
        b.Top = top;
        b.Bottom = top + s;
        b.Left = Gap + X;
        b.Right = b.Left + s;
        top = b.Bottom + Gap;
    }
}

int32_t VerticalToolbar::ButtonAt(int32_t x, int32_t y) const { return FirstButtonAt(Buttons, x, y); }

namespace {
gfx::RectF RightOfButton(const ToolbarButton& b, float w, float h)
{
    const float left = b.Right + 10, top = b.Top + 6;
    return {left, top, left + w + 16, top + h + 6};
}
} // namespace

int32_t VerticalToolbar::Draw(RenderContext& rc, int32_t mx, int32_t my, const Viewport& view)
{
    if (!Shown)
        return -1;
    rc.Target.FillRectangle({X, Y, Right, Bottom}, rc.Theme(ThemeSlotId::ToolbarsBackground));
    int32_t hovered = -1;
    for (std::size_t i = 0; i < Buttons.size(); ++i)
        if (Buttons[i].Draw(rc, mx, my, view))
            hovered = int32_t(i);
    // Drawn after the loop, so that no button paints over the tooltip.
    if (TooltipsOn && hovered >= 0)
        DrawToolbarTooltip(rc, Buttons[std::size_t(hovered)].Tooltip, 110.0f, RightOfButton,
                           Buttons[std::size_t(hovered)]);
    return hovered;
}
