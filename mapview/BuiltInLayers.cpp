// The layers the map view draws itself, and the widgets of the drawing
// layer, in their slots of the frame tables.
#include "shellstate/ShellState.h"
#include "mapview/StationsInView.h"
#include "charts/CoastlineReader.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/FrameLayers.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "mapview/LatLonGrid.h"
#include "mapview/RenderFrame.h"
#include "mapview/StatusStrip.h"
#include "mapview/TideGauges.h"
#include "mapview/TooltipTexts.h"
#include "mapview/WindowControls.h"
#include "render/ItemPanel.h"
#include "tides/TideStationList.h"
#include "render/LegendPanels.h"
#include "render/RenderContext.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"

#include <cmath>
#include <numbers>

namespace {

// Land and sea are filled first, then the coastline over them, since the fill would cover the
// line. It draws straight to the frame from the coastlines already held, without the chart cache.
void DrawQuickCoast(RenderContext& rc)
{
    RenderingCoastlines.FillLand(rc, MainViewport, rc.Theme(ThemeSlotId::GshhsColorLand),
                                 rc.Theme(ThemeSlotId::GshhsColorSea));
    RenderingCoastlines.DrawCoastline(rc, MainViewport, rc.Theme(ThemeSlotId::GshhsColorCoast));
}

// Dotted line from the pointer to the place the mark is being moved from. That place is projected
// anew with each call, so it stays put on the map when the view moves.
void DrawMarkRubberBand(RenderContext& rc)
{
    const float x = MainViewport.LonToX(float(MarkMoveOrigin.lon));
    // Mercator with its sign turned, so that north runs up the screen. Latitude 0 gives tan 45
    // degrees = 1 and m = 0, which is TransY itself; latitude 60 gives about -75.5 degrees, placed
    // 75.5 x Zoom above it. The latitude must stay short of the poles, where the logarithm has no
    // finite value.
    const double m = std::log(std::tan(std::numbers::pi / 4.0 - MarkMoveOrigin.lat * std::numbers::pi / 360.0));
    const float y = float(m * 180.0 / std::numbers::pi * MainViewport.Zoom + MainViewport.TransY);
    // MouseGeoPosition is used here as screen coordinates and goes to the target unprojected.
    rc.Target.DrawLine({float(MouseGeoPosition.x), float(MouseGeoPosition.y)}, {x, y}, rc.Black, 1.0f, rc.StrokeDot);
}

// The routing ellipse of each leg of the user's route, dashed.
void DrawRouteEllipses(RenderContext& rc)
{
    // A route of fewer than two points has no leg, so outlines are not drawn for it even if
    // LegEllipses holds some.
    if (UserRoute.Points.size() < 2)
        return;
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::RoutingColorEllipse);
    for (const std::vector<LonLat>& outline : UserRoute.LegEllipses) {
        for (std::size_t i = 1; i < outline.size(); ++i) {
            float ax = 0, ay = 0, bx = 0, by = 0;
            // Pieces that SegmentToScreen turns down are skipped one by one, so the rest of the
            // outline still appears.
            if (MainViewport.SegmentToScreen(outline[i - 1], outline[i], ax, ay, bx, by))
                rc.Target.DrawLine({ax, ay}, {bx, by}, brush, 1.0f, rc.StrokeDash);
        }
    }
}

void DrawDrawingObjects(RenderContext& rc)
{
    if (!DrawingObjects)
        return;
    // The edit modes and the pointer are read afresh for each frame, so a figure still being drawn
    // can follow the pointer.
    ShapeDrawInputs inputs;
    inputs.figureMode = FigureAddMode;
    inputs.rblMode = RblEndPending;
    inputs.mouse = {float(MouseGeoPosition.x), float(MouseGeoPosition.y)};
    DrawingObjects->Draw(rc, MainViewport, inputs);
}

// Every station of the tide stations, then of the tidal-stream stations,
// that lies in the view gets its gauge.
void DrawTideStationsInView(RenderContext& rc)
{
    const Viewport& v = MainViewport;
    // The index passed to the gauge counts within its own list, so the list has to go with it:
    // index 3 names a different station in each of the two.
    for (const TideStationList* list : {&TideStations, &ReferencePorts})
        for (std::size_t i = 0; i < list->Stations.size(); ++i) {
            const TideStation& s = list->Stations[i];
            if (StationInView(s.Lon, s.Lat, v.West, v.East, v.South, v.North))
                DrawStationGauge(rc, *list, s.Lon, s.Lat, int(i));
        }
}

// A slot without a panel is passed over, so callers need not know which panels have been created.
// The index itself is not checked and must lie within LegendPanels.
void Show(int panel, bool shown)
{
    if (ItemPanel* p = LegendPanels[panel])
        p->visible = shown;
}

