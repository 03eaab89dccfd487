/*
 * Copies the current routing result into a list of stored entries and copies a chosen entry back,
 * working on the shared state CurrentRoutingResults, UserRoute, CurrentRoutingConfig and
 * SelectedStoredRouting. AddStoredRouting appends and selects an entry, StoreSensitivityTrack then
 * adds variant tracks to that last entry, and RestoreStoredRouting makes the selected one current.
 * The window is reached only through the callbacks in StoredRoutingShell, each tested before its
 * call. The rest finds, hides or draws what is stored.
 */
#include "routing/StoredRoutings.h"

#include "charts/CoastlineReader.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "navobjects/Route.h"
#include "navobjects/Shape.h"
#include "navobjects/ShapeList.h"
#include "render/RenderContext.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingState.h"
#include "shellstate/ShellState.h"

#include <algorithm>
#include <memory>
#include <new>

StoredRoutingServices StoredRoutingShell;

namespace {
constexpr int kRestoreFailedLine = 490;

void RebuildPanel()
{
    // Calling an empty std::function throws, so without a window the rebuild is skipped.
    if (StoredRoutingShell.rebuildPanel) StoredRoutingShell.rebuildPanel();
}
} // namespace

std::string StoredRoutingName(std::int32_t runNumber, double durationDays)
{
    std::string name = std::to_string(runNumber);
    // Run 7 becomes "07", while 12 stays as it is.
    if (name.size() == 1) name = "0" + name;
    return name + " - " + DateTime::FromDayCount(durationDays).DurationHoursMinutesText(LanguageTable);
}

void AddStoredRouting(const RoutingRunInfo& runInfo, bool fromSweep)
{
    const RoutingResults& r = CurrentRoutingResults;
    if (r.track.empty()) return;
    StoredRouting entry;
    entry.number = RoutingRunNumber;
    // The duration runs from the start time of the first track point to the time of the last one.
    entry.name = StoredRoutingName(RoutingRunNumber, r.track.back().time.dayCount - r.track.front().startTime.dayCount);
    entry.timeZoneDays = TimeZoneOffset;
    entry.shown = true;
    // The second addition and remainder keep the slot in 0 to 14 for negative run numbers too: 16
    // gives 1, and -1 gives -1 + 15 = 14.
    const int slot = ((RoutingRunNumber % 15) + 15) % 15;
    entry.colour = StoredRoutingColors[std::size_t(slot)];
    entry.route = UserRoute;
    entry.track = r.track;
    entry.legIsochrones = r.legIsochrones;
    entry.allIsochrones = r.allIsochrones;
    entry.isochroneEdges = r.isochroneEdges;
    entry.pool = r.pool;
    entry.fromSweep = fromSweep;
    entry.runInfo = runInfo;
    entry.statistics = r.statistics;
    entry.config = CurrentRoutingConfig;
    StoredRoutingList.push_back(std::move(entry));
    // The selection is set before the panel is rebuilt, so the callback already finds the new
    // entry selected.
    SelectedStoredRouting = std::int32_t(StoredRoutingList.size()) - 1;
    RebuildPanel();
}

void StoreSensitivityTrack(int variant)
{
    // The track goes to whichever entry is last, so the run that the variants belong to must be
    // stored before them and no other entry added in between.
    if (CurrentRoutingResults.track.empty() || variant < 0 || variant > 5 || StoredRoutingList.empty()) return;
    StoredRoutingList.back().sensitivityTracks[std::size_t(variant)] = CurrentRoutingResults.track;
}

bool RestoreStoredRouting()
{
    const StoredRouting* e = SelectedStoredRoutingEntry();
    if (!e) return false;
    // Both copies are made before anything is changed, and outside the try block, so the handler
    // has a complete route and configuration to put back.
    const Route savedRoute = UserRoute;
    const RoutingConfig savedConfig = CurrentRoutingConfig;
    try {
        RoutingRunNumber = e->number;
        UserRoute = e->route;
        if (StoredRoutingShell.coastlines)
            UserRoute.ComputeLegs(CurrentRoutingConfig, *StoredRoutingShell.coastlines);
        else
            UserRoute.ComputeLegs(CurrentRoutingConfig, LandTest());
        if (StoredRoutingShell.saveUserRoute) StoredRoutingShell.saveUserRoute();
        RoutingResults& r = CurrentRoutingResults;
        r.track = e->track;
        r.legIsochrones = e->legIsochrones;
        r.allIsochrones = e->allIsochrones;
        r.isochroneEdges = e->isochroneEdges;
        r.pool = e->pool;
        r.statistics = e->statistics;
        // Announced once, after all the fields are replaced, so that the result is not reported as
        // changed while old and new parts are mixed.
        r.Changed();
        CurrentRoutingConfig = e->config;
    } catch (const std::bad_alloc&) {
        if (StoredRoutingShell.showError) StoredRoutingShell.showError(L"Corvane", LanguageTable.Wide(kRestoreFailedLine));
        // The copying may have stopped halfway, so the partly replaced result is cleared and not
        // left to be shown.
        ClearRoutingResults();
        UserRoute = savedRoute;
        CurrentRoutingConfig = savedConfig;
    }
    // Also reached after the handler ran: false means only that no entry was selected.
    return true;
}

int FindStoredRouting(const std::vector<LonLat>& routePoints, const std::vector<RoutingPoint>& track)
{
    // Points are compared by their encoded form and not field by field, and the first difference
    // ends the comparison.
    const auto same = [](const std::vector<RoutingPoint>& a, const std::vector<RoutingPoint>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (EncodeRoutingPoint(a[i]) != EncodeRoutingPoint(b[i])) return false;
        return true;
    };
    for (std::size_t n = 0; n < StoredRoutingList.size(); ++n) {
        const StoredRouting& e = StoredRoutingList[n];
        // The size test must come before std::equal, which is given no end for the second range
        // and would read past a shorter route.
        if (e.fromSweep || e.fromNmeaLog || e.route.Points.size() != routePoints.size()) continue;
        if (std::equal(routePoints.begin(), routePoints.end(), e.route.Points.begin(), SamePosition) &&
            same(e.track, track))
            return int(n);
    }
    return -1;
}

void DeselectStoredRouting()
{
    // The panel is rebuilt even when nothing was selected.
    if (StoredRouting* e = SelectedStoredRoutingEntry()) {
        e->shown = false;
        SelectedStoredRouting = -1;
    }
    RebuildPanel();
}

bool ConvertRoutingToFigure()
{
    const auto& track = CurrentRoutingResults.track;
    const StoredRouting* e = SelectedStoredRoutingEntry();
    if (track.empty() || !e || !DrawingObjects) return false;
    // Each track point holds the start and the end of its step. The figure takes the start of
    // every point and then the end of the last, so three track points give four vertices.
    auto figure = std::make_unique<Figure>(track.front().previousPositionDrawn);
    figure->Name = Utf8ToWide(e->name);
    for (std::size_t i = 1; i < track.size(); ++i) figure->AppendPoint(track[i].previousPositionDrawn);
    figure->AppendPoint(track.back().positionDrawn);
    figure->bClosed = false;
    figure->bLocked = true;
    figure->SetThickness(float(MainViewport.Routing.Thickness));
    figure->SetBorderColour(e->colour);
    figure->SetNameBitmap(MainRenderContext, L"Routing-1");
    DrawingObjects->Add(std::move(figure));
    MainViewport.Marks.Show = true;
    // The figure has to be in the list before the save for the file to include it.
    DrawingObjects->Save();
    return true;
}
