// TX and TE instructions: their parameters, the text of the object they
// make, and its placement with de-cluttering against the placed texts.
#include "s52/S52plib.h"

#include "core/TextConversions.h"
#include "render/RenderContext.h"
#include "vector/S57AttributeText.h"
#include "vector/S57Obj.h"
#include "vector/s57chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::size_t kParamMax = 511;  // bytes of one parameter


} // namespace

bool S52plib::IsTextShown(const ObjRazRules& rules) const
{
    if (!ShowS57Text) return false;
    const S57Obj* obj = rules.obj;
    if (!obj) return false;
    // With ShowAtonText off, a flagged object keeps its text only if it is a LIGHTS object and
    // ShowLightDescription is on.
    if (obj->is_aton && !ShowAtonText) return obj->class_acronym == "LIGHTS" && ShowLightDescription;
    // CM93 cell and composite charts: no area names of these classes.
    const s57chart* chart = obj->chart_ctx ? obj->chart_ctx->chart : nullptr;
    if (chart && (chart->chartType == 6 || chart->chartType == 7)) {
        const std::string& c = obj->class_acronym;
        if (c == "BUAARE" || c == "SEAARE" || c == "LNDRGN") return false;
    }
    return true;
}

// Turns a comma-separated list of codes into a list of their texts, keeping the number of items. A
// code that is not wholly a number, or has no text, becomes "unk": "4,x" gives the text of 4
// followed by "unk".
std::string S52plib::DecodeAttributeList(std::string_view acronym, const std::string& codes)
{
    std::string out;
    std::size_t start = 0;
    // The bound includes the end so that an empty item after a last comma is still counted.
    while (start <= codes.size()) {
        const std::size_t comma = std::min(codes.find(',', start), codes.size());
        const std::string code = codes.substr(start, comma - start);
        char* end = nullptr;
        const long value = std::strtol(code.c_str(), &end, 10);
        std::string text;
        if (!code.empty() && *end == '\0') {
            // The cache is keyed by the code without the acronym, so its entries hold for one
            // attribute; NextInstructionParam calls this for NATSUR alone.
            const auto cached = AttributeDecodeCache.find(int32_t(value));
            if (cached != AttributeDecodeCache.end()) {
                text = cached->second;
            } else {
                text = WideToUtf8(GetS57AttributeDecode(acronym, int(value)));
                AttributeDecodeCache[int32_t(value)] = text;
            }
        }
        if (!out.empty()) out += ',';
        out += text.empty() ? "unk" : text;
        start = comma + 1;
    }
    return out;
}

// Reads one parameter at `pos` and moves `pos` past it and its separator. Quoted text and unquoted
// text under six characters come back as written; anything longer is taken as an attribute acronym
// and replaced by the object's value. No result means the arguments have run out, or the attribute
// has neither a value nor a default.
std::optional<std::string> S52plib::NextInstructionParam(const S57Obj* obj, std::string_view args,
                                                         std::size_t& pos)
{
    if (pos >= args.size()) return std::nullopt;
    std::string param;
    if (args[pos] == '\'') {
        ++pos;
        while (pos < args.size() && args[pos] != '\'') {
            // Bytes over the limit are dropped but still stepped over, so the next parameter
            // starts in the right place.
            if (param.size() < kParamMax) param += args[pos];
            ++pos;
        }
        if (pos < args.size()) ++pos;                      // the closing quote
        if (pos < args.size() && args[pos] == ',') ++pos;  // and its comma
        return param;
    }
    while (pos < args.size() && args[pos] != ',' && args[pos] != ')') {
        if (param.size() < kParamMax) param += args[pos];
        ++pos;
    }
    if (pos < args.size()) ++pos;
    if (param.size() < 6) return param;

    // An attribute acronym, with a default after '='.
    const std::string acronym = param.substr(0, 6);
    std::optional<std::string> fallback;
    // "OBJNAM=Wreck" falls back to "Wreck". "OBJNAM=" falls back to an empty string, which still
    // counts as a result, unlike "OBJNAM" alone.
    if (param.size() > 6 && param[6] == '=') fallback = param.substr(7);
    std::string value = obj ? WideToUtf8(obj->GetAttrValueAsString(acronym)) : std::string();
    if (acronym == "NATSUR" && !value.empty()) value = DecodeAttributeList(acronym, value);
    if (!value.empty()) return value;
    return fallback;
}

