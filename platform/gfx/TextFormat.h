#pragma once
#include "platform/gfx/FontCollection.h"
#include "platform/gfx/GfxTypes.h"

#include <memory>
#include <string>
#include <string_view>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace gfx {

enum class FontStyle { Normal, Oblique, Italic };
constexpr int kFontWeightNormal = 400;
constexpr int kFontWeightBold = 700;
constexpr int kFontStretchNormal = 5;  // 1 ultra-condensed .. 9 ultra-expanded

enum class TextAlignment { Leading, Trailing, Center, Justified };  // across the box
enum class ParagraphAlignment { Near, Far, Center };                // down the box
enum class WordWrapping { Wrap, NoWrap };

// A font (family, weight, style, stretch, size in DIP) with how text is
// placed in its box. Text wraps at word boundaries by default, breaking a
// word that is wider than the box. Copies are independent; a default format
// is empty and draws nothing.
class TextFormat {
public:
    TextFormat() = default;
    static Status Create(const FontCollection& fonts, const std::string& family, int weight, FontStyle style,
                         int stretch, float size, const std::string& locale, TextFormat& out);

    explicit operator bool() const { return font_ != nullptr; }
    void Reset() { *this = TextFormat(); }

    const std::string& Family() const { return family_; }
    int Weight() const { return weight_; }
    float Size() const { return size_; }
    const std::string& Locale() const { return locale_; }
    const FontCollection& Fonts() const { return fonts_; }

    TextAlignment GetTextAlignment() const { return textAlignment_; }
    void SetTextAlignment(TextAlignment a) { textAlignment_ = a; }
    ParagraphAlignment GetParagraphAlignment() const { return paragraphAlignment_; }
    void SetParagraphAlignment(ParagraphAlignment a) { paragraphAlignment_ = a; }
    WordWrapping GetWordWrapping() const { return wordWrapping_; }
    void SetWordWrapping(WordWrapping w) { wordWrapping_ = w; }

    const PangoFontDescription* NativeFont() const { return font_.get(); }

private:
    FontCollection fonts_;
    std::shared_ptr<PangoFontDescription> font_;
    std::string family_, locale_;
    int weight_ = kFontWeightNormal;
    float size_ = 0;
    TextAlignment textAlignment_ = TextAlignment::Leading;
    ParagraphAlignment paragraphAlignment_ = ParagraphAlignment::Near;
    WordWrapping wordWrapping_ = WordWrapping::Wrap;
};

// Measured extent of laid-out text, in DIP relative to the layout's origin.
struct TextMetrics {
    float left = 0, top = 0;
    float width = 0, widthIncludingTrailingWhitespace = 0, height = 0;
    float layoutWidth = 0, layoutHeight = 0;
    uint32_t lineCount = 0;
};

// Text laid out in a box of at most maxWidth x maxHeight with a format's
// font and alignment; the box's top-left corner is the layout's origin.
// Text is never clipped to the box.
class TextLayout {
public:
    TextLayout() = default;
    static Status Create(std::wstring_view text, const TextFormat& format, float maxWidth, float maxHeight,
                         TextLayout& out);
    static Status Create(std::string_view utf8, const TextFormat& format, float maxWidth, float maxHeight,
                         TextLayout& out);

    explicit operator bool() const { return impl_ != nullptr; }

    TextMetrics GetMetrics() const;
    float MaxWidth() const;
    float MaxHeight() const;
    void SetMaxWidth(float w);
    void SetMaxHeight(float h);
    void SetTextAlignment(TextAlignment a);
    void SetParagraphAlignment(ParagraphAlignment a);

    // Where pango's own layout origin lies in the box (alignment offsets),
    // and the layout itself, for the canvas.
    PointF NativeOffset() const;
    PangoLayout* NativeLayout() const;
    // Brings the layout's context to the cairo context it is drawn on: only
    // when its matrix scales or turns, or the layout was last set for
    // another kind of surface (a layout laid out again costs its shaping).
    void UpdateFor(cairo_t* cr) const;

private:
    struct Impl;
    void Update() const;
    std::shared_ptr<Impl> impl_;
};

std::string ToUtf8(std::wstring_view text);

} // namespace gfx
