/*
 * Places, draws and hit-tests the movable panels over the map. Any change of position or size goes
 * through Layout, which applies the anchor, then Place, which keeps the panel in the client area
 * and off the toolbars, then Rectangles, which derives the title strip and corner box. Draw
 * positions the items and marks those drawn, and ItemIdAt relies on those marks. The panel list
 * owns the panels, remembers the selected one by index and draws the tooltip last, above all
 * panels.
 */
#include "render/ItemPanel.h"

#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/VerticalToolbar.h"
#include "render/WidgetDrawing.h"

#include <algorithm>

ItemPanelList PanelList;

namespace {

struct ClientDips {
    int32_t width = 0, height = 0;
};

// Converts the client size from pixels to whole DIPs, dropping fractions: 1500 pixels at 1.25 are
// 1200. No window counts as size 0, and a factor of 0 or less counts as 1, which avoids a division
// by zero.
ClientDips ClientSize(const gfx::Window* window)
{
    const gfx::SizeU px = window ? window->ClientPixelSize() : gfx::SizeU{};
    const float sx = DpiScale.x > 0 ? DpiScale.x : 1.0f, sy = DpiScale.y > 0 ? DpiScale.y : 1.0f;
    return {int32_t(float(px.width) / sx), int32_t(float(px.height) / sy)};
}

bool StrictlyBetween(int32_t v, int32_t low, int32_t high) { return low < v && v < high; }

} // namespace

ItemPanel::ItemPanel(const PanelDescription& d)
    : id(d.id), caption(d.caption), x(d.x), y(d.y), anchor(d.anchor), paged(d.paged), pageSize(d.pageSize),
      vertical(d.vertical), spareFlag(d.spareFlag), switchable(d.switchable), spacing(d.spacing), window(d.window),
      bottomOffset(d.bottomOffset)
{
    // Along the stacking direction the panel starts with just its margins and the 10 DIP title
    // strip; AddItem grows it from there.
    if (vertical) {
        width = d.sizeAcross;
        height = 2 * margin + 10;
    } else {
        height = d.sizeAcross;
        width = 2 * margin + 10;
    }
    Layout();
}

// The panel takes ownership; the returned pointer is for access only and dies with ClearItems or
// the panel. Null adds nothing.
Item* ItemPanel::AddItem(std::unique_ptr<Item> item)
{
    if (!item)
        return nullptr;
    Item* p = item.get();
    items.push_back(std::move(item));
    // A paged panel stops growing at one full page; further items take turns in the same places.
    if (paged && int32_t(items.size()) > pageSize)
        return p;
    // The first item pays for the gap before and after it, later ones for one gap. Items of 32
    // with spacing 4 add 40, 36 and 36, which is three items and four gaps. The item's height
    // counts in both orientations because it is measured along the stacking.
    const int32_t grow = p->height + (items.size() == 1 ? 2 * spacing : spacing);
    if (vertical)
        height += grow;
    else
        width += grow;
    Layout();
    return p;
}

void ItemPanel::ClearItems()
{
    items.clear();
    SetHeightFromTitle();
}

// Corner anchors set both coordinates and edge anchors just one, so a panel on an edge can slide
// along it. It must run again whenever the panel's size or the client size changes, since right
// and bottom anchors depend on both.
void ItemPanel::Layout()
{
    const ClientDips client = ClientSize(window);
    const int32_t W = client.width, H = client.height;
    switch (anchor) {
    case AnchorTopLeft: x = 0; y = 0; break;
    case AnchorTopRight: x = W - width; y = 0; break;
    case AnchorBottomLeft: x = 0; y = H - bottomOffset - height; break;
    case AnchorBottomRight: x = W - width; y = H - bottomOffset - height; break;
    case AnchorLeftEdge: x = 0; break;
    case AnchorRightEdge: x = W - width; break;
    case AnchorTopEdge: y = 0; break;
    case AnchorBottomEdge: y = H - bottomOffset - height; break;
    default: break;  // free: x and y stay
    }
    Place();
}