// Panel visibility: in a complete render every panel's, in a partial one
// only the stored-routings panel's.
void DrawPanels(RenderContext& rc)
{
    // A source that is not registered counts as 0 routings, which hides the panel. This runs in
    // frames of any kind, ahead of the test for a complete one.
    const int routings = MapSources.storedRoutingCount ? MapSources.storedRoutingCount() : 0;
    Show(PanelRoutings, routings > 0);
    // In other frames these panels keep the visibility set by the last complete render, so a
    // switch changed in between shows with the next complete one.
    if (CurrentFrame.kind == FrameKind::Complete) {
        const Viewport& v = MainViewport;
        const int points = MapSources.trackPointCount ? MapSources.trackPointCount() : 0;
        // The weather legends need both their layer and this common switch; waves and currents
        // have scale switches of their own.
        const bool scale = v.Winds.ShowScale;
        Show(PanelResult, points > 0);
        Show(PanelWind, v.Winds.ShowGradient && scale);
        Show(PanelCloud, v.ShowClouds && scale);
        Show(PanelCape, v.ShowCape && scale);
        Show(PanelPrecipitation, v.ShowPrecipitation && scale);
        Show(PanelHumidity, v.ShowHumidity && scale);
        Show(PanelTemp, v.ShowTemperature && scale);
        Show(PanelPressure, v.ShowPressure && scale);
        Show(PanelWave, ShowWavesLayer && v.Waves.ShowScale);
        Show(PanelCurrent, v.Currents.ShowArrows && v.Currents.ShowScale);
        Show(PanelBoats, v.Selector);
    }
    // Comes after the flags are set, so that a panel appears or goes in the same frame as its
    // layer.
    PanelList.Draw(rc, MouseGeoPosition.x, MouseGeoPosition.y);
}

void DrawMainToolbar(RenderContext& rc)
{
    // The size test guards the index, as the toolbar may hold fewer buttons than that. The
    // button's checked state is copied from the repeater grid, so it also follows when the grid is
    // opened or closed by other means.
    if (CurrentFrame.kind == FrameKind::Complete && MainToolbar.Buttons.size() > MainBtnRepeaters)
        MainToolbar.Buttons[MainBtnRepeaters].Checked = RepeaterGrid.shown;
    MainToolbar.Draw(rc, MouseGeoPosition.x, MouseGeoPosition.y, MainViewport);
}

} // namespace

// Puts a drawing function into the slot of its layer id. The order of the calls below does not
// matter, because the id is the position in the array; a second call for the same id would replace
// the first. Slots not named here keep what they held. The functions read the global state when
// they are called and not now, so registration does not depend on the panels or toolbars being set
// up.
void RegisterBuiltInLayers(std::array<LayerFunction, kLayerCount>& slots)
{
    // Each id must be below kLayerCount, since the array index is not checked.
    auto set = [&](LayerId id, LayerFunction f) { slots[std::size_t(id)] = std::move(f); };
    using L = LayerId;
    set(L::DragLandAndCoast, DrawQuickCoast);
    set(L::TssFiles, [](RenderContext& rc) { TssFiles.Draw(rc, MainViewport); });
    set(L::MarkFiles, [](RenderContext& rc) { MarkFiles.Draw(rc, MainViewport); });
    set(L::UserMarks, [](RenderContext& rc) { TheUserMarks.Draw(rc, MainViewport); });
    set(L::RouteEllipses, DrawRouteEllipses);
    set(L::TideStationsInView, DrawTideStationsInView);
    set(L::DrawingObjects, DrawDrawingObjects);
    set(L::LatLonGrid, DrawLatLonGrid);
    set(L::SweepTitle, DrawSweepTitle);
    set(L::MarkRubberBand, DrawMarkRubberBand);
    set(L::TimeBar, [](RenderContext& rc) {
        // The visible flag is tested here before the draw; the second time bar below is called
        // without such a test.
        if (TimeBar.visible)
            TimeBar.Draw(rc);
    });
    set(L::TrackTimeBar, [](RenderContext& rc) { SecondTimeBar.Draw(rc); });
    set(L::PlaybackControls, DrawPlaybackControls);
    set(L::Panels, DrawPanels);
    set(L::ScaleBar, DrawScaleBar);
    set(L::Repeaters, [](RenderContext& rc) { RepeaterGrid.Draw(rc); });
    set(L::InstrumentGraphTooltip, DrawInstrumentGraphTooltip);
    set(L::MainToolbar, DrawMainToolbar);
    set(L::RoutingToolbar, [](RenderContext& rc) {
        // Shown only while there is a routing result or a track to display.
        const auto count = [](const std::function<int()>& f) { return f ? f() : 0; };
        // Worked out again with every call, so the toolbar follows the data without being told.
        // With no sources registered both counts are 0 and it stays hidden.
        RoutingToolbar.Shown = count(MapSources.trackPointCount) > 0 || count(MapSources.storedRoutingCount) > 0;
        // Draw is called even while Shown is false, so the flag must be set before it.
        RoutingToolbar.Draw(rc, MouseGeoPosition.x, MouseGeoPosition.y, MainViewport);
    });
    set(L::LiveIndicator, DrawLiveIndicator);
    set(L::TrueWindArrow, DrawTrueWindArrow);
    set(L::DisplayedFilesTooltip, DrawDisplayedFilesTooltip);
    set(L::GpsStatusTooltip, DrawGpsStatusTooltip);
    set(L::MarkTooltip, DrawMarkTooltip);
    set(L::StationTooltip, DrawStationTooltip);
    set(L::AisTargetTooltip, DrawAisTargetTooltip);
    set(L::StoredRoutingTooltip, DrawStoredRoutingTooltip);
    set(L::RouteTooltip, DrawRouteTooltip);
    set(L::MeasureLineTooltip, DrawMeasureLineTooltip);
    set(L::BarrierTooltip, DrawBarrierTooltip);
    set(L::TimeBarTooltip, DrawTimeBarTooltip);
    set(L::FilmButtonTooltips, DrawFilmButtonTooltips);
    set(L::StatusStrip, DrawStatusStrip);
    set(L::CaptionButtons, DrawCaptionButtons);
    set(L::WindowOutline, DrawWindowOutline);
    set(L::TabletMarkers, DrawTabletMarkers);
    set(L::NightFilter, DrawNightFilter);
}
