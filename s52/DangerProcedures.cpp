// Obstructions, underwater rocks and wrecks.
#include "s52/ConditionalSymbology.h"

#include "s52/S52plib.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"
#include "vector/s57chart.h"

namespace {

// An attribute integer, or nothing when the object lacks it.
std::optional<int32_t> IntAttr(const S57Obj& obj, const char* acronym)
{
    int32_t value = 0;
    if (!obj.GetAttrInt(acronym, value)) return std::nullopt;
    return value;
}

std::optional<double> RealAttr(const S57Obj& obj, const char* acronym)
{
    double value = 0.0;
    if (!obj.GetAttrReal(acronym, value)) return std::nullopt;
    return value;
}

// A missing attribute matches no set, so callers that treat "missing" as a case of its own must
// test for it separately.
bool IsOneOf(std::optional<int32_t> value, std::initializer_list<int> set)
{
    if (!value) return false;
    for (int v : set)
        if (*value == v) return true;
    return false;
}

// A missing QUAPOS, or a value outside 2 to 9, counts as a good position.
bool PoorPosition(const S57Obj& obj) { return IsOneOf(IntAttr(obj, "QUAPOS"), {2, 3, 4, 5, 6, 7, 8, 9}); }

// Kind 1 is handled as a line and kind 2 as an area; whatever else occurs is drawn as a point.
bool IsPoint(const S57Obj& obj) { return obj.geom_kind != 1 && obj.geom_kind != 2; }

// A point danger of known depth inside the safety contour whose depth
// areas all lie outside it: a danger in otherwise safe water.
bool InSafeWater(const S57Obj& obj, double depth)
{
    // Without a chart there are no depth areas to ask, so the danger is not treated as isolated.
    if (!IsPoint(obj) || !obj.chart_ctx || !obj.chart_ctx->chart) return false;
    const double safety = GetMarinerParam(3);
    if (depth >= safety) return false;
    const std::optional<double> around = obj.chart_ctx->chart->DepthAreaLimitUnder(obj);
    // With a safety contour of 10, a depth of 4 over a limit of 10 qualifies. A depth of exactly
    // 10 has already been turned away, and so is a danger for which no limit is found.
    return around && *around >= safety;
}

}  // namespace

// Returns the isolated danger symbol or an empty text, and may change the object's display
// category on the way. For WATLEV 1 or 2 the category is changed although the text is empty, so an
// empty result does not mean the object was left alone.
std::string UnderwaterHazardSymbol(S57Obj& obj, double depth)
{
    // The exact comparison works because callers pass the constant itself for an unknown depth.
    // That case skips InSafeWater altogether and is stopped only by EXPSOU 1; a known depth must
    // pass InSafeWater.
    if (depth == UnknownDepth ? IntAttr(obj, "EXPSOU") == 1 : !InSafeWater(obj, depth)) return "";
    obj.display_cat = 'D';
    return IsOneOf(IntAttr(obj, "WATLEV"), {1, 2}) ? "" : ";SY(ISODGR51)";
}