// Clamps to the client first and steers clear of the toolbars afterwards, so the toolbars have the
// last word. The far-side tests follow the near-side ones: a panel wider than the client keeps its
// right edge in view.
void ItemPanel::Place()
{
    const ClientDips client = ClientSize(window);
    const int32_t W = client.width, H = client.height;
    if (x < 0)
        x = 0;
    if (x + width > W)
        x = W - width;
    if (y < 0)
        y = 0;
    if (y + height > H - bottomOffset)
        y = H - bottomOffset - height;

    if (noOverlap) {
        const int32_t left = x, right = x + width;
        // Moves the panel down when its left or right edge falls within the bar's span. With a bar
        // bottom of 40, y 10 becomes 40 and y 100 stays, as max never moves a panel up.
        auto pushBelow = [&](WidgetRect r) {
            if (StrictlyBetween(left, r.left, r.right) || StrictlyBetween(right, r.left, r.right))
                y = std::max(y, r.bottom);
        };
        WidgetRect bar = MainToolbar.GetRect();
        if (MainToolbar.FullWidth) {
            bar.left = 0;
            bar.right = W;
        }
        pushBelow(bar);
        pushBelow(TimeBar.GetRect());
        pushBelow(SecondTimeBar.GetRect());
        // Read after the pushes above, because the routing column must be tested against the final
        // vertical position.
        const int32_t top = y, bottom = y + height;
        const WidgetRect column{int32_t(RoutingToolbar.X), int32_t(RoutingToolbar.Y), int32_t(RoutingToolbar.Right),
                                int32_t(RoutingToolbar.Bottom)};
        if (StrictlyBetween(top, column.top, column.bottom) || StrictlyBetween(bottom, column.top, column.bottom))
            x = std::max(x, column.right);
    }
    Rectangles();
}

// Derives the rest of the geometry from x, y, width and height. The corner box is the last 10 DIP
// of the title strip in a vertical panel and the first 10 in a horizontal one. With x 100, width
// 60 and margin 4, a vertical panel has it from 146 to 156.
void ItemPanel::Rectangles()
{
    panelRect = {float(x), float(y), float(x + width), float(y + height)};
    innerX = x + margin;
    innerY = y + margin;
    if (vertical) {
        titleWidth = width - 2 * margin;
        titleHeight = 10;
        cornerLeft = innerX + titleWidth - 10;
    } else {
        titleWidth = 10;
        titleHeight = height - 2 * margin;
        cornerLeft = innerX;
    }
    cornerTop = innerY;
    cornerWidth = cornerHeight = 10;
    titleRect = {float(innerX), float(innerY), float(innerX + titleWidth), float(innerY + titleHeight)};
}

bool ItemPanel::HitCornerBox(int32_t px, int32_t py) const
{
    return cornerLeft < px && px < cornerLeft + cornerWidth && cornerTop < py && py < cornerTop + cornerHeight;
}

// Layout runs after the shift, so an anchored coordinate snaps back and only a free one really
// moves.
void ItemPanel::MoveBy(int32_t dx, int32_t dy)
{
    if (!draggable)
        return;
    x += dx;
    y += dy;
    Layout();
}

// Swapping width and height turns the panel without recounting its items, as the item sizes are
// given across and along the stacking.
void ItemPanel::ToggleOrientation()
{
    if (switchable) {
        vertical = !vertical;
        std::swap(width, height);
    }
    Layout();
}

void ItemPanel::SetHeightFromTitle()
{
    height = titleHeight + 2 * margin;
    Layout();
}

