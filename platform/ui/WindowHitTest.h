#pragma once
#include "platform/ui/DialogPlacement.h"

#include <optional>

// Which part of a borderless window a screen point is over: the resize
// edges and corners of its border band, or the client area.
namespace ui {

enum HitCode : int {
    HitNowhere = 0,
    HitClient = 1,
    HitCaption = 2,
    HitLeft = 10,
    HitRight = 11,
    HitTop = 12,
    HitTopLeft = 13,
    HitTopRight = 14,
    HitBottom = 15,
    HitBottomLeft = 16,
    HitBottomRight = 17,
};

// The band's thickness in device pixels: the padded border plus the frame,
// 4 + 4 at 96 DPI, times the DPI factor.
int BorderBand(float dpiFactor);

// The edge or corner code when the point lies within `bandX` of the left or
// right side or `bandY` of the top or bottom of the window's rectangle
// (right and bottom exclusive), HitClient elsewhere inside, HitNowhere
// outside or without a rectangle.
int MainWindowHitTest(int x, int y, const std::optional<ScreenRect>& window, int bandX, int bandY);

} // namespace ui
