/*
 * Fills ChartPages, the table through which the chart option pages reach the chart sets, the
 * coastline readers, the bathymetry and the browser. Installing it loads no chart; the work is
 * done when a page calls a service. The services look the global sets up at each call, so they
 * follow a set that has been replaced or dropped. Where a raster kind is passed, 0 means BSB and
 * any other number Plexa.
 */
#include "app/ChartOptionsWiring.h"

#include "app/BaseMaps.h"
#include "app/ChartStartup.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/ToolbarStates.h"
#include "app/ViewModes.h"
#include "charts/BsbChartSet.h"
#include "charts/ChartFileRecord.h"
#include "charts/ChartViewPort.h"
#include "charts/CoastlineBuilder.h"
#include "charts/CoastlineReader.h"
#include "charts/PlexaChartSet.h"
#include "core/ChartFolderLists.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "dialogs/ChartFoldersDialog.h"
#include "options/ChartPageHooks.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "render/RenderContext.h"
#include "render/ThemeSlots.h"
#include "render/Toolbar.h"
#include "shellstate/ShellState.h"
#include "vector/cm93compchart.h"
#include "vector/S57ClassRegistrar.h"

#include <wx/utils.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace {

constexpr int BathymetryButton = 19;

wxWindow* Owner() { return MainWindow ? MainWindow->Owner() : nullptr; }

bool BsbReady() { return BsbCharts && BsbCharts->loaded; }

// The reader opened again on both coastline folders (it notes whether the
// imported level is there), at the level it had.
void ReopenCoastlines(CoastlineReader& reader)
{
    const int level = reader.Level();
    reader.Init(GshhsFolder, DataFolder / "Gshhs");
    // A negative level is not handed back; the reader then stays as Init left it.
    if (level >= 0)
        reader.SetResolution(level);
}

// Both readers take the imported level only when its file is there.
void SetImportedCoastlines(bool on)
{
    // Drawing and routing are switched alike. Turning the level on opens the folders again, which
    // finds a file imported since the last opening; turning it off needs only the flag.
    for (CoastlineReader* reader : {&RenderingCoastlines, &RoutingCoastlines}) {
        if (on)
            ReopenCoastlines(*reader);
        else
            reader->SetImportedLevel(false);
    }
}

} // namespace

