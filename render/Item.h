#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/GfxTypes.h"
#include "render/WidgetDrawing.h"

#include <cstdint>
#include <string>
#include <string_view>

class RenderContext;
namespace gfx {
class TextFormat;
}

// The small widgets drawn over the map inside an ItemPanel: icon buttons,
// legend swatches, rows of a list and text rows of a data panel. Geometry
// is in DIPs; the panel writes each item's rectangles at every draw, and
// hit tests use the rectangles of the last draw. Colours are 0x00BBGGRR.

// Which of the render context's text formats a row uses.
enum ItemFontCode : int32_t {
    FontShell8 = 0,
    FontShell9 = 1,
    FontShell12 = 2,
    FontShell16 = 3,
    FontShell17 = 4,
    FontConsole13 = 5,  // and any code not listed
    FontConsole13Bold = 6,
    FontConsole14Bold = 7,
    FontMono13 = 8,
    FontMono13Bold = 9,
};
gfx::TextFormat& TextFormatForCode(RenderContext& rc, int32_t code);

class Item {
public:
    static constexpr std::size_t kMaxName = 259;

    Item(int32_t id, std::wstring text, std::wstring_view name);
    virtual ~Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // "B" ItemBtn32, "C" ItemClr, "L" ItemList, "T" ItemTxt12.
    virtual const char* GetKind() const = 0;
    // Draws into the rectangles last set; true when the mouse lies strictly
    // inside the layout rectangle.
    virtual bool Draw(RenderContext& rc, int32_t mx, int32_t my) = 0;

    // Set by the panel before each draw: the layout rectangle and the hover
    // rectangle grown from it by the hover margin.
    void PlaceAt(const gfx::RectF& rect);
    bool Inside(int32_t x, int32_t y) const;

    int32_t id;
    std::wstring text;  // ItemBtn32: the "Image" resource of its icon
    std::wstring name;  // the tooltip
    int32_t width = 0, height = 0;  // across and along the panel's stacking
    gfx::RectF layoutRect, hoverRect;
    int32_t hoverMargin = 1;
    bool selected = false;
    bool visible = true;
    // The panel drew the item in its last frame (an item outside the shown
    // page of a paged panel is not drawn, and is not hit).
    bool drawn = false;
};

// A 32 x 32 icon button; its icon is an "Image" resource.
class ItemBtn32 : public Item {
public:
    ItemBtn32(int32_t id, std::wstring resource, std::wstring_view name);
    const char* GetKind() const override { return "B"; }
    bool Draw(RenderContext& rc, int32_t mx, int32_t my) override;

    gfx::Bitmap icon;
};

// A colour swatch of a legend (the legends use 24 x 8).
class ItemClr : public Item {
public:
    ItemClr(int32_t id, int32_t width, int32_t height, uint32_t colour, std::wstring_view name);
    const char* GetKind() const override { return "C"; }
    bool Draw(RenderContext& rc, int32_t mx, int32_t my) override;

    uint32_t colour;
    gfx::Brush brush;
};

struct ItemListDesc {
    int32_t id = 0;
    int32_t width = 0, height = 0;
    int32_t fontCode = FontConsole13;
    std::wstring text;
    int32_t textIndent = 0;
    uint32_t textColour = 0, fillColour = 0, frameColour = 0;
    bool selected = false;
    std::wstring name;
};

// One row of a list (the stored routings): an eye box that tells whether
// the entry is shown on the map, a label and a close box.
class ItemList : public Item {
public:
    explicit ItemList(const ItemListDesc& desc);
    const char* GetKind() const override { return "L"; }
    bool Draw(RenderContext& rc, int32_t mx, int32_t my) override;
    // 0 eye box, 1 label, 2 close box (strictly inside, boxes of the last
    // draw), else -1; -1 too when the row was not drawn in the last frame.
    int HitTestPart(int32_t x, int32_t y) const;

    int32_t fontCode;
    int32_t textIndent;
    uint32_t textColour, fillColour, frameColour;
    bool shown = false;  // the entry is shown on the map
    gfx::RectF eyeBox, labelBox, closeBox;
    gfx::Bitmap eye;
    gfx::Brush textBrush, frameBrush, fillBrush;
    std::wstring label;
};

struct ItemTxt12Desc {
    int32_t id = 0;
    int32_t width = 0, height = 0;
    int32_t twoTexts = 0;  // the second text is drawn only when 1
    int32_t firstFont = FontConsole13;
    std::wstring first;
    int32_t firstX = 0;
    int32_t secondFont = FontConsole13;
    std::wstring second;
    int32_t secondX = 0;
    uint32_t textColour = 0, fillColour = 0, frameColour = 0;
    bool framed = false;
    std::wstring name;
};

// A text row of a data panel: a short label and a value.
class ItemTxt12 : public Item {
public:
    static constexpr std::size_t kMaxText = 259;

    explicit ItemTxt12(const ItemTxt12Desc& desc);
    const char* GetKind() const override { return "T"; }
    bool Draw(RenderContext& rc, int32_t mx, int32_t my) override;
    // The value text, written by the shell.
    void SetSecond(std::wstring_view value) { second = value.substr(0, kMaxText); }

    int32_t twoTexts;
    int32_t firstFont;
    std::wstring first;
    int32_t firstX;
    int32_t secondFont;
    std::wstring second;
    int32_t secondX;
    uint32_t textColour, fillColour, frameColour;
    bool framed;
    gfx::Brush textBrush, frameBrush, fillBrush;

private:
    KeptLayout firstLayout_, secondLayout_;
};
