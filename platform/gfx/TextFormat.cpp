/*
 * Turns text and font settings into Pango layouts, then measures and places them in DIP.
 * TextFormat::Create checks the settings and builds a font description; TextLayout::Create lays
 * out UTF-8 text with it in a Pango context of its own. Update hands wrapping and horizontal
 * alignment to Pango, and NativeOffset works out the shifts Pango does not make itself. UpdateFor
 * fits the layout to a cairo context and remembers the kind of surface, so that repeated calls
 * cost little.
 */
#include "platform/gfx/TextFormat.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace gfx {

// Takes each wchar_t as a whole code point. Surrogates and values above 0x10FFFF have no UTF-8
// form and become U+FFFD. As an example, 0x20AC takes the three-byte branch and gives E2 82 AC.
std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = uint32_t(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Status TextFormat::Create(const FontCollection& fonts, const std::string& family, int weight, FontStyle style,
                          int stretch, float size, const std::string& locale, TextFormat& out)
{
    if (!fonts)
        return Status::NoTarget;
    // Written as !(size > 0) so that NaN is refused too.
    if (family.empty() || !(size > 0) || weight < 1 || weight > 999 || stretch < 1 || stretch > 9)
        return Status::InvalidArgument;
    PangoFontDescription* desc = pango_font_description_new();
    if (!desc)
        return Status::OutOfMemory;
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_weight(desc, PangoWeight(weight));
    pango_font_description_set_style(desc, style == FontStyle::Italic    ? PANGO_STYLE_ITALIC
                                           : style == FontStyle::Oblique ? PANGO_STYLE_OBLIQUE
                                                                         : PANGO_STYLE_NORMAL);
    // Pango counts its stretches from 0: the middle value 5 becomes 4, PANGO_STRETCH_NORMAL.
    pango_font_description_set_stretch(desc, PangoStretch(stretch - 1));
    // An absolute size is not scaled by the font resolution, as a size in points would be. Pango
    // counts in 1/1024 units, so 12 becomes 12288.
    pango_font_description_set_absolute_size(desc, double(size) * PANGO_SCALE);
    TextFormat f;
    f.fonts_ = fonts;
    f.font_.reset(desc, pango_font_description_free);
    f.family_ = family;
    f.locale_ = locale;
    f.weight_ = weight;
    f.size_ = size;
    // Failures return before this, leaving out as it was.
    out = std::move(f);
    return Status::Ok;
}

struct TextLayout::Impl {
    PangoLayout* layout = nullptr;
    TextFormat format;
    float maxWidth = 0, maxHeight = 0;
    long surfaceKind = -1;  // set for a plain matrix on this kind of surface; -1 none
    // Drops the reference that pango_layout_new gave. The layout is still null when creation
    // failed halfway.
    ~Impl()
    {
        if (layout)
            g_object_unref(layout);
    }
};

Status TextLayout::Create(std::wstring_view text, const TextFormat& format, float maxWidth, float maxHeight,
                          TextLayout& out)
{
    // The UTF-8 temporary lives until the call returns, and Pango copies the text, so nothing
    // points to it afterwards.
    return Create(std::string_view(ToUtf8(text)), format, maxWidth, maxHeight, out);
}

Status TextLayout::Create(std::string_view utf8, const TextFormat& format, float maxWidth, float maxHeight,
                          TextLayout& out)
{
    if (!format)
        return Status::InvalidArgument;
    auto impl = std::make_shared<Impl>();
    // A context of its own: setting one for a surface leaves the others'
    // layouts as they were laid out.
    PangoContext* context = format.Fonts().NewNativeContext();
    if (!context)
        return Status::OutOfMemory;
    impl->layout = pango_layout_new(context);
    // The layout holds a reference of its own to the context, so this one is dropped at once, even
    // if no layout was made.
    g_object_unref(context);
    if (!impl->layout)
        return Status::OutOfMemory;
    pango_layout_set_text(impl->layout, utf8.data(), int(utf8.size()));
    pango_layout_set_font_description(impl->layout, format.NativeFont());
    if (!format.Locale().empty()) {
        PangoAttrList* attrs = pango_attr_list_new();
        // A new attribute covers the whole text unless given a range. The list takes over the
        // attribute, and the layout keeps its own reference to the list, hence the unref.
        pango_attr_list_insert(attrs, pango_attr_language_new(pango_language_from_string(format.Locale().c_str())));
        pango_layout_set_attributes(impl->layout, attrs);
        pango_attr_list_unref(attrs);
    }
    impl->format = format;
    impl->maxWidth = maxWidth;
    impl->maxHeight = maxHeight;
    TextLayout l;
    l.impl_ = std::move(impl);
    // Reads the layout, the format and the width from impl_, so they must all be set by now.
    l.Update();
    out = std::move(l);
    return Status::Ok;
}

void TextLayout::Update() const
{
    PangoLayout* layout = impl_->layout;
    const TextFormat& f = impl_->format;
    // Without wrapping or a positive width, Pango gets -1, meaning no limit. It then aligns the
    // lines only among themselves, and NativeOffset places the block in the box.
    const bool wrap = f.GetWordWrapping() == WordWrapping::Wrap && impl_->maxWidth > 0;
    pango_layout_set_width(layout, wrap ? int(impl_->maxWidth * PANGO_SCALE) : -1);
    // Breaks between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_justify(layout, f.GetTextAlignment() == TextAlignment::Justified);
    pango_layout_set_alignment(layout, f.GetTextAlignment() == TextAlignment::Center     ? PANGO_ALIGN_CENTER
                                       : f.GetTextAlignment() == TextAlignment::Trailing ? PANGO_ALIGN_RIGHT
                                                                                         : PANGO_ALIGN_LEFT);
}

namespace {
// The share of the free space that goes before the text; Justified counts as 0, like leading text.
float AlignFactor(TextAlignment a)
{
    return a == TextAlignment::Center ? 0.5f : a == TextAlignment::Trailing ? 1.0f : 0.0f;
}
float AlignFactor(ParagraphAlignment a)
{
    return a == ParagraphAlignment::Center ? 0.5f : a == ParagraphAlignment::Far ? 1.0f : 0.0f;
}
} // namespace

void TextLayout::UpdateFor(cairo_t* cr) const
{
    if (!impl_ || !cr)
        return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The translation is left out, so moving the text does not by itself cause another update.
    const bool plain = m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1;
    cairo_surface_t* target = cairo_get_target(cr);
    // The surface type sits above the low byte, which holds an image's format plus one. The one
    // added keeps format 0 apart from surfaces that have no format.
    const long kind = long(cairo_surface_get_type(target)) << 8 |
                      (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE
                           ? long(cairo_image_surface_get_format(target)) + 1
                           : 0);
    if (plain && impl_->surfaceKind == kind)
        return;
    pango_cairo_update_layout(cr, impl_->layout);
    // After a scaled or rotated matrix the kind is forgotten, so the next call updates the layout
    // again even on the same surface.
    impl_->surfaceKind = plain ? kind : -1;
}

PointF TextLayout::NativeOffset() const
{
    if (!impl_)
        return {};
    // The layout is measured with an identity matrix so that DIP results do
    // not depend on the surface it was last drawn on.
    // An identity matrix left by drawing stays: changing it would make
    // pango lay the text out again here and again at the next drawing.
    PangoContext* context = pango_layout_get_context(impl_->layout);
    const PangoMatrix* m = pango_context_get_matrix(context);
    if (m && !(m->xx == 1 && m->xy == 0 && m->yx == 0 && m->yy == 1 && m->x0 == 0 && m->y0 == 0))
        pango_context_set_matrix(context, nullptr);
    PangoRectangle logical;
    pango_layout_get_extents(impl_->layout, nullptr, &logical);
    const TextFormat& f = impl_->format;
    const float w = float(logical.width) / PANGO_SCALE, h = float(logical.height) / PANGO_SCALE;
    PointF offset;
    // With a width set, Pango has already aligned the lines within it. Otherwise the free space is
    // shared out here: a box of 200 and text 80 wide give 120 when trailing. Taking off logical.x
    // makes the shift count from the text's own left edge.
    if (pango_layout_get_width(impl_->layout) < 0)
        offset.x = (impl_->maxWidth - w) * AlignFactor(f.GetTextAlignment()) - float(logical.x) / PANGO_SCALE;
    // Pango does not align vertically, so this applies in all cases. Text taller than the box gets
    // a negative offset: 70 centred in 50 starts at -10.
    offset.y = (impl_->maxHeight - h) * AlignFactor(f.GetParagraphAlignment());
    return offset;
}

TextMetrics TextLayout::GetMetrics() const
{
    TextMetrics m;
    if (!impl_)
        return m;
    // Has to come before the extents are read, as it removes a matrix left by drawing that could
    // alter them.
    const PointF offset = NativeOffset();
    PangoRectangle logical;
    pango_layout_get_extents(impl_->layout, nullptr, &logical);
    m.left = offset.x + float(logical.x) / PANGO_SCALE;
    m.top = offset.y + float(logical.y) / PANGO_SCALE;
    m.width = float(logical.width) / PANGO_SCALE;
    m.widthIncludingTrailingWhitespace = m.width;
    m.height = float(logical.height) / PANGO_SCALE;
    m.layoutWidth = impl_->maxWidth;
    m.layoutHeight = impl_->maxHeight;
    m.lineCount = uint32_t(pango_layout_get_line_count(impl_->layout));
    return m;
}

float TextLayout::MaxWidth() const { return impl_ ? impl_->maxWidth : 0; }
float TextLayout::MaxHeight() const { return impl_ ? impl_->maxHeight : 0; }

void TextLayout::SetMaxWidth(float w)
{
    if (!impl_)
        return;
    impl_->maxWidth = w;
    // Pango keeps its own copy of the width, so a change has to be passed on.
    Update();
}

void TextLayout::SetMaxHeight(float h)
{
    // Needs no Update: Pango is not told the height, and NativeOffset reads it afresh at each
    // call.
    if (impl_)
        impl_->maxHeight = h;
}

void TextLayout::SetTextAlignment(TextAlignment a)
{
    if (!impl_)
        return;
    impl_->format.SetTextAlignment(a);
    Update();
}

void TextLayout::SetParagraphAlignment(ParagraphAlignment a)
{
    if (impl_)
        impl_->format.SetParagraphAlignment(a);
}

// The pointer is lent without a new reference and stays valid only while impl_ lives.
PangoLayout* TextLayout::NativeLayout() const { return impl_ ? impl_->layout : nullptr; }

} // namespace gfx
