/*
 * Builds the vector, CM93 and raster chart sets, finds the MBTiles packages, and connects the sets
 * to the chart layer through ChartSources and Hooks. The global pointers own the sets, and the
 * connected functions look them up at each call, so a set can be replaced or dropped without
 * connecting again. InitVectorCharts has to run before InitCm93Charts: it creates the S-52 library
 * whose lookups the CM93 chart borrows, and it overwrites VectorChartsAvailable, which the CM93
 * step only raises.
 */
#include "app/ChartStartup.h"

#include "app/AppInitialise.h"
#include "app/ShellHooks.h"
#include "charts/BsbChartSet.h"
#include "charts/ChartFileRecord.h"
#include "charts/ChartViewPort.h"
#include "charts/PlexaChartSet.h"
#include "charts/PlexaLibrary.h"
#include "charts/S57Database.h"
#include "core/ChartFolderLists.h"
#include "core/Configuration.h"
#include "core/DataFolderFiles.h"
#include "core/FileNames.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "dialogs/SplashDialog.h"
#include "mapview/ChartLayer.h"
#include "mapview/ColourSettings.h"
#include "platform/ui/MessageBox.h"
#include "render/RenderContext.h"
#include "s52/S52plib.h"
#include "shellstate/ShellState.h"
#include "vector/CM93CoverageSet.h"
#include "vector/S57AttributeText.h"
#include "vector/S57ChartDriver.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/SencCacheFolder.h"
#include "vector/cm93compchart.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

// The vector flag is shared by S-57 and CM93, the raster flag by BSB and Plexa: one family with
// charts is enough to set it.
bool VectorChartsAvailable = false, RasterChartsAvailable = false, MbTilesAvailable = false;
std::unique_ptr<BsbChartSet> BsbCharts;
std::unique_ptr<PlexaChartSet> PlexaCharts;
std::unique_ptr<cm93compchart> Cm93CompositeChart;