// Computes the place for position p from this item's own size, so the items of a panel must share
// one size along the stacking. With height 32, spacing 4 and a first top of 50, position 2 starts
// at 122. A horizontal panel uses the item's height as its extent in x.
void ItemPanel::ItemRect(Item& item, int32_t p) const
{
    if (vertical) {
        const int32_t a = y + margin + titleHeight + spacing;
        const int32_t left = x + (width - item.width) / 2;
        const int32_t top = a + p * (item.height + spacing);
        item.PlaceAt({float(left), float(top), float(left + item.width), float(top + item.height)});
    } else {
        const int32_t b = x + margin + titleWidth + spacing;
        const int32_t left = b + p * (item.height + spacing);
        const int32_t top = y + (height - item.width) / 2;
        item.PlaceAt({float(left), float(top), float(left + item.height), float(top + item.width)});
    }
}

// Paints background, title strip, frame and chevron, then the items, and returns the index of the
// hovered item or -1. If several report the mouse, the last one drawn wins.
int32_t ItemPanel::Draw(RenderContext& rc, int32_t mx, int32_t my)
{
    gfx::Canvas& c = rc.Target;
    const gfx::Brush gainsboro = ColorRefBrush(0xDCDCDC);
    {
        AliasedScope aliased(c);
        c.FillRectangle(panelRect, rc.Theme(ThemeSlotId::ToolbarsColorPanels));
        c.FillRectangle(titleRect, gainsboro);
    }
    if (vertical) {
        gfx::TextLayout layout;
        gfx::TextMetrics m;
        if (ShrunkLayout(title, rc.TextShell9, titleRect.Width(), titleRect.Height(), layout, m))
            c.DrawTextLayout({titleRect.left + 2, titleRect.top - 2}, layout, rc.Black);
    }
    {
        AliasedScope aliased(c);
        c.DrawRectangle(panelRect, gainsboro, 1.0f);
    }
    const float ix = float(innerX), iy = float(innerY), tw = float(titleWidth);
    // The chevron lies in the corner box and points right in a vertical panel, down in a
    // horizontal one.
    if (vertical) {
        const gfx::PointF chevron[] = {{ix + tw - 5, iy + 3}, {ix + tw - 2, iy + 5}, {ix + tw - 5, iy + 7}};
        c.DrawPolyline(chevron, rc.Black, 1.0f);
    } else {
        const gfx::PointF chevron[] = {{ix + 2, iy + 3}, {ix + 5, iy + 6}, {ix + 8, iy + 3}};
        c.DrawPolyline(chevron, rc.Black, 1.0f);
    }

    // Cleared for all items first, so that those outside the current page cannot be hit through
    // rectangles of an earlier frame.
    for (auto& item : items)
        item->drawn = false;
    const int32_t count = int32_t(items.size());
    int32_t hovered = -1;
    auto drawAt = [&](int32_t index, int32_t position) {
        Item& item = *items[std::size_t(index)];
        ItemRect(item, position);
        // Set for invisible items too: they keep their place as a gap, and hit tests have to check
        // visible as well.
        item.drawn = true;
        if (item.Draw(rc, mx, my))
            hovered = index;
    };
    if (paged && pageSize >= 0 && count > pageSize) {
        // Keeps the page full at the end of the list: with 10 items, a page of 4 and firstShown 8,
        // first becomes 6 and items 6 to 9 appear. firstShown itself is not changed.
        int32_t first = std::max(firstShown, 0);
        if (first + pageSize > count)
            first = count - pageSize;
        for (int32_t p = 0; p < pageSize; ++p)
            drawAt(first + p, p);
    } else if (switchable && vertical) {
        // Stacks in reverse here, the last item at the top: of three items, index 2 takes position
        // 0.
        for (int32_t i = count - 1; i >= 0; --i)
            drawAt(i, count - 1 - i);
    } else {
        for (int32_t i = 0; i < count; ++i)
            drawAt(i, i);
    }
    return hovered;
}

int32_t ItemPanel::ItemIdAt(int32_t px, int32_t py) const
{
    for (const auto& item : items)
        if (item->visible && item->drawn && item->Inside(px, py))
            return item->id;
    return -1;
}

ItemPanel* ItemPanelList::Add(std::unique_ptr<ItemPanel> panel)
{
    ItemPanel* p = panel.get();
    if (p)
        panels.push_back(std::move(panel));
    return p;
}

