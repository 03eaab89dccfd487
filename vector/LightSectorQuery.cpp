/*
 * Finds the light under the cursor and turns its attribute texts into sectors to draw. A changed
 * cursor position leads to a chart query within 16 pixels; the nearest LIGHTS object then fixes a
 * position, and every light at exactly that position goes through AddLight. Sectors accumulate in
 * one list, where a repeated sector is merged instead of added.
 */
#include "vector/LightSectorQuery.h"

#include "core/NavMath.h"
#include "vector/S57AttributeText.h"
#include "vector/S57Obj.h"

#include <algorithm>
#include <string>

namespace {

struct Colour {
    std::uint8_t red, green, blue;
};

void AddLight(const S57Obj& obj, std::vector<LightSector>& sectors)
{
    // -1 marks a value that was not given, since 0 is a valid bearing.
    double start = -1, end = -1, range = -1;
    bool visible = true;
    Colour colour{255, 255, 0};  // white lights and lights of no known colour
    for (int i = 0; i < obj.attr_count; ++i) {
        const std::string acronym = AttributeAcronymAt(obj, i);
        const std::wstring value = GetObjAttributeValueText(obj, i, acronym, PlibDepthMetres);
        if (acronym == "LITVIS") {
            if (value.starts_with(L"obsc")) visible = false;
        } else if (acronym == "SECTR1") {
            ReadLeadingNumber(value, start);
        } else if (acronym == "SECTR2") {
            ReadLeadingNumber(value, end);
        } else if (acronym == "VALNMR") {
            ReadLeadingNumber(value, range);
        } else if (acronym == "COLOUR") {
            // The whole text must match, so a light listing several colours keeps the default
            // yellow.
            if (value == L"red(3)") colour = {255, 0, 0};
            else if (value == L"green(4)") colour = {0, 255, 0};
        } else if (acronym == "EXCLIT") {
            // Attributes apply in their stored order: this replaces a VALNMR read before it, and a
            // later VALNMR replaces this.
            if (value.find(L"(3)") != std::wstring::npos) range = 1.0;  // fog light
        }
    }
    // Covers both a missing and a zero range.
    if (range <= 0) range = 2.5;
    const double lon = obj.ref_lon, lat = obj.ref_lat;
    if (start < 0 || end < 0) {
        // All round, drawn as a circle whether obscured or not.
        sectors.push_back({lon, lat, 0, 0, range, colour.red, colour.green, colour.blue});
        return;
    }
    // Keeps end above start for a sector through north: 350 to 10 becomes 350 to 370. Done before
    // the comparison below, because stored sectors have this form.
    if (end < start) end += 360;
    for (LightSector& s : sectors)
        if (s.lon == lon && s.lat == lat && s.start == start && s.end == end) {
            // The first light's colour stays; only the range can grow.
            s.range = std::max(s.range, range);
            return;
        }
    if (visible && !(start == 0 && end == 360))
        sectors.push_back({lon, lat, start, end, range, colour.red, colour.green, colour.blue});
}

}  // namespace

float LightQueryRadius(double pixelsPerMetre)
{
    // At 0.1 pixels per metre, 16 pixels are 160 m, and 160 / 111120 gives about 0.00144 degrees.
    return float(16 / (pixelsPerMetre * 1852 * 60));
}

void CollectLightSectors(const std::vector<ObjRazRules*>& objects, float lat, float lon,
                         std::vector<LightSector>& sectors)
{
    sectors.clear();
    auto isLight = [](const ObjRazRules* r) { return r && r->obj && r->obj->class_acronym == "LIGHTS"; };
    const S57Obj* nearest = nullptr;
    double nearestDistance = 0;
    for (const ObjRazRules* record : objects) {
        if (!isLight(record)) continue;
        const double d = GreatCircleDistance(lon, lat, float(record->obj->ref_lon), float(record->obj->ref_lat));
        // At equal distance the earlier record wins.
        if (!nearest || d < nearestDistance) {
            nearest = record->obj;
            nearestDistance = d;
        }
    }
    if (!nearest) return;
    const double lightLat = nearest->ref_lat, lightLon = nearest->ref_lon;
    for (const ObjRazRules* record : objects)
        if (isLight(record) && record->obj->ref_lat == lightLat && record->obj->ref_lon == lightLon &&
            record->obj->attr_count > 0)
            AddLight(*record->obj, sectors);
}

bool LightSectorQuery::GetLightSectorsAtCursor(ObjectsAtPositionSource* chart, float lat, float lon,
                                               double pixelsPerMetre, std::vector<LightSector>& sectors)
{
    // Neither case touches `sectors` or the remembered position. A change of scale alone does not
    // start a new query.
    if (!chart || (lat == lastLat_ && lon == lastLon_)) return false;
    lastLat_ = lat;
    lastLon_ = lon;
    const std::vector<ObjRazRules*> objects = chart->ObjectsAtPosition(lat, lon, LightQueryRadius(pixelsPerMetre));
    CollectLightSectors(objects, lat, lon, sectors);
    return true;
}
