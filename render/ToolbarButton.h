#pragma once
#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <string>
#include <string_view>

class RenderContext;
struct Viewport;

// One element of a toolbar: an icon button, or a text field that shows a
// short value with a caption under it. Geometry is in DIPs; hit tests are
// strict (a point on an edge is outside).
struct ToolbarButton {
    enum Kind : int32_t { IconButton = 0, TextField = 1 };

    static constexpr std::size_t kMaxFieldText = 49;
    static constexpr std::size_t kMaxCaption = 19;
    static constexpr std::size_t kMaxTooltip = 259;

    ToolbarButton(int32_t id, int32_t kind, std::wstring source, int32_t left, int32_t top, int32_t right,
                  int32_t bottom, bool visible, std::wstring_view tooltip);

    // Drops both icon forms and keeps the new source: the icon is loaded
    // again, at the current size and theme, on the next draw.
    void ReleaseBitmaps(std::wstring source);
    void SetFieldText(std::wstring_view text) { FieldText = text.substr(0, kMaxFieldText); }
    void SetCaption(std::wstring_view text) { Caption = text.substr(0, kMaxCaption); }
    void SetTooltip(std::wstring_view text) { Tooltip = text.substr(0, kMaxTooltip); }

    bool Contains(int32_t x, int32_t y) const { return Left < x && x < Right && Top < y && y < Bottom; }
    // Draws the element for the mouse at (mx, my) and returns Hovered.
    bool Draw(RenderContext& rc, int32_t mx, int32_t my, const Viewport& view);

    int32_t Id;
    int32_t Kind;
    float Left, Top, Right, Bottom;
    std::wstring FieldText;
    std::wstring Caption;
    std::wstring Tooltip;
    bool Visible;
    bool Checked = false;
    bool Enabled = true;
    bool Hovered = false;
    std::wstring Source;  // an "Image" resource name or a file path
    gfx::Bitmap NormalBitmap, HoverBitmap;
    bool FromResource = false;

private:
    void LoadIcon(RenderContext& rc, const Viewport& view);
    void DrawIcon(RenderContext& rc, bool inside, const Viewport& view);
    void DrawTextField(RenderContext& rc, bool inside, const Viewport& view);
};
