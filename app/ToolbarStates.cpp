/*
 * Keeps the toolbar buttons and the view flags behind them in agreement with the charts present,
 * the active weather files and the routing settings, and gives buttons and legend panels their
 * icons and texts. Buttons are reached by index through Main and Routing, which return null for a
 * missing one; Check, Enable and SetTooltip accept that null, so a bar with fewer buttons does no
 * harm. The state lives in globals such as MainViewport, ShowGusts and MbTilesShown, shared with
 * the rest of the program. InstallToolbarStates puts four of the updates into Hooks.
 */
#include "app/ToolbarStates.h"

#include "app/BaseMaps.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/TimeBars.h"
#include "app/ViewModes.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "render/LegendPanels.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"
#include "shellstate/ShellState.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <array>

namespace {

ToolbarButton* Main(int index)
{
    return MainToolbar.Buttons.size() > std::size_t(index) ? &MainToolbar.Buttons[std::size_t(index)] : nullptr;
}
// A negative index becomes a huge std::size_t and fails the size test, so -1 gives null.
// UpdateRoutingButtons can therefore be given -1, the answer for a render mode without a button.
ToolbarButton* Routing(int index)
{
    return RoutingToolbar.Buttons.size() > std::size_t(index) ? &RoutingToolbar.Buttons[std::size_t(index)] : nullptr;
}
void Check(ToolbarButton* b, bool checked)
{
    if (b)
        b->Checked = checked;
}
void Enable(ToolbarButton* b, bool enabled)
{
    if (b)
        b->Enabled = enabled;
}
// A missing button counts as disabled.
bool Enabled(int index)
{
    const ToolbarButton* b = Main(index);
    return b && b->Enabled;
}

// An unset hook counts as no charts of that family.
bool Present(int family) { return Hooks.ChartFamilyPresent && Hooks.ChartFamilyPresent(family); }
bool VectorChartsExist() { return Present(0) || Settings.Map.CM93nCharts != 0; }
bool RasterChartsExist() { return Present(2) || Present(3); }

void WriteChartDisplays()
{
    const Viewport& v = MainViewport;
    ConfigIni.WriteInt(L"Map", L"RasterActive", v.RasterActive ? 1 : 0);
    ConfigIni.WriteInt(L"Map", L"VectorActive", v.VectorActive ? 1 : 0);
    ConfigIni.WriteInt(L"TileMap", L"Active", v.TileMap.Active ? 1 : 0);
}

// A weather-field button: its flag and the field the active wind entry
// must hold (null for the waves, whose file is the wave library's).
struct FieldButton {
    int index;
    bool* flag;
    // A pointer to member, so one table can be applied to whichever entry is active:
    // wind.*f.field.
    bool GribEntry::*field;
};

// Buttons 2 and 4 to 10 with what enables them, in bar order.
const std::array<FieldButton, 8>& FieldButtons()
{
    Viewport& v = MainViewport;
    // Built on the first call and kept. It stores addresses of globals, not their values, so the
    // flags read through it are current.
    static const std::array<FieldButton, 8> buttons = {{
        {MainBtnGusts, &ShowGusts, &GribEntry::HasGUST},
        {MainBtnClouds, &v.ShowClouds, &GribEntry::HasTCDC},
        {MainBtnCape, &v.ShowCape, &GribEntry::HasCAPE},
        {MainBtnPrecipitation, &v.ShowPrecipitation, &GribEntry::HasAPCP},
        {MainBtnHumidity, &v.ShowHumidity, &GribEntry::HasHUMID},
        {MainBtnTemperature, &v.ShowTemperature, &GribEntry::HasTEMP},
        {MainBtnIsobars, &v.Winds.ShowIsobars, &GribEntry::HasPRES},
        {MainBtnWaves, &ShowWavesLayer, nullptr},
    }};
    return buttons;
}

// The exclusive weather fields in the order the one-field rule reads them.
struct ExclusiveField {
    int index;
    bool* flag;
};
const std::array<ExclusiveField, 7>& ExclusiveFields()
{
    // The order decides which field survives when several are checked. Gusts and isobars are not
    // in the table, so their buttons can stay checked beside one of these.
    Viewport& v = MainViewport;
    static const std::array<ExclusiveField, 7> fields = {{
        {MainBtnWindGradient, &v.Winds.ShowGradient}, {MainBtnClouds, &v.ShowClouds},
        {MainBtnCape, &v.ShowCape},                   {MainBtnPrecipitation, &v.ShowPrecipitation},
        {MainBtnHumidity, &v.ShowHumidity},           {MainBtnTemperature, &v.ShowTemperature},
        {MainBtnWaves, &ShowWavesLayer},
    }};
    return fields;
}

// The active entry's header flags when its file loads.
template <class Library>
bool ActiveEntryFlags(Library& library, GribEntry& out)
{
    // The lock covers both the load and the copy. Callers get their own entry and read its flags
    // without the lock; on failure `out` is left untouched.
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    const int n = library.activeIndex;
    if (!library.EnsureActiveLoaded() || n < 0 || std::size_t(n) >= library.entries.size())
        return false;
    out = library.entries[std::size_t(n)];
    return true;
}

std::wstring Line(int line) { return LanguageTable.Wide(line); }

void SetTooltip(ToolbarButton* b, const std::wstring& text)
{
    if (b)
        b->SetTooltip(text);
}

} // namespace

