#pragma once
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Window.h"
#include "render/Item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RenderContext;

// Where a panel sits in the client area.
enum PanelAnchor : int32_t {
    AnchorTopLeft = 0,
    AnchorTopRight = 1,
    AnchorBottomLeft = 2,
    AnchorBottomRight = 3,
    AnchorFree = 4,
    AnchorLeftEdge = 5,
    AnchorRightEdge = 6,
    AnchorTopEdge = 7,
    AnchorBottomEdge = 8,
};

struct PanelDescription {
    const gfx::Window* window = nullptr;
    int32_t bottomOffset = 0;  // kept free at the bottom of the client area
    int32_t id = 0;
    std::string caption;       // UTF-8, the title of the panel's menu
    int32_t x = 0, y = 0;
    int32_t sizeAcross = 32;
    int32_t spacing = 2;
    int32_t anchor = AnchorFree;
    bool paged = false;
    int32_t pageSize = -1;
    bool vertical = true;
    bool spareFlag = false;    // kept, read by nothing
    bool switchable = false;   // orientation may be toggled; stacks bottom-up
};

// A rectangle of items with a title bar, at one of nine anchor places of
// the map window, that may be dragged by its title bar and keeps clear of
// the toolbars and the time-scale bars. The panel owns its items. Geometry
// in DIPs; hit tests are strict.
class ItemPanel {
public:
    static constexpr std::size_t kMaxTitle = 99;

    explicit ItemPanel(const PanelDescription& d);
    ItemPanel(const ItemPanel&) = delete;
    ItemPanel& operator=(const ItemPanel&) = delete;

    // Appends, grows the panel along its stacking and lays it out. Returns
    // the item, which lives as long as the panel (or until ClearItems).
    Item* AddItem(std::unique_ptr<Item> item);
    template <typename T>
    T* Add(std::unique_ptr<T> item)
    {
        T* p = item.get();
        AddItem(std::move(item));
        return p;
    }
    // Destroys every item and shrinks the panel to its title bar (a list
    // panel before its rows are added again).
    void ClearItems();

    void Layout();
    void MoveBy(int32_t dx, int32_t dy);
    void ToggleOrientation();
    void SetHeightFromTitle();
    // Index (in the item vector) of the hovered item, or -1.
    int32_t Draw(RenderContext& rc, int32_t mx, int32_t my);

    bool Contains(int32_t x, int32_t y) const { return Strictly(panelRect, x, y); }
    bool HitTitleBar(int32_t x, int32_t y) const { return Strictly(titleRect, x, y); }
    bool HitCornerBox(int32_t x, int32_t y) const;
    // Id of the first visible item drawn in the last frame whose layout
    // rectangle contains the point, or -1.
    int32_t ItemIdAt(int32_t x, int32_t y) const;
    void SetTitle(std::wstring_view t) { title = t.substr(0, kMaxTitle); }

    int32_t id;
    std::vector<std::unique_ptr<Item>> items;
    std::string caption;
    std::wstring title;
    int32_t x, y, width = 0, height = 0;
    int32_t anchor;
    bool paged;
    int32_t pageSize;
    int32_t firstShown = 0;
    bool visible = false, tooltips = false, noOverlap = false, vertical, draggable = false;
    bool spareFlag, switchable;
    int32_t margin = 2;
    int32_t spacing;
    const gfx::Window* window;
    int32_t bottomOffset;
    gfx::RectF panelRect, titleRect;
    int32_t innerX = 0, innerY = 0, titleWidth = 0, titleHeight = 0;
    int32_t cornerLeft = 0, cornerTop = 0, cornerWidth = 10, cornerHeight = 10;

private:
    static bool Strictly(const gfx::RectF& r, int32_t x, int32_t y)
    {
        const float fx = float(x), fy = float(y);
        return r.left < fx && fx < r.right && r.top < fy && fy < r.bottom;
    }
    void Place();  // anchor, clamp, pushes, rectangles
    void Rectangles();
    void ItemRect(Item& item, int32_t position) const;
};

// Every panel over the map, drawn in order; owns them. A panel is rebuilt
// with Replace, which destroys the old one in its slot, so no pointer to a
// destroyed panel stays in the list.
class ItemPanelList {
public:
    ItemPanel* Add(std::unique_ptr<ItemPanel> panel);
    // Puts the new panel in the old one's slot (and gives it that id); the
    // old panel is destroyed. Appends when `old` is not in the list.
    ItemPanel* Replace(const ItemPanel* old, std::unique_ptr<ItemPanel> panel);
    void Clear();

    int32_t PanelIdAt(int32_t x, int32_t y) const;
    bool SelectByTitleBar(int32_t x, int32_t y);
    bool SelectByCornerBox(int32_t x, int32_t y);
    void MoveSelected(int32_t dx, int32_t dy);
    void LayoutAll();
    void Draw(RenderContext& rc, int32_t mx, int32_t my);

    std::size_t Size() const { return panels.size(); }
    ItemPanel* At(std::size_t i) const { return i < panels.size() ? panels[i].get() : nullptr; }

    std::vector<std::unique_ptr<ItemPanel>> panels;
    int32_t selected = -1;
    const gfx::Window* window = nullptr;
};

extern ItemPanelList PanelList;
