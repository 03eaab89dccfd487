// Position quality, shoreline constructions, restricted areas, topmarks and
// the two fixed procedures.
#include "s52/ConditionalSymbology.h"

#include "s52/S52plib.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"
#include "vector/s57chart.h"

namespace {

// SYMINS01 passes this limit to Utf8Prefix; the unit separator is added after the cut, so it is
// never the part that gets lost.
constexpr std::size_t SymbolInstructionCharacters = 79;

// QUAPOS 2 to 9: a position of low accuracy.
bool PoorPosition(const S57Obj& obj, bool& present)
{
    // The out parameter tells a missing attribute from a good one: QUAPOS 1 gives present true and
    // result false, no QUAPOS gives false for both. The line procedures need the difference,
    // because they draw their ordinary line only when the attribute is missing.
    int32_t quapos = 0;
    present = obj.GetAttrInt("QUAPOS", quapos);
    return present && quapos >= 2 && quapos <= 9;
}

int32_t IntOr(const S57Obj& obj, const char* acronym, int32_t fallback)
{
    // The fallback stands in when GetAttrInt reports no value; the callers here pass 0, which
    // matches none of the codes they test for.
    int32_t value = 0;
    return obj.GetAttrInt(acronym, value) ? value : fallback;
}

// The restriction sets both restriction procedures test.
struct Restrictions {
    // RESARE02 fills both lists. RestrictionSymbol leaves catrea empty, so the two group tests
    // mean something only in RESARE02.
    ParsedList restrn, catrea;
    bool Entry() const { return restrn.ContainsAny({7, 8, 14}); }
    bool AnchoringFishingTrawling() const { return restrn.ContainsAny({1, 2, 3, 4, 5, 6}); }
    bool Anchoring() const { return restrn.ContainsAny({1, 2}); }
    bool FishingTrawling() const { return restrn.ContainsAny({3, 4, 5, 6}); }
    bool Further() const { return restrn.ContainsAny({9, 10, 11, 12, 13}); }
    bool Group1() const { return catrea.ContainsAny({1, 8, 9, 12, 14, 19, 21, 25}); }
    bool Group2() const { return catrea.ContainsAny({4, 5, 6, 7, 10, 18, 20, 22, 23, 24}); }
};

struct TopmarkShape {
    int shapes[4];  // zero-padded
    const char* floating;
    const char* rigid;
};

// Each shape from 1 to 33 stands in exactly one row: 26, for example, is in the row that starts
// with 3 and gives TOPMAR10 floating or TOPMAR30 rigid. Keep it so when adding rows, because
// TOPMAR01 does not stop at a match and a later duplicate would win.
const TopmarkShape TopmarkShapes[] = {
    {{1, 24, 29}, ";SY(TOPMAR02)", ";SY(TOPMAR22)"},     {{2, 25}, ";SY(TOPMAR04)", ";SY(TOPMAR24)"},
    {{3, 18, 26, 32}, ";SY(TOPMAR10)", ";SY(TOPMAR30)"}, {{4}, ";SY(TOPMAR12)", ";SY(TOPMAR32)"},
    {{5, 19, 21}, ";SY(TOPMAR13)", ";SY(TOPMAR33)"},     {{6, 20, 22, 23}, ";SY(TOPMAR14)", ";SY(TOPMAR34)"},
    {{7}, ";SY(TOPMAR65)", ";SY(TOPMAR85)"},             {{8, 27, 30}, ";SY(TOPMAR17)", ";SY(TOPMAR86)"},
    {{9}, ";SY(TOPMAR16)", ";SY(TOPMAR36)"},             {{10}, ";SY(TOPMAR08)", ";SY(TOPMAR28)"},
    {{11}, ";SY(TOPMAR07)", ";SY(TOPMAR27)"},            {{12, 31}, ";SY(TOPMAR14)", ";SY(TOPMAR14)"},
    {{13}, ";SY(TOPMAR05)", ";SY(TOPMAR25)"},            {{14}, ";SY(TOPMAR06)", ";SY(TOPMAR26)"},
    {{15}, ";SY(TMARDEF2)", ";SY(TOPMAR88)"},            {{16}, ";SY(TMARDEF2)", ";SY(TOPMAR87)"},
    {{17, 33}, ";SY(TMARDEF2)", ";SY(TMARDEF1)"},        {{28}, ";SY(TOPMAR18)", ";SY(TOPMAR89)"},
};

bool FloatsOnAnAid(const S57Obj& obj)
{
    // Without a chart context or a list of floating aids the topmark counts as rigid.
    if (!obj.chart_ctx || !obj.chart_ctx->floating_aids) return false;
    // An aid matches only when both coordinates are exactly equal, with no tolerance; null entries
    // in the list are skipped.
    for (const S57Obj* aid : *obj.chart_ctx->floating_aids)
        if (aid && aid->pos_x == obj.pos_x && aid->pos_y == obj.pos_y) return true;
    return false;
}

}  // namespace