// The caller sets the chart's flag first, then passes its button; the button takes the flag's
// state, and a chart that is on switches its rivals off. Vector, raster and MBTiles charts exclude
// one another, while TileMap goes on or off independently. Kind 0 switches all four off.
void SetMapTypeButtons(int kind)
{
    Viewport& v = MainViewport;
    switch (kind) {
    case 0:
        v.VectorActive = v.RasterActive = MbTilesShown = v.TileMap.Active = false;
        // Relies on the chart buttons having consecutive indices from MainBtnVectorChart to
        // MainBtnTiles.
        for (int i = MainBtnVectorChart; i <= MainBtnTiles; ++i)
            Check(Main(i), false);
        break;
    case MainBtnVectorChart:
        // Without vector charts neither the flags nor the buttons change; the raster case works
        // the same way.
        if (VectorChartsExist()) {
            Enable(Main(MainBtnVectorChart), true);
            Check(Main(MainBtnVectorChart), v.VectorActive);
            if (v.VectorActive) {
                v.RasterActive = MbTilesShown = false;
                Check(Main(MainBtnRasterChart), false);
                Check(Main(MainBtnMBTiles), false);
            }
        }
        break;
    case MainBtnRasterChart:
        if (RasterChartsExist()) {
            Enable(Main(MainBtnRasterChart), true);
            Check(Main(MainBtnRasterChart), v.RasterActive);
            if (v.RasterActive) {
                v.VectorActive = MbTilesShown = false;
                Check(Main(MainBtnVectorChart), false);
                Check(Main(MainBtnMBTiles), false);
            }
        }
        break;
    case MainBtnMBTiles:
        // Unlike the two cases above, this one does not enable its button: a disabled one leaves
        // the other charts as they are.
        if (Enabled(MainBtnMBTiles)) {
            Check(Main(MainBtnMBTiles), MbTilesShown);
            if (MbTilesShown) {
                v.VectorActive = v.RasterActive = false;
                Check(Main(MainBtnVectorChart), false);
                Check(Main(MainBtnRasterChart), false);
            }
        }
        break;
    case MainBtnTiles:
        Check(Main(MainBtnTiles), v.TileMap.Active);
        break;
    default:
        break;
    }
    // Reached from every case, so the settings are written even when no flag changed.
    WriteChartDisplays();
}

