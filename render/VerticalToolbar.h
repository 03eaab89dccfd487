#pragma once
#include "platform/gfx/Window.h"
#include "render/ToolbarButton.h"

#include <cstdint>
#include <string>
#include <vector>

class RenderContext;
struct Viewport;

// The column of icon buttons at the left edge of the map window, below the
// main toolbar, that chooses how a routing result is shown. Its top edge
// is the view's ToolbarBottom; geometry in DIPs.
class VerticalToolbar {
public:
    VerticalToolbar() = default;

    void Clear() { Buttons.clear(); }
    // Empties the list and sets the first layout.
    void Init(const gfx::Window* window, const Viewport& view);
    // A visible icon button below the others.
    void AddButton(int32_t id, std::wstring source, std::wstring_view tooltip);
    void Relayout(const Viewport& view);

    bool Contains(int32_t x, int32_t y) const { return X < x && x < Right && Y < y && y < Bottom; }
    int32_t ButtonAt(int32_t x, int32_t y) const;
    // Returns the index of the hovered button, or -1.
    int32_t Draw(RenderContext& rc, int32_t mx, int32_t my, const Viewport& view);

    std::vector<ToolbarButton> Buttons;
    bool Shown = false;
    bool TooltipsOn = false;
    const gfx::Window* Window = nullptr;
    float X = 0, Y = 0, Width = 0, Height = 0;
    float Right = 0, Bottom = 0;
    float Gap = 0, Margin = 0;
    float ButtonSize = 0;
};

extern VerticalToolbar RoutingToolbar;
