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
#include "vector/s57chart.h"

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

LightSectorQuery LightQuery;

ChartViewPort MainChartView()
{
    return MakeChartViewPort(MainViewport, Settings.Map.ChartMinScaleFactor, Settings.Map.ChartMaxScaleFactor);
}

// An opened cell of the S-57 database, asked with the view it was drawn in.
class DatabaseChart : public CursorChart {
public:
    DatabaseChart(s57chart& chart, const ChartViewPort& vp) : chart_(chart), vp_(vp) {}
    const s57chart& Chart() const override { return chart_; }
    std::vector<ObjRazRules*> ObjectsAtPosition(float lat, float lon, float radius) override
    {
        const std::unique_ptr<ListOfObjRazRules> list(chart_.GetObjectsAtPosition(lat, lon, radius, vp_));
        return list ? *list : std::vector<ObjRazRules*>();
    }

private:
    s57chart& chart_;
    ChartViewPort vp_;
};

// The finest selected cell of the database at the DIP point, when it is open.
std::unique_ptr<CursorChart> DatabaseChartAt(int x, int y)
{
    if (!S57Database || !S57Database->IsLoaded())
        return nullptr;
    const int entry = S57Database->FindChartAt(x, y);
    if (entry < 0)
        return nullptr;
    const ChartTableEntry& e = S57Database->Entry(entry);
    auto* chart = e.opened ? dynamic_cast<s57chart*>(e.chart.get()) : nullptr;
    if (!chart)
        return nullptr;
    return std::make_unique<DatabaseChart>(*chart, MainChartView());
}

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
    const std::vector<ObjRazRules*> objects = chart->ObjectsAtPosition(lat, lon, LightQueryRadius(MainChartView().viewScalePpm));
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
                                              MainChartView().viewScalePpm, LightSectorsAtCursor);
}

void InstallS57ObjectQuery()
{
    S57ChartUnderCursor = DatabaseChartAt;
    Hooks.Dialogs[624] = {[] { RunS57ObjectsDialog(DialogOwner(), WriteObjectsUnderCursor); }, {}, {}};
    Hooks.S57ChartAt = [](int x, int y) {
        return S57Database && S57Database->IsLoaded() ? S57Database->FindChartAt(x, y) : -1;
    };
    Hooks.GetLightSectorsAtCursor = [] { UpdateLightSectorsAtCursor(); };
}
