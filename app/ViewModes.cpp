/*
 * Changes how the map view is shown: full screen, touch sizes, zoom, the tile button's tooltip and
 * the touch pad's place. The functions work on shared state, above all MainViewport, and reach the
 * rest of the shell through Hooks, which may be empty. Mode and size changes write the viewport
 * first and then lay the bars out from it. Each zoom step ends in ZoomAboutPoint, which limits the
 * factor, moves the view and redraws.
 */
#include "app/ViewModes.h"

#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "core/Configuration.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "mapview/TooltipTexts.h"
#include "render/DpiScale.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"
#include "shellstate/ShellState.h"

namespace {

void Call(const std::function<void()>& hook)
{
    // Calling an empty std::function throws, so a hook that nobody has filled is passed over.
    if (hook)
        hook();
}

} // namespace

void RelayoutBars()
{
    Call(Hooks.LoadParameterToolbarIcons);
    MainToolbar.Relayout(MainViewport);
    Call(Hooks.UpdateParameterToolbar);
    Call(Hooks.LoadRoutingDisplayItems);
    RoutingToolbar.Relayout(MainViewport);
    InitTimeBar(MapWindow);
    Call(Hooks.UpdateTimeBarRange);
    // Read only after the time bar is set up, because the three playback buttons hang on its right
    // edge. With r = 600 they span 610-630, 634-654 and 658-678: 20 wide with gaps of 4.
    const gfx::RectF bar = TimeBar.GetOuterRectF();
    const float r = bar.right, t = bar.top, b = bar.bottom;
    PlaybackControls = {RectF4{r + 10, t, r + 30, b}, RectF4{r + 34, t, r + 54, b}, RectF4{r + 58, t, r + 78, b}};
}

void ToggleFullScreen()
{
    if (MainWindow)
        MainWindow->SetFullScreen(!MainWindow->IsFullScreen());
    RedrawMainWindow();
}

void ToggleTouchScreenMode()
{
    TouchScreenMode = !TouchScreenMode;
    Viewport& v = MainViewport;
    if (!TouchScreenMode) {
        v.SizeButtons = ConfigIni.ReadInt(L"Toolbars", L"SizeButtons", 32);
        RelayoutBars();
        v.PixelsForSelection = ConfigIni.ReadInt(L"Windows", L"PixelsForSelection", 5);
        ToggleFullScreen();
        return;
    }
    // Both sizes are set before RelayoutBars, which lays the bars out for the button size in
    // force.
    v.SizeButtons = v.TouchScreen.SizeButtons;
    v.PixelsForSelection = v.TouchScreen.ScreenPixelsForSelection;
    RelayoutBars();
    // Tested rather than toggled, so a window that already fills the screen stays that way.
    if (MainWindow && !MainWindow->IsFullScreen())
        MainWindow->SetFullScreen(true);
    RedrawMainWindow();
}

void ZoomAboutPoint(double c, double x, double y)
{
    Viewport& v = MainViewport;
    // The factor is cut so that Zoom * c lands on the limit: with Zoom 80, MaxZoom 100 and c = 2
    // it becomes 1.25. MinZoom is tested afterwards with the factor already cut, so it has the
    // last word.
    if (v.Zoom * c >= v.MaxZoom)
        c = v.MaxZoom / v.Zoom;
    if (v.MinZoom >= v.Zoom * c)
        c = v.MinZoom / v.Zoom;
    v.Zoom *= c;
    // Screen x is longitude * Zoom + TransX, and this keeps the point under x in place. With Zoom
    // 10, TransX 100, x = 300 and c = 2, TransX becomes -100; longitude 20 was at 20 * 10 + 100 =
    // 300 and is now at 20 * 20 - 100 = 300.
    v.TransX = x * (1.0 - c) + c * v.TransX;
    v.TransY = y * (1.0 - c) + c * v.TransY;
    v.ViewChanged = true;
    StationHoverName.clear();  // the station has left the resting mouse
    RedrawMainWindow();
    Call(Hooks.ProjectStoredRoutingTracks);
}

double ZoomStepFactor(bool zoomIn, bool shift)
{
    // A ZoomFactor of 1.5 gives 1.05 with shift. Zooming out uses the reciprocal, so a step in and
    // a step out cancel unless a zoom limit cut one of them.
    const double f = shift ? (MainViewport.ZoomFactor - 1.0) * 0.1 + 1.0 : MainViewport.ZoomFactor;
    return zoomIn ? f : 1.0 / f;
}

void ZoomStep(bool zoomIn, bool shift)
{
    const Viewport& v = MainViewport;
    // ZoomAboutPoint wants DIPs, so the client size is divided by the scale: 1600 pixels at scale
    // 2 give a centre of 400. A scale that is not positive counts as 1.
    const double cx = (v.ClientWidth / 2) / double(DpiScale.x > 0.0f ? DpiScale.x : 1.0f);
    const double cy = (v.ClientHeight / 2) / double(DpiScale.y > 0.0f ? DpiScale.y : 1.0f);
    ZoomAboutPoint(ZoomStepFactor(zoomIn, shift), cx, cy);
}

void ToggleLightsDisplay() { Call(Hooks.ToggleLightsDisplay); }
void ToggleSoundings() { Call(Hooks.ToggleSoundings); }

void TileSourceName()
{
    static const wchar_t* const names[8] = {L"Google Satellite", L"Google Maps",   L"IGN Satellite",
                                            L"OpenStreetMap",    L"OpenTopoMap",   L"Bing Satellite",
                                            L"Bing Maps",        L"ArcGIS Satellite"};
    const int type = MainViewport.TileMap.Type;
    // Type indexes the eight names below, and the tiles button must exist in the bar before it is
    // touched.
    if (MainToolbar.Buttons.size() <= MainBtnTiles || type < 0 || type > 7)
        return;  // an unknown source keeps the tooltip it has
    MainToolbar.Buttons[MainBtnTiles].SetTooltip(std::wstring(names[type]) +
                                                 (MainViewport.TileMap.ByInternet ? L" (internet)" : L" (cache)"));
}

void UpdateTouchPadPlacement()
{
    const Viewport& v = MainViewport;
    const float s = float(v.SizeButtons);
    const float w = float(v.WidthDips()), h = float(v.HeightDips());
    const float x = Settings.TouchScreen.X, y = Settings.TouchScreen.Y;
    // The radius is 0.7 of the button size, and an edge counts as near when less than half a
    // button lies between it and the circle. With size 40 the radius is 28, so left holds for x
    // below 48.
    const float r = s * 1.4f * 0.5f;
    TouchPadRadius = {r, r};
    const float half = s * 0.5f;
    const bool left = half > x - r, right = half > w - x - r, top = half > y - r, bottom = half > h - y - r;
    // Corners are tested before single sides, since a pad in a corner also meets both side
    // conditions. The value 4 means that no edge is near.
    if (top && left) TouchPadEdge = 0;
    else if (top && right) TouchPadEdge = 1;
    else if (bottom && left) TouchPadEdge = 2;
    else if (bottom && right) TouchPadEdge = 3;
    else if (left) TouchPadEdge = 5;
    else if (right) TouchPadEdge = 6;
    else if (top) TouchPadEdge = 7;
    else if (bottom) TouchPadEdge = 8;
    else TouchPadEdge = 4;
}

