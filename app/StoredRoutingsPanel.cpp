/*
 * Connects the stored routings list with its panel, the map and the mouse. A click is turned into
 * a row index and a part of the row, the handler changes the list or the selection, and then the
 * panel is rebuilt and the window redrawn. Rows carry list indices, so each change to the list
 * must be followed by a rebuild before the next click. Choosing another routing also restores it
 * as the current one, projects the tracks and rebuilds the point index over its pool.
 */
#include "app/StoredRoutingsPanel.h"

#include "app/DialogHooks.h"
#include "app/MouseSupport.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "app/TimeBars.h"
#include "app/ToolbarStates.h"
#include "core/LanguageTable.h"
#include "core/PointKdTree.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "options/PageCommands.h"
#include "platform/ui/PopupMenu.h"
#include "render/DpiScale.h"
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

constexpr int kRoutingResultsDialog = 622;

// Flipped by a right click on a routing's eye: every routing then shown or hidden.
bool AllRoutingsShown = true;

// The tree is built over these positions and RoutingPoolNow hands out pointers to both, so they
// are kept at file level and changed together in BuildRoutingPoolKdTree.
std::vector<KdPoint> poolPositions;
std::unique_ptr<PointKdTree> poolTree;

// Looked up at each use and may be null, so callers test it.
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
        // The id was the list index when the row was made. The check refuses an index that a
        // shorter list no longer has.
        return entry >= 0 && std::size_t(entry) < StoredRoutingList.size();
    }
    return false;
}

// The panel's clicks that land on no row are taken too: they must not reach
// the map under the panel.
bool InsidePanel(int x, int y)
{
    ItemPanel* panel = Panel();
    return panel && panel->visible && panel->Contains(x, y);
}

// The routing results cleared with the pool's index.
void ClearResults()
{
    // The results go first, because the index is built from the pool they leave behind.
    ClearRoutingResults();
    BuildRoutingPoolKdTree();
}

// The end of every change of the current routing; the options dialog's
// "Start the routing", when it is open, follows the result.
bool CommonEnd()
{
    UpdateTimeBarRange();
    RebuildStoredRoutingsPanel();
    RefreshDisplay(0);
    EnableStartRouting(!CurrentRoutingResults.track.empty());
    return true;
}

// The selected entry made the current routing again.
void MakeSelectedCurrent()
{
    // Restoring comes before the rest: the buttons, the title and the point index all follow the
    // current state. The index comes last because it copies the pool's positions.
    RestoreStoredRouting();
    UpdateRoutingButtons(RoutingButtonForRenderMode(MainViewport.Routing.RenderMode));
    UpdateStatusBar();
    ProjectStoredRoutingTracks();
    SweepRunning = false;
    BuildRoutingPoolKdTree();
}

bool SelectEntry(int entry)
{
    SelectedStoredRouting = entry;
    // Must be set before the projection, which skips hidden entries and would leave the track's
    // screen points out of date.
    StoredRoutingList[std::size_t(entry)].shown = true;
    MakeSelectedCurrent();
    return CommonEnd();
}

bool RebuildAndRedraw()
{
    RebuildStoredRoutingsPanel();
    RedrawMainWindow();
    return true;
}

bool EyeClick(int entry)
{
    // The eye of the selected routing does not just hide it: the current results are cleared and
    // nothing stays selected.
    if (entry == SelectedStoredRouting) {
        ClearResults();
        DeselectStoredRouting();
        UpdateTimeBarRange();
        RoutingRunValid = true;
        RebuildStoredRoutingsPanel();
        RefreshDisplay(1);
        RedrawMainWindow();
        return true;
    }
    StoredRouting& e = StoredRoutingList[std::size_t(entry)];
    e.shown = !e.shown;
    // With two or more entries the eye only switches the drawing. A sole entry that is shown again
    // is also selected, so its results become current once more.
    if (!e.shown || StoredRoutingList.size() >= 2) {
        // An entry just shown may hold points from an earlier view, since hidden ones are not
        // projected.
        ProjectStoredRoutingTracks();
        return RebuildAndRedraw();
    }
    return SelectEntry(entry);
}

bool DeleteEntry(int entry)
{
    // From here on `entry` is the index the removed routing had; the list is already one shorter.
    StoredRoutingList.erase(StoredRoutingList.begin() + entry);
    if (entry != SelectedStoredRouting) {
        // Entries behind the removed one move down by one: with 3 selected and 1 removed, the
        // selection becomes 2. A selection of -1 stays as it is.
        if (entry < SelectedStoredRouting)
            --SelectedStoredRouting;
        return RebuildAndRedraw();
    }
    if (StoredRoutingList.empty()) {
        SelectedStoredRouting = -1;
        ClearResults();
        RebuildStoredRoutingsPanel();
        UpdateTimeBarRange();
        RoutingRunValid = true;
        // The results dialog has nothing left to show once the last routing is gone.
        if (DialogIsOpen(kRoutingResultsDialog))
            CloseDialog(kRoutingResultsDialog);
        RedrawMainWindow();
        return true;
    }
    SelectedStoredRouting = StoredRoutingSelectionAfterDelete(entry, int(StoredRoutingList.size()));
    StoredRoutingList[std::size_t(SelectedStoredRouting)].shown = true;
    MakeSelectedCurrent();
    return CommonEnd();
}