std::string PointQualitySymbol(const S57Obj& obj)
{
    std::string text;
    bool present = false;
    if (PoorPosition(obj, present)) {
        // Only 2 to 9 get here, so the default branch serves 2, 3, 6 and 9.
        switch (IntOr(obj, "QUAPOS", 0)) {
        case 4: text = ";SY(QUAPOS01)"; break;
        case 5: text = ";SY(QUAPOS02)"; break;
        case 7:
        case 8: text = ";SY(QUAPOS03)"; break;
        default: text = ";SY(LOWACC03)"; break;
        }
    }
    // The separator is added even when no symbol was chosen, so a position that is not poor yields
    // the separator alone.
    return text + UnitSeparator;
}

// There are three outcomes: a poor position gives the low-accuracy line, a missing QUAPOS gives
// the coastline style, and a QUAPOS outside 2 to 9 adds no line instruction. For a COALNE object
// with CONRAD 1 the 3-wide CHMGF line is listed ahead of the 1-wide CSTLN line, so the thin line
// comes second and is not covered.
std::string LineQualityStyle(const S57Obj& obj)
{
    std::string text;
    bool present = false;
    if (PoorPosition(obj, present))
        text = "LC(LOWACC21)";
    else if (!present)
        text = obj.class_acronym.compare(0, 6, "COALNE") == 0 && IntOr(obj, "CONRAD", 0) == 1
                   ? "LS(SOLD,3,CHMGF);LS(SOLD,1,CSTLN)"
                   : "LS(SOLD,1,CSTLN)";
    return text + UnitSeparator;
}

std::string QUAPNT01(S52plib&, ObjRazRules& rules) { return PointQualitySymbol(*rules.obj); }

std::string QUALIN01(S52plib&, ObjRazRules& rules) { return LineQualityStyle(*rules.obj); }

std::string QUAPOS01(S52plib&, ObjRazRules& rules)
{
    // Only geometry kind 1 takes the line style; every other kind falls to the point symbol.
    return rules.obj->geom_kind == 1 ? LineQualityStyle(*rules.obj) : PointQualitySymbol(*rules.obj);
}

std::string SLCONS03(S52plib&, ObjRazRules& rules)
{
    const S57Obj& obj = *rules.obj;
    std::string text;
    bool present = false;
    const bool poor = PoorPosition(obj, present);
    if (obj.geom_kind != 1 && obj.geom_kind != 2) {
        if (poor) text = "SY(LOWACC01)";
    } else {
        // The pattern ends with its own semicolon because a line style may be appended to it
        // below.
        if (obj.geom_kind == 2) text = "AP(CROSSX01);";
        if (present) {
            if (poor) text += "LC(LOWACC01)";
        } else {
            // The first matching test decides, in the order condition, category, water level. With
            // CONDTN 2 and WATLEV 3 the result is the 1-wide dashed line, not the 2-wide one. A
            // missing attribute reads as 0 and passes on to the next test.
            const int32_t condtn = IntOr(obj, "CONDTN", 0), catslc = IntOr(obj, "CATSLC", 0),
                          watlev = IntOr(obj, "WATLEV", 0);
            if (condtn == 1 || condtn == 2)
                text += "LS(DASH,1,CSTLN)";
            else if (catslc == 6 || catslc == 15 || catslc == 16)
                text += "LS(SOLD,4,CSTLN)";
            else if (watlev == 3 || watlev == 4)
                text += "LS(DASH,2,CSTLN)";
            else
                text += "LS(SOLD,2,CSTLN)";
        }
    }
    return text + UnitSeparator;
}

