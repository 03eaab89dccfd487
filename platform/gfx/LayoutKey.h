#pragma once
#include "platform/gfx/TextFormat.h"

#include <string>

namespace gfx {

// What tells layouts of one text apart: the format's font, font context,
// alignments, wrapping and locale, and the box. The font is named by
// address: whoever keeps a key keeps a layout of that format with it, which
// holds the font alive.
inline std::string LayoutKey(const TextFormat& format, float width, float height)
{
    std::string key = format.Locale();
    const auto append = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    append(format.NativeFont());
    append(format.Fonts().NativeContext());
    append(format.GetTextAlignment());
    append(format.GetParagraphAlignment());
    append(format.GetWordWrapping());
    append(width);
    append(height);
    return key;
}

} // namespace gfx