bool OnPanelClick(int x, int y)
{
    int entry = -1, part = -1;
    // True means that the click was taken. A click beside the rows but inside the panel is
    // therefore reported as taken.
    if (!RowAt(x, y, entry, part))
        return InsidePanel(x, y);
    switch (part) {
    case 0: return EyeClick(entry);
    case 1: return SelectEntry(entry);
    default: return DeleteEntry(entry);
    }
}

// The selected routing's menu: save, export as a route, export as CSV,
// save without asking.
ui::MenuModel SelectedRoutingMenu()
{
    ui::MenuModel menu;
    // Only the first element names std::pair; the type of the plain braces after it is deduced
    // from that one. The first number is the command sent, the second the language line.
    for (const auto& [command, line] : {std::pair{390, 26}, {392, 244}, {393, 584}, {391, 946}})
        menu.AppendItem(command, LanguageTable.Wide(line));
    return menu;
}

bool OnPanelRightClick(int x, int y)
{
    int entry = -1, part = -1;
    if (!RowAt(x, y, entry, part))
        return false;
    const bool selected = entry == SelectedStoredRouting;
    if (part == 0) {
        if (selected)
            return false;
        // One flag serves all rows, so the entries are set alike whatever each showed before.
        AllRoutingsShown = !AllRoutingsShown;
        for (StoredRouting& e : StoredRoutingList)
            e.shown = AllRoutingsShown;
        // The selected routing is put back to shown after the loop, so hiding all leaves the
        // current track visible.
        if (StoredRouting* e = SelectedStoredRoutingEntry())
            e->shown = true;
        ProjectStoredRoutingTracks();
        return RebuildAndRedraw();
    }
    if (part == 1) {
        if (!selected)
            return false;
        // The panel's coordinates are DIPs and the menu wants pixels: x = 100 at a scale of 1.5
        // gives 150.
        mouse::ShowMenuAndSend(SelectedRoutingMenu(), int(x * DpiScale.x), int(y * DpiScale.y));
        return true;
    }
    // Only the selected routing is kept.
    std::vector<StoredRouting> kept;
    // The entry is moved out before the list is replaced, which would destroy it. If there is no
    // selected entry, `kept` stays empty, the list is emptied and the selection becomes -1.
    if (StoredRouting* e = SelectedStoredRoutingEntry())
        kept.push_back(std::move(*e));
    StoredRoutingList = std::move(kept);
    SelectedStoredRouting = StoredRoutingList.empty() ? -1 : 0;
    // The rebuild sets firstShown only for a list longer than a page, so an earlier scroll
    // position would otherwise remain with a single row.
    ScrollStoredRoutingsPanelHome();
    return RebuildAndRedraw();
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
        // RowAt reads this index back when the row is clicked.
        d.id = int(i);
        d.width = kRowWidth;
        d.height = kRowHeight;
        d.fontCode = FontShell12;
        d.text = Utf8ToWide(e.name);
        d.textIndent = 3;
        d.textColour = 0xFFFFFF;
        d.fillColour = std::uint32_t(e.colour);
        d.frameColour = 0;
        d.selected = int(i) == SelectedStoredRouting;
        if (!e.track.empty()) {
            // Both terms are in days, so a zone two hours ahead adds 2/24. An entry without a
            // track has no departure and gets no tooltip text.
            const DateTime departure = DateTime::FromDayCount(e.track.front().startTime.dayCount + e.timeZoneDays);
            d.name = LanguageTable.Wide(kDepartureLine) + L" : " +
                     Utf8ToWide(departure.WeekdayDayMonthTimeText(LanguageTable));
        }
        auto row = std::make_unique<ItemList>(d);
        row->shown = e.shown;
        panel->Add(std::move(row));
    }
    // A paged panel shows its last page, so that the newest entry is there.
    if (panel->paged && panel->pageSize > 0 && int(StoredRoutingList.size()) > panel->pageSize)
        panel->firstShown = int(StoredRoutingList.size()) - panel->pageSize;
    // Comes after firstShown is set, so that the layout uses it: 12 entries with pages of 5 start
    // at row 7.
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
        // Hidden entries keep their old points, so this must run again whenever an entry is shown,
        // as well as after the view changes.
        if (!e.shown) continue;
        // Cleared before the empty test, so a shown entry without a track ends with no points.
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
    // A pool of fewer than two points leaves `tree` null, which also drops the former index.
    poolTree = std::move(tree);
}

RoutingPoolView RoutingPoolNow()
{
    RoutingPoolView view;
    // The default view is returned when there is no index or when the pool has changed size since
    // it was built. Only the sizes are compared, so code that replaces the pool must rebuild the
    // index even if the number of points stays the same.
    if (!poolTree || poolPositions.size() != CurrentRoutingResults.pool.size()) return view;
    // The view owns nothing: its pointers are to be used only until the next rebuild of the index.
    view.pool = &CurrentRoutingResults.pool;
    view.points = &poolPositions;
    view.tree = poolTree.get();
    view.isochroneCount = int(CurrentRoutingResults.legIsochrones.size() + CurrentRoutingResults.allIsochrones.size());
    return view;
}

int StoredRoutingSelectionAfterDelete(int deleted, int left)
{
    if (deleted < left - 1)
        return deleted + 1;
    if (deleted > 0)
        return deleted - 1;
    return deleted;
}

void InstallStoredRoutingsPanel()
{
    Hooks.OnStoredRoutingsPanelClick = OnPanelClick;
    Hooks.OnStoredRoutingsPanelRightClick = OnPanelRightClick;
}
