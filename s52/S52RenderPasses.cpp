// The three walks over an object's rule chain: line priorities, the area
// pass into the pixel buffer, and the point, line and text pass; and the
// expansion of conditional rules into shared dynamic look-ups.
#include "s52/S52plib.h"

#include "core/TextConversions.h"
#include "s52/LookupSelection.h"
#include "s52/RenderChecks.h"
#include "vector/S57Obj.h"

#include <algorithm>

namespace {

const _Rules* FirstConditional(const _Rules* rule)
{
    for (; rule; rule = rule->next)
        if (rule->kind == RuleKind::CS) return rule;
    return nullptr;
}

const _Rules* ConditionalChain(const ObjRazRules& rules) { return static_cast<const _Rules*>(rules.obj->cs_rules); }

bool IsLine(RuleKind k) { return k == RuleKind::LS || k == RuleKind::LC; }

} // namespace

// Runs the procedure and points the object at the compiled chain for its text. Chains are shared:
// two objects with the same class name, DISC and text get the same entry, so the text is compiled
// once for both. A missing procedure counts as empty text, which is filed like any other.
void S52plib::ExpandConditionalRules(ObjRazRules& rules, const _Rules* cs)
{
    const std::string text = cs && cs->procedure ? cs->procedure(*this, rules) : std::string();
    const std::wstring wide = Utf8ToWide(text);
    const std::string className(rules.LUP->className.data());
    const auto key = std::make_tuple(className, rules.LUP->DISC, wide);
    LUPrec* entry = nullptr;
    if (const auto found = DynamicLookupIndex.find(key); found != DynamicLookupIndex.end()) {
        entry = found->second;
    } else {
        entry = allocations.NewLookup();
        entry->className = rules.LUP->className;
        entry->DISC = rules.LUP->DISC;
        entry->INST = std::make_unique<std::wstring>(wide);
        entry->rules = CompileInstructionString(*this, std::string_view(text));
        // The vector has to stay in CompareLUPrec order, so the entry goes in at its lower bound;
        // the index beside it answers the exact-key search above.
        const auto at = std::lower_bound(DynamicLookups.begin(), DynamicLookups.end(), entry,
                                         [](const LUPrec* a, const LUPrec* b) { return CompareLUPrec(*a, *b) < 0; });
        DynamicLookups.insert(at, entry);
        DynamicLookupIndex.emplace(key, entry);
    }
    // The object borrows this pointer. The look-up entry owns the chain, so the entry must outlive
    // the object's use of it, and the chain must not be changed for one object alone.
    rules.obj->cs_rules = entry->rules.get();
}

// Decides whether a pass should look at the object at all. It can have a side effect: an object
// that fails the display filter but may change category has its first conditional rule expanded
// here, before the caller's own walk reaches it.
bool S52plib::PassesPreamble(ObjRazRules& rules, const ChartViewPort& vp, bool checkNoShow)
{
    if (!rules.obj || !rules.LUP || !ObjectExtentMeetsRect(&rules, vp)) return false;
    if (checkNoShow && IsInNoShowList(rules.LUP->className.data())) return false;
    if (PassesDisplayFilter(&rules, vp)) return true;
    // A procedure may move the object into a shown category.
    if (!rules.obj->category_mutable) return false;
    const _Rules* cs = FirstConditional(rules.LUP->rules.get());
    if (!cs) return false;
    // The flag makes the procedure run once per object; the walks below test the same flag and
    // then reuse cs_rules.
    if (!rules.obj->cs_rules_added) {
        rules.obj->cs_rules = nullptr;
        ExpandConditionalRules(rules, cs);
        rules.obj->cs_rules_added = 1;
    }
    // Same filter, asked again because the procedure may have changed what it reads.
    return PassesDisplayFilter(&rules, vp);
}

// Stamps the priority on the object's edges once for each line rule found, whether it stands in
// the look-up or in the expanded conditional chain. Returns 0 when the object is filtered out,
// otherwise 1 even if it has no line rule.
int S52plib::AssignLinePriority(ObjRazRules& rules, int priority)
{
    if (!rules.obj || !rules.LUP) return 0;
    // Category 'S' admits DISC 'D' and 'S', category 'D' admits 'D' alone, and other categories
    // admit everything. An object whose category may still change is let through regardless.
    const int disc = rules.LUP->DISC;
    bool pass = true;
    if (DisplayCategory == 'S')
        pass = disc == 'D' || disc == 'S';
    else if (DisplayCategory == 'D')
        pass = disc == 'D';
    if (!pass && !rules.obj->category_mutable) return 0;
    if (IsInNoShowList(rules.LUP->className.data())) return 0;
    for (const _Rules* rule = rules.LUP->rules.get(); rule; rule = rule->next) {
        if (IsLine(rule->kind)) {
            StampEdgePriority(rules, priority);
        } else if (rule->kind == RuleKind::CS) {
            if (!rules.obj->cs_rules_added) {
                rules.obj->cs_rules = nullptr;
                ExpandConditionalRules(rules, rule);
                rules.obj->cs_rules_added = 1;
            }
            const _Rules* chain = ConditionalChain(rules);
            for (const _Rules* r = chain; r; r = r->next)
                if (IsLine(r->kind)) StampEdgePriority(rules, priority);
            // A conditional rule that gave a chain ends the walk, so rules after it are not
            // visited; an empty result lets the walk go on.
            if (chain) break;
        }
    }
    return 1;
}

