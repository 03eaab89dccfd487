/*
 * Finds the vector chart under the mouse and asks it for the objects or light sectors there.
 * ChartUnderCursor picks the source by TypeVector and wraps the chart in a ViewChart, which pairs
 * it with the current view, so both queries can treat an S-57 cell and a CM93 scale alike. The
 * text for a CM93 chart takes a separate path, because the composite chart writes it itself. The
 * position comes from MouseGeoPosition, which must be up to date before a query.
 */
#include "app/S57ObjectQuery.h"

#include "app/ChartStartup.h"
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
#include "vector/cm93compchart.h"
#include "vector/s57chart.h"

std::function<std::unique_ptr<CursorChart>(int x, int y)> S57ChartUnderCursor;

namespace {

// Built anew from the viewport at each call, so a query follows the latest zoom and position.
ChartViewPort MainChartView()
{
    return MakeChartViewPort(MainViewport, Settings.Map.ChartMinScaleFactor, Settings.Map.ChartMaxScaleFactor);
}

// An opened vector chart (a cell of the S-57 database or a CM93 scale),
// asked with the view it was drawn in.
class ViewChart : public CursorChart {
public:
    // The chart is held by reference and not owned, while the view is copied. A ViewChart must
    // therefore not outlive its chart, which is why one is made for each query and dropped
    // afterwards.
    ViewChart(s57chart& chart, const ChartViewPort& vp) : chart_(chart), vp_(vp) {}
    const s57chart& Chart() const override { return chart_; }
    std::vector<ObjRazRules*> ObjectsAtPosition(float lat, float lon, float radius) override
    {
        // The returned list is owned here and deleted on return; the caller gets a copy of the
        // pointers in it. A null list becomes an empty vector, so callers need no null test.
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
    // The chart pointer is read just for an opened entry, and the cast gives null for a chart of
    // another type. Both cases end as no chart.
    auto* chart = e.opened ? dynamic_cast<s57chart*>(e.chart.get()) : nullptr;
    if (!chart)
        return nullptr;
    return std::make_unique<ViewChart>(*chart, MainChartView());
}

// The CM93 scale whose part of the quilt holds the cursor.
std::unique_ptr<CursorChart> Cm93ChartUnderCursor()
{
    if (!Cm93CompositeChart)
        return nullptr;
    // One view serves both the choice of the scale and the later object search, so the two cannot
    // disagree.
    const ChartViewPort vp = MainChartView();
    s57chart* chart = Cm93CompositeChart->ChartAtPoint(MouseGeoPosition.lat, MouseGeoPosition.lon, vp);
    return chart ? std::make_unique<ViewChart>(*chart, vp) : nullptr;
}

// The vector chart under the cursor by [Map] TypeVector: 0 the S-57 charts
// of the database, 1 the CM93 composite chart.
std::unique_ptr<CursorChart> ChartUnderCursor()
{
    // The database is searched by the map point x, y, the CM93 chart by latitude and longitude. An
    // empty function or another TypeVector value ends in null.
    if (MainViewport.TypeVector == 0 && S57ChartUnderCursor)
        return S57ChartUnderCursor(MouseGeoPosition.x, MouseGeoPosition.y);
    if (MainViewport.TypeVector == 1)
        return Cm93ChartUnderCursor();
    return nullptr;
}

// Lives across calls, so whatever the query keeps from one mouse move is still there at the next.
LightSectorQuery LightQuery;

ObjectQueryStyle QueryStyle()
{
    ObjectQueryStyle style;
    style.latLonFormat = MainViewport.FormatLatLon;
    // Without the S-52 library the depth unit keeps the default of ObjectQueryStyle.
    if (TheS52plib)
        style.depthUnit = TheS52plib->depthUnits;
    return style;
}

} // namespace

void WriteObjectsUnderCursor(RichTextSink& out, const std::function<void(const std::wstring&)>& setTitle)
{
    const float lat = MouseGeoPosition.lat, lon = MouseGeoPosition.lon;
    const ChartViewPort vp = MainChartView();
    if (MainViewport.TypeVector == 1) {
        // The CM93 composite chart writes its own description and title.
        if (!Cm93CompositeChart)
            return;
        // The title callback may be empty, and calling an empty std::function throws, hence this
        // wrapper. It captures by reference and is valid just for the duration of this call.
        const auto title = [&setTitle](const std::wstring& text) {
            if (setTitle)
                setTitle(text);
        };
        Cm93CompositeChart->SetChartInfoText(title, out, lat, lon, LightQueryRadius(vp.viewScalePpm), vp,
                                             QueryStyle());
        return;
    }
    const std::unique_ptr<CursorChart> chart = ChartUnderCursor();
    if (!chart)
        return;
    const std::vector<ObjRazRules*> objects = chart->ObjectsAtPosition(lat, lon, LightQueryRadius(vp.viewScalePpm));
    BuildObjectQueryText(chart->Chart(), out, objects, QueryStyle());
}

bool UpdateLightSectorsAtCursor()
{
    std::unique_ptr<CursorChart> chart = ChartUnderCursor();
    // With the lights hidden or no S-52 library the chart is dropped, but the query below still
    // runs with a null chart, so it gets to handle the case where no light can be found.
    if (!TheS52plib || !LightsShown(*TheS52plib))
        chart.reset();
    const bool computed = LightQuery.GetLightSectorsAtCursor(chart.get(), MouseGeoPosition.lat, MouseGeoPosition.lon,
                                                             MainChartView().viewScalePpm, LightSectorsAtCursor);
    return computed;
}

void InstallS57ObjectQuery()
{
    S57ChartUnderCursor = DatabaseChartAt;
    // Just the opener is set; the two empty members serve modeless dialogs.
    Hooks.Dialogs[624] = {[] { RunS57ObjectsDialog(DialogOwner(), WriteObjectsUnderCursor); }, {}, {}};
    Hooks.S57ChartAt = [](int x, int y) {
        // Gives the index of the chart found whether or not it has been opened, unlike
        // DatabaseChartAt, which needs an opened one.
        return S57Database && S57Database->IsLoaded() ? S57Database->FindChartAt(x, y) : -1;
    };
    Hooks.GetLightSectorsAtCursor = [] { UpdateLightSectorsAtCursor(); };
}
