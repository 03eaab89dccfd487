/*
 * Decides whether an object is drawn, by two tests that must both pass: its box has to meet the
 * view's box, and the display settings have to admit its class, category and scale. IsDrawnInRect
 * runs the extent test first, so the filter is reached just for objects in view. The filter can
 * also write to the object, as it caches a class index there.
 */
#include "s52/RenderChecks.h"

#include "charts/ChartViewPort.h"
#include "s52/S52plib.h"
#include "vector/S57Obj.h"

#include <cstring>

bool ObjectExtentMeetsRect(const ObjRazRules* rules, const ChartViewPort& view)
{
    if (!rules || !rules->obj)
        return false;
    const LatLonBox& o = rules->obj->bbox;
    const LatLonBox& v = view.box;
    if (o.minLat > v.maxLat || v.minLat > o.maxLat)
        return false;
    // For a view from -190 to -170 an object at 175 to 180 is missed as it stands, but shifted by
    // -360 it spans -185 to -180 and meets.
    for (double k : {0.0, 360.0, -360.0})
        if (v.maxLon >= o.minLon + k && o.maxLon + k >= v.minLon)
            return true;
    return false;
}

bool S52plib::PassesDisplayFilter(ObjRazRules* rules, const ChartViewPort& view)
{
    if (!rules || !rules->obj || !rules->LUP)
        return false;
    S57Obj& obj = *rules->obj;
    const char* acronym = rules->LUP->className.data();
    const bool meta = std::strncmp(acronym, "M_", 2) == 0;
    if (meta && !ShowMeta)
        return false;
    const int32_t category = obj.display_cat;
    if (DisplayCategory == 'O' && category == 'O' && std::strcmp(acronym, "M_QUAL") == 0)
        return false;

    bool pass = true, fallback = false;
    switch (DisplayCategory) {
    case 'M':
        if (obj.class_code < 0)
            obj.class_code = GetObjectClassIndex(obj.class_acronym);
        if (category == 'D') {
            pass = false;
            fallback = true;  // display base: always, without the scale test
        } else {
            // The cast turns an index still negative after the look-up into a huge number, so an
            // unknown class fails the size test and stays hidden.
            pass = std::size_t(obj.class_code) < ObjectClassList.size() &&
                   ObjectClassList[std::size_t(obj.class_code)].visibility != 0;
        }
        break;
    case 'O': pass = category == 'D' || category == 'S' || category == 'O'; break;
    case 'S': pass = category == 'D' || category == 'S'; break;
    case 'D': pass = category == 'D'; break;
    default: break;
    }
    const bool texts = std::strcmp(acronym, "$TEXTS") == 0;
    // Soundings follow their switch in every category, the mariner's
    // display base too.
    if (std::strcmp(acronym, "SOUNDG") == 0)
        pass = ShowSoundg, fallback = false;
    if (!pass)
        return fallback;
    if (!UseSCAMIN)
        return true;
    // The priority is a character code, hence '1'. Exempt objects ignore the scale limit, except
    // $TEXTS: with scamin 50000 at scale 60000 those are hidden regardless.
    const bool exempt = rules->LUP->DISC == 'D' || rules->LUP->displayPriority == '1';
    if (view.chartScale > float(obj.scamin) && (!exempt || texts))
        return false;
    return true;
}

bool S52plib::IsDrawnInRect(ObjRazRules* rules, const ChartViewPort& view)
{
    return ObjectExtentMeetsRect(rules, view) && PassesDisplayFilter(rules, view);
}