int S52plib::DrawAreaFills(ObjRazRules& rules, const ChartViewPort& vp, PixelBuffer& buffer)
{
    return ForEachAreaFill(rules, vp, [&](const _Rules& rule) {
        // ForEachAreaFill hands over AC and AP rules alone, so the other branch is AP.
        if (rule.kind == RuleKind::AC)
            FillAreaColour(rules, rule.ArgumentText(), vp, buffer);
        else
            FillAreaPattern(rules, rule, vp, buffer);
    });
}

// Calls `fill` for the area rules in chain order, later ones painting over earlier ones when the
// callback draws. The result tells whether the object passed the preamble, not whether it had a
// fill. The no-show list is not consulted in this pass.
bool S52plib::ForEachAreaFill(ObjRazRules& rules, const ChartViewPort& vp,
                              const std::function<void(const _Rules&)>& fill)
{
    if (!PassesPreamble(rules, vp, false)) return false;
    const auto each = [&](const _Rules* rule) {
        if (rule->kind == RuleKind::AC || rule->kind == RuleKind::AP) fill(*rule);
    };
    for (const _Rules* rule = rules.LUP->rules.get(); rule; rule = rule->next) {
        if (rule->kind != RuleKind::CS) {
            each(rule);
            continue;
        }
        if (!rules.obj->cs_rules_added) {
            rules.obj->cs_rules = nullptr;
            ExpandConditionalRules(rules, rule);
            rules.obj->cs_rules_added = 1;
        }
        const _Rules* chain = ConditionalChain(rules);
        // The expansion may have changed the object's category. If the filter now refuses it, the
        // conditional fills are skipped and the walk continues with the next rule.
        if (chain && PassesDisplayFilter(&rules, vp)) {
            for (const _Rules* r = chain; r; r = r->next) each(r);
            break;
        }
    }
    return true;
}

int S52plib::DrawObject(gfx::Canvas& target, ObjRazRules& rules, const ChartViewPort& vp)
{
    return DrawObjectRules(target, rules, vp);
}

// Area rules fall through to the default because DrawAreaFills handles them, and CS rules because
// the caller expands them. LC and CA rules without a record draw nothing.
void S52plib::DrawRule(gfx::Canvas& target, ObjRazRules& rules, const _Rules& rule, const ChartViewPort& vp)
{
    // A string_view must not be built from a null pointer, so a rule without an argument gets an
    // empty one. This view runs to the end of the chain's text; ArgumentText stops at the rule's
    // own end.
    const std::string_view args = rule.argument ? std::string_view(rule.argument) : std::string_view();
    switch (rule.kind) {
    case RuleKind::TX: DrawText(target, rules, args, uint32_t(rule.sequence), vp, true); break;
    case RuleKind::TE: DrawText(target, rules, args, uint32_t(rule.sequence), vp, false); break;
    case RuleKind::SY: DrawPointSymbol(target, rules, args, rule.razRule, vp); break;
    case RuleKind::LS: DrawSimpleLine(target, rules, rule.ArgumentText(), vp); break;
    case RuleKind::LC:
        if (rule.razRule) DrawComplexLine(target, rules, *rule.razRule, vp);
        break;
    case RuleKind::MP: DrawSoundings(target, rules, vp); break;
    case RuleKind::CA:
        if (rule.razRule) DrawLightSector(target, rules, args, *rule.razRule, vp);
        break;
    default: break;
    }
}

int S52plib::DrawObjectRules(gfx::Canvas& target, ObjRazRules& rules, const ChartViewPort& vp)
{
    if (!PassesPreamble(rules, vp, true)) return 0;
    for (const _Rules* rule = rules.LUP->rules.get(); rule; rule = rule->next) {
        if (rule->kind != RuleKind::CS) {
            DrawRule(target, rules, *rule, vp);
            continue;
        }
        if (!rules.obj->cs_rules_added) {
            rules.obj->cs_rules = nullptr;
            ExpandConditionalRules(rules, rule);
            // Soundings keep the flag clear until their per-point rules exist.
            if (rules.obj->class_acronym != "SOUNDG") rules.obj->cs_rules_added = 1;
        }
        const _Rules* chain = ConditionalChain(rules);
        // A conditional rule inside an expanded chain is passed over, so expansion goes one level
        // deep.
        for (const _Rules* r = chain; r; r = r->next)
            if (r->kind != RuleKind::CS) DrawRule(target, rules, *r, vp);
        if (chain) break;
    }
    return 1;
}

PixelBuffer* S52plib::PatternRaster(S52Pattern& pattern)
{
    // Built once per pattern and colour table.
    auto* raster = pattern.renderCacheKind == 4 ? static_cast<PatternRasterCache*>(pattern.renderCache.get()) : nullptr;
    // Kind 4 marks the cache as a PatternRasterCache; the untyped pointer may be cast under that
    // mark alone, so both members are always set together.
    if (!raster || raster->colourTable != ColourTableIndex) {
        auto made = std::make_shared<PatternRasterCache>();
        made->raster = CreatePatternRaster(pattern, false);
        made->colourTable = ColourTableIndex;
        pattern.renderCache = made;
        pattern.renderCacheKind = 4;
        raster = made.get();
    }
    // Borrowed from the pattern's cache: a later call under another colour table replaces the
    // cache, so the pointer should not be kept.
    return raster->raster.get();
}

bool S52plib::FillAreaPattern(ObjRazRules& rules, const _Rules& rule, const ChartViewPort& vp, PixelBuffer& buffer)
{
    S52Pattern* pattern = rule.razRule;
    if (!pattern) return false;
    if (PixelBuffer* raster = PatternRaster(*pattern)) FillAreaPatternRaster(rules, *raster, vp, buffer);
    return true;
}