std::string RESARE02(S52plib&, ObjRazRules& rules)
{
    const S57Obj& obj = *rules.obj;
    const Restrictions r{ReadAttributeList(obj, "RESTRN"), ReadAttributeList(obj, "CATREA")};
    // Mariner parameter 12 chooses between symbolized borders and the plain dashed line; the
    // symbol and the priority do not depend on it.
    const bool symbolized = GetMarinerParam(12) == 1.0;
    const char* plainLine = ";LS(DASH,2,CHMGD)";
    std::string priority, line, symbol;
    // The strictest restriction wins: entry, then anchoring, then fishing and trawling. RESTRN 7,1
    // takes this branch and gives ENTRES61, since 1 is in the anchoring set; 7,9 gives ENTRES71
    // unless CATREA has a group 1 value. These three branches alone raise the priority.
    if (r.restrn.count > 0 && r.Entry()) {
        symbol = r.AnchoringFishingTrawling() || r.Group1() ? ";SY(ENTRES61)"
                 : r.Further() || r.Group2()                ? ";SY(ENTRES71)"
                                                            : ";SY(ENTRES51)";
        line = symbolized ? ";LC(RESARE51)" : plainLine;
        priority = ";OP(6---)";
    } else if (r.Anchoring()) {
        symbol = r.FishingTrawling() || r.Group1() ? ";SY(ACHRES61)"
                 : r.Further() || r.Group2()       ? ";SY(ACHRES71)"
                                                   : ";SY(RESTRN51)";
        line = symbolized ? ";LC(RESARE51)" : plainLine;
        priority = ";OP(6---)";
    } else if (r.FishingTrawling()) {
        symbol = r.Group1()                   ? ";SY(FSHRES51)"
                 : r.Further() || r.Group2()  ? ";SY(FSHRES71)"
                                              : ";SY(FSHRES51)";
        line = symbolized ? ";LC(FSHRES51)" : plainLine;
        priority = ";OP(6---)";
    } else if (obj.GetAttributeIndex("RESTRN") >= 0) {
        // RESTRN is there but holds none of the codes tested above, so CATREA is not consulted and
        // the priority stays empty.
        symbol = r.Further() ? ";SY(INFARE51)" : ";SY(RSRDEF51)";
        line = symbolized ? ";LC(CTYARE51)" : plainLine;
    } else {
        // With no RESTRN the category alone decides: CATREA 9 gives CTYARE51, 9 with 4 gives
        // CTYARE71, 4 alone gives INFARE51.
        if (obj.GetAttributeIndex("CATREA") < 0)
            symbol = ";SY(RSRDEF51)";
        else if (r.Group1())
            symbol = r.Group2() ? ";SY(CTYARE71)" : ";SY(CTYARE51)";
        else
            symbol = r.Group2() ? ";SY(INFARE51)" : ";SY(RSRDEF51)";
        line = symbolized ? ";LC(CTYARE51)" : plainLine;
    }
    // Each piece brings its own leading semicolon, so an empty priority leaves no gap.
    return priority + line + symbol + UnitSeparator;
}

std::optional<std::string> RestrictionSymbol(const S57Obj& obj)
{
    const std::optional<std::string> text = obj.GetAttrString("RESTRN");
    // No value lets a caller tell "no restriction given" from a chosen symbol; RESTRN01 turns it
    // into an empty string.
    if (!text || text->empty()) return std::nullopt;
    const Restrictions r{ReadAttributeList(obj, "RESTRN"), {}};
    std::string symbol;
    // Same order of precedence as RESARE02, but from RESTRN alone: 7 with 9 gives ENTRES71, and a
    // code in none of the sets gives RSRDEF51.
    if (r.Entry())
        symbol = r.AnchoringFishingTrawling() ? ";SY(ENTRES61)" : r.Further() ? ";SY(ENTRES71)" : ";SY(ENTRES51)";
    else if (r.Anchoring())
        symbol = r.FishingTrawling() ? ";SY(ACHRES61)" : r.Further() ? ";SY(ACHRES71)" : ";SY(ACHRES51)";
    else if (r.FishingTrawling())
        symbol = r.Further() ? ";SY(FSHRES71)" : ";SY(FSHRES51)";
    else
        symbol = r.Further() ? ";SY(INFARE51)" : ";SY(RSRDEF51)";
    return symbol + UnitSeparator;
}

std::string RESTRN01(S52plib&, ObjRazRules& rules)
{
    // The result here is truly empty, without the separator that the other procedures end with.
    if (rules.obj->GetAttributeIndex("RESTRN") < 0) return {};
    return RestrictionSymbol(*rules.obj).value_or("");
}

std::string TOPMAR01(S52plib&, ObjRazRules& rules)
{
    const S57Obj& obj = *rules.obj;
    int32_t topshp = 0;
    if (!obj.GetAttrInt("TOPSHP", topshp)) return std::string(";SY(QUESMRK1)") + UnitSeparator;
    const bool floating = FloatsOnAnAid(obj);
    // These defaults remain only for a TOPSHP outside 1 to 33, since the table covers that whole
    // range.
    std::string text = floating ? ";SY(TMARDEF2)" : ";SY(TMARDEF1)";
    // The range test keeps a TOPSHP of 0 from matching the zeros that pad the shorter rows.
    for (const TopmarkShape& row : TopmarkShapes)
        for (int shape : row.shapes)
            if (topshp >= 1 && topshp <= 33 && shape == topshp) text = floating ? row.floating : row.rigid;
    return text + UnitSeparator;
}

std::string SYMINS01(S52plib&, ObjRazRules& rules)
{
    // A missing SYMINS is treated as empty text and yields the separator alone.
    return Utf8Prefix(rules.obj->GetAttrString("SYMINS").value_or(""), SymbolInstructionCharacters) + UnitSeparator;
}

std::string DATCVR01(S52plib&, ObjRazRules&) { return std::string("LC(HODATA01)") + UnitSeparator; }