void InstallChartPageServices()
{
    ChartPageHooks& h = ChartPages;
    h.setMapTypeButtons = SetMapTypeButtons;
    h.setVectorChartType = SetVectorChartType;
    h.tileSourceName = TileSourceName;
    h.setBusyCursor = SetBusyCursor;
    h.setArrowCursor = ui::SetArrowCursor;
    // Blocks the calling thread for the whole time.
    h.pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    h.runFolderDialog = [](int templateId) { return RunChartFoldersDialog(Owner(), templateId); };
    h.showBuildWindow = [] { ShowCreateDatabaseWindow(Owner()); };
    h.buildProgress = CreateDatabaseProgress;
    h.hideBuildWindow = HideCreateDatabaseWindow;
    // An empty answer means the object-class tables are loaded. The first test spares loading them
    // again, the second judges the attempt just made.
    h.s57ReaderProblem = []() -> std::wstring {
        const std::filesystem::path enc = ProgramFolder / "Data" / "Enc";
        if (!S57ClassRegistrarLoaded())
            InitS57ClassRegistrar(enc);  // the tables may have been copied since the start
        if (S57ClassRegistrarLoaded())
            return {};
        return L"No S-57 chart can be read: " + Utf8ToWide(MissingS57Tables(enc)) + L" missing or unreadable in " +
               enc.wstring() + L". scripts/setup copies these object-class tables from gdal-data.";
    };

    // The old composite goes (its coverage caches written) before the
    // folder list is read again.
    h.deleteCm93Composite = [] { Cm93CompositeChart.reset(); };
    h.initCm93Charts = InitCm93Charts;

    // The services below capture this by copy, because they outlive this function and its local
    // variables.
    auto plexaReady = [] { return PlexaCharts && PlexaCharts->hasCharts; };
    // Existing is less than ready: a set can be there without having loaded any chart, and
    // rasterSetReady then answers false.
    h.rasterSetExists = [](int kind) { return kind == 0 ? BsbCharts != nullptr : PlexaCharts != nullptr; };
    h.rasterSetReady = [plexaReady](int kind) { return kind == 0 ? BsbReady() : plexaReady(); };
    h.rasterChartCount = [](int kind) {
        if (kind == 0)
            return BsbCharts ? int(BsbCharts->charts.size()) : 0;
        return PlexaCharts ? int(PlexaCharts->charts.size()) : 0;
    };
    // Empties the set but keeps the object, so rasterSetExists still answers true afterwards.
    h.clearRasterSet = [](int kind) {
        if (kind == 0 && BsbCharts)
            BsbCharts->Clear();
        if (kind != 0 && PlexaCharts)
            PlexaCharts->Clear();
    };
    // The new set is built completely before the assignment destroys the old one, so both exist
    // for a moment. The flag covers both kinds: a BSB set that comes out unready leaves it true
    // while Plexa is ready.
    h.rebuildRasterSet = [plexaReady](int kind) {
        if (kind == 0)
            BsbCharts = std::make_unique<BsbChartSet>(BsbDatabaseFile(DataFolder), BsbFolders, true);
        else
            PlexaCharts = std::make_unique<PlexaChartSet>(PlexaFolders);
        RasterChartsAvailable = BsbReady() || plexaReady();
    };
    // Gives a set just rebuilt the current view at once, without waiting for the next view update.
    h.setBsbViewPort = [] {
        if (BsbCharts)
            BsbCharts->SetViewPort(MainViewport, MakeChartViewPort(MainViewport, Settings.Map.ChartMinScaleFactor,
                                                                    Settings.Map.ChartMaxScaleFactor));
    };

    h.importCoastlineShapefile = [] {
        ui::FileChoice choice;
        choice.title = LanguageTable.Wide(829);
        choice.filterName = L"Lines (*.shp)";
        choice.pattern = L"*.shp";
        choice.defaultExtension = L"shp";
        choice.folder = DownloadFolder;
        const std::filesystem::path shapefile = ui::ChooseFile(choice);
        // An empty path means no file was chosen; leaving here, before the busy cursor is set,
        // keeps the cursor as it was.
        if (shapefile.empty())
            return;
        SetBusyCursor();
        // Runs on the calling thread, so the busy cursor stays until the import returns.
        ImportCoastlineShapefile(shapefile, std::cout);
        ui::SetArrowCursor();
    };
    // Only the drawing reader is reopened here; the routing one keeps what it has open.
    h.reopenDrawCoastlines = [] { ReopenCoastlines(RenderingCoastlines); };
    h.setHighResolutionCoastlines = SetImportedCoastlines;
    h.setLandOpacity = [](float opacity) { MainRenderContext.Theme(ThemeSlotId::GshhsColorLand).SetOpacity(opacity); };

    h.loadBathymetryFile = [] { LoadBathymetryFile(); };
    h.importBathymetryGrid = ImportBathymetryGrid;
    h.showSafetyDepth = [] { return BathymetrySafetyMode; };
    h.setShowSafetyDepth = [](bool on) {
        BathymetrySafetyMode = on;
        // The button exists only from 20 buttons up, as its index is 19; with fewer, the tooltip
        // is skipped.
        if (MainToolbar.Buttons.size() > std::size_t(BathymetryButton))
            MainToolbar.Buttons[BathymetryButton].SetTooltip(LanguageTable.Wide(on ? 831 : 830));
        SetMainToolbarIcon(BathymetryButton);
    };
    h.openWebPage = [](const std::string& address) { wxLaunchDefaultBrowser(wxString::FromUTF8(address)); };
}