std::wstring MainToolbarIconFile(int index)
{
    const Viewport& v = MainViewport;
    switch (index) {
    // These five buttons have two pictures each, chosen by the mode they are in; the others take
    // theirs from the toolbar table, and an index outside it gives an empty name. After a mode
    // change SetMainToolbarIcon has to be called for the new picture to appear.
    case MainBtnWindArrows: return v.Winds.ShowGrid ? L"WindOnGrid.png" : L"WindArrow.png";
    case MainBtnWaves: return WaveGridMode ? L"WaveGrid.png" : L"Wave.png";
    case MainBtnCoast: return CoastGridMode ? L"Map_CGrid.png" : L"Map_C.png";
    case MainBtnRasterChart: return RasterGridMode ? L"Map_RGrid.png" : L"Map_R.png";
    case MainBtnBathymetry: return BathymetrySafetyMode ? L"Map_BSafety.png" : L"Map_B.png";
    default: return index >= 0 && index < MainToolbarCount ? MainToolbarEntries[index].icon : L"";
    }
}

void SetMainToolbarIcon(int index)
{
    if (ToolbarButton* b = Main(index))
        b->ReleaseBitmaps((IconFolder / MainToolbarIconFile(index)).wstring());
}

void LoadParameterToolbarIcons()
{
    // Set before the loop, since SetMainToolbarIcon builds its paths from this folder. The date
    // and time button is left out and gets no icon here.
    IconFolder = ProgramFolder / "Data" / "Icons" / Settings.Toolbars.MainIcons;
    for (int i = 0; i < MainToolbarCount; ++i)
        if (i != MainBtnDateTime)
            SetMainToolbarIcon(i);
    RedrawMainWindow();
}

void LoadRoutingDisplayItems()
{
    for (int i = 0; i < RoutingToolbarCount; ++i)
        if (ToolbarButton* b = Routing(i))
            b->ReleaseBitmaps(RoutingToolbarIconFile(i).wstring());
    RedrawMainWindow();
}

void UpdateObjectButtons()
{
    // Marks read from files, the user's own marks and drawing objects share one button, and one
    // object of any kind is enough. Showing follows that alone, so a call turns the marks on again
    // after they were hidden.
    const bool any = !MarkFiles.FilePoints.empty() || TheUserMarks.Count() > 0 ||
                     (DrawingObjects && !DrawingObjects->Shapes.empty());
    MainViewport.Marks.Show = any;
    Check(Main(MainBtnMarks), any);
    Enable(Main(MainBtnMarks), any);
}

void SetVectorChartType(int type)
{
    Viewport& v = MainViewport;
    v.TypeVector = type;
    // Depends on the charts present, not on the type asked for: family 0 is enough, family 1 also
    // needs a chart count other than 0. A call therefore switches vector charts on whenever there
    // are some.
    v.VectorActive = Present(0) || (Present(1) && Settings.Map.CM93nCharts != 0);
    Check(Main(MainBtnVectorChart), v.VectorActive);
    Enable(Main(MainBtnVectorChart), v.VectorActive);
    // A type without charts gives way to the other: type 1 with CM93nCharts at 0 becomes 0. The
    // `else` keeps a type just changed from 0 to 1 from being turned back by the second test.
    if (v.TypeVector == 0 && !Present(0))
        v.TypeVector = 1;
    else if (v.TypeVector == 1 && (!Present(1) || Settings.Map.CM93nCharts == 0))
        v.TypeVector = 0;
    // Comes after the swap, so the tooltip names the type in use and not the one asked for.
    SetTooltip(Main(MainBtnVectorChart), Line(643) + (v.TypeVector != 0 ? L" CM93" : L" S-57"));
}

int RoutingButtonForRenderMode(int mode)
{
    // Button 9 is not a render mode, so modes from 9 on sit one button further: mode 9 is button
    // 10 and mode 12 is button 13. Mode 13 and anything else unlisted give -1.
    if (mode >= 1 && mode <= 8)
        return mode;
    if (mode >= 9 && mode <= 12)
        return mode + 1;
    return mode == 14 ? RtgBtnNight : -1;
}

