// Depth areas, depth contours and soundings.
#include "s52/ConditionalSymbology.h"

#include "core/TextConversions.h"
#include "s52/S52plib.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The instruction text of the table's entry for an object of the class
// without attributes.
std::optional<std::string> ClassInstruction(S52plib& lib, int32_t kind, const char* acronym)
{
    // One empty object serves every call, so the look-up search sees no attributes to match on.
    static const S57Obj noAttributes;
    const LUPrec* lup = lib.FindLUP(kind, acronym, noAttributes);
    // A missing entry or a missing text gives nothing, which lets the caller fall back on its own
    // line style.
    if (!lup || !lup->INST) return std::nullopt;
    return WideToUtf8(*lup->INST);
}

void AppendSymbol(std::string& text, const char* format, const char* prefix, int digit)
{
    char fragment[32];
    // Taking the last digit here lets callers pass n / 100 without removing the higher digits: for
    // 1234 that is 12, drawn as 2.
    std::snprintf(fragment, sizeof fragment, format, prefix, digit % 10);
    text += fragment;
}

}  // namespace

// Picks the fill by successive tests in which a later match overwrites an earlier one, so they
// must run from the shallowest limit to the deepest.
std::string DEPARE01(S52plib&, ObjRazRules& rules)
{
    const S57Obj& obj = *rules.obj;
    double drval1 = -1.0, drval2 = 0.0;
    const bool drval1Absent = !obj.GetAttrReal("DRVAL1", drval1);
    if (drval1Absent) drval1 = -1.0;
    // The small step keeps the second limit above the first, so an area starting exactly at a
    // contour still passes the strict test. With both limits missing the range is -1 to -0.99,
    // which stays DEPIT.
    if (!obj.GetAttrReal("DRVAL2", drval2)) drval2 = drval1 + 0.01;

    const double safety = GetMarinerParam(3);
    std::string text = "AC(DEPIT)";
    if (drval1 >= 0 && drval2 > 0) text = "AC(DEPVS)";
    if (GetMarinerParam(2) == 1.0) {
        if (drval1 >= safety && drval2 > safety) text = "AC(DEPDW)";
    } else {
        const double shallow = GetMarinerParam(5), deep = GetMarinerParam(6);
        // With limits 2, 10 and 30, an area of 5 to 10 ends as DEPMS and one of 10 to 20 as DEPMD.
        if (drval1 >= shallow && drval2 > shallow) text = "AC(DEPMS)";
        if (drval1 >= safety && drval2 > safety) text = "AC(DEPMD)";
        if (drval1 >= deep && drval2 > deep) text = "AC(DEPDW)";
    }
    if (rules.LUP && std::strncmp(rules.LUP->className.data(), "DRGARE", 6) == 0) {
        // A dredged area without DRVAL1 would otherwise keep the DEPIT fill from the assumed -1.
        if (drval1Absent) text = "AC(DEPMD)";
        text += ";AP(DRGARE01)";
        text += ";LS(DASH,1,CHGRF)";
    }
    return text + UnitSeparator;
}

// Decides whether the line is the safety contour, from a depth range for DEPARE lines and from
// VALDCO for other objects. Only the safety contour takes its style from the library and changes
// the object.
std::string DEPCNT02(S52plib& lib, ObjRazRules& rules)
{
    S57Obj& obj = *rules.obj;
    const double safety = GetMarinerParam(3);
    bool safetyContour = false;
    if (obj.class_acronym.compare(0, 6, "DEPARE") == 0 && obj.geom_kind == 1) {
        double drval1 = 0.0, drval2 = 0.0;
        if (!obj.GetAttrReal("DRVAL1", drval1)) drval1 = 0.0;
        if (!obj.GetAttrReal("DRVAL2", drval2)) drval2 = drval1;
        // Both ends count: with a safety contour of 10, the ranges 5 to 10 and 10 to 20 both
        // qualify.
        safetyContour = drval1 <= safety && safety <= drval2;
    } else {
        double valdco = 0.0;
        if (!obj.GetAttrReal("VALDCO", valdco)) valdco = 0.0;
        safetyContour = valdco == safety;
    }
    int32_t quapos = 0;
    const bool dashed = obj.GetAttrInt("QUAPOS", quapos) && quapos >= 2 && quapos <= 9;

    std::string text;
    if (safetyContour) {
        text = ";" + ClassInstruction(lib, 'N', dashed ? "SAFECD" : "SAFECN")
                         .value_or(dashed ? "LS(DASH,2,DEPSC)" : "LS(SOLD,2,DEPSC)");
        // These values are written to the object itself and outlast the call.
        obj.display_cat = 'D';
        obj.scamin = 100000001;
    } else {
        text = dashed ? ";LS(DASH,1,DEPCN)" : ";LS(SOLD,1,DEPCN)";
    }
    return text + UnitSeparator;
}

