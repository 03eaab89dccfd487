/*
 * Builds a private fontconfig configuration, hangs a Pango font map and context on it, and answers
 * which font a family request ends up with. Load has to succeed first; until then the queries give
 * an empty match, false or null. Load assembles everything in a local object and hands it over
 * last, so a failed load leaves the caller's collection as it was. Resolve and Provides run a
 * request through the same substitution and matching steps, so both see the configuration's
 * aliases.
 */
#include "platform/gfx/FontCollection.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <vector>

namespace gfx {

// The handles are released in the reverse of the order Load makes them, users before what they
// use. Each is checked because a Load that returns early destroys a partly filled object.
struct FontCollection::Impl {
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    ~Impl()
    {
        if (context)
            g_object_unref(context);
        if (map)
            g_object_unref(map);
        if (config)
            FcConfigDestroy(config);
    }
};

namespace {
PangoContext* NewContext(PangoFontMap* map)
{
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // With hinted metrics the advances would be rounded to whole pixels, and the measured width
    // would vary with the scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // At 96 units an inch one layout unit is one DIP: a 12-point font gets an em of 12 * 96 / 72 =
    // 16 DIP.
    pango_cairo_context_set_resolution(context, 96);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}
} // namespace

Status FontCollection::Load(std::span<const std::filesystem::path> paths, FontCollection& out)
{
    auto impl = std::make_shared<Impl>();
    impl->config = FcConfigCreate();
    if (!impl->config)
        return Status::OutOfMemory;
    std::vector<std::filesystem::path> fonts;
    for (const auto& path : paths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return Status::NotFound;
        // The comparison is exact, so a name ending in ".CONF" is taken as a font.
        if (path.extension() == ".conf") {
            if (!FcConfigParseAndLoad(impl->config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue))
                return Status::BadData;
        } else {
            // Font files wait until every configuration file is parsed, so a font listed before a
            // .conf is still added under the whole configuration.
            fonts.push_back(path);
        }
    }
    if (!FcConfigBuildFonts(impl->config))
        return Status::OutOfMemory;
    for (const auto& font : fonts)
        if (!FcConfigAppFontAddFile(impl->config, reinterpret_cast<const FcChar8*>(font.c_str())))
            return Status::BadData;

    impl->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!impl->map)
        return Status::OutOfMemory;
    // The cast needs a fontconfig-based map, hence the FreeType type requested above. Without this
    // call the map would look fonts up in the default configuration.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(impl->map), impl->config);
    impl->context = NewContext(impl->map);
    out.impl_ = std::move(impl);
    return Status::Ok;
}

namespace {
// The caller destroys the pattern. Both substitutions must run before FcFontMatch; the first also
// adds the alias families to the pattern, where Provides reads them back.
FcPattern* SubstitutedPattern(FcConfig* config, const std::string& family, int weight)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// Copies the text, since the value belongs to the pattern. An index past the last value gives an
// empty string, which ends the loops in Provides.
std::string GetString(FcPattern* p, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, n, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}
} // namespace

FontCollection::Match FontCollection::Resolve(const std::string& family, int weight) const
{
    Match m;
    if (!impl_)
        return m;
    FcPattern* pattern = SubstitutedPattern(impl_->config, family, weight);
    FcResult result;
    // Fontconfig picks the nearest font it has, so a filled match does not prove that the family
    // exists; Provides tests that.
    FcPattern* font = FcFontMatch(impl_->config, pattern, &result);
    if (font) {
        m.family = GetString(font, FC_FAMILY);
        m.style = GetString(font, FC_STYLE);
        m.file = GetString(font, FC_FILE);
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return m;
}

bool FontCollection::Provides(const std::string& family) const
{
    if (!impl_)
        return false;
    FcPattern* pattern = SubstitutedPattern(impl_->config, family, 400);
    FcResult result;
    FcPattern* font = FcFontMatch(impl_->config, pattern, &result);
    bool found = false;
    if (font) {
        // Every family name of the font against every name the request became.
        for (int i = 0; !found; ++i) {
            const std::string have = GetString(font, FC_FAMILY, i);
            if (have.empty())
                break;
            for (int j = 0; !found; ++j) {
                const std::string wanted = GetString(pattern, FC_FAMILY, j);
                if (wanted.empty())
                    break;
                found = FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(have.c_str()),
                                           reinterpret_cast<const FcChar8*>(wanted.c_str())) == 0;
            }
        }
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return found;
}

// Borrowed pointers: they last only as long as some copy of the collection holds the shared
// object.
PangoFontMap* FontCollection::NativeFontMap() const { return impl_ ? impl_->map : nullptr; }
PangoContext* FontCollection::NativeContext() const { return impl_ ? impl_->context : nullptr; }

PangoContext* FontCollection::NewNativeContext() const { return impl_ ? NewContext(impl_->map) : nullptr; }

} // namespace gfx
