#pragma once
// A text of the routing's Result panel as the running program draws it
// (bold monospace, black), and whether a screenshot shows it in a box.
#include "RoutingRunScreen.h"

#include <cmath>

namespace routingrun {

using programrun::Picture;

inline bool Dark(uint32_t c) { return Red(c) < 0x60 && Green(c) < 0x60 && Blue(c) < 0x60; }
// The panel's red and blue texts as well as its black ones, on white.
inline bool Inked(uint32_t c) { return Red(c) + Green(c) + Blue(c) < 3 * 0xA0; }

// A text of the Result panel's values as they are drawn (bold monospace,
// black): the dark pixels of a box around it, once for each quarter-pixel
// offset of its corner (the panel's rows and columns fall between pixels).
struct TextMask {
    int width = 0, height = 0, dark = 0;
    std::vector<bool> pixels;
};
using PanelText = std::vector<TextMask>;

// `font` names a text format of the render context other than the panel's.
inline PanelText PanelTextMasks(const std::string& utf8)
{
    PanelText masks;
    // The program's own fonts, as the program takes them.
    ::setenv("FONTCONFIG_FILE", CORVANE_SOURCE_DIR "/Data/Fonts/fonts.conf", 1);
    gfx::TextLayout layout;
    if (programrun::StripTextWidth("x") < 0 ||  // the render context and its fonts
        !gfx::Succeeded(gfx::TextLayout::Create(std::string_view(utf8), MainRenderContext.TextMono13Bold, 400, 40, layout)))
        return masks;
    layout.SetTextAlignment(gfx::TextAlignment::Leading);
    const gfx::TextMetrics m = layout.GetMetrics();
    for (int quarters = 0; quarters < 16; ++quarters) {
        const float dx = float(quarters % 4) / 4, dy = float(quarters / 4) / 4;
        TextMask mask;
        mask.width = int(std::ceil(m.width)) + 4;
        mask.height = int(std::ceil(m.height)) + 3;
        gfx::Bitmap b = gfx::Bitmap::Create({uint32_t(mask.width), uint32_t(mask.height)});
        gfx::Canvas c(b);
        c.BeginDraw();
        c.Clear({1, 1, 1, 1});
        c.DrawTextLayout({2 + dx, 1 + dy}, layout, gfx::Brush::Solid({0, 0, 0, 1}));
        c.EndDraw();
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                const bool d = Dark(b.PixelAt(uint32_t(x), uint32_t(y)) & 0xFFFFFF);
                mask.pixels.push_back(d);
                mask.dark += d;
            }
        masks.push_back(std::move(mask));
    }
    return masks;
}

// Whether the text stands somewhere in a box of the screenshot: a place
// where the darkness of at most a fifth as many pixels as the text has
// differs from one of the text's boxes (blanks count).
// `ink` tells the text's pixels on the screen (dark ones by default).
inline bool ShowsText(const Picture& p, const PanelText& masks, int left, int top, int right, int bottom,
                      bool (*ink)(uint32_t) = Dark)
{
    for (const TextMask& t : masks) {
        const int allowed = t.dark / 5;
        for (int y0 = top; t.dark > 0 && y0 + t.height <= bottom; ++y0)
            for (int x0 = left; x0 + t.width <= right; ++x0) {
                int wrong = 0;
                for (int y = 0; y < t.height && wrong <= allowed; ++y)
                    for (int x = 0; x < t.width && wrong <= allowed; ++x)
                        wrong += ink(p.At(x0 + x, y0 + y)) != t.pixels[std::size_t(y * t.width + x)];
                if (wrong <= allowed)
                    return true;
            }
    }
    return false;
}

} // namespace routingrun
