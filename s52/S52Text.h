#pragma once
// Chart texts of the TX and TE instructions, and the bounded formatter that
// turns a TE format and its attribute values into a text.
#include "platform/gfx/TextFormat.h"
#include "s52/S52Records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct S52Text {
    std::wstring text;
    char hjust = 0;   // '1' centre, '2' right, else left
    char vjust = 0;   // '1' bottom, '2' centre, else top
    char space = 0;
    char style = 0;
    char weight = 0;  // '4' or lower light, '5' medium, higher bold
    char width = 0;
    int32_t bodySize = 0;
    int32_t xOffset = 0, yOffset = 0;  // in body sizes
    const S52RgbColour* colour = nullptr;
    int32_t displayGroup = 0;
    gfx::TextFormat format;  // made on first draw
    uint32_t ruleIdentity = 0;
    int32_t rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;  // last placement
};

// Font size in DIP for a body size: b - 5 above 18, b - 3 above 13, at least
// 12 and at most 256.
float TextFontSize(int32_t bodySize);
// Pango weight for the CHARS weight character.
int TextFontWeight(char weight);

// One conversion of a TE format: '%', flags of "-+ #0", a width and a
// precision of at most two digits each, an optional 'l', one of c s d i f.
struct TextConversion {
    std::string written;  // the conversion as the format writes it, for printf
    char letter = 0;
    std::size_t length = 0;  // characters of the format it covers
};
// The conversion starting at format[at] (a '%'); none when what follows is
// not one of the accepted forms.
std::optional<TextConversion> ParseTextConversion(std::string_view format, std::size_t at);
// One typed value through one conversion: s the text, d and i its leading
// integer, f its number, c its first character.
std::string FormatTextValue(const TextConversion& conversion, const std::string& value);

// TE formatting: each accepted conversion takes the next value; a value that
// is missing or the empty-number marker gives no text; everything else of
// the format, "%%" as one '%', is copied as it stands.
template <typename NextValue>
std::optional<std::string> FormatTextInstruction(std::string_view format, NextValue nextValue)
{
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        const std::optional<TextConversion> conversion = ParseTextConversion(format, i);
        if (!conversion) {
            out += format[i++];
            continue;
        }
        const std::optional<std::string> value = nextValue();
        if (!value || *value == "2147483641") return std::nullopt;
        out += FormatTextValue(*conversion, *value);
        i += conversion->length;
    }
    return out;
}