// Chooses the drawing by geometry first, then by whether VALSOU is present, then by WATLEV.
// Underwater rocks come through here too and differ from other obstructions only in their point
// symbols.
std::string OBSTRN04(S52plib&, ObjRazRules& rules)
{
    S57Obj& obj = *rules.obj;
    const std::optional<double> valsou = RealAttr(obj, "VALSOU");
    const std::optional<int32_t> watlev = IntAttr(obj, "WATLEV");
    // SNDFRM02 closes its text with a unit separator, so the finished instruction text can contain
    // separators before the one appended at the end.
    const std::string sounding = valsou ? SNDFRM02(obj, *valsou) : "";
    const std::string quality = PointQualitySymbol(obj);
    const bool rock = obj.class_acronym.compare(0, 6, "UWTROC") == 0;

    std::string text;
    // A known depth inside the safety contour in safe water: an isolated danger.
    const std::string hazard = valsou && IsPoint(obj) ? UnderwaterHazardSymbol(obj, *valsou) : "";
    // An isolated danger replaces the ordinary symbol choice entirely; the sounding and quality
    // symbol are still added.
    if (IsPoint(obj) && !hazard.empty()) {
        text = hazard + sounding + quality;
    } else if (IsPoint(obj)) {
        if (!valsou) {
            if (rock)
                text = !watlev                  ? ";SY(UWTROC04)"
                       : *watlev == 2           ? ";SY(LNDARE01)"
                       : *watlev == 3           ? ";SY(UWTROC03)"
                                                : ";SY(UWTROC04)";
            else
                text = !watlev                      ? ";SY(OBSTRN01)"
                       : IsOneOf(watlev, {1, 2})    ? ";SY(OBSTRN11)"
                       : IsOneOf(watlev, {4, 5})    ? ";SY(OBSTRN03)"
                                                    : ";SY(OBSTRN01)";
        } else if (*valsou <= 20) {
            // Not every known depth is shown here: rocks with WATLEV 4 or 5, and other
            // obstructions with WATLEV 1 or 2, get a symbol without the sounding.
            if (rock)
                text = IsOneOf(watlev, {4, 5}) ? ";SY(UWTROC04)" : ";SY(DANGER51)" + sounding;
            else if (!watlev)
                text = ";SY(DANGER01)" + sounding;
            else if (IsOneOf(watlev, {1, 2}))
                text = ";SY(LNDARE01)";
            else if (*watlev == 3)
                text = ";SY(DANGER52)" + sounding;
            else if (IsOneOf(watlev, {4, 5}))
                text = ";SY(DANGER53)" + sounding;
            else
                text = ";SY(DANGER51)" + sounding;
        } else {
            // Beyond 20, WATLEV and the rock distinction no longer matter.
            text = ";SY(DANGER52)" + sounding;
        }
        text += quality;
    } else if (obj.geom_kind == 1) {
        // A poor position outranks the depth and drops the sounding. Otherwise a line at 15 is
        // dotted with its sounding, and one at 25 is dashed without it.
        if (PoorPosition(obj))
            text = ";LC(LOWACC31)";
        else if (!valsou)
            text = ";LS(DOTT,2,CHBLK)";
        else if (*valsou <= 20)
            text = ";LS(DOTT,2,CHBLK)" + sounding;
        else
            text = ";LS(DASH,2,CHBLK)";
    } else {
        // Fill colours are chosen only when the depth is missing. With a depth, the area gets just
        // an outline and its sounding, and unlike a line it keeps the sounding beyond 20.
        if (!valsou) {
            if (IsOneOf(watlev, {1, 2}))
                text = ";AC(CHBRN);LS(SOLD,2,CSTLN)";
            else if (IsOneOf(watlev, {3, 5}))
                text = IntAttr(obj, "CATOBS") == 6 ? ";AC(DEPVS);AP(FOULAR01);LS(DOTT,2,CHBLK)"
                                                   : ";AC(DEPVS);LS(DOTT,2,CHBLK)";
            else if (watlev == 4)
                text = ";AC(DEPIT);LS(DASH,2,CSTLN)";
            else
                text = ";AC(DEPVS);LS(DOTT,2,CHBLK)";
        } else {
            text = (*valsou <= 20 ? ";LS(DOTT,2,CHBLK)" : ";LS(DASH,2,CHBLK)") + sounding;
        }
        text += quality;
    }
    // An index of 0 or more means the object carries the attribute, so the name text is requested
    // only when there is a name to read.
    if (obj.GetAttributeIndex("OBJNAM") >= 0) text += ";TX(OBJNAM,1,2,3,'15118',-1,-1,CHBLK,26)";
    return text + UnitSeparator;
}

