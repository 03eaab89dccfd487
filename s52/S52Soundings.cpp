// MP rules: the depth figures of a sounding object, one rule chain per
// sounding made once by the sounding procedure and drawn while in view.
#include "s52/S52plib.h"

#include "core/Projections.h"
#include "s52/LookupSelection.h"
#include "vector/S57Obj.h"

struct SoundingRuleCache {
    std::vector<RuleChain> chains;  // one per sounding, in point order
};

namespace {

// What the sounding procedure reads of the object, without its geometry.
std::unique_ptr<S57Obj> SoundingCopy(const S57Obj& obj)
{
    // The procedure gets its own attribute values and position, so the original object keeps its
    // geometry and attributes while the copy is moved from point to point.
    auto copy = std::make_unique<S57Obj>();
    copy->class_acronym = obj.class_acronym;
    copy->geom_kind = obj.geom_kind;
    copy->attr_acronyms = obj.attr_acronyms;
    for (const auto& v : obj.attr_values) copy->attr_values.push_back(std::make_unique<_S57attVal>(*v));
    copy->attr_count = obj.attr_count;
    copy->scamin = obj.scamin;
    copy->display_cat = obj.display_cat;
    copy->chart_ctx = obj.chart_ctx;
    copy->is_clone = 1;
    return copy;
}

} // namespace

int S52plib::DrawSoundings(gfx::Canvas& target, ObjRazRules& rules, const ChartViewPort& vp)
{
    S57Obj* obj = rules.obj;
    // With UseSCAMIN on, a chartScale of 50000 hides an object whose scamin is 30000.
    if (!obj || !ShowSoundg || (UseSCAMIN && vp.chartScale > float(obj->scamin))) return 0;
    // PassesPreamble can set the flag without making the per-point chains. Clearing it forces the
    // block below, so the cache dereferenced later exists.
    if (obj->cs_rules_added && !rules.soundingCache) obj->cs_rules_added = 0;
    if (!obj->cs_rules_added) {
        auto cache = std::make_shared<SoundingRuleCache>();
        std::unique_ptr<S57Obj> copy = SoundingCopy(*obj);
        // The rules handed to the procedure must point at the copy, or it would read the whole
        // object instead of one sounding.
        ObjRazRules copyRules = rules;
        copyRules.obj = copy.get();
        copyRules.soundingCache.reset();
        const RuleChain procedure = CompileInstructionString(*this, std::string_view("CS(SOUNDG03;"));
        // Values come as x, y, depth; a length of 7 gives two soundings and the odd value is
        // ignored.
        const std::size_t points = obj->multi_points.size() / 3;
        for (std::size_t i = 0; i < points; ++i) {
            copy->pos_x = obj->multi_points[3 * i];
            copy->pos_y = obj->multi_points[3 * i + 1];
            copy->pos_z = obj->multi_points[3 * i + 2];
            if (2 * i + 1 < obj->multi_lonlat.size())
                copy->bbox.Set(obj->multi_lonlat[2 * i + 1], obj->multi_lonlat[2 * i], obj->multi_lonlat[2 * i + 1],
                               obj->multi_lonlat[2 * i]);
            copy->bbox.valid = false;
            const std::string text =
                procedure && procedure->procedure ? procedure->procedure(*this, copyRules) : std::string();
            // A chain is added even when the text is empty, so chain i stays matched to point i in
            // the drawing loop.
            cache->chains.push_back(CompileInstructionString(*this, std::string_view(text)));
        }
        rules.soundingCache = cache;
        obj->cs_rules_added = 1;
    }

    // At an emphasis of 1 the square is 32 pixels and reaches 16 to each side: a sounding at x =
    // -16 is still drawn, one at -17 is skipped.
    const int size = int(32 * EmphasisFactor(vp));
    const float fx = vp.dpiX > 0 ? vp.dpiX : 1.0f, fy = vp.dpiY > 0 ? vp.dpiY : 1.0f;
    // GeoToPixel divides by the same factors, so the view must be measured in those units for the
    // test below.
    const int viewW = int(vp.pixWidth / fx), viewH = int(vp.pixHeight / fy);
    const SoundingRuleCache& cache = *rules.soundingCache;
    ObjRazRules pointRules = rules;
    for (std::size_t i = 0; i < cache.chains.size() && 3 * i + 1 < obj->multi_points.size(); ++i) {
        const S52Pixel p = GeoToPixel(rules, obj->multi_points[3 * i + 1], obj->multi_points[3 * i], vp);
        // The sounding's square must reach into the view.
        if (p.x + size / 2 < 0 || p.x - size / 2 > viewW || p.y + size / 2 < 0 || p.y - size / 2 > viewH) continue;
        // Symbols with a record are drawn; other rule kinds in a sounding's chain are ignored.
        for (const _Rules* rule = cache.chains[i].get(); rule; rule = rule->next) {
            if (rule->kind != RuleKind::SY || !rule->razRule) continue;
            if (rule->razRule->definition == 'V')
                DrawVectorSymbol(target, pointRules, *rule->razRule, p, vp, 0.0f);
            else if (rule->razRule->definition == 'R')
                DrawRasterSymbol(target, pointRules, *rule->razRule, p, vp);
        }
    }
    return 1;
}
