#include "app/StoredRoutingsPanel.h"

#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/TimeBars.h"
#include "core/LanguageTable.h"
#include "core/PointKdTree.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "render/Item.h"
#include "render/LegendPanels.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kDepartureLine = 132;
constexpr int kRowWidth = 180, kRowHeight = 18;

std::vector<KdPoint> poolPositions;
std::unique_ptr<PointKdTree> poolTree;

ItemPanel* Panel() { return LegendPanels[PanelRoutings]; }

// The entry of a row of the panel under the point, and the part hit.
bool RowAt(int x, int y, int& entry, int& part)
{
    ItemPanel* panel = Panel();
    if (!panel || !panel->visible || !panel->Contains(x, y)) return false;
    for (const auto& item : panel->items) {
        auto* row = dynamic_cast<ItemList*>(item.get());
        if (!row) continue;
        const int p = row->HitTestPart(x, y);
        if (p < 0) continue;
        entry = row->id;
        part = p;
        return entry >= 0 && std::size_t(entry) < StoredRoutingList.size();
    }
    return false;
}

bool OnPanelClick(int x, int y)
{
    int entry = -1, part = -1;
    if (!RowAt(x, y, entry, part)) {
        ItemPanel* panel = Panel();
        return panel && panel->visible && panel->Contains(x, y);
    }
    StoredRouting& e = StoredRoutingList[std::size_t(entry)];
    if (part == 0) {
        e.shown = !e.shown;
        ProjectStoredRoutingTracks();
    } else if (part == 1) {
        SelectedStoredRouting = entry;
        e.shown = true;
        RestoreStoredRouting();
        ProjectStoredRoutingTracks();
        BuildRoutingPoolKdTree();
        UpdateTimeBarRange();
        RefreshDisplay(0);
    } else {
        StoredRoutingList.erase(StoredRoutingList.begin() + entry);
        if (SelectedStoredRouting == entry) {
            SelectedStoredRouting = -1;
            ClearRoutingResults();
            BuildRoutingPoolKdTree();
        } else if (SelectedStoredRouting > entry) {
            --SelectedStoredRouting;
        }
    }
    RebuildStoredRoutingsPanel();
    RedrawMainWindow();
    return true;
}

} // namespace

void RebuildStoredRoutingsPanel()
{
    ItemPanel* panel = Panel();
    if (!panel) return;
    panel->ClearItems();
    for (std::size_t i = 0; i < StoredRoutingList.size(); ++i) {
        const StoredRouting& e = StoredRoutingList[i];
        ItemListDesc d;
        d.id = int(i);
        d.width = kRowWidth;
        d.height = kRowHeight;
        d.text = Utf8ToWide(e.name);
        d.textIndent = 22;
        d.textColour = std::uint32_t(e.colour);
        d.fillColour = 0xFFFFFF;
        d.frameColour = 0x808080;
        d.selected = int(i) == SelectedStoredRouting;
        if (!e.track.empty()) {
            const DateTime departure = DateTime::FromDayCount(e.track.front().startTime.dayCount + TimeZoneOffset);
            d.name = LanguageTable.Wide(kDepartureLine) + L" : " + departure.FormatWeekdayDayMonthTimeW(LanguageTable);
        }
        auto row = std::make_unique<ItemList>(d);
        row->shown = e.shown;
        panel->Add(std::move(row));
    }
    // A paged panel shows its last page, so that the newest entry is there.
    if (panel->paged && panel->pageSize > 0 && int(StoredRoutingList.size()) > panel->pageSize)
        panel->firstShown = int(StoredRoutingList.size()) - panel->pageSize;
    panel->Layout();
}

void ScrollStoredRoutingsPanelHome()
{
    if (ItemPanel* panel = Panel()) {
        panel->firstShown = 0;
        panel->Layout();
    }
}

void ProjectStoredRoutingTracks()
{
    const Viewport& v = MainViewport;
    auto screen = [&v](LonLat p) { return ScreenPoint{v.LonToX(p.lon), v.LatToY(p.lat)}; };
    for (StoredRouting& e : StoredRoutingList) {
        if (!e.shown) continue;
        e.trackScreenPoints.clear();
        if (e.track.empty()) continue;
        e.trackScreenPoints.push_back(screen(e.track.front().previousPositionDrawn));
        for (std::size_t i = 1; i < e.track.size(); ++i) e.trackScreenPoints.push_back(screen(e.track[i].positionDrawn));
    }
}

void BuildRoutingPoolKdTree()
{
    const auto& pool = CurrentRoutingResults.pool;
    std::unique_ptr<PointKdTree> tree;
    if (pool.size() >= 2) {
        poolPositions.resize(pool.size());
        for (std::size_t i = 0; i < pool.size(); ++i)
            poolPositions[i] = {pool[i].positionDrawn.lon, pool[i].positionDrawn.lat};
        tree = std::make_unique<PointKdTree>();
        tree->Build(poolPositions);
    } else {
        poolPositions.clear();
    }
    poolTree = std::move(tree);
}

RoutingPoolView RoutingPoolNow()
{
    RoutingPoolView view;
    if (!poolTree || poolPositions.size() != CurrentRoutingResults.pool.size()) return view;
    view.pool = &CurrentRoutingResults.pool;
    view.points = &poolPositions;
    view.tree = poolTree.get();
    view.isochroneCount = int(CurrentRoutingResults.legIsochrones.size() + CurrentRoutingResults.allIsochrones.size());
    return view;
}

void InstallStoredRoutingsPanel() { Hooks.OnStoredRoutingsPanelClick = OnPanelClick; }