// Works out a depth for the hazard test, then builds a point symbol, or an outline followed by a
// fill. Only a real VALSOU yields a sounding or selects the depth-based symbols; the assumed
// depths below never appear in the text.
std::string WRECKS02(S52plib&, ObjRazRules& rules)
{
    S57Obj& obj = *rules.obj;
    const std::optional<double> valsou = RealAttr(obj, "VALSOU");
    const std::optional<int32_t> watlev = IntAttr(obj, "WATLEV");
    const std::optional<int32_t> catwrk = IntAttr(obj, "CATWRK");

    std::string sounding;
    double depth = UnknownDepth;
    if (valsou) {
        sounding = SNDFRM02(obj, *valsou);
        depth = *valsou;
    } else if (catwrk == 1) {
        // The assumed depth is compared with the safety contour: 20 can make a hazard when the
        // contour is 30, but not when it is 10.
        depth = 20;
    } else if (catwrk == 2) {
        depth = 0;
    } else if (IsOneOf(catwrk, {4, 5})) {
        depth = -15;
    } else if (!catwrk) {
        // Without CATWRK the water level decides. Values not listed, such as 7, leave the depth
        // unknown, as does CATWRK 3, and the hazard test then turns on EXPSOU.
        if (!watlev || IsOneOf(watlev, {1, 2, 4, 6}))
            depth = -15;
        else if (watlev == 3)
            depth = 0.01;
        else if (watlev == 5)
            depth = 0;
    }
    // QUASOU 7 skips the hazard call, so the display category stays untouched as well.
    const bool leastDepthUnknown = ReadAttributeList(obj, "QUASOU").Contains(7);
    const std::string hazard = leastDepthUnknown ? "" : UnderwaterHazardSymbol(obj, depth);
    const std::string quality = PointQualitySymbol(obj);

    std::string text;
    if (IsPoint(obj)) {
        if (!hazard.empty()) {
            text = hazard + sounding;
        } else if (!valsou) {
            if (catwrk && watlev) {
                // The first match wins, so the order matters: CATWRK 4 with WATLEV 3 gives
                // WRECKS01, because the category is tested before the general WATLEV 3 case.
                if (catwrk == 1 && watlev == 3)
                    text = ";SY(WRECKS04)";
                else if (catwrk == 2 && watlev == 3)
                    text = ";SY(WRECKS05)";
                else if (IsOneOf(catwrk, {4, 5}))
                    text = ";SY(WRECKS01)";
                else if (watlev == 3)
                    text = ";SY(WRECKS05)";
                else if (IsOneOf(watlev, {1, 2, 3, 4, 5}))
                    text = ";SY(WRECKS01)";
                else
                    text = ";SY(WRECKS05)";
            }
        } else {
            // The dividing depth here is the mariner's safety contour, not the fixed 20 used for
            // outlines.
            text = *valsou < GetMarinerParam(3) ? ";SY(DANGER51)" : ";SY(DANGER52)";
            text += ";TX('Wk',2,1,2,'15110',1,0,CHBLK,21)";
            if (leastDepthUnknown) text += ";SY(WRECKS07)";
            text += sounding;
        }
        text += quality;
    } else {
        if (PoorPosition(obj))
            text = ";LC(LOWACC41)";
        else if (!hazard.empty())
            text = ";LS(DOTT,2,CHBLK)";
        else if (!valsou)
            text = IsOneOf(watlev, {1, 2}) ? ";LS(SOLD,2,CSTLN)"
                   : watlev == 4           ? ";LS(DASH,2,CSTLN)"
                                           : ";LS(DOTT,2,CSTLN)";
        else
            text = *valsou <= 20 ? ";LS(DOTT,2,CHBLK)" : ";LS(DASH,2,CHBLK)";
        // InSafeWater accepts only points, so a hazard on a line or area comes from the unknown
        // depth case. That is why the hazard symbol is added in this branch and not in the ones
        // with a depth.
        if (!valsou) {
            text += IsOneOf(watlev, {1, 2}) ? ";AC(CHBRN)" : watlev == 4 ? ";AC(DEPIT)" : ";AC(DEPVS)";
            text += hazard + quality;
        } else if (*valsou <= 20) {
            text += quality + sounding;
        } else {
            text += quality;
        }
    }
    return text + UnitSeparator;
}
