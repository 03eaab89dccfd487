/*
 * Brings the view up to date and draws it, and refits everything laid over the map when the window
 * changes size. A redraw gathers its inputs, updates the viewport, applies the live-mode rules,
 * renders and then presents, in that order, so each change shows in the same frame. A size change
 * updates scale and viewport before the bars and panels, which are laid out from them. It draws
 * nothing itself. Both paths work on the shared MainViewport, and a scope object here blocks input
 * during long work.
 */
#include "app/Redraw.h"

#include "app/ManOverboard.h"
#include "app/MapFitting.h"
#include "shellstate/ShellState.h"
#include "app/WorkerThreads.h"
#include "core/RoutingPoint.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SystemUtilities.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "platform/ui/PostToUi.h"
#include "render/DpiScale.h"
#include "render/ItemPanel.h"
#include "render/RenderContext.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

void RedrawMainWindow()
{
    if (!ui::OnUiThread()) {
        // Posts itself and returns at once, so a caller on another thread cannot count on the
        // frame being drawn yet.
        ui::PostToUi(RedrawMainWindow);
        return;
    }
    ViewUpdateInputs inputs;
    // The map follows only if an input is receiving, the setting allows it and live mode is on.
    inputs.followBoat = (NmeaReceiving[0] || NmeaReceiving[1]) && Settings.BoatData.MoveTheMap && LiveMode;
    inputs.boatLon = Settings.BoatData.Lon;
    inputs.boatLat = Settings.BoatData.Lat;
    inputs.followFractionX = FollowFractionX;
    inputs.followFractionY = FollowFractionY;
    // The routing bar's centring: the middle of the selected track segment.
    if (RoutingCentered && MapSources.trackPoints) {
        const std::vector<RoutingPoint>* track = MapSources.trackPoints();
        const int selected = SelectedTrackPointNow();
        // No selection or one past the track's end simply means no centring.
        if (track && selected >= 0 && std::size_t(selected) < track->size()) {
            const RoutingPoint& p = (*track)[std::size_t(selected)];
            inputs.centreOnSegment = true;
            inputs.segmentFrom = p.previousPosition;
            inputs.segmentTo = p.position;
        }
    }
    // A true result cancels a requested partial render, so the frame is drawn in full.
    if (UpdateViewport(MainViewport, inputs))
        PartialRenderRequested = false;
    if (inputs.centreOnSegment) {
        // The centring moved the offsets after the bounds were derived: derive
        // them again so this frame draws what it shows (the shift is now 0).
        inputs.measureMemory = false;
        UpdateViewport(MainViewport, inputs);
    }
    AdvanceMobDrift(UtcNowDayCount());
    if (LiveMode && KeepBoatCentred) {
        float x = 0, y = 0;
        MainViewport.PointToScreen({Settings.BoatData.Lon, Settings.BoatData.Lat}, x, y);
        const float w = float(MainViewport.ClientWidth), h = float(MainViewport.ClientHeight);
        // The boat may move inside a band before the map shifts: in a window 1000 pixels wide, x
        // from 300 to 600. Outside it on either axis the view is centred again, which also needs a
        // full render.
        if (x < 0.3f * w || x > 0.6f * w || y < 0.3f * h || y > 0.6f * h) {
            CentreViewOnBoat();
            PartialRenderRequested = false;
        }
    }
    // Checked at every redraw, so a layer switched on meanwhile goes off again while both flags
    // hold.
    if (LiveMode && LiveLayersOff)
        SwitchWeatherLayersOff();
    RenderFrame();
    // The request holds for one frame only.
    PartialRenderRequested = false;
    if (MainWindow)
        MainWindow->Present();
}

void SwitchWeatherLayersOff()
{
    Viewport& v = MainViewport;
    // Pointers to the flags let one loop clear values that live in different structures.
    for (bool* shown : {&v.Winds.ShowArrows, &ShowGusts, &v.Winds.ShowGradient, &v.ShowGradientValues, &v.ShowClouds,
                        &v.ShowCape, &v.ShowPrecipitation, &v.ShowHumidity, &v.ShowTemperature, &v.Winds.ShowIsobars,
                        &v.ShowPressure, &ShowWavesLayer, &v.Currents.ShowArrows, &v.Currents.ShowTides})
        *shown = false;
    for (int i = MainBtnWindArrows; i <= MainBtnTides; ++i)
        if (i != MainBtnDateTime && std::size_t(i) < MainToolbar.Buttons.size())
            MainToolbar.Buttons[std::size_t(i)].Checked = false;
}