// Each call of next() consumes one parameter, so the order of these statements is the order of the
// instruction's fields. Missing fields become zero or an empty string. No object is passed, so
// attribute names are not looked up here.
void S52plib::ParseTextParams(S52Text& text, std::string_view args, std::size_t& pos)
{
    auto next = [&] { return NextInstructionParam(nullptr, args, pos).value_or(std::string()); };
    auto first = [](const std::string& s) { return s.empty() ? '\0' : s[0]; };
    text.hjust = first(next());
    text.vjust = first(next());
    text.space = first(next());
    const std::string chars = next();
    text.style = chars.size() > 0 ? chars[0] : '\0';
    text.weight = chars.size() > 1 ? chars[1] : '\0';
    text.width = chars.size() > 2 ? chars[2] : '\0';
    // The fourth character onwards is the size: "15110" gives style '1', weight '5', width '1' and
    // size 10.
    text.bodySize = chars.size() > 3 ? int32_t(std::strtol(chars.c_str() + 3, nullptr, 10)) : 0;
    text.xOffset = int32_t(std::strtol(next().c_str(), nullptr, 10));
    text.yOffset = int32_t(std::strtol(next().c_str(), nullptr, 10));
    // The text keeps the address of the colour entry, not a copy, so it depends on that colour
    // table staying in place.
    text.colour = &store.GetRgbColour(next(), ColourTableIndex);
    text.displayGroup = int32_t(std::strtol(next().c_str(), nullptr, 10));
}

std::unique_ptr<S52Text> S52plib::BuildAttributeText(const S57Obj* obj, std::string_view args)
{
    std::size_t pos = 0;
    const std::optional<std::string> value = NextInstructionParam(obj, args, pos);
    if (!value) return nullptr;
    auto text = std::make_unique<S52Text>();
    text->text = Utf8ToWide(*value);
    ParseTextParams(*text, args, pos);
    return text;
}

// The second parameter is itself a list, normally quoted so that its commas survive the first
// reading. The callback then splits it with its own position `at`: 'OBJNAM,NATSUR' yields the two
// attribute values one after the other.
std::unique_ptr<S52Text> S52plib::BuildFormattedText(const S57Obj* obj, std::string_view args)
{
    std::size_t pos = 0;
    const std::optional<std::string> format = NextInstructionParam(obj, args, pos);
    if (!format) return nullptr;
    const std::string list = NextInstructionParam(obj, args, pos).value_or(std::string());
    std::size_t at = 0;
    const std::optional<std::string> formatted =
        FormatTextInstruction(*format, [&]() -> std::optional<std::string> {
            if (at >= list.size()) return std::nullopt;
            return NextInstructionParam(obj, list, at);
        });
    if (!formatted) return nullptr;
    auto text = std::make_unique<S52Text>();
    text->text = Utf8ToWide(*formatted);
    ParseTextParams(*text, args, pos);
    return text;
}

// Rectangles are x, y, width, height. The comparisons are strict, so boxes that merely touch do
// not collide: one covering 0 to 10 leaves room for one starting at 10. The text itself is skipped
// because it may already be in the list from an earlier draw.
bool S52plib::TextOverlapsPlaced(const int32_t rect[4], const S52Text* text) const
{
    for (const S52Text* placed : TextObjList) {
        if (placed == text) continue;
        if (rect[0] < placed->rectX + placed->rectWidth && placed->rectX < rect[0] + rect[2] &&
            rect[1] < placed->rectY + placed->rectHeight && placed->rectY < rect[1] + rect[3])
            return true;
    }
    return false;
}

// A collection already loaded here wins, then the shared system fonts, then a single attempt to
// load fonts.conf. A failed attempt is not repeated, and the collection returned is then empty.
const gfx::FontCollection& S52plib::TextFonts()
{
    if (textFonts_) return textFonts_;
    if (MainRenderContext.SystemFonts) return MainRenderContext.SystemFonts;
    if (!textFontsTried_) {
        textFontsTried_ = true;
        const std::filesystem::path conf = store.Folder().parent_path() / "Fonts" / "fonts.conf";
        const std::filesystem::path paths[] = {conf};
        gfx::FontCollection::Load(paths, textFonts_);
    }
    return textFonts_;
}

