#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Window.h"
#include "render/TimeScaleBar.h"
#include "render/ToolbarButton.h"

#include <cstdint>
#include <string>
#include <vector>

class RenderContext;
struct Viewport;

// The horizontal bar of icon buttons at the top centre of the map window.
// Buttons are addressed by index (= id). All geometry is in DIPs: the
// window's client pixels divided by the DPI factors.
//
//     MainToolbar.Init(&window, MainViewport);
//     MainToolbar.AddButton(0, IconFolder / L"Parameters.png", L"Parameters", true);
//     int hit = MainToolbar.ButtonAt(mx, my);   // -1: none; check Enabled
//     MainToolbar.Draw(MainRenderContext, mx, my, MainViewport);
class Toolbar {
public:
    Toolbar() = default;

    // First layout (the buttons are not touched); returns Bottom.
    float Init(const gfx::Window* window, const Viewport& view);
    void AddButton(int32_t id, std::wstring source, std::wstring_view tooltip, bool visible);
    // A text field of w x h DIPs.
    void AddSpacer(int32_t id, int32_t w, int32_t h, bool visible);
    void Relayout(const Viewport& view);

    bool Contains(int32_t x, int32_t y) const { return X < x && x < Right && Y < y && y < Bottom; }
    // In device pixels: the strip across the top of the window where the
    // bar is shown.
    bool InBand(int32_t x, int32_t y) const;
    // Index of the first visible element containing the point, or -1.
    // Disabled buttons are found too.
    int32_t ButtonAt(int32_t x, int32_t y) const;
    WidgetRect GetRect() const { return {int32_t(X), int32_t(Y), int32_t(Right), int32_t(Bottom)}; }
    void ReleaseBackground();
    // Returns the index of the hovered element, or -1.
    int32_t Draw(RenderContext& rc, int32_t mx, int32_t my, const Viewport& view);

    std::vector<ToolbarButton> Buttons;
    bool Shown = false;
    bool TooltipsOn = false;
    bool FullWidth = false;
    const gfx::Window* Window = nullptr;
    WidgetRect ClientRect;  // device pixels
    float X = 0, Y = 0, Width = 0, Height = 0;
    float Right = 0, Bottom = 0;
    float Gap = 0, Margin = 0;
    float ScaleX = 1, ScaleY = 1;
    float ButtonSize = 0;
    bool TooWide = false;
    int32_t WidthLimit = 0;
    gfx::Bitmap BandBitmap;
    gfx::Brush BandBrush;

private:
    void ReadClientRect();
    float ClientWidthDips() const;
};

// Index of the first visible button of the list containing the point, or -1.
int32_t FirstButtonAt(const std::vector<ToolbarButton>& buttons, int32_t x, int32_t y);

// Tooltip box of a toolbar: laid out with TextShell12 and filled with the
// tooltip colours. `place` turns the text's width and height into the box.
void DrawToolbarTooltip(RenderContext& rc, const std::wstring& text, float maxWidth,
                        gfx::RectF (*place)(const ToolbarButton&, float w, float h), const ToolbarButton& button);

extern Toolbar MainToolbar;
