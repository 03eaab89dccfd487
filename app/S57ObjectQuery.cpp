#include "app/S57ObjectQuery.h"

#include "app/ShellHooks.h"
#include "app/ToolDialogs.h"
#include "charts/ChartDatabase.h"
#include "charts/ChartViewPort.h"
#include "charts/S57Database.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "dialogs/S57ObjectsDialog.h"
#include "s52/S52plib.h"
#include "shellstate/LightSectorList.h"
#include "shellstate/ShellState.h"
#include "vector/ObjectQueryText.h"

std::function<std::unique_ptr<CursorChart>(int x, int y)> S57ChartUnderCursor;

namespace {

// The vector chart under the cursor by [Map] TypeVector: 0 the S-57 charts
// of the database; 1 the CM93 composite chart, which answers for itself.
std::unique_ptr<CursorChart> ChartUnderCursor()
{
    if (MainViewport.TypeVector == 0 && S57ChartUnderCursor)
        return S57ChartUnderCursor(MouseGeoPosition.x, MouseGeoPosition.y);
    return nullptr;
}

double PixelsPerMetre()
{
    return MakeChartViewPort(MainViewport, Settings.Map.ChartMinScaleFactor, Settings.Map.ChartMaxScaleFactor)
        .viewScalePpm;
}

LightSectorQuery LightQuery;

} // namespace

void WriteObjectsUnderCursor(RichTextSink& out)
{
    if (MainViewport.TypeVector == 1) {
        // The CM93 composite chart writes its own description.
        return;
    }
    const std::unique_ptr<CursorChart> chart = ChartUnderCursor();
    if (!chart)
        return;
    const float lat = MouseGeoPosition.lat, lon = MouseGeoPosition.lon;
    const std::vector<ObjRazRules*> objects = chart->ObjectsAtPosition(lat, lon, LightQueryRadius(PixelsPerMetre()));
    ObjectQueryStyle style;
    style.latLonFormat = MainViewport.FormatLatLon;
    if (TheS52plib)
        style.depthUnit = TheS52plib->depthUnits;
    BuildObjectQueryText(chart->Chart(), out, objects, style);
}

bool UpdateLightSectorsAtCursor()
{
    std::unique_ptr<CursorChart> chart = ChartUnderCursor();
    if (!TheS52plib || !LightsShown(*TheS52plib))
        chart.reset();
    return LightQuery.GetLightSectorsAtCursor(chart.get(), MouseGeoPosition.lat, MouseGeoPosition.lon,
                                              PixelsPerMetre(), LightSectorsAtCursor);
}

void InstallS57ObjectQuery()
{
    Hooks.Dialogs[624] = {[] { RunS57ObjectsDialog(DialogOwner(), WriteObjectsUnderCursor); }, {}, {}};
    Hooks.S57ChartAt = [](int x, int y) {
        return S57Database && S57Database->IsLoaded() ? S57Database->FindChartAt(x, y) : -1;
    };
    Hooks.GetLightSectorsAtCursor = [] { UpdateLightSectorsAtCursor(); };
}
