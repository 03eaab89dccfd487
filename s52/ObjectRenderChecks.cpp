// Whether the presentation state shows an object: its extent against the
// view, and the filter of meta objects, categories, classes and scale.
#include "s52/S52plib.h"

#include "vector/S57Obj.h"

bool ObjectExtentMeetsRect(const ObjRazRules& rules, const ChartViewPort& vp)
{
    const S57Obj* obj = rules.obj;
    if (!obj) return false;
    const LatLonBox& o = obj->bbox;
    const LatLonBox& v = vp.box;
    if (o.minLat > v.maxLat || v.minLat > o.maxLat) return false;
    // The object's box is also tried one full turn east and west, because the view may run past
    // 180 degrees. A view of 170 to 190 meets an object at -175 to -170 once that is shifted to
    // 185 to 190. Touching edges count as meeting.
    for (const double k : {0.0, 360.0, -360.0})
        if (v.maxLon >= o.minLon + k && o.maxLon + k >= v.minLon) return true;
    return false;
}

bool S52plib::PassesDisplayFilter(ObjRazRules& rules, const ChartViewPort& vp)
{
    const S57Obj* obj = rules.obj;
    if (!obj || !rules.LUP) return false;
    const std::string_view a(rules.LUP->className.data());
    const int c = obj->display_cat;
    const bool meta = a.starts_with("M_");
    if (meta && !ShowMeta) return false;
    if (DisplayCategory == 'O' && c == 'O' && a == "M_QUAL") return false;
    bool pass = true, fallback = false;
    switch (DisplayCategory) {
    case 'M':
        // Category D objects skip the class's visibility setting. The fallback returns true before
        // the scale test, so SCAMIN does not hide them in this mode either.
        if (c == 'D') {
            pass = false;
            fallback = true;
        } else {
            const int index = GetObjectClassIndex(obj->class_acronym);
            pass = index >= 0 && ObjectClassList[std::size_t(index)].visibility != 0;
        }
        break;
    case 'O': pass = c == 'D' || c == 'S' || c == 'O'; break;
    case 'S': pass = c == 'D' || c == 'S'; break;
    case 'D': pass = c == 'D'; break;
    default: break;
    }
    if (a == "SOUNDG") pass = ShowSoundg;
    if (!pass) return fallback;
    if (!UseSCAMIN) return true;
    // With scamin 50000, an object is hidden at chart scale 60000. Entries with DISC 'D' or
    // priority '1' are exempt, but "$TEXTS" is not.
    if (vp.chartScale > float(obj->scamin) &&
        ((rules.LUP->DISC != 'D' && rules.LUP->displayPriority != '1') || a == "$TEXTS"))
        return false;
    return true;
}

bool S52plib::IsDrawnInRect(ObjRazRules& rules, const ChartViewPort& vp)
{
    return ObjectExtentMeetsRect(rules, vp) && PassesDisplayFilter(rules, vp);
}