void OnMainSize(int sizeType, int clientWidth, int clientHeight)
{
    if (PlaybackWorker.Running())
        return;
    RenderContext& rc = MainRenderContext;
    // An empty client area keeps the old target, as does a call before the target exists.
    if (rc.Target && clientWidth > 0 && clientHeight > 0)
        rc.Resize(uint32_t(clientWidth), uint32_t(clientHeight));
    DpiScale.x = rc.DesktopDpiX / 96.0f;
    DpiScale.y = rc.DesktopDpiY / 96.0f;
    MainViewport.DpiX = DpiScale.x;
    MainViewport.DpiY = DpiScale.y;

    // Before the window shows, its size is the toolkit's (its minimum, say),
    // not the placement the settings hold; filling the screen, it keeps the
    // placement it comes back to (and starts at the next time).
    if (MainWindow && sizeType != 1 && MainWindow->Shown() && !MainWindow->FillsScreen()) {
        // WriteSetting is given only the names, so Settings must hold the new size first.
        MainWindow->OuterSize(Settings.Windows.Width, Settings.Windows.Height);
        WriteSetting(L"Windows", L"Width");
        WriteSetting(L"Windows", L"Height");
    }
    SetViewportClientSize(MainViewport, clientWidth, clientHeight);
    if (MainWindow) {
        MainWindow->ScreenSize(MainViewport.DesktopWidth, MainViewport.DesktopHeight);
        // The lower limit of 1 avoids dividing by zero. At 96 DPI, 1920 pixels are 1920 * 25.4 /
        // 96 = 508 mm, so a client 960 wide measures 254 mm and a pixel about 0.000265 m.
        const double dpi = std::max(1.0f, rc.DesktopDpiX);
        MainViewport.ScreenWidthMm = int(std::lround(MainViewport.DesktopWidth * 25.4 / dpi));
        MainViewport.ScreenHeightMm = int(std::lround(MainViewport.DesktopHeight * 25.4 / std::max(1.0f, rc.DesktopDpiY)));
        if (MainViewport.DesktopWidth > 0 && MainViewport.DesktopHeight > 0) {
            MainViewport.ClientWidthMm = double(MainViewport.ScreenWidthMm) * clientWidth / MainViewport.DesktopWidth;
            MainViewport.ClientHeightMm = double(MainViewport.ScreenHeightMm) * clientHeight / MainViewport.DesktopHeight;
            ScreenMetresPerPixel = MainViewport.ScreenWidthMm * 0.001 / MainViewport.DesktopWidth;
        }
    }
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    UpdateViewport(MainViewport, inputs);

    // The bars, the panels and the repeater grid follow the client width.
    MainToolbar.Relayout(MainViewport);
    // Read after the relayout, since a new width can move the bottom edge.
    MainViewport.ToolbarBottom = MainToolbar.GetRect().bottom;
    RoutingToolbar.Relayout(MainViewport);
    const WidgetRect bar = TimeBar.GetRect();
    const int barWidth = bar.right - bar.left;
    // A bar without width has nothing to centre, and the controls beside it stay as they are.
    if (barWidth > 0) {
        // Centres in scaled units: 1600 pixels at scale 2 are 800, so a bar 600 wide starts at
        // 100.
        TimeBar.Resize(int((clientWidth / DpiScale.x - barWidth) / 2), barWidth);
        const WidgetRect second = SecondTimeBar.GetRect();
        SecondTimeBar.Resize(int((clientWidth / DpiScale.x - (second.right - second.left)) / 2), second.right - second.left);
        MainViewport.TimeBarBottom = SecondTimeBar.Bottom();
        const WidgetRect outer = TimeBar.GetOuterRect();
        const float h = float(outer.bottom - outer.top), g = float(outer.right + 10);
        const float top = float(outer.top), bottom = float(outer.bottom);
        // Three squares as high as the bar, 4 apart, starting 10 past its right edge: with that
        // edge at 700 and a height of 30 they start at 710, 744 and 778.
        PlaybackControls = {RectF4{g, top, g + h, bottom}, RectF4{g + h + 4, top, g + 2 * h + 4, bottom},
                            RectF4{g + 2 * h + 8, top, g + 3 * h + 8, bottom}};
    }
    if (sizeType != 1) {
        RepeaterGrid.Layout(MainViewport);
        PanelList.LayoutAll();
    }

    const float widthDips = clientWidth / DpiScale.x;
    const float heightDips = clientHeight / DpiScale.y;
    StatusStripTop = heightDips - StatusStripHeight;
    // At the client's right edge, also while the window fills the screen.
    const float w = widthDips;
    CaptionButtonRects = {RectF4{w - 120, 0, w - 80, 26}, RectF4{w - 80, 0, w - 40, 26}, RectF4{w - 40, 0, w, 26}};
    // Placed lower in a borderless window, to clear the caption buttons that end at 26.
    LiveButton = {widthDips - 24, MainViewport.Borderless ? 48.0f : 24.0f, 10.0f};

    // The touch switch keeps to the right or bottom edge it was placed on.
    const float s = MainViewport.SizeButtons * 1.4f / 2.0f;
    float& x = Settings.TouchScreen.X;
    float& y = Settings.TouchScreen.Y;
    // Edge 3 is in both tests, so it holds the right and the bottom; 1 and 6 hold only the right,
    // 8 only the bottom.
    if (TouchPadEdge == 1 || TouchPadEdge == 3 || TouchPadEdge == 6)
        x = widthDips - s;
    if (TouchPadEdge == 3 || TouchPadEdge == 8)
        y = heightDips - s;
    // std::clamp needs an upper bound no lower than the lower one. With a width of 50 and s = 28,
    // 22 is raised to 28.
    x = std::clamp(x, s, std::max(s, widthDips - s));
    y = std::clamp(y, s, std::max(s, heightDips - s));
}

// Keeps the earlier value so that scopes can nest: an inner one ending leaves the outer lockout
// on.
ProgressLockoutScope::ProgressLockoutScope() : previous_(ProgressLockout)
{
    ProgressLockout = true;
    if (wxTheApp && MainWindow && MainWindow->Owner())
        disabler_ = new wxWindowDisabler(true);
}

ProgressLockoutScope::~ProgressLockoutScope()
{
    // The windows are enabled while the lockout still holds, then the flag is restored. The cast
    // is needed for the disabler's destructor to run; deleting null does nothing.
    delete static_cast<wxWindowDisabler*>(disabler_);
    ProgressLockout = previous_;
}