// The new panel takes the old one's slot, and thus its drawing order, with the slot index as its
// id. The old panel is destroyed, so pointers to it become invalid. If old is not in the list, the
// panel is appended with its id unchanged.
ItemPanel* ItemPanelList::Replace(const ItemPanel* old, std::unique_ptr<ItemPanel> panel)
{
    if (!panel)
        return nullptr;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].get() == old) {
            panel->id = int32_t(i);
            panels[i] = std::move(panel);
            return panels[i].get();
        }
    }
    return Add(std::move(panel));
}

void ItemPanelList::Clear()
{
    panels.clear();
    selected = -1;
}

int32_t ItemPanelList::PanelIdAt(int32_t px, int32_t py) const
{
    for (const auto& p : panels)
        if (p->visible && p->Contains(px, py))
            return p->id;
    return -1;
}

// Stores the index of the first visible panel hit, which MoveSelected uses afterwards. A miss
// clears the selection, so a later drag moves nothing.
bool ItemPanelList::SelectByTitleBar(int32_t px, int32_t py)
{
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (panels[i]->visible && panels[i]->HitTitleBar(px, py)) {
            selected = int32_t(i);
            return true;
        }
    }
    selected = -1;
    return false;
}

bool ItemPanelList::SelectByCornerBox(int32_t px, int32_t py)
{
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (panels[i]->visible && panels[i]->HitCornerBox(px, py)) {
            selected = int32_t(i);
            return true;
        }
    }
    selected = -1;
    return false;
}

void ItemPanelList::MoveSelected(int32_t dx, int32_t dy)
{
    // The index can be -1 after a miss, so it is checked before use.
    if (selected < 0 || std::size_t(selected) >= panels.size())
        return;
    panels[std::size_t(selected)]->MoveBy(dx, dy);
}

void ItemPanelList::LayoutAll()
{
    for (auto& p : panels)
        p->Layout();
}

// Draws the panels in list order and remembers the last one that reports a hovered item; the
// tooltip waits until all are drawn so that no panel covers it.
void ItemPanelList::Draw(RenderContext& rc, int32_t mx, int32_t my)
{
    ItemPanel* hoverPanel = nullptr;
    Item* hoverItem = nullptr;
    for (auto& p : panels) {
        if (!p->visible)
            continue;
        const int32_t i = p->Draw(rc, mx, my);
        if (i >= 0) {
            hoverPanel = p.get();
            hoverItem = p->items[std::size_t(i)].get();
        }
    }
    if (!hoverItem || !hoverPanel->tooltips)
        return;

    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(hoverItem->name, rc.TextShell12, 200.0f, 20.0f, layout)))
        return;
    const gfx::TextMetrics m = layout.GetMetrics();
    const gfx::RectF& r = hoverItem->layoutRect;
    const int32_t boxHeight = int32_t(m.height) + 6;
    float left = r.right + 6, right = left + m.width + 16;
    // Centres the box on the item: top 100, item height 32 and box height 20 give 106.
    const float top = float(int32_t(r.Height()) / 2 + int32_t(r.top) - boxHeight / 2);
    const float bottom = top + float(boxHeight);
    // No room on the right, so the box flips to the item's left side at the same width, m.width +
    // 16, which leaves 8 on either side of the text.
    if (right > float(ClientSize(window).width)) {
        left = r.left - m.width - 16;
        right = r.left;
    }
    {
        AliasedScope aliased(rc.Target);
        rc.Target.FillRectangle({left, top, right, bottom}, rc.Theme(ThemeSlotId::ToolbarsColorTooltipBckgrd));
    }
    rc.TextShell12.SetTextAlignment(gfx::TextAlignment::Leading);
    rc.TextShell12.SetWordWrapping(gfx::WordWrapping::Wrap);
    rc.Target.DrawTextLayout({left + 8, top + 2}, layout, rc.Theme(ThemeSlotId::ToolbarsColorTooltipText));
}
