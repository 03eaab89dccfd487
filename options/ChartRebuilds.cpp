/*
 * Rebuilds a chart family after its folder list was edited, keeping layer flags, toolbar and map
 * in step. The three Rebuild functions share one path: read the list, run the dialog, stop if it
 * reports no change, switch LiveMode off, drop the old charts, make the new ones, set the layer
 * flags and end in FinishLayerChange. Work outside the options code goes through the ChartPages
 * and OptionsShell hooks, which may be empty. RescanMbTiles is lighter: it ignores the dialog's
 * answer and leaves LiveMode alone.
 */
#include "options/ChartRebuilds.h"

#include "charts/ChartFileRecord.h"
#include "charts/S57Database.h"
#include "core/ChartFolderLists.h"
#include "core/Configuration.h"
#include "core/DataFolderFiles.h"
#include "core/LanguageTable.h"
#include "core/TextConversions.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "mapview/ChartLayer.h"
#include "options/ChartPageHooks.h"
#include "options/OptionsShell.h"
#include "render/Toolbar.h"
#include "s52/S52plib.h"
#include "shellstate/ShellState.h"

#include <string>

namespace {

constexpr int VectorButton = 15, RasterButton = 16, MbTilesButton = 17;

// Null when the toolbar holds too few buttons, so callers test the result before use.
ToolbarButton* MainButton(int index)
{
    return MainToolbar.Buttons.size() > std::size_t(index) ? &MainToolbar.Buttons[std::size_t(index)] : nullptr;
}

void ClearButton(int index)
{
    if (ToolbarButton* b = MainButton(index))
        b->Checked = b->Enabled = false;
}

// Skips an empty hook, so a rebuild runs through with some of them unset. A hook's result is
// dropped here, which is why those that answer a question are called directly.
template <class F, class... A>
void Call(const F& f, A&&... a)
{
    if (f)
        f(std::forward<A>(a)...);
}

void Redraw() { Call(OptionsShell.redrawMainWindow); }

// An empty hook counts as "no change", so the caller returns before it touches any charts.
bool FolderDialogChanged(int templateId)
{
    return ChartPages.runFolderDialog && ChartPages.runFolderDialog(templateId);
}

bool SetReady(int kind) { return ChartPages.rasterSetReady && ChartPages.rasterSetReady(kind); }
bool SetExists(int kind) { return ChartPages.rasterSetExists && ChartPages.rasterSetExists(kind); }

// Busy cursor, live mode off, the layer and its button off, a complete
// redraw, and a second's pause; gives the live mode to restore.
bool PauseBeforeRebuild(bool& layerActive, int button)
{
    Call(ChartPages.setBusyCursor);
    const bool savedLive = LiveMode;
    // The caller has to hand the returned value to FinishLayerChange, or LiveMode stays off.
    LiveMode = false;
    layerActive = false;
    ClearButton(button);
    PartialRenderRequested = false;
    Redraw();
    Call(ChartPages.pause, 1000);
    return savedLive;
}

void FinishLayerChange(bool savedLive)
{
    MainViewport.ViewChanged = true;
    Redraw();
    Call(ChartPages.setArrowCursor);
    // Restored last, so the redraw above still runs with the live mode off.
    LiveMode = savedLive;
}

} // namespace

std::wstring ChartCountText(int count) { return std::to_wstring(count) + L" " + LanguageTable.Wide(126); }

int TypeRasterAfterRebuild(int pressed, bool bsbReady, bool plexaReady, int current)
{
    const bool readyOf[2] = {bsbReady, plexaReady};
    const int other = pressed == 0 ? 1 : 0;
    if (readyOf[pressed != 0])
        return pressed != 0 ? 1 : 0;
    // With `pressed` 0 and Plexa alone ready, `other` is 1 and the result is 1; with neither
    // ready, `current` is kept.
    if (readyOf[other])
        return other;
    return current;
}

void RunVectorTail(VectorTail tail)
{
    // Mariner passes both tests, so the parameters are in place before the hash is updated; Redraw
    // passes neither.
    if (tail == VectorTail::Mariner && TheS52plib)
        TheS52plib->SyncStyleParams();
    if (tail != VectorTail::Redraw && TheS52plib)
        TheS52plib->UpdateStateHash();
    MainViewport.ViewChanged = true;
    Redraw();
}

void ShowChartColours(int scheme)
{
    if (S57CellDriver)
        S57CellDriver->colourScheme = scheme;
    MainViewport.ViewChanged = true;
    Redraw();
}

int ChartColours() { return S57CellDriver ? S57CellDriver->colourScheme : 1; }

void TellRefusedCells(const std::vector<RefusedCell>& refused)
{
    if (refused.empty())
        return;
    std::wstring text = LanguageTable.Wide(RefusedCellsLine) + L"\n";
    for (const RefusedCell& cell : refused) {
        LogRefusedCell(cell);
        const std::wstring reason = cell.line != 0 ? LanguageTable.Wide(cell.line) : std::wstring();
        text += L"\n" + cell.path + L": " + (reason.empty() ? Utf8ToWide(cell.reason) : reason);
    }
    Call(OptionsShell.showMessage, L"Corvane", text, 0);
}