namespace {

// The scale factors are read from the settings at each call, so a changed setting counts from the
// next draw or view update.
ChartViewPort ChartView(const Viewport& view)
{
    return MakeChartViewPort(view, Settings.Map.ChartMinScaleFactor, Settings.Map.ChartMaxScaleFactor);
}

// The view of the vector charts: that of the raster ones at the opacity of
// [Map] OpacityVector.
ChartViewPort VectorChartView(const Viewport& view)
{
    // Changes a copy, so the raster charts keep their own opacity.
    ChartViewPort vp = ChartView(view);
    vp.opacity = Settings.Map.OpacityVector;
    return vp;
}

bool BsbChartsLoaded() { return BsbCharts && BsbCharts->loaded; }
bool PlexaChartsLoaded() { return PlexaCharts && PlexaCharts->hasCharts; }

void ConnectPlexaCharts()
{
    // The result tells whether a set was there to render, not whether one of its charts lay in the
    // view.
    ChartSources.plexaRender = [](RenderContext& rc) {
        if (!PlexaChartsLoaded())
            return false;
        PlexaCharts->Render(rc, ChartView(MainViewport), MainViewport);
        return true;
    };
    ChartSources.plexaOutlines = [](RenderContext& rc) {
        if (PlexaChartsLoaded())
            PlexaCharts->DrawOutlines(rc, MainViewport);
    };
}

// The right button's chart list: the charts of the raster kind (0 BSB, 1
// Plexa) drawn in the view, coarsest first.
std::vector<RasterChartEntry> RasterChartsShown(int kind)
{
    std::vector<RasterChartEntry> list;
    if (kind == 0 && BsbChartsLoaded()) {
        // The render order holds indices into charts. The list keeps that order, so a row's
        // position is the index HighlightShownRasterChart expects.
        for (const int index : BsbCharts->renderOrder) {
            const Bsb& chart = *BsbCharts->charts[std::size_t(index)];
            RasterChartEntry entry;
            entry.name = chart.description;  // the header's NA= text
            entry.path = ToPath(chart.path);
            entry.edition = chart.chartEditionDate;
            list.push_back(std::move(entry));
        }
    } else if (kind == 1 && PlexaChartsLoaded()) {
        for (const std::int32_t index : PlexaCharts->displayList) {
            const PlexaChartItem& chart = *PlexaCharts->charts[std::size_t(index)];
            RasterChartEntry entry;
            // A chart without a map name is listed under its title.
            entry.name = Utf8ToWide(chart.mapName.empty() ? chart.title : chart.mapName);
            entry.path = chart.path;
            entry.editionText = Utf8ToWide(chart.scanDate);
            entry.description = Utf8ToWide(chart.comment);
            entry.infoCaption = Utf8ToWide(chart.title);
            list.push_back(std::move(entry));
        }
    }
    return list;
}

// The index is a position in the list from RasterChartsShown, not in charts: with a render order
// of 7, 2, index 1 marks charts[2]. An index out of range, or a kind that is not loaded, changes
// nothing and asks for no redraw.
void HighlightShownRasterChart(int kind, int index, bool on)
{
    if (kind == 0 && BsbChartsLoaded() && index >= 0 && index < int(BsbCharts->renderOrder.size()))
        BsbCharts->charts[std::size_t(BsbCharts->renderOrder[std::size_t(index)])]->highlight = on;
    else if (kind == 1 && PlexaChartsLoaded() && index >= 0 && index < int(PlexaCharts->displayList.size()))
        PlexaCharts->charts[std::size_t(PlexaCharts->displayList[std::size_t(index)])]->highlighted = on;
    else
        return;
    MainViewport.ViewChanged = true;  // the chart layer is drawn again
}

// The chart layer draws the quilt and, with [Map] OutlinesVector, the cell
// outlines; the scale charts a selection dropped go once each call is done.
void ConnectCm93Chart()
{
    ChartSources.cm93Render = [](RenderContext& rc) {
        if (!Cm93CompositeChart)
            return;
        // The library's colour table is shared with the S-57 charts.
        if (S57CellDriver)
            Cm93CompositeChart->FollowColourScheme(S57CellDriver->colourScheme);
        Cm93CompositeChart->RenderViewOnD2D(rc, VectorChartView(MainViewport));
    };
    ChartSources.cm93Outlines = [](RenderContext& rc) {
        if (!Cm93CompositeChart)
            return;
        Cm93CompositeChart->DrawCellOutlines(rc, VectorChartView(MainViewport));
    };
}

// The chart layer draws the set; every view update hands it the view.
void ConnectBsbCharts()
{
    ChartSources.bsbRender = [](RenderContext& rc) {
        if (!BsbChartsLoaded())
            return false;
        const ChartViewPort vp = ChartView(MainViewport);
        // The region handed over is the whole rectangle of the view, so nothing is left out of the
        // drawing.
        BsbCharts->Render(rc, vp, MainViewport, VOSKRegion(vp.rect));
        return true;
    };
    ChartSources.bsbOutlines = [](RenderContext& rc) {
        if (BsbChartsLoaded())
            BsbCharts->DrawOutlines(rc, MainViewport, ChartView(MainViewport));
    };
    ChartSources.bsbReleaseUnselected = [](RenderContext&) {
        if (BsbChartsLoaded())
            BsbCharts->ReleaseUnselected();
    };
    // The toolbar's raster button works while there are BSB charts (family
    // 2), the vector one while the S-57 database holds cells (family 0);
    // the other chart families have no set in the program yet.
    Hooks.ChartFamilyPresent = [](int family) {
        // Family 0 is the S-57 database, 1 the CM93 composite, 2 BSB and 3 Plexa; any other number
        // answers false.
        return (family == 0 && S57Database && S57Database->IsLoaded()) || (family == 1 && Cm93CompositeChart) ||
               (family == 2 && BsbChartsLoaded()) || (family == 3 && PlexaChartsLoaded());
    };
    // The functions above are simply overwritten when this runs again, but the listeners are a
    // growing list; the flag keeps a second run from adding the same listener twice.
    static bool following = false;
    if (!following) {
        ViewUpdateListeners.push_back([](const Viewport& view) {
            if (BsbChartsLoaded())
                BsbCharts->SetViewPort(view, ChartView(view));
        });
        following = true;
    }
}

} // namespace

// Copies the settings into the library but loads nothing, so the library must be loaded already.
void ApplyS57SettingsToLibrary(S52plib& lib)
{
    const auto& s = Settings.S57;
    lib.ShowS57Text = s.ShowS57Text;
    lib.UpdateStateHash();
    lib.ShowSoundg = s.ShowSoundg;
    lib.UpdateStateHash();
    lib.ShowS57ImportantTextOnly = s.ShowS57ImportantTextOnly;
    lib.UpdateStateHash();
    lib.ShowLightDescription = s.ShowLightDescription != 0;
    lib.SetDisplayCategory(s.DisplayCategory);
    lib.SymbolStyle = s.SymbolStyle;
    lib.BoundaryStyle = s.BoundaryStyle;
    lib.ShowMeta = s.ShowMeta;
    lib.UseSCAMIN = s.UseSCAMIN;
    lib.ShowAtonText = s.ShowAtonText;
    lib.DeClutterText = s.DeClutterText;
    SetMarinerParam(5, s.ShallowContour);
    // The one safety contour setting feeds both parameters 3 and 4, so they are equal after this
    // call.
    SetMarinerParam(3, s.SafetyContour);
    SetMarinerParam(4, s.SafetyContour);
    SetMarinerParam(6, s.DeepContour);
    SetMarinerParam(2, s.TwoShades);
    const std::vector<std::string>& classes = S57SettingClasses();
    // The visibilities are matched to the class names by position, so both must come from the same
    // list.
    const std::vector<int> visible = ReadS57ClassVisibility(classes);
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const int at = lib.GetObjectClassIndex(classes[i]);
        lib.ObjectClassList[std::size_t(at)].visibility = visible[i];
    }
}

