#pragma once
// Formatted text written without a window: the object query text goes here,
// and the dialog that shows it turns each step into the format of its text
// control. A format step applies to the text appended after it.
#include <cstdint>
#include <string_view>

class RichTextSink {
public:
    virtual ~RichTextSink() = default;
    virtual void Append(std::wstring_view text) = 0;
    virtual void Bold() = 0;
    virtual void BoldOff() = 0;
    virtual void Italic() = 0;
    virtual void ItalicOff() = 0;
    virtual void Size(int points) = 0;
    // 0x00BBGGRR
    virtual void Colour(uint32_t bgr) = 0;
};
