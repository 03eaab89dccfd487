#pragma once
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/LayoutKey.h"
#include "platform/gfx/TextFormat.h"

#include <cstdint>
#include <string>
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

// A layout kept from frame to frame while its text, font and box stay:
// laying text out costs far more than drawing it.
class KeptLayout {
public:
    bool Holds(std::wstring_view text, const gfx::TextFormat& format, float width, float height) const
    {
        return kept_ && text == text_ && gfx::LayoutKey(format, width, height) == key_;
    }
    void Keep(std::wstring_view text, const gfx::TextFormat& format, float width, float height)
    {
        text_ = text;
        key_ = gfx::LayoutKey(format, width, height);
        kept_ = true;
    }
    gfx::TextLayout layout;  // empty when none could be made
    gfx::TextMetrics metrics;

private:
    bool kept_ = false;
    std::wstring text_;
    std::string key_;
};