// Fills `rect` before the overlap test, so the caller gets the place even of a text that was
// refused; if the layout cannot be made, `rect` is left as it was.
bool S52plib::DrawTextAt(gfx::Canvas& target, S52Text& text, S52Pixel anchor, int32_t rect[4], bool declutter)
{
    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(std::wstring_view(text.text), text.format, 1000, 1000, layout)))
        return false;
    const gfx::TextMetrics m = layout.GetMetrics();
    // Offsets read from a chart are kept within the int range.
    auto offset = [](int32_t at, int32_t size, int32_t units) {
        // Worked out in 64 bits and held to 2^30, which leaves room to add a text size afterwards.
        // An anchor at 100, size 10 and offset 1 give 110.
        const int64_t v = int64_t(at) + int64_t(size) * int64_t(units);
        return int32_t(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30));
    };
    rect[0] = offset(anchor.x, text.bodySize, text.xOffset);
    rect[1] = offset(anchor.y, text.bodySize, text.yOffset);
    rect[2] = int32_t(m.width);
    rect[3] = int32_t(m.height);
    // Justification moves the rectangle with the text: the overlap test must
    // see where the letters are, or centred and right-aligned names collide.
    float x = float(rect[0]), y = float(rect[1]);
    // With the left edge at 110 and a width of 40, '1' centres the text from 90 and '2' ends it at
    // 110, starting from 70.
    if (text.hjust == '1') x -= m.width / 2;
    else if (text.hjust == '2') x -= m.width;
    // The digits run differently here: '1' lifts the text by its full height and '2' by half of
    // it.
    if (text.vjust == '1') y -= m.height;
    else if (text.vjust == '2') y -= m.height / 2;
    // Rounds down on both sides of zero, where a plain cast would pull -0.5 up to 0.
    rect[0] = int32_t(std::floor(x));
    rect[1] = int32_t(std::floor(y));
    if (declutter && TextOverlapsPlaced(rect, &text)) return false;
    const S52RgbColour c = text.colour ? *text.colour : S52RgbColour{};
    const gfx::Brush brush = gfx::Brush::Solid({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}, ViewOpacity);
    target.DrawTextLayout({x, y}, layout, brush);
    return true;
}

// The object keeps one label, that of the first text rule to build one. Rules with another
// identity build a temporary text at each call, which is drawn and tested for overlap but not
// remembered. Returns 0 when the text is hidden by a setting and 1 otherwise, even if nothing
// could be drawn.
int S52plib::DrawText(gfx::Canvas& target, ObjRazRules& rules, std::string_view args, uint32_t ruleIdentity,
                      const ChartViewPort& vp, bool tx)
{
    if (!IsTextShown(rules)) return 0;
    S57Obj* obj = rules.obj;
    auto build = [&] { return tx ? BuildAttributeText(obj, args) : BuildFormattedText(obj, args); };
    std::unique_ptr<S52Text> temporary;
    S52Text* text = nullptr;
    if (!obj->label) {
        std::unique_ptr<S52Text> made = build();
        if (!made) return 1;
        made->ruleIdentity = ruleIdentity;
        text = made.get();
        obj->label = std::shared_ptr<S52Text>(std::move(made));
        obj->label_added = 1;
    } else if (static_cast<S52Text*>(obj->label.get())->ruleIdentity != ruleIdentity) {
        temporary = build();
        if (!temporary) return 1;
        text = temporary.get();
    } else {
        text = static_cast<S52Text*>(obj->label.get());
    }
    // Group 19 is still shown, 20 is not.
    if (ShowS57ImportantTextOnly && text->displayGroup >= 20) return 0;
    // The format stays with the text, so a kept label creates its font format once.
    if (!text->format &&
        !gfx::Succeeded(gfx::TextFormat::Create(TextFonts(), "MS Shell Dlg", TextFontWeight(text->weight),
                                                gfx::FontStyle::Normal, gfx::kFontStretchNormal,
                                                TextFontSize(text->bodySize), "en-us", text->format)))
        return 1;
    const S52Pixel anchor = GeoToPixel(rules, obj->pos_y, obj->pos_x, vp);
    int32_t rect[4] = {};
    const bool drawn = DrawTextAt(target, *text, anchor, rect, DeClutterText);
    // A temporary text dies at this return, so its address must not reach TextObjList; the
    // object's box is not widened for it either.
    if (temporary) return 1;
    text->rectX = rect[0];
    text->rectY = rect[1];
    text->rectWidth = rect[2];
    text->rectHeight = rect[3];
    // The list holds a plain pointer to a text owned by obj->label, so the entry must be gone
    // before the label is freed. The search keeps a label redrawn later from being listed twice.
    if (DeClutterText && drawn && std::find(TextObjList.begin(), TextObjList.end(), text) == TextObjList.end())
        TextObjList.push_back(text);
    WidenExtent(*obj, rect[0], rect[1], rect[2], rect[3], vp);
    return 1;
}

void S52plib::WidenExtent(S57Obj& obj, int32_t x, int32_t y, int32_t width, int32_t height, const ChartViewPort& vp)
{
    double lat0, lon0, lat1, lon1;
    // Pixel y grows downwards, so y + height is the southern edge: the first corner is south-west
    // and the second north-east.
    PixelToGeo(x, y + height, vp, lat0, lon0);
    PixelToGeo(x + width, y, vp, lat1, lon1);
    LatLonBox box;
    box.Set(lat0, lon0, lat1, lon1);
    obj.bbox.Expand(box);
}
