#pragma once
#include "vector/LightSectorQuery.h"
#include "vector/RichTextSink.h"

#include <functional>
#include <memory>
#include <string>

class s57chart;

// A vector chart under the cursor, as the object query and the light
// sectors ask it.
class CursorChart : public ObjectsAtPositionSource {
public:
    // The chart that places and names the objects it finds.
    virtual const s57chart& Chart() const = 0;
};

// The opened S-57 chart at a DIP point of the map, null when there is none
// there: the opened cell of the S-57 database (tests put their own).
extern std::function<std::unique_ptr<CursorChart>(int x, int y)> S57ChartUnderCursor;

// The description of the objects around MouseGeoPosition on the vector
// chart under it, as the S57 Objects window shows it; on CM93 charts also
// the window's title (language line 4, the scale's path, its edition).
void WriteObjectsUnderCursor(RichTextSink& out, const std::function<void(const std::wstring&)>& setTitle = {});
// The sectors of the lights under the cursor into LightSectorsAtCursor;
// true when they were computed again.
bool UpdateLightSectorsAtCursor();

// The S57 Objects window (624), the S-57 chart the map command finds at the
// cursor and the mouse move's light sectors, put into Hooks.
void InstallS57ObjectQuery();