void InitVectorCharts()
{
    const std::filesystem::path enc = ProgramFolder / "Data" / "Enc";
    S57DataFolder = enc;
    // Destroys the old library before the new one is built; the assignment alone would build the
    // new one first.
    TheS52plib.reset();
    TheS52plib = std::make_unique<S52plib>(enc / "S52RAZDS.RLE", Settings.Map.UseLegacyLib);
    // Cleared before the library is checked, so that the early return below leaves no vector
    // charts announced and no colour function set.
    VectorChartsAvailable = false;
    SetS52DepthColour = nullptr;
    // The vector page shows and steps these also without the library.
    ReadS57Settings();
    if (!TheS52plib->loaded) {
        ProgramLog::Line("Vector charts: the S-52 library did not load");
        return;
    }
    S52plib& lib = *TheS52plib;
    InitS57ClassRegistrar(enc);
    lib.SetColourScheme(L"DAY_BRIGHT");
    ApplyS57SettingsToLibrary(lib);
    // The token is widened character by character, which is right for plain ASCII names.
    SetS52DepthColour = [](std::string_view token, Rgb8 c) {
        SetS52TableColour(std::wstring(token.begin(), token.end()), 0, S52Colour{c.r, c.g, c.b, 255, true});
    };
    ApplyS52DepthStyle();
    // Depth areas, land areas and coastlines are made visible whatever the class settings say.
    // This has to follow ApplyS57SettingsToLibrary, which writes the visibilities from those
    // settings.
    for (ObjectClassEntry& e : lib.ObjectClassList)
        for (const char* always : {"DEPARE", "LNDARE", "COALNE"})
            if (std::strncmp(e.acronym.data(), always, 6) == 0)
                e.visibility = 1;
    // Without a data folder the path stays empty. Joining would give the relative path SENC, and
    // the cleaning below would then work in whatever directory is current.
    SencFolder = DataFolder.empty() ? std::filesystem::path() : DataFolder / "SENC";
    if (!SencFolder.empty())
        RemoveLeftoverWorkFolders(SencFolder);
    if (Settings.S57.CleanFolderAtStart && !SencFolder.empty())
        PurgeSencCache(SencFolder);
    // Window width over the display's width in millimetres.
    int screenWidth = 0, screenHeight = 0;
    if (MainWindow)
        MainWindow->ScreenSize(screenWidth, screenHeight);
    // A screen 1920 pixels wide at 100 dpi gives 1920 / 100 * 25.4 = 487.68, cut to 487 mm; a
    // window width of 974 then makes 2 pixels per millimetre. The lower bound of 1 keeps a dpi of
    // zero from dividing.
    const int displayMm = int(screenWidth / std::max(1.0f, MainRenderContext.DesktopDpiX) * 25.4);
    // Without a main window the width stays 0, and the library keeps its own value instead of
    // being divided by zero.
    if (displayMm > 0)
        lib.PixelsPerMillimetre = float(Settings.Windows.Width) / float(displayMm);
    ReadS57FolderList();
    // Static because S57CellDriver holds only a bare pointer to the driver, which must live on
    // after this function returns.
    static std::unique_ptr<S57ChartDriver> driver;
    driver = std::make_unique<S57ChartDriver>(&lib.Lookups());
    // The charts open in the scheme the user chose last.
    driver->colourScheme = std::clamp(Settings.S57.ColorScheme, 1, 3);
    S57CellDriver = driver.get();
    S57Database = std::make_unique<ChartDatabase>(*S57CellDriver);
    S57ChartCount = S57Database->Load(S57DatabaseFile(DataFolder));
    ChartSources.s57Database = S57Database.get();
    // Set even when the database holds no chart: the library is usable, while the availability
    // flag depends on the count.
    ChartSources.s52Ready = true;
    VectorChartsAvailable = S57ChartCount != 0;
}

