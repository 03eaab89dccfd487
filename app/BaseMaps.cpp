/*
 * Keeps the base maps of the main window in step with their toolbar buttons, settings and files.
 * The Toggle, Step and Select functions change shared state in MainViewport, BathymetryShown and
 * MbTilesShown, and then ask for the chart layer again. The layers registered by
 * RegisterBaseMapLayers read that state when they draw, so a new grid or tile source needs no new
 * registration. A bathymetry file is read into a grid of its own, which replaces CurrentBathyGrid
 * when the read succeeds. The map's tile fetcher and the dialog's downloader are separate objects,
 * both made at first use and both bringing their results back through PostToUi.
 */
#include "app/BaseMaps.h"
#include "app/AppShutdown.h"

#include "app/TimeBarProgress.h"

#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShowMessage.h"
#include "charts/PlaceNames.h"
#include "charts/WebTileFetcher.h"
#include "charts/WebTileLayer.h"
#include "charts/WebTiles.h"
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "mapview/ChartLayer.h"
#include "mapview/FrameLayers.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PostToUi.h"
#include "render/RenderContext.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"

#include <cctype>

#include <wx/app.h>
#include <wx/filedlg.h>

#include <system_error>

// An existing grid may still be empty: the import puts a fresh one here before it reads. Code that
// draws from it tests loaded as well as the pointer.
std::unique_ptr<BathyGrid> CurrentBathyGrid;
bool BathymetrySafetyMode = false;
MbTilesMessages MbTilesFailures;
std::function<void(int zoom)> TileMapsZoomField;

