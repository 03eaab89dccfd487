/*
 * Draws the widgets of a panel and answers hits on them. The panel calls PlaceAt and then Draw,
 * which creates icons and brushes on first use and returns whether the mouse is inside. Draw on a
 * list row also stores the part boxes that HitTestPart reads later, so hits follow the last drawn
 * frame. Text formats belong to the render context and are picked by code.
 */
#include "render/Item.h"

#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"

#include <algorithm>

// Returns a reference into the context, so a change made through it reaches every other user of
// that format.
gfx::TextFormat& TextFormatForCode(RenderContext& rc, int32_t code)
{
    switch (code) {
    case FontShell8: return rc.TextShell8;
    case FontShell9: return rc.TextShell9;
    case FontShell12: return rc.TextShell12;
    case FontShell16: return rc.TextShell16;
    case FontShell17: return rc.TextShell17;
    case FontConsole13Bold: return rc.TextConsole13Bold;
    case FontConsole14Bold: return rc.TextConsole14Bold;
    case FontMono13: return rc.TextMono13;
    case FontMono13Bold: return rc.TextMono13Bold;
    default: return rc.TextConsole13;
    }
}

Item::Item(int32_t id_, std::wstring text_, std::wstring_view name_)
    : id(id_), text(std::move(text_)), name(name_.substr(0, kMaxName))
{
}

// Grows the hover rectangle on all four sides. A button at 100 to 132 with margin 2 hovers at 98
// to 134.
void Item::PlaceAt(const gfx::RectF& rect)
{
    layoutRect = rect;
    const float m = float(hoverMargin);
    hoverRect = {rect.left - m, rect.top - m, rect.right + m, rect.bottom + m};
}

// Both edges are excluded: a span of 10 to 42 is hit from 11 to 41. Items that touch therefore
// never both claim the shared edge.
bool Item::Inside(int32_t x, int32_t y) const
{
    const float fx = float(x), fy = float(y);
    return layoutRect.left < fx && fx < layoutRect.right && layoutRect.top < fy && fy < layoutRect.bottom;
}

ItemBtn32::ItemBtn32(int32_t id_, std::wstring resource, std::wstring_view name_)
    : Item(id_, std::move(resource), name_)
{
    width = height = 32;
    hoverMargin = 2;
}

bool ItemBtn32::Draw(RenderContext& rc, int32_t mx, int32_t my)
{
    if (!visible)
        return false;
    // The base class's text holds the resource name. While the icon is empty, loading is tried
    // again at each draw, and until it succeeds only the selection frame can appear.
    if (!icon)
        rc.LoadBitmapFromResource(text, uint32_t(width), uint32_t(height), icon);
    const bool inside = Inside(mx, my);
    // Hovering enlarges the picture only; the hit area and the orange frame stay on layoutRect, so
    // the button does not flicker at its border.
    if (icon)
        rc.Target.DrawBitmap(icon, inside ? hoverRect : layoutRect);
    if (selected) {
        AliasedScope aliased(rc.Target);
        rc.Target.DrawRectangle(layoutRect, rc.Orange, 2.0f);
    }
    return inside;
}

ItemClr::ItemClr(int32_t id_, int32_t w, int32_t h, uint32_t colour_, std::wstring_view name_)
    : Item(id_, std::wstring(), name_), colour(colour_)
{
    width = w;
    height = h;
    hoverMargin = 1;
}

bool ItemClr::Draw(RenderContext& rc, int32_t mx, int32_t my)
{
    if (!visible)
        return false;
    // Made once from colour; a later change of colour shows only after brush is reset.
    if (!brush)
        brush = ColorRefBrush(colour);
    const bool inside = Inside(mx, my);
    AliasedScope aliased(rc.Target);
    rc.Target.FillRectangle(inside ? hoverRect : layoutRect, brush);
    return inside;
}

