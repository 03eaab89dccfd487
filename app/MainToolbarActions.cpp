/*
 * Turns clicks on the main toolbar into changes of the map's display state. A click point is
 * resolved to a button index, a sound is requested, and the left or right dispatcher flips a flag
 * in MainViewport or another global, usually with the button's Checked mark, then asks for a
 * redraw. Flag and mark are separate copies of one state, so small helpers write both together.
 * The weather fields share one table through which switching one on clears the rest. Clicks arrive
 * through Hooks, which the install function at the end fills.
 */
#include "app/MainToolbarActions.h"

#include "app/BaseMaps.h"
#include "app/CurrentAtlasList.h"
#include "app/DialogHooks.h"
#include "app/CurrentCatalog.h"
#include "app/MapFitting.h"
#include "app/MouseSupport.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "app/TimeBars.h"
#include "app/ToolbarStates.h"
#include "app/ViewModes.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/Viewport.h"
#include "mapview/WeatherLayers.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <array>

namespace {

// Options dialog start pages: category, page.
struct OptionsPage {
    int category, page;
};
constexpr OptionsPage kWavesPage{0, 3}, kCurrentsPage{0, 2}, kMarksPage{2, 2}, kBoatPage{3, 0}, kAisPage{3, 5},
    kVectorChartsPage{4, 1}, kRasterChartsPage{4, 2}, kBathymetryPage{4, 4};

// Dialog templates reached from the bar.
constexpr int kAisTargetDialog = 601, kAisListDialog = 602, kRepeatersDialog = 621, kVectorChartDialog = 633;

// Null when the bar has no such button. The cast turns -1 into the largest std::size_t, so a
// negative index fails the size test too, and the pressure field can carry -1 for its missing
// button.
ToolbarButton* Button(int index)
{
    return MainToolbar.Buttons.size() > std::size_t(index) ? &MainToolbar.Buttons[std::size_t(index)] : nullptr;
}
void Check(int index, bool checked)
{
    if (ToolbarButton* b = Button(index))
        b->Checked = checked;
}
bool Checked(int index)
{
    const ToolbarButton* b = Button(index);
    return b && b->Checked;
}
// A missing button counts as disabled, so a handler that tests this takes its disabled branch.
bool Enabled(int index)
{
    const ToolbarButton* b = Button(index);
    return b && b->Enabled;
}
void SetTooltip(int index, const std::wstring& text)
{
    if (ToolbarButton* b = Button(index))
        b->SetTooltip(text);
}
std::wstring Text(int line) { return LanguageTable.Wide(line); }

// A flag and its button, both written.
void Set(bool& flag, int index, bool on)
{
    flag = on;
    Check(index, on);
}
// Answers the new state, which lets a caller act only when the flag has just gone on.
bool Toggle(bool& flag, int index)
{
    Set(flag, index, !flag);
    return flag;
}

void Redraw() { RedrawMainWindow(); }
// Raises the request but never lowers it, so one already pending survives a false argument.
// Callers place it before Redraw.
void PartialIf(bool hidden)
{
    if (hidden)
        PartialRenderRequested = true;
}

void OpenOptionsAt(OptionsPage page)
{
    if (MainWindow)
        MainWindow->ReleaseMouse();  // the dialog runs its own loop
    if (Hooks.OpenOptionsDialog)
        Hooks.OpenOptionsDialog(page.category, page.page);
}

// A dialog runs its own loop: the mouse is let go first.
void OpenDialogReleasingMouse(int dialog)
{
    if (MainWindow)
        MainWindow->ReleaseMouse();
    OpenDialog(dialog);
}
// A modeless tool window opened, or closed when it is open; opening shows the boat.
void ToggleToolWindow(int dialog)
{
    if (DialogIsOpen(dialog)) {
        CloseDialog(dialog);
        return;
    }
    OpenDialogReleasingMouse(dialog);
    MainViewport.Boat.ShowBoat = true;
    Redraw();
}

// A display flag and its button (-1: none).
struct Field {
    int index;
    bool* flag;
};
// The exclusive weather fields (the pressure field has no button).
std::array<Field, 8> WeatherFields()
{
    // The entries hold addresses of the live flags, so a write through one changes the map state
    // itself.
    Viewport& v = MainViewport;
    return {{{MainBtnWindGradient, &v.Winds.ShowGradient},
             {MainBtnClouds, &v.ShowClouds},
             {MainBtnCape, &v.ShowCape},
             {MainBtnPrecipitation, &v.ShowPrecipitation},
             {MainBtnHumidity, &v.ShowHumidity},
             {MainBtnTemperature, &v.ShowTemperature},
             {MainBtnWaves, &ShowWavesLayer},
             {-1, &v.ShowPressure}}};
}
// Every field of the set but `kept` switched off with its button.
void OtherFieldsOff(const bool* kept)
{
    // Fields are told apart by address, not by value. Passing nullptr matches none and clears all
    // eight, as the man-overboard click does; the pressure entry's -1 clears its flag and touches
    // no button.
    for (const Field& f : WeatherFields())
        if (f.flag != kept)
            Set(*f.flag, f.index, false);
}

// The active wind entry's header flag; `load` first makes the entry loaded.
bool ActiveWindHas(bool GribEntry::*field, bool load)
{
    // The lock covers both the load and the read, so code taking the same mutex cannot change the
    // index or the list between them.
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    if (load && !TheWindLibrary.EnsureActiveLoaded())
        return false;
    const int n = TheWindLibrary.activeIndex;
    // A negative index or one past the list means no active entry; the answer is then the same as
    // for a field the entry lacks.
    if (n < 0 || std::size_t(n) >= TheWindLibrary.entries.size())
        return false;
    return TheWindLibrary.entries[std::size_t(n)].*field;
}

bool ActiveWavesShowable()
{
    std::lock_guard<LibraryMutex> lock(TheWaveLibrary.Mutex());
    const int n = TheWaveLibrary.activeIndex;
    if (!TheWaveLibrary.EnsureActiveLoaded() || n < 0 || std::size_t(n) >= TheWaveLibrary.entries.size())
        return false;
    const GribEntry& e = TheWaveLibrary.entries[std::size_t(n)];
    // One of the three fields is enough; the entry need not carry them all.
    return e.HasHTSGW || e.HasWVDIR || e.HasSWDIR;
}
bool WaveCatalogueEmpty()
{
    std::lock_guard<LibraryMutex> lock(TheWaveLibrary.Mutex());
    return TheWaveLibrary.entries.empty();
}

// Without the hook every family counts as absent.
bool Present(int family) { return Hooks.ChartFamilyPresent && Hooks.ChartFamilyPresent(family); }

bool AnyMarksToShow()
{
    return MarkFiles.PointCount() > 0 || TheUserMarks.Count() > 0 ||
           (DrawingObjects && !DrawingObjects->Shapes.empty());
}

void ClearRoutingResults()
{
    if (Hooks.ClearRoutingResults)
        Hooks.ClearRoutingResults();
}

// ---- Left button ----

void WeatherFieldClick(int index, bool& flag, bool GribEntry::*field)
{
    // Passing true has the entry loaded before its header flag is read. Under UniqueWind, or when
    // the entry lacks the field, the click changes nothing, not even the button. Switching a field
    // off leaves the others as they are.
    if (CurrentRoutingConfig.UniqueWind || !ActiveWindHas(field, true))
        return;
    if (Toggle(flag, index))
        OtherFieldsOff(&flag);
    Redraw();
}

void CurrentsClick()
{
    Viewport& v = MainViewport;
    const int count = CurrentEntryCount();
    if (count == 0) {
        OpenOptionsAt(kCurrentsPage);
        return;
    }
    // Only switching the arrows on with no active entry goes further; switching them off, or on
    // with an entry active, falls through to the last redraw.
    if (Toggle(v.Currents.ShowArrows, MainBtnCurrents) && ActiveCurrentEntry() < 0) {
        if (count == 1) {
            ActivateCurrentAtlas(0);
            Redraw();
            return;
        }
        // With several entries the loadEntry hook is asked first. DisplayAfterSelection is tested
        // after it, so the call is made even when that setting is off; then, or when the hook is
        // missing or answers false, only the final redraw follows.
        if (CurrentCatalog.loadEntry && CurrentCatalog.loadEntry(1) && Settings.Gribs.DisplayAfterSelection) {
            Set(v.Currents.ShowArrows, MainBtnCurrents, true);
            UpdateCurrentTimeRange();
            ClearRoutingResults();
            Redraw();
            UpdateStatusBar();
            Redraw();
            return;
        }
    }
    Redraw();
}

// 15 to 18: a disabled vector, raster or MBTiles button leads to the page of
// its charts; the tiles act in every state.
void ChartKindClick(int index)
{
    Viewport& v = MainViewport;
    if (index != MainBtnTiles && !Enabled(index)) {
        OpenOptionsAt(index == MainBtnVectorChart ? kVectorChartsPage : kRasterChartsPage);
        return;
    }
    if (index == MainBtnMBTiles) {
        ToggleMbTilesDisplay();
        return;
    }
    if (index == MainBtnTiles) {
        ToggleWebTileDisplay();
        return;
    }
    // Vector and raster charts exclude each other and MBTiles; the button
    // follows its flag only while there are charts of its kind.
    const bool vector = index == MainBtnVectorChart;
    // A reference to the clicked kind's flag, so the single flip below serves both vector and
    // raster.
    bool& flag = vector ? v.VectorActive : v.RasterActive;
    flag = !flag;
    // The conditional binds looser than ||, so this reads: for vector, family 0 or a CM93 chart;
    // for raster, family 2 or 3. Without such charts the flag has still flipped, but the button,
    // the other kind and MBTiles stay as they were.
    if (vector ? Present(0) || Settings.Map.CM93nCharts != 0 : Present(2) || Present(3)) {
        Check(index, flag);
        if (flag) {
            if (vector)
                Set(v.RasterActive, MainBtnRasterChart, false);
            else
                Set(v.VectorActive, MainBtnVectorChart, false);
            Set(MbTilesShown, MainBtnMBTiles, false);
        }
    }
    // Both chart flags are stored, not just the clicked one, because switching one kind on may
    // have cleared the other.
    ConfigIni.WriteInt(L"Map", L"RasterActive", v.RasterActive ? 1 : 0);
    ConfigIni.WriteInt(L"Map", L"VectorActive", v.VectorActive ? 1 : 0);
    ConfigIni.WriteInt(L"TileMap", L"Active", v.TileMap.Active ? 1 : 0);
    v.ViewChanged = true;
    Redraw();
}

void BathymetryClick()
{
    if (!Enabled(MainBtnBathymetry))
        OpenOptionsAt(kBathymetryPage);
    else
        ToggleBathymetryDisplay();
}

void MarksClick()
{
    if (AnyMarksToShow()) {
        // The button may still be disabled from a time without marks, so it is enabled before its
        // check is toggled.
        if (ToolbarButton* b = Button(MainBtnMarks))
            b->Enabled = true;
        Toggle(MainViewport.Marks.Show, MainBtnMarks);
    } else {
        OpenOptionsAt(kMarksPage);
        // The marks may have changed in the dialog, so the buttons are refreshed after it, not
        // before.
        UpdateObjectButtons();
    }
    Redraw();
}

void AisClick()
{
    if (!Enabled(MainBtnAis)) {
        OpenOptionsAt(kAisPage);
        return;
    }
    if (!Toggle(AisShown, MainBtnAis)) {
        // Hiding the layer also ends the selection, so showing it again does not start with an old
        // target.
        CloseDialog(kAisTargetDialog);
        SelectedAisMmsi = 0;
    }
    Redraw();
}

// The button's Checked mark tells a starting click from a cancelling one. Starting needs NMEA
// input: without it the mark is taken back and no position, time or layer is touched.
void ManOverboardClick()
{
    if (!Enabled(MainBtnMob))
        return;
    Viewport& v = MainViewport;
    if (Checked(MainBtnMob)) {
        Check(MainBtnMob, false);
        MobPosition = MobDriftPosition = LonLat{};
        MobTime = DateTime();
        MobActive = false;
        Redraw();
        return;
    }
    Check(MainBtnMob, true);
    if (!mouse::NmeaInputReceived()) {
        Check(MainBtnMob, false);
        Redraw();
        return;
    }
    // Both positions start at the boat. AdvanceMobDrift later moves only MobDriftPosition, so
    // MobPosition keeps the place of the event.
    MobPosition = MobDriftPosition = LonLat{Settings.BoatData.Lon, Settings.BoatData.Lat};
    MobDriftTime = UtcNowDayCount();
    // MobDriftTime stays in UTC days for the drift sum, while MobTime is local. The offset is
    // therefore in days too: two hours ahead of UTC adds 2/24, about 0.083.
    MobTime = DateTime::FromDayCount(MobDriftTime + TimeZoneOffset);
    v.Boat.ShowBoat = true;
    // AdvanceMobDrift returns at once while this is false, so it is raised after the position and
    // the time are in place.
    MobActive = true;
    v.Zoom = 300000;
    // From here the layers are forced to a fixed set, whatever was shown before. Cancelling does
    // not bring the earlier layers back.
    Set(v.Winds.ShowArrows, MainBtnWindArrows, true);
    OtherFieldsOff(nullptr);
    Set(v.Winds.ShowIsobars, MainBtnIsobars, false);
    Set(v.Currents.ShowTides, MainBtnTides, false);
    v.Boat.ShowPolar = false;
    v.Boat.ShowTrace = true;
    CentreViewOnBoat();
    LiveMode = true;
    Settings.BoatData.MoveTheMap = MoveTheMapPrevious = true;
    Check(MainBtnBoat, true);
    ConfigIni.WriteInt(L"BoatData", L"MoveTheMap", 1);
    Redraw();
}

void LeftAction(int b)
{
    Viewport& v = MainViewport;
    switch (b) {
    case MainBtnParameters:
        PartialRenderRequested = true;
        MouseGeoPosition.x = MouseGeoPosition.y = 0;
        Redraw();
        OpenOptionsAt({-1, -1});
        break;
    case MainBtnWindArrows:
        Toggle(v.Winds.ShowArrows, b);
        Redraw();
        break;
    case MainBtnGusts:
        // Passing false reads the gust flag without forcing a load, unlike the isobars below.
        if (CurrentRoutingConfig.UniqueWind || !ActiveWindHas(&GribEntry::HasGUST, false))
            break;
        Toggle(ShowGusts, b);
        // Only the pressure field gives way to the gusts; the other weather fields keep their
        // state.
        v.ShowPressure = false;
        Redraw();
        break;
    case MainBtnWindGradient:
        // Unlike the fields handled by WeatherFieldClick, the gradient is toggled without a test
        // of UniqueWind or of the entry.
        if (Toggle(v.Winds.ShowGradient, b))
            OtherFieldsOff(&v.Winds.ShowGradient);
        Redraw();
        break;
    case MainBtnClouds: WeatherFieldClick(b, v.ShowClouds, &GribEntry::HasTCDC); break;
    case MainBtnCape: WeatherFieldClick(b, v.ShowCape, &GribEntry::HasCAPE); break;
    case MainBtnPrecipitation: WeatherFieldClick(b, v.ShowPrecipitation, &GribEntry::HasAPCP); break;
    case MainBtnHumidity: WeatherFieldClick(b, v.ShowHumidity, &GribEntry::HasHUMID); break;
    case MainBtnTemperature: WeatherFieldClick(b, v.ShowTemperature, &GribEntry::HasTEMP); break;
    case MainBtnIsobars:
        if (CurrentRoutingConfig.UniqueWind || !ActiveWindHas(&GribEntry::HasPRES, true))
            break;
        // The pressure field hangs on the isobars: switching the lines off takes it away,
        // switching them on does not bring it back.
        if (!Toggle(v.Winds.ShowIsobars, b))
            v.ShowPressure = false;
        Redraw();
        break;
    case MainBtnWaves:
        if (WaveCatalogueEmpty()) {
            OpenOptionsAt(kWavesPage);
            break;
        }
        // Entries exist but the active one has nothing to draw: the click has no effect, as only
        // an empty catalogue leads to the options.
        if (!ActiveWavesShowable())
            break;
        if (Toggle(ShowWavesLayer, b))
            OtherFieldsOff(&ShowWavesLayer);
        Redraw();
        break;
    case MainBtnCurrents: CurrentsClick(); break;
    case MainBtnDateTime: RefreshDisplay(1); break;
    case MainBtnTides:
        Toggle(v.Currents.ShowTides, b);
        Redraw();
        break;
    case MainBtnCoast:
        Toggle(v.ShowShorelines, b);
        v.ViewChanged = true;
        Redraw();
        break;
    case MainBtnVectorChart:
    case MainBtnRasterChart:
    case MainBtnMBTiles:
    case MainBtnTiles: ChartKindClick(b); break;
    case MainBtnBathymetry: BathymetryClick(); break;
    case MainBtnMarks: MarksClick(); break;
    case MainBtnBoat:
        if (!Enabled(b)) {
            OpenOptionsAt(kBoatPage);
            break;
        }
        // A left click here never hides the boat; it shows and centres it however often it is
        // pressed.
        v.Boat.ShowBoat = true;
        CentreViewOnBoat();
        Redraw();
        break;
    case MainBtnRepeaters:
        if (!Enabled(b))
            break;
        Toggle(RepeaterGrid.shown, b);
        // Restoring the window copies this value back into shown, so it has to follow each toggle.
        RepeaterGrid.shownBeforeHiding = RepeaterGrid.shown;
        Redraw();
        break;
    case MainBtnAis: AisClick(); break;
    case MainBtnMob: ManOverboardClick(); break;
    }
}

// ---- Right button ----

void SecondMode(int index, bool& mode, int onLine, int offLine, bool layerHidden)
{
    mode = !mode;
    SetTooltip(index, Text(mode ? onLine : offLine));
    SetMainToolbarIcon(index);
    PartialIf(layerHidden);
    Redraw();
}

void RightAction(int b)
{
    Viewport& v = MainViewport;
    switch (b) {
    case MainBtnWindArrows:
        SecondMode(b, v.Winds.ShowGrid, 7, 6, !v.Winds.ShowArrows);
        break;
    case MainBtnWindGradient:
    case MainBtnClouds:
    case MainBtnCape:
    case MainBtnPrecipitation:
    case MainBtnHumidity:
    case MainBtnTemperature: {
        const std::array<std::pair<bool*, bool*>, 6> values = {{
            {&v.ShowGradientValues, &v.Winds.ShowGradient},
            {&v.ShowCloudValues, &v.ShowClouds},
            {&v.ShowCapeValues, &v.ShowCape},
            {&v.ShowPrecipitationValues, &v.ShowPrecipitation},
            {&v.ShowHumidityValues, &v.ShowHumidity},
            {&v.ShowTemperatureValues, &v.ShowTemperature},
        }};
        // The row is the distance from MainBtnWindGradient, which itself gives row 0. The six
        // button indices must stay consecutive and in the order of the table, or a click would
        // flip another field's values.
        const auto& [value, shown] = values[std::size_t(b - MainBtnWindGradient)];
        *value = !*value;
        // A hidden field keeps its new value mode for when it is next shown; the map does not
        // change now, so it is not redrawn.
        if (*shown)
            Redraw();
        break;
    }
    case MainBtnIsobars: {
        const bool wasOff = !v.ShowPressure;
        v.ShowPressure = !v.ShowPressure;
        if (wasOff && !CurrentRoutingConfig.UniqueWind) {
            // The pressure flag is in the same table, so its address is passed to spare it. The
            // isobars then come on with it, matching the left click that drops the field together
            // with the lines.
            OtherFieldsOff(&v.ShowPressure);
            Set(v.Winds.ShowIsobars, MainBtnIsobars, true);
            Redraw();
        }
        break;
    }
    case MainBtnWaves:
        SecondMode(b, WaveGridMode, 754, 722, !ShowWavesLayer);
        break;
    case MainBtnCurrents:
        v.Currents.ShowGradient = !v.Currents.ShowGradient;
        SetTooltip(b, Text(v.Currents.ShowGradient ? 545 : 14));
        Redraw();
        break;
    case MainBtnCoast:
        SecondMode(b, CoastGridMode, 755, 18, !v.ShowShorelines);
        break;
    case MainBtnVectorChart:
        ToggleToolWindow(kVectorChartDialog);
        break;
    case MainBtnRasterChart: {
        RasterGridMode = !RasterGridMode;
        const std::wstring tip = Text(644) + (v.TypeRaster == 0 ? L" BSB" : L" Plexa");
        SetTooltip(b, RasterGridMode ? tip + Text(756) : tip);
        SetMainToolbarIcon(b);
        PartialIf(!v.RasterActive);
        Redraw();
        break;
    }
    case MainBtnTiles:
        v.TileMap.ByInternet = !v.TileMap.ByInternet;
        TileSourceName();
        PartialIf(!v.TileMap.Active);
        Redraw();
        break;
    case MainBtnBathymetry:
        BathymetrySafetyMode = !BathymetrySafetyMode;
        SetTooltip(b, Text(BathymetrySafetyMode ? 831 : 830));
        SetMainToolbarIcon(b);
        v.ViewChanged = true;
        Redraw();
        break;
    case MainBtnMarks:
        // Cycles 1, 2, 3 and back to 1: from type 3 the sum is 4, which is above 3, so it becomes
        // 1.
        v.Marks.Type = v.Marks.Type + 1 > 3 ? 1 : v.Marks.Type + 1;
        PartialIf(!v.Marks.Show);
        Redraw();
        break;
    case MainBtnBoat:
        Check(b, !Checked(b));
        // Read back from the button just flipped, so setting and button agree.
        Settings.BoatData.MoveTheMap = Checked(b);
        RememberBoatScreenPlace();
        Redraw();
        break;
    case MainBtnRepeaters:
        ToggleToolWindow(kRepeatersDialog);
        break;
    case MainBtnAis:
        if (DialogIsOpen(kAisListDialog))
            CloseDialog(kAisListDialog);
        else
            OpenDialogReleasingMouse(kAisListDialog);
        // Runs after closing the list as well as after opening it, and only switches the names on,
        // never off.
        if (Checked(MainBtnAis))
            v.Ais.ShowNames = true;
        break;
    }
}

// The button of the shown bar under the point, or -1.
int ButtonUnder(int x, int y)
{
    // A hidden bar answers -1 even for a point inside its area, so the click is left to the
    // caller.
    if (!MainToolbar.Shown || !MainToolbar.Contains(x, y))
        return -1;
    return MainToolbar.ButtonAt(x, y);
}

} // namespace

bool OnMainToolbarClick(int x, int y)
{
    const int b = ButtonUnder(x, y);
    if (b < 0)
        return false;
    mouse::PlaySound(500);
    // No Enabled test here, because several disabled buttons lead to the options dialog; each case
    // makes its own test.
    LeftAction(b);
    return true;
}

bool OnMainToolbarRightClick(int x, int y)
{
    const int b = ButtonUnder(x, y);
    if (b < 0)
        return false;
    mouse::PlaySound(500);
    if (b == MainBtnWindArrows || Enabled(b))
        RightAction(b);
    return true;
}

void InstallMainToolbarActions()
{
    Hooks.OnMainToolbarClick = OnMainToolbarClick;
    Hooks.OnMainToolbarRightClick = OnMainToolbarRightClick;
    // The two lambdas read the globals at each call, so they follow later toggles without being
    // installed again.
    GustModeOn = [] { return ShowGusts; };
    WavesOnGridOn = [] { return WaveGridMode; };
    InstallToolbarStates();
}
