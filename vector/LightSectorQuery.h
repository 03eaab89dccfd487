#pragma once
// The sectors of the light nearest the cursor and of every light standing
// at its position, refilled as the cursor moves over a vector chart.
#include "vector/LightSector.h"
#include "vector/ObjRazRules.h"

#include <vector>

// What the light sectors ask of the chart under the cursor.
class ObjectsAtPositionSource {
public:
    virtual ~ObjectsAtPositionSource() = default;
    // The rule records whose objects lie within `radius` degrees (of
    // latitude) of the position; the records stay the chart's.
    virtual std::vector<ObjRazRules*> ObjectsAtPosition(float lat, float lon, float radius) = 0;
};

// 16 pixels in degrees at a view scale in pixels per metre, a degree taken
// as 60 nautical miles.
float LightQueryRadius(double pixelsPerMetre);

// The sectors of the LIGHTS objects at the position of the one nearest
// (lat, lon); `sectors` is emptied first.
void CollectLightSectors(const std::vector<ObjRazRules*>& objects, float lat, float lon,
                         std::vector<LightSector>& sectors);

class LightSectorQuery {
public:
    // Asks `chart` (null when there is no vector chart under the cursor or
    // the presentation library shows no lights) and refills `sectors`, but
    // only when the cursor's position differs from the last one computed;
    // true when it did.
    bool GetLightSectorsAtCursor(ObjectsAtPositionSource* chart, float lat, float lon, double pixelsPerMetre,
                                 std::vector<LightSector>& sectors);

private:
    float lastLat_ = 0, lastLon_ = 0;
};