ItemList::ItemList(const ItemListDesc& d)
    : Item(d.id, std::wstring(), d.name), fontCode(d.fontCode), textIndent(d.textIndent), textColour(d.textColour),
      fillColour(d.fillColour), frameColour(d.frameColour), label(d.text.substr(0, kMaxName))
{
    width = d.width;
    height = d.height;
    selected = d.selected;
}

// Lays the row out from left to right as eye box, label and close box, all derived from the row's
// height, and saves the three boxes for HitTestPart.
bool ItemList::Draw(RenderContext& rc, int32_t mx, int32_t my)
{
    if (!visible)
        return false;
    const bool inside = Inside(mx, my);
    if (!textBrush)
        textBrush = ColorRefBrush(textColour);
    if (!frameBrush)
        frameBrush = ColorRefBrush(frameColour);
    if (!fillBrush)
        fillBrush = ColorRefBrush(fillColour);
    gfx::Canvas& c = rc.Target;
    const float L = layoutRect.left, T = layoutRect.top;
    const float w = layoutRect.Width(), h = layoutRect.Height();

    // For a row 100 x 20 at the origin the eye box is 2 to 19 both ways, the label runs from 21 to
    // 80 and the close box from 83 to 100.
    eyeBox = {L + 2, T + 2, L + h - 1, T + h - 1};
    c.DrawRectangle(eyeBox, rc.Black, 1.0f);
    if (!eye)
        rc.LoadBitmapFromResource(L"PNG_Eye", 16, 16, eye);
    if (shown) {
        // Leaves a border inside the frame; in the example above the picture covers 4 to 16. A
        // gray square stands in when the picture did not load.
        const gfx::RectF inset{eyeBox.left + 2, eyeBox.top + 2, eyeBox.right - 3, eyeBox.bottom - 3};
        if (eye) {
            c.DrawBitmap(eye, inset);
        } else {
            AliasedScope aliased(c);
            c.FillRectangle(inset, rc.Gray);
        }
    }

    labelBox = {eyeBox.right + 2, T, L + w - h, T + h};
    {
        AliasedScope aliased(c);
        c.FillRectangle(labelBox, fillBrush);
        if (selected)
            c.DrawRectangle({labelBox.left + 1, labelBox.top + 1, labelBox.right - 1, labelBox.bottom - 1},
                            frameBrush, 2.0f);
    }
    // The name on one line inside its box: a long one is cut at the box's
    // end, never wrapped over the next row or into the close box.
    gfx::TextFormat oneLine = TextFormatForCode(rc, fontCode);
    oneLine.SetWordWrapping(gfx::WordWrapping::NoWrap);
    const float textX = labelBox.left + float(textIndent);
    gfx::TextLayout layout;
    gfx::TextMetrics m;
    // The lower bound of 1 keeps the width positive when the indent reaches past the label's end.
    // Without a layout the row is drawn with no text.
    if (ShrunkLayout(label, oneLine, std::max(labelBox.right - textX, 1.0f), h, layout, m)) {
        // Push and pop must stay paired within this branch, or the clip would cut whatever is
        // drawn next.
        c.PushAxisAlignedClip(labelBox);
        // Centres the text vertically: height 20 and text height 14 put it 3.25 below the row's
        // top.
        c.DrawTextLayout({textX, (h - m.height + 0.5f) * 0.5f + T}, layout, textBrush);
        c.PopAxisAlignedClip();
    }

    closeBox = {labelBox.right + 3, T + 2, L + w, T + h - 1};
    {
        AliasedScope aliased(c);
        c.DrawRectangle(closeBox, fillBrush, 1.0f);
        c.DrawLine({closeBox.left + 1, closeBox.top + 1}, {closeBox.right - 1, closeBox.bottom - 1}, fillBrush, 1.0f);
        c.DrawLine({closeBox.left + 1, closeBox.bottom - 1}, {closeBox.right - 1, closeBox.top + 1}, fillBrush, 1.0f);
    }
    return inside;
}