void UpdateRoutingButtons(int position)
{
    const auto& r = MainViewport.Routing;
    // The render-mode buttons, without 9 and 14, are cleared first so that only `position` ends up
    // checked among them; -1 leaves them all clear.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15})
        Check(Routing(i), false);
    Check(Routing(position), true);
    Check(Routing(RtgBtnWindDirection), r.RenderWindDirection);
    Check(Routing(RtgBtnCurrentDirection), r.RenderCurrentDirection);
    Check(Routing(RtgBtnCentered), RoutingCentered);
    Check(Routing(RtgBtnHours), r.ShowHours);
    // With Method 1 or below the two isochrone buttons are disabled and unchecked, but the view
    // flags keep their values, so the buttons show the earlier choice again once the method
    // changes back.
    const bool isochrones = CurrentRoutingConfig.Method > 1;
    Enable(Routing(RtgBtnIso), isochrones);
    Enable(Routing(RtgBtnSegments), isochrones);
    Check(Routing(RtgBtnIso), isochrones && r.ShowIsochrones);
    Check(Routing(RtgBtnSegments), isochrones && r.ShowSegments);
}

void UpdateParameterToolbar()
{
    Viewport& v = MainViewport;
    // The manual wind needs no file, so this branch returns before either library is locked or
    // loaded. From gusts to isobars only the gradient button stays usable.
    if (CurrentRoutingConfig.UniqueWind) {
        Check(Main(MainBtnWindGradient), v.Winds.ShowGradient);
        for (int i = MainBtnGusts; i <= MainBtnIsobars; ++i)
            if (i != MainBtnWindGradient) {
                Check(Main(i), false);
                Enable(Main(i), false);
            }
        Check(Main(MainBtnWaves), false);
        TimeBar.visible = false;
        return;
    }
    GribEntry wind, waves;
    // If the wind file does not load, its buttons keep the enabled state they had. The waves have
    // a null field and are skipped here, as their file is another one.
    if (ActiveEntryFlags(TheWindLibrary, wind))
        for (const FieldButton& f : FieldButtons())
            if (f.field)
                Enable(Main(f.index), wind.*f.field);
    const bool waveFile = ActiveEntryFlags(TheWaveLibrary, waves);
    // One of the three wave fields is enough. Without a wave file the button is disabled, whatever
    // it was before.
    Enable(Main(MainBtnWaves), waveFile && (waves.HasHTSGW || waves.HasWVDIR || waves.HasSWDIR));

    // Runs once all enabled states are settled: a field the file lacks loses both its flag and its
    // check mark. With a file without CAPE, ShowCape becomes false even if it was on a moment ago.
    for (const FieldButton& f : FieldButtons())
        if (!Enabled(f.index)) {
            *f.flag = false;
            Check(Main(f.index), false);
            if (f.index == MainBtnIsobars)
                v.ShowPressure = false;
        }

    // The first checked button in table order wins: with clouds and waves both checked, clouds
    // stay and waves go off. This has to follow the pass above, or a field that has just lost its
    // data could win and clear one that still has some.
    const ExclusiveField* kept = nullptr;
    for (const ExclusiveField& f : ExclusiveFields())
        if (const ToolbarButton* b = Main(f.index); b && b->Checked) {
            kept = &f;
            break;
        }
    // With no exclusive field checked, the flags and ShowPressure stay as they are.
    if (!kept)
        return;
    // Comparing addresses works because ExclusiveFields returns the same static array each time,
    // so `kept` points into the one walked here.
    for (const ExclusiveField& f : ExclusiveFields()) {
        *f.flag = &f == kept;
        Check(Main(f.index), &f == kept);
    }
    v.ShowPressure = false;
}