bool RebuildS57Charts()
{
    ReadS57FolderList();
    if (!FolderDialogChanged(608))
        return false;
    // Without the tables every cell would fail: the database is kept and
    // the user told why.
    if (ChartPages.s57ReaderProblem) {
        const std::wstring problem = ChartPages.s57ReaderProblem();
        if (!problem.empty()) {
            Call(OptionsShell.showMessage, L"Corvane", problem, 0);
            return false;
        }
    }
    Viewport& v = MainViewport;
    // The early returns are all above this point; from here the function has to reach
    // FinishLayerChange to give LiveMode back.
    const bool savedLive = PauseBeforeRebuild(v.VectorActive, VectorButton);

    Call(ChartPages.showBuildWindow);
    const std::filesystem::path file = S57DatabaseFile(DataFolder);
    std::vector<RefusedCell> refused;
    // Dropped together with its count, so that without a cell driver the function ends with no
    // database and a count of 0.
    S57Database.reset();
    S57ChartCount = 0;
    if (S57CellDriver) {
        S57Database = std::make_unique<ChartDatabase>(*S57CellDriver);
        const ChartBuildProgress progress = [](int index, int count, const std::wstring& path) {
            Call(ChartPages.buildProgress, index, count, path);
        };
        // Longitudes are passed from corner 0 to corner 1, latitudes from corner 1 to corner 0.
        if (AreaBoxShown)
            S57Database->BuildInArea(S57Folders, file, true, AreaBox[0].lon, AreaBox[1].lon, AreaBox[1].lat,
                                     AreaBox[0].lat, progress);
        else
            S57Database->Build(S57Folders, file, progress);
        // Kept in a local until the build window is hidden, then told in one message.
        refused = S57Database->TakeRefusedCells();
        S57ChartCount = S57Database->Load(file);
    }
    // ChartSources borrows this pointer without owning it, so it has to be set again whenever
    // S57Database is replaced; it becomes null without a driver.
    ChartSources.s57Database = S57Database.get();
    Call(ChartPages.hideBuildWindow);
    TellRefusedCells(refused);

    // PauseBeforeRebuild cleared the flag, so an empty database leaves the vector layer off.
    if (S57ChartCount != 0)
        v.VectorActive = true;
    Call(ChartPages.setMapTypeButtons, VectorButton);
    Call(ChartPages.setVectorChartType, 0);
    // The box served this build; unless a new one is shown, the next rebuild takes every folder.
    AreaBoxShown = false;
    FinishLayerChange(savedLive);
    return true;
}

bool RebuildCm93Charts()
{
    ReadCm93FolderList();
    if (!FolderDialogChanged(606))
        return false;
    const bool savedLive = LiveMode;
    LiveMode = false;
    Call(ChartPages.deleteCm93Composite);
    // A reference to the setting, not a copy: initCm93Charts may set it to 0, which the second
    // test of `count` below picks up.
    int& count = Settings.Map.CM93nCharts;
    count = 0;
    Call(ChartPages.setBusyCursor);
    // Only the first folder is looked at.
    if (!Cm93Folders.empty() && IsCM93ChartFolder(std::filesystem::path(Cm93Folders.front()))) {
        count = CountCm93CellFiles(std::filesystem::path(Cm93Folders.front()));
        WriteSetting(L"Map", L"CM93nCharts");
    }
    if (count != 0) {
        Call(ChartPages.initCm93Charts);
        if (count != 0)
            MainViewport.VectorActive = true;
    }
    Call(ChartPages.setMapTypeButtons, VectorButton);
    Call(ChartPages.setVectorChartType, 1);
    AreaBoxShown = false;
    FinishLayerChange(savedLive);
    return true;
}

bool RebuildRasterCharts(int kind)
{
    // Any nonzero kind means Plexa; from here on `kind` is 0 or 1.
    kind = kind != 0 ? 1 : 0;
    if (kind == 0)
        ReadBsbFolderList();
    else
        ReadPlexaFolderList();
    if (!FolderDialogChanged(kind == 0 ? 605 : 609))
        return false;
    Viewport& v = MainViewport;
    const bool savedLive = PauseBeforeRebuild(v.RasterActive, RasterButton);

    if (SetExists(kind))
        Call(ChartPages.clearRasterSet, kind);
    const std::vector<std::string>& folders = kind == 0 ? BsbFolders : PlexaFolders;
    if (!folders.empty())
        Call(ChartPages.rebuildRasterSet, kind);
    // Either set keeps the layer on: with the BSB list emptied but Plexa still ready, raster
    // charts stay shown.
    if (SetReady(0) || SetReady(1)) {
        v.RasterActive = true;
        if (kind == 0)
            if (ToolbarButton* b = MainButton(RasterButton))
                b->Enabled = true;
        v.VectorActive = false;
        if (SetExists(0))
            Call(ChartPages.setBsbViewPort);
    } else {
        v.RasterActive = false;
    }

    // The finish after a rebuild.
    Call(ChartPages.setMapTypeButtons, RasterButton);
    v.TypeRaster = TypeRasterAfterRebuild(kind, SetReady(0), SetReady(1), v.TypeRaster);
    FinishLayerChange(savedLive);
    return true;
}

void RescanMbTiles()
{
    ReadMbTilesFolderList();
    if (ChartPages.runFolderDialog)
        ChartPages.runFolderDialog(607);
    MBTilesFiles = FindMbTilesPackages(MbTilesFolders);
    const bool found = !MBTilesFiles.empty();
    // Finding packages only enables the button, it does not press it. When none is left, a pressed
    // button is released and its layer switched off with it.
    if (ToolbarButton* b = MainButton(MbTilesButton)) {
        b->Enabled = found;
        if (!found && b->Checked) {
            b->Checked = false;
            MbTilesShown = false;
        }
    }
    Call(ChartPages.setMapTypeButtons, MbTilesButton);
    MainViewport.ViewChanged = true;
    Redraw();
}