// Needs the boxes that Draw stored; the drawn flag, which the panel clears for rows off the page,
// keeps old boxes from being hit. The gaps between the boxes give -1.
int ItemList::HitTestPart(int32_t x, int32_t y) const
{
    if (!drawn)
        return -1;
    const float fx = float(x), fy = float(y);
    auto in = [&](const gfx::RectF& r) { return r.left < fx && fx < r.right && r.top < fy && fy < r.bottom; };
    if (in(eyeBox))
        return 0;
    if (in(labelBox))
        return 1;
    if (in(closeBox))
        return 2;
    return -1;
}

ItemTxt12::ItemTxt12(const ItemTxt12Desc& d)
    : Item(d.id, std::wstring(), d.name), twoTexts(d.twoTexts), firstFont(d.firstFont),
      first(d.first.substr(0, kMaxText)), firstX(d.firstX), secondFont(d.secondFont),
      second(d.second.substr(0, kMaxText)), secondX(d.secondX), textColour(d.textColour), fillColour(d.fillColour),
      frameColour(d.frameColour), framed(d.framed)
{
    width = d.width;
    height = d.height;
}

// Fills the row, then draws one or two texts whose layouts are kept between frames and rebuilt
// only when Holds says that text, format or size no longer match.
bool ItemTxt12::Draw(RenderContext& rc, int32_t mx, int32_t my)
{
    if (!visible)
        return false;
    const bool inside = Inside(mx, my);
    if (!textBrush)
        textBrush = ColorRefBrush(textColour);
    if (!frameBrush)
        frameBrush = ColorRefBrush(frameColour);
    if (!fillBrush)
        fillBrush = ColorRefBrush(fillColour);
    gfx::Canvas& c = rc.Target;
    const float L = layoutRect.left, T = layoutRect.top;
    const float w = layoutRect.Width(), h = layoutRect.Height();
    {
        AliasedScope aliased(c);
        c.FillRectangle(layoutRect, fillBrush);
        if (framed)
            c.DrawRectangle(layoutRect, frameBrush, 2.0f);
    }
    const gfx::TextFormat& firstFormat = TextFormatForCode(rc, firstFont);
    if (!firstLayout_.Holds(first, firstFormat, w, h)) {
        // On failure the layout is emptied, so the old text is not drawn in place of the new one.
        // Keep must be given the same values that Holds is asked about.
        if (!ShrunkLayout(first, firstFormat, w, h, firstLayout_.layout, firstLayout_.metrics))
            firstLayout_.layout = {};
        firstLayout_.Keep(first, firstFormat, w, h);
    }
    if (firstLayout_.layout)
        c.DrawTextLayout({L + float(firstX), (h - firstLayout_.metrics.height + 0.5f) * 0.5f + T}, firstLayout_.layout,
                         textBrush);
    if (twoTexts == 1) {
        const gfx::TextFormat& secondFormat = TextFormatForCode(rc, secondFont);
        // The value's box ends 5 short of the item's right side.
        if (!secondLayout_.Holds(second, secondFormat, w - float(secondX), h)) {
            gfx::TextLayout& value = secondLayout_.layout;
            value = {};
            if (gfx::Succeeded(gfx::TextLayout::Create(second, secondFormat, w, h, value))) {
                // The layout is created at the full row width and then narrowed before it is
                // measured. With width 120 and secondX 70 the value gets 45 and ends at 115.
                value.SetMaxWidth(w - float(secondX) - 5);
                value.SetTextAlignment(gfx::TextAlignment::Leading);
                secondLayout_.metrics = value.GetMetrics();
            }
            secondLayout_.Keep(second, secondFormat, w - float(secondX), h);
        }
        if (secondLayout_.layout)
            c.DrawTextLayout({L + float(secondX), (h - secondLayout_.metrics.height + 0.5f) * 0.5f + T},
                             secondLayout_.layout, textBrush);
    }
    return inside;
}