void ApplyToolbarTexts()
{
    const Viewport& v = MainViewport;
    struct Tip {
        int index;
        int line;
    };
    // Texts that do not depend on a mode, each with its line in the language table. The tooltips
    // set after the loop depend on the current mode or chart type, so they go stale until this
    // runs again or their own setter does.
    static const Tip fixed[] = {{MainBtnParameters, 0}, {MainBtnGusts, 8},          {MainBtnWindGradient, 9},
                                {MainBtnClouds, 10},    {MainBtnCape, 280},         {MainBtnPrecipitation, 679},
                                {MainBtnHumidity, 282}, {MainBtnTemperature, 680},  {MainBtnIsobars, 11},
                                {MainBtnWaves, 722},    {MainBtnTides, 16},         {MainBtnMBTiles, 636},
                                {MainBtnMarks, 977},    {MainBtnBoat, 702},         {MainBtnRepeaters, 23},
                                {MainBtnAis, 671}};
    for (const Tip& t : fixed)
        SetTooltip(Main(t.index), Line(t.line));
    SetTooltip(Main(MainBtnWindArrows), Line(v.Winds.ShowGrid ? 7 : 6));
    SetTooltip(Main(MainBtnCurrents), Line(v.Currents.ShowGradient ? 545 : 14));
    SetTooltip(Main(MainBtnDateTime), L"");
    SetTooltip(Main(MainBtnCoast), Line(CoastGridMode ? 755 : 18));
    SetTooltip(Main(MainBtnVectorChart), Line(643) + (v.TypeVector != 0 ? L" CM93" : L" S-57"));
    SetTooltip(Main(MainBtnRasterChart),
               Line(644) + (v.TypeRaster != 0 ? L" Plexa" : L" BSB") + (RasterGridMode ? Line(756) : L""));
    TileSourceName();
    SetTooltip(Main(MainBtnBathymetry), Line(BathymetrySafetyMode ? 831 : 830));

    static const int routingLines[RoutingToolbarCount] = {447, 448, 449, 450, 451, 457, 452, 664, 1010, 453,
                                                          454, 795, 456, 455, 593, 458, 459, 460, 461, 462};
    for (int i = 0; i < RoutingToolbarCount; ++i)
        SetTooltip(Routing(i), Line(routingLines[i]));

    struct Caption {
        int panel;
        int line;
    };
    static const Caption captions[] = {{PanelWind, 504},          {PanelCloud, 507},   {PanelCape, 283},
                                       {PanelPrecipitation, 506}, {PanelHumidity, 284}, {PanelTemp, 723},
                                       {PanelCurrent, 505},       {PanelPressure, 285}, {PanelWave, 724},
                                       {PanelResult, 569},        {PanelBoats, 571},    {PanelRoutings, 30}};
    // A panel that does not exist is null and is passed over. The result and routings panels also
    // get a title, set separately below.
    for (const Caption& c : captions)
        if (ItemPanel* p = LegendPanels[c.panel])
            p->caption = LanguageTable.Text(c.line);
    if (ItemPanel* p = LegendPanels[PanelResult])
        p->SetTitle(Line(588));
    if (ItemPanel* p = LegendPanels[PanelRoutings])
        p->SetTitle(Line(30));
    static const int resultNames[] = {343, 618, 132, 342, 619, 620, 621, 622};
    for (int i = 0; i < int(std::size(resultNames)); ++i)
        if (ResultRows[i])
            ResultRows[i]->name = Line(resultNames[i]);
}

void InstallToolbarStates()
{
    Hooks.LoadParameterToolbarIcons = LoadParameterToolbarIcons;
    Hooks.UpdateParameterToolbar = UpdateParameterToolbar;
    Hooks.LoadRoutingDisplayItems = LoadRoutingDisplayItems;
    // Wrapped to drop the bool that UpdateTimeBarRange returns.
    Hooks.UpdateTimeBarRange = [] { UpdateTimeBarRange(); };
}