namespace {

TileDownloader& Downloads()
{
    // Made at the first call and kept until the program ends. Its callbacks go through PostToUi,
    // which lets them touch the map state without a lock.
    static TileDownloader downloader([](std::function<void()> fn) { ui::PostToUi(std::move(fn)); });
    return downloader;
}

// The map's tiles from the server: the chart layer is drawn again as they
// arrive.
WebTileFetcher& ViewTiles()
{
    static WebTileFetcher fetcher([](std::function<void()> fn) { ui::PostToUi(std::move(fn)); },
                                  [] {
                                      // An arrival already posted may still run after shut-down,
                                      // when the window must no longer be redrawn.
                                      if (ShutdownDone)
                                          return;
                                      // Without this flag the redraw would not ask for the chart
                                      // layer again, and the tile that arrived would not be picked
                                      // up.
                                      MainViewport.ViewChanged = true;
                                      RedrawMainWindow();
                                  },
                                  TileDownloadOptions());
    return fetcher;
}

// Null for an id the toolbar does not hold, so the helpers below do nothing instead of reading
// past the end. With 20 buttons, 19 gives the last one, and 20 or -1 gives null.
ToolbarButton* MainButton(int id)
{
    return id >= 0 && std::size_t(id) < MainToolbar.Buttons.size() ? &MainToolbar.Buttons[std::size_t(id)]
                                                                  : nullptr;
}

void SetButton(int id, bool checked)
{
    if (ToolbarButton* b = MainButton(id))
        b->Checked = checked;
}

void EnableButton(int id, bool enabled)
{
    if (ToolbarButton* b = MainButton(id))
        b->Enabled = enabled;
}

// A source outside 0 to TileSourceCount - 1 gets the server of source 0, which keeps a bad setting
// from indexing past the table.
const std::string& ServerOf(int source)
{
    return Settings.TileMap.Server[source >= 0 && source < TileSourceCount ? source : 0];
}

// Reads the grid file into a new grid that replaces the old one. A file
// that exists but is refused leaves the old grid and is told. With
// `progress` the read steps the progress bar over the time bar, one step a
// million cells.
bool ReplaceGrid(const std::filesystem::path& file, bool tell, bool progress = false)
{
    // The read goes into a grid apart from the current one, so that a refusal halfway through
    // costs nothing already loaded. Both grids are in memory until the swap.
    auto grid = std::make_unique<BathyGrid>();
    if (progress)
        CreateTimeBarProgress();
    // Without progress an empty function is passed, as no bar has been created for it to step.
    const BathyStatus status =
        grid->LoadDtm(file, progress ? BathyProgress([](int count) { SetTimeBarProgress(count); }) : BathyProgress());
    if (progress)
        DestroyTimeBarProgress();
    if (status != BathyStatus::Ok) {
        const std::string text = "Bathymetry file not read: " + file.string() + ": " + BathyStatusText(status);
        ProgramLog::Line(text);
        if (tell)
            ShowMessage(L"Corvane", Utf8ToWide(text), 0);
        return false;
    }
    // The former grid is destroyed here, so no pointer into it may be kept across a load. Whether
    // the depth layer is shown is left to the caller.
    CurrentBathyGrid = std::move(grid);
    MainViewport.BathymetryLoaded = true;
    return true;
}

// Tells whether a regular file is there; the read itself may still refuse it. With the error code,
// a path that cannot be queried counts as no file instead of throwing.
bool FileOpens(const std::filesystem::path& file)
{
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

void ChartLayerChanged()
{
    MainViewport.ViewChanged = true;
    RedrawMainWindow();
}

// The three are written together because one toggle can change several of them: showing MBTiles
// also clears the raster and vector flags.
void WriteMapTypeSettings()
{
    ConfigIni.WriteInt(L"Map", L"RasterActive", MainViewport.RasterActive ? 1 : 0);
    ConfigIni.WriteInt(L"Map", L"VectorActive", MainViewport.VectorActive ? 1 : 0);
    ConfigIni.WriteInt(L"TileMap", L"Active", MainViewport.TileMap.Active ? 1 : 0);
}

// Null while the dialog is closed, even if a field is still set, so that a layer does not write
// into a control that is gone.
std::function<void(int)> ZoomField()
{
    return TileMapsOpen ? TileMapsZoomField : nullptr;
}

} // namespace

void LoadPlaceNamesAtStart()
{
    if (!PlaceNames.Load(CitiesFile))
        ProgramLog::Line("Place names not found: " + CitiesFile.string());
    // Written whether or not the names were found: it marks the step as passed, and a failure has
    // its own line before it.
    ProgramLog::Line("Cities");
}

std::filesystem::path ConfiguredBathymetryFile()
{
    const std::string& title = Settings.Bathymetry.File;
    // A title with a folder in it is turned down, which keeps the path inside BathyFolder. The
    // title "north" gives north.dtm there.
    if (title.empty() || !IsBareFileName(title))
        return {};
    return BathyFolder / (title + ".dtm");
}

// Without a file the button is disabled. With a file and LoadAtStartup on, it is enabled only if
// the read succeeds. With LoadAtStartup off its enabled state is left alone, and the grid is read
// when the display is first switched on.
void LoadBathymetryAtStart()
{
    SetButton(MainBtnBathymetry, false);
    const std::filesystem::path file = ConfiguredBathymetryFile();
    if (!FileOpens(file)) {
        EnableButton(MainBtnBathymetry, false);
    } else if (Settings.Bathymetry.LoadAtStartup) {
        EnableButton(MainBtnBathymetry, ReplaceGrid(file, false));
    }
    BathymetryShown = false;
    SetButton(MainBtnBathymetry, false);
}

bool LoadBathymetryFile()
{
    const std::filesystem::path file = ConfiguredBathymetryFile();
    if (!FileOpens(file)) {
        MainViewport.BathymetryLoaded = false;
        BathymetryShown = false;
        SetButton(MainBtnBathymetry, false);
        return false;
    }
    // Written once the file is known to exist but before it is read, so a file that is then
    // refused stays the configured one.
    ConfigIni.WriteString(L"Bathymetry", L"File", Utf8ToWide(Settings.Bathymetry.File));
    SetBusyCursor();
    // The progress bar is drawn over the time bar, which is hidden for the read. Its former state
    // is kept because it may have been hidden already.
    const bool timeBar = TimeBar.visible;
    TimeBar.visible = false;
    // Set before the redraw, so that the frame drawn ahead of the long read can show it.
    BathymetryLoadBusy = true;
    MainViewport.ViewChanged = true;
    RedrawMainWindow();
    const bool loaded = ReplaceGrid(file, true, true);
    TimeBar.visible = timeBar;
    BathymetryLoadBusy = false;
    // After a refused read the display flag and the button stay as they were, since the former
    // grid is still in place.
    if (loaded) {
        BathymetryShown = true;
        SetButton(MainBtnBathymetry, true);
        EnableButton(MainBtnBathymetry, true);
    }
    ChartLayerChanged();
    ui::SetArrowCursor();
    return loaded;
}

std::string ImportBathymetryGrid()
{
    // The file dialog needs a running wxWidgets application.
    if (!wxTheApp)
        return {};
    // Grids copied into the bathymetry folder are offered there.
    std::error_code ec;
    bool gridsInBathy = false;
    // With the error code, a missing folder gives an empty iteration, and the dialog then starts
    // in DownloadFolder.
    for (const auto& entry : std::filesystem::directory_iterator(BathyFolder, ec)) {
        std::string extension = entry.path().extension().string();
        // The cast matters for characters above 127: tolower is undefined for negative values
        // other than EOF.
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        gridsInBathy = gridsInBathy || extension == ".asc";
    }
    const std::filesystem::path start = gridsInBathy ? BathyFolder : DownloadFolder;
    wxFileDialog dialog(ui::MainFrameWindow(), "Data file from the EMODnet DTM", start.string(), "",
                        "ESRI ASCII (*.asc)|*.asc", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    const std::filesystem::path chosen = dialog.GetPath().utf8_string();
    SetBusyCursor();
    // Unlike ReplaceGrid, the import gives up the former grid first, so two large grids are not
    // held at once. The flags are cleared with it, as there is nothing to draw in the meantime.
    CurrentBathyGrid = std::make_unique<BathyGrid>();
    MainViewport.BathymetryLoaded = false;
    const bool timeBar = TimeBar.visible;
    TimeBar.visible = false;
    BathymetryImportBusy = true;
    BathymetryShown = false;
    RedrawMainWindow();
    std::filesystem::create_directories(BathyFolder, ec);
    // The title is the file name without its extension: north.asc is written as north.dtm.
    const std::string title = chosen.stem().string();
    CreateTimeBarProgress();
    const BathyStatus status = CurrentBathyGrid->ImportToDtm(chosen, BathyFolder / (title + ".dtm"),
                                                             [](int count) { SetTimeBarProgress(count); });
    DestroyTimeBarProgress();
    TimeBar.visible = timeBar;
    BathymetryImportBusy = false;
    RedrawMainWindow();
    if (status != BathyStatus::Ok)
        ShowMessage(L"Corvane", Utf8ToWide("The grid " + chosen.string() + " is not imported: " +
                                           BathyStatusText(status) + "."),
                    0);
    // Runs after a refused import too, to bring the configured grid back in place of the one given
    // up. The new title is not made the configured one here: with File "south", importing
    // north.asc loads south.dtm again and returns "north" to the caller.
    LoadBathymetryFile();
    ui::SetArrowCursor();
    return status == BathyStatus::Ok ? title : std::string();
}

// MBTiles take the place of the vector and raster charts, so showing them switches both off.
// Hiding them does not bring either back.
void ToggleMbTilesDisplay()
{
    MbTilesShown = !MbTilesShown;
    SetButton(MainBtnMBTiles, MbTilesShown);
    if (MbTilesShown) {
        MainViewport.VectorActive = MainViewport.RasterActive = false;
        SetButton(MainBtnVectorChart, false);
        SetButton(MainBtnRasterChart, false);
    }
    WriteMapTypeSettings();
    ChartLayerChanged();
}

void ToggleWebTileDisplay()
{
    MainViewport.TileMap.Active = !MainViewport.TileMap.Active;
    SetButton(MainBtnTiles, MainViewport.TileMap.Active);
    WriteMapTypeSettings();
    ChartLayerChanged();
}

void StepWebTileSource(int delta)
{
    int& type = MainViewport.TileMap.Type;
    // Moves one source whatever the size of delta, and a delta of 0 counts as down. The ends join:
    // with 8 sources, down from 0 gives 7 and up from 7 gives 0.
    type = delta <= 0 ? (type <= 0 ? TileSourceCount - 1 : type - 1) : (type >= TileSourceCount - 1 ? 0 : type + 1);
    UpdateTileSourceTooltip();
    ConfigIni.WriteInt(L"TileMap", L"Type", type);
    ChartLayerChanged();
}

void SelectWebTileSource(int source)
{
    // Turned down before anything is changed or written, so a list without a selection (-1) leaves
    // the source as it is.
    if (source < 0 || source >= TileSourceCount)
        return;
    MainViewport.TileMap.Type = source;
    UpdateTileSourceTooltip();
    ConfigIni.WriteInt(L"TileMap", L"Type", source);
    ChartLayerChanged();
}

// The text depends on both Type and ByInternet, so a change of either needs this call.
void UpdateTileSourceTooltip()
{
    if (ToolbarButton* b = MainButton(MainBtnTiles))
        b->SetTooltip(TileSourceToolbarText(MainViewport.TileMap.Type, MainViewport.TileMap.ByInternet));
}

void ToggleBathymetryDisplay()
{
    BathymetryShown = !BathymetryShown;
    // The grid is read only when the display goes on with none in memory; later switches reuse it.
    if (BathymetryShown && !(CurrentBathyGrid && CurrentBathyGrid->loaded)) {
        const std::filesystem::path file = ConfiguredBathymetryFile();
        if (FileOpens(file)) {
            SetBusyCursor();
            const bool timeBar = TimeBar.visible;
            TimeBar.visible = false;
            BathymetryLoadBusy = true;
            RedrawMainWindow();
            // The result decides the display: after a refused read the flag falls back to false,
            // and the button below is unchecked again.
            BathymetryShown = ReplaceGrid(file, true, true);
            TimeBar.visible = timeBar;
            BathymetryLoadBusy = false;
        } else {
            BathymetryShown = false;
        }
    }
    SetButton(MainBtnBathymetry, BathymetryShown);
    ChartLayerChanged();
    ui::SetArrowCursor();
}

void RegisterBaseMapLayers()
{
    // False tells the caller that no depth layer was drawn.
    ChartSources.bathymetry = [](RenderContext& rc) {
        if (!CurrentBathyGrid || !CurrentBathyGrid->loaded)
            return false;
        CurrentBathyGrid->Draw(rc.Target, MainViewport, BathymetrySafetyMode);
        return true;
    };
    ChartSources.webTiles = [](RenderContext& rc) {
        if (!MainViewport.TileMap.Active)
            return;
        SetBusyCursor();
        WebTileLayerInputs inputs;
        inputs.dataFolder = DataFolder;
        // Looked up at each drawing, so a change of source takes effect with the next one.
        inputs.host = ServerOf(MainViewport.TileMap.Type);
        inputs.mapBottom = float(MainViewport.HeightDips()) - StatusStripHeight;
        inputs.tileMapsDialogOpen = TileMapsOpen;
        inputs.showZoom = ZoomField();
        // Closes the loop of the map's tiles: the layer requests what it lacks, and each arrival
        // sets ViewChanged and redraws, which brings control back here.
        inputs.fetch = [](std::vector<WebTileJob> tiles) { ViewTiles().Request(std::move(tiles)); };
        DrawWebTileLayer(rc, MainViewport, inputs);
        ui::SetArrowCursor();
    };
    ChartSources.mbTiles = [](RenderContext& rc) {
        MbTilesLayerInputs inputs;
        inputs.packages = &MBTilesFiles;
        inputs.tileMapsDialogOpen = TileMapsOpen;
        inputs.showZoom = ZoomField();
        DrawMbTilesLayer(rc, MainViewport, inputs, MbTilesFailures);
        // Told after the frame, once per package.
        for (std::wstring& text : MbTilesFailures.TakePending()) {
            // The log line comes first because the text is moved into the posted message on the
            // next line.
            ProgramLog::Line(WideToUtf8(text));
            ui::PostToUi([text = std::move(text)] { ShowMessage(L"MBTiles", text, 0); });
        }
    };
    // On false, depth is left untouched, so the caller must test the result before using it.
    MapSources.depthAt = [](float lon, float lat, double& depth) {
        float value = 0;
        if (!CurrentBathyGrid || !CurrentBathyGrid->GetDepthAt(lon, lat, value))
            return false;
        depth = value;
        return true;
    };
    RegisterLayer(LayerId::PlaceNames, [](RenderContext& rc) { PlaceNames.Draw(rc, MainViewport); });
}

bool StartTileDownload(TileDownloadRequest request, TileDownloader::Callbacks callbacks)
{
    // Source, server and folder are set here over anything the caller put in the request, so a
    // download uses the source shown on the map.
    request.source = MainViewport.TileMap.Type;
    request.host = ServerOf(request.source);
    request.dataFolder = DataFolder;
    auto finished = std::move(callbacks.finished);
    // The flag is lowered before the caller's own function runs, so that function already finds no
    // download running.
    callbacks.finished = [finished] {
        TileDownloadRunning = false;
        if (finished)
            finished();
    };
    // The tile being fetched, drawn on the map while the download runs.
    auto fetching = std::move(callbacks.fetching);
    callbacks.fetching = [fetching](int z, int x, int y) {
        // The two opposite corners of one tile: the second is the corner of the next tile in both
        // directions. Tile 5, 9 takes the corners of 5, 9 and 6, 10.
        TileDownloadArea[0] = {float(TileXToLon(x, z)), float(TileYToLat(y, z))};
        TileDownloadArea[1] = {float(TileXToLon(x + 1, z)), float(TileYToLat(y + 1, z))};
        if (fetching)
            fetching(z, x, y);
        RedrawMainWindow();
    };
    // A refused start leaves the flag as it stands, since it belongs to the download already under
    // way.
    if (!Downloads().Start(std::move(request), std::move(callbacks)))
        return false;
    TileDownloadRunning = true;
    return true;
}

// Does not wait for the thread. The flag drops at once, yet a new start can still be refused until
// the cancelled download has ended.
void CancelTileDownload()
{
    Downloads().Cancel();
    TileDownloadRunning = false;
}

void StopTileDownloads()
{
    // Cancelled before the join, or the join would wait for the whole download.
    Downloads().Cancel();
    Downloads().JoinAll();
    TileDownloadRunning = false;
}

void StopViewTileFetches()
{
    ViewTiles().Stop();
}
