#pragma once
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextFormat.h"

#include <cstdint>
#include <string_view>

// Small helpers the widgets share. Colours are 0x00BBGGRR.

// A solid opaque brush of a settings colour.
inline gfx::Brush ColorRefBrush(uint32_t colour, float opacity = 1.0f)
{
    return gfx::Brush::Solid(gfx::Color::FromColorRef(colour), opacity);
}

// Aliased drawing for the length of a scope; the mode in force before
// comes back at its end.
class AliasedScope {
public:
    explicit AliasedScope(gfx::Canvas& canvas, bool aliased = true)
        : canvas_(canvas), previous_(canvas.GetAntialiasMode())
    {
        if (aliased)
            canvas_.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    }
    ~AliasedScope() { canvas_.SetAntialiasMode(previous_); }
    AliasedScope(const AliasedScope&) = delete;
    AliasedScope& operator=(const AliasedScope&) = delete;

private:
    gfx::Canvas& canvas_;
    gfx::AntialiasMode previous_;
};

// Text laid out in a box of at most maxWidth x maxHeight, then shrunk to
// its measured size; false (and `layout` empty) when it cannot be made.
bool ShrunkLayout(std::wstring_view text, const gfx::TextFormat& format, float maxWidth, float maxHeight,
                  gfx::TextLayout& layout, gfx::TextMetrics& metrics);