std::string SOUNDG02(S52plib&, ObjRazRules&) { return std::string("MP();"); }

// The depth comes from the object's own position, not from an attribute.
std::string SOUNDG03(S52plib&, ObjRazRules& rules) { return SNDFRM02(*rules.obj, rules.obj->pos_z); }

// Spells a depth as one symbol per digit, each named by prefix, slot and digit, with quality marks
// placed before the digits.
std::string SNDFRM02(const S57Obj& obj, double depth)
{
    // A depth that is no number has no digits to show.
    if (std::isnan(depth)) return std::string(1, UnitSeparator);
    const ParsedList tecsou = ReadAttributeList(obj, "TECSOU");
    const ParsedList quasou = ReadAttributeList(obj, "QUASOU");
    const ParsedList status = ReadAttributeList(obj, "STATUS");
    const double safetyDepth = GetMarinerParam(4);

    double d = depth;
    // Bounding the depth keeps the integer conversion in range and the number within five digits.
    if (depth > 40000) d = 99999;
    if (depth < -1000) d = 0;
    // The added 0.01 keeps truncation from losing a tenth: 7.3 stored as 7.2999 still yields 3.
    const double v = d > 0 ? d + 0.01 : d - 0.01;  // a depth of 0 counts as drying
    const double av = std::fabs(v);
    const int n = int(av);
    // Because of that shift, a depth equal to the safety depth gets SOUNDG.
    const char* prefix = safetyDepth < v ? "SOUNDG" : "SOUNDS";

    std::string text;
    char fragment[32];
    const auto fixed = [&](const char* suffix) {
        std::snprintf(fragment, sizeof fragment, ";SY(%s%s)", prefix, suffix);
        text += fragment;
    };
    // The position selects the slot number in the symbol name; slot 5 holds the tenths.
    const auto digit = [&](int position, int value) {
        const char* formats[] = {";SY(%s0%1i)", ";SY(%s1%1i)", ";SY(%s2%1i)",
                                 ";SY(%s3%1i)", ";SY(%s4%1i)", ";SY(%s5%1i)"};
        AppendSymbol(text, formats[position], prefix, value);
    };

    if (tecsou.Contains(6)) fixed("B1");
    int32_t quapos = 0;
    if (quasou.ContainsAny({3, 4, 5, 8, 9}) || status.Contains(18))
        fixed("C2");
    else if (obj.GetAttrInt("QUAPOS", quapos) && quapos >= 2 && quapos <= 9)
        fixed("C2");

    // For 7.3 this writes slot 1 with 7 and slot 5 with 3; a tenth of 0 is left out.
    if (av < 10) {
        digit(1, n);
        const int tenths = int(std::fabs((av - n) * 10));
        if (tenths > 0) digit(5, tenths);
        if (v < 0) fixed("A1");
    } else if (av < 31 && av - n != 0.0) {
        // 12.5 becomes 1 in slot 2, 2 in slot 1 and 5 in slot 5. From 31 on, tenths are dropped.
        digit(2, n / 10);
        digit(1, n - 10 * (n / 10));
        const int tenths = int((av - n) * 10);
        if (tenths > 0) digit(5, tenths);
        if (v < 0) fixed("A1");
    } else if (av >= 100) {
        if (v >= 10000) {
            // 12345 fills slots 3, 2, 1, 0 and 4 in reading order, so slot 4 is the rightmost
            // digit.
            digit(3, n / 10000);
            digit(2, n / 1000);
            digit(1, n / 100);
            digit(0, n / 10);
            digit(4, n);
        } else if (v >= 1000) {
            digit(2, n / 1000);
            digit(1, n / 100);
            digit(0, n / 10);
            digit(4, n);
        } else {
            digit(2, n / 100);
            digit(1, n / 10);
            digit(0, n);
        }
    } else {
        // 45 uses slots 1 and 0, while a drying height of 45 uses slots 2 and 1 plus the A1 mark.
        const int a = n / 10, b = n - 10 * a;
        if (v >= 0) {
            digit(1, a);
            digit(0, b);
        } else {
            digit(2, a);
            digit(1, b);
            fixed("A1");
        }
    }
    return text + UnitSeparator;
}