void InitCm93Charts()
{
    // The chart layer is connected before the folder checks. After an early return its functions
    // are in place and draw nothing as long as there is no composite chart.
    Cm93CacheRoot = DataFolder;
    ConnectCm93Chart();
    ReadCm93FolderList();
    if (Cm93Folders.empty()) {
        Settings.Map.CM93nCharts = 0;
        ConfigIni.WriteInt(L"Map", L"CM93nCharts", 0);
        return;
    }
    // Only the first folder is opened.
    const std::filesystem::path folder(Cm93Folders.front());
    if (!IsCM93ChartFolder(folder)) {
        Settings.Map.CM93nCharts = 0;
        return;
    }
    // Kept in a local until Init has succeeded, so the chart layer finds either an opened chart or
    // none.
    auto chart = std::make_unique<cm93compchart>();
    // The lookups are borrowed, not copied: the pointer holds only as long as this S-52 library
    // object lives.
    if (TheS52plib && TheS52plib->loaded)
        chart->lookups = &TheS52plib->Lookups();
    // Init answers 0 on success. After a failure the pointer is empty, and the move below then
    // also drops a composite chart held before.
    if (chart->Init(folder, 0) != 0) {
        ProgramLog::Line("CM93 charts: no chart tree opened in " + Cm93Folders.front());
        chart.reset();
    }
    Cm93CompositeChart = std::move(chart);
    if (Cm93CompositeChart)
        VectorChartsAvailable = true;
}

void InitRasterCharts()
{
    UpdateSplashStep(9);
    ReadBsbFolderList();
    // Dropped first, so an empty folder list leaves no set behind.
    BsbCharts.reset();
    if (!BsbFolders.empty())
        BsbCharts = std::make_unique<BsbChartSet>(BsbDatabaseFile(DataFolder), BsbFolders, false);
    const bool bsb = BsbChartsLoaded();
    ProgramLog::Line(bsb ? "BSB ok" : "BSB no");
    // The set gets its view here because the listener added by ConnectBsbCharts acts only at the
    // next view update.
    if (bsb)
        BsbCharts->SetViewPort(MainViewport, ChartView(MainViewport));
    ConnectBsbCharts();

    UpdateSplashStep(10);
    ReadPlexaFolderList();
    // Without its messages the chart library gets no set, even when folders are listed.
    const bool messages = LoadPlexaMessageFile();
    PlexaCharts.reset();
    if (messages && !PlexaFolders.empty())
        PlexaCharts = std::make_unique<PlexaChartSet>(PlexaFolders);
    const bool plexa = PlexaChartsLoaded();
    ProgramLog::Line(plexa ? "Plexa ok" : "Plexa no");
    ConnectPlexaCharts();
    Hooks.RasterChartSelection = RasterChartsShown;
    Hooks.HighlightRasterChart = HighlightShownRasterChart;

    // Moves the chosen raster kind to the one that has charts: type 0 with only Plexa loaded
    // becomes 1. The second test cannot undo the first, since it needs Plexa to be missing. With
    // neither loaded the type stays and the raster display is switched off below.
    if (MainViewport.TypeRaster == 0 && !bsb && plexa)
        MainViewport.TypeRaster = 1;
    if (MainViewport.TypeRaster == 1 && !plexa && bsb)
        MainViewport.TypeRaster = 0;
    RasterChartsAvailable = bsb || plexa;
    if (!RasterChartsAvailable)
        MainViewport.RasterActive = false;
}

bool LoadPlexaMessageFile()
{
    const std::filesystem::path file = PlexaMessageFilePath(ProgramFolder, LanguageName);
    if (PlexaLibLoadMessages(file.string().c_str()))
        return true;
    // Logs the library's own error text, or the path of the file when the library gives none.
    ProgramLog::Line("Plexa library: " + (PlexaLibLastError().empty() ? file.string() : PlexaLibLastError()));
    ui::ShowMessageBox(L"Corvane",
                       L"Plexa charts cannot be shown: the chart library libPlexaDllCorv.so beside the program, "
                       L"or its message file in Data/Plexa, is missing.",
                       ui::BoxKind::Warning);
    return false;
}

void ListMBTilesFiles()
{
    ReadMbTilesFolderList();
    // The list is replaced as a whole, so on another call packages no longer found drop out and
    // the flag follows.
    MBTilesFiles = FindMbTilesPackages(MbTilesFolders);
    MbTilesAvailable = !MBTilesFiles.empty();
}
