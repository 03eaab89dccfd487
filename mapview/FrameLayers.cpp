/*
 * Decides which layers a frame draws and in what order. A slot array holds one drawing function
 * for each LayerId, and four fixed tables list the layers of the drag, background, complete and
 * partial passes. DrawLayers walks a table from top to bottom, so later rows paint over earlier
 * ones. It checks each row's condition and exclusive group and hands the id to DrawLayer, which
 * looks up the function in the slots. The tables hold ids rather than functions, so RegisterLayer
 * can replace a layer without touching them.
 */
#include "mapview/FrameLayers.h"

#include "shellstate/ShellState.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"

#include <array>

// Told of each layer DrawLayer is asked for, just before drawing, even when the layer has no
// function.
std::function<void(LayerId)> LayerCallObserver;

namespace {

// The slots are built on the first call, so RegisterLayer works however early it runs, and a
// function registered there replaces the built-in one instead of being overwritten later.
std::array<LayerFunction, kLayerCount>& Slots()
{
    static std::array<LayerFunction, kLayerCount> slots = [] {
        std::array<LayerFunction, kLayerCount> built;
        // Fills the local array passed to it. It must not come back through RegisterLayer or
        // LayerRegistered, since entering this initialisation a second time while it runs is
        // undefined behaviour.
        RegisterBuiltInLayers(built);
        return built;
    }();
    return slots;
}

// Indexed by the value of LayerId, so the names must keep the enum's order. One name too many does
// not compile, but one too few leaves a null pointer at the end without any error.
constexpr std::array<const char*, kLayerCount> kNames = {
    "DragLandAndCoast",
    "TssFiles", "WindGradient", "CloudCover", "Cape", "Precipitation", "Humidity", "Temperature", "Pressure",
    "Waves", "Isobars", "LatLonGrid", "CurrentZones", "WaveZones", "WindGribGrid", "CurrentGradient",
    "CurrentArrows", "CurrentMesh", "CurrentFieldImages", "WindZones", "WindArrows", "IacAnalysis", "MarkFiles",
    "UserMarks", "PlaceNames", "Barriers", "UserRoute", "RouteEllipses", "StoredRoutings",
    "IsochronesAndSegments", "RoutingResult", "AlphaShape", "ClearingPoints", "TideStationsInView",
    "MeasureTool", "ZoneRectangles", "SweepTitle",
    "DrawingObjects", "RaceCompetitors", "MarkRubberBand", "LightSectors", "WaypointLine", "Laylines",
    "TraceAndBoat", "AisTargets", "RecordedAisTargets", "MobPanel", "WindParticles", "DriftPaths",
    "RoutingPointPath", "TimeBar", "TrackTimeBar", "PlaybackControls", "Panels", "ScaleBar", "Repeaters",
    "InstrumentHistoryGraph", "InstrumentGraphTooltip", "VmgGraph", "WindPointer", "MainToolbar",
    "RoutingToolbar", "LiveIndicator", "TrueWindArrow", "DisplayedFilesTooltip", "GpsStatusTooltip",
    "MarkTooltip", "AisTargetTooltip", "StationTooltip", "RouteTooltip", "MeasureLineTooltip", "BarrierTooltip",
    "StoredRoutingTooltip", "TimeBarTooltip", "FilmButtonTooltips", "StatusStrip", "CaptionButtons",
    "WindowOutline", "TabletMarkers", "NightFilter",
    "PolarView", "SailSetView", "MeteogramView", "MeteogramPanel",
};

// Conditions of the rows; the layers test their own data besides.
bool ManualWind() { return CurrentRoutingConfig.UniqueWind; }
bool WindGradientOn() { return MainViewport.Winds.ShowGradient; }
bool CloudsOn() { return MainViewport.ShowClouds; }
bool CapeOn() { return MainViewport.ShowCape; }
bool PrecipitationOn() { return MainViewport.ShowPrecipitation; }
bool HumidityOn() { return MainViewport.ShowHumidity; }
bool TemperatureOn() { return MainViewport.ShowTemperature; }
bool PressureOn() { return MainViewport.ShowPressure; }
bool WavesOn() { return ShowWavesLayer; }
// Isobars, the GRIB grid and the wind zones are dropped while the routing uses one manual wind.
// WindArrowsOn lacks this test, so the arrows stay.
bool IsobarsOn() { return MainViewport.Winds.ShowIsobars && !ManualWind(); }
// The grid has a switch for each kind of map, and each counts only while its map shows: the
// coast's with the shorelines, the raster's with an active raster.
bool GridOn()
{
    return (MainViewport.ShowShorelines && CoastGridMode) || (MainViewport.RasterActive && RasterGridMode);
}
bool CurrentZonesOn() { return MainViewport.Currents.ShowZones; }
bool WaveZonesOn() { return MainViewport.Waves.ShowZones; }
bool WindGribGridOn() { return MainViewport.Winds.ShowArrows && MainViewport.Winds.ShowGrid && !ManualWind(); }
bool CurrentGradientOn() { return MainViewport.Currents.ShowGradient; }
bool CurrentArrowsOn() { return MainViewport.Currents.ShowArrows; }
bool CurrentMeshOn() { return DefineSwitches.SHOW_DELAUNAY_CURRENT; }
bool CurrentFieldImagesOn() { return DefineSwitches.SHOW_ZONES_CURRENTS; }
bool WindZonesOn() { return MainViewport.Winds.ShowZones && !ManualWind(); }
bool NotManualWind() { return !ManualWind(); }
bool WindArrowsOn() { return MainViewport.Winds.ShowArrows; }
// The ellipse option alone is not enough: with a Method of 0 or 1 the layer is skipped.
bool EllipsesOn() { return CurrentRoutingConfig.Method >= 2 && CurrentRoutingConfig.Ellipse; }
bool NotIsochroneRedraw() { return !IsochroneRedraw.active; }
bool AlphaShapeOn() { return DefineSwitches.SHOW_DELAUNAY_ALPHASHAPE; }
bool ClearingPointsOn() { return DefineSwitches.SHOW_CLEARING_POINTS; }
bool TidesOn() { return MainViewport.Currents.ShowTides; }
// The count function is tested before the call, so without one the track counts as empty.
bool TrackNotEmpty() { return MapSources.trackPointCount && MapSources.trackPointCount() > 0; }
// The same two flags give the zone its dotted outline in DrawZoneRectangles.
bool ZoneBeingDrawn() { return AreaBoxFirstCorner || AreaBoxHandleDrag; }
bool MarkMoving() { return MarkMoveMode; }
bool SweepOn() { return SweepRunning; }

using L = LayerId;

// The current and wave zones have no condition here and the wind zones only the manual-wind test,
// while kBackground also asks for their Show flags.
const FrameLayer kDrag[] = {
    {L::DragLandAndCoast, nullptr},
    {L::CurrentZones, nullptr},
    {L::WindZones, NotManualWind},
    {L::WaveZones, nullptr},
    {L::UserRoute, nullptr},
    {L::RoutingResult, nullptr},
    {L::NightFilter, nullptr},
};

// The rows marked 1 form an exclusive group, of which only the first that is on gets drawn: with
// clouds and pressure both on, CloudCover is drawn and Pressure skipped. Their order is therefore
// a priority, with the wind gradient first. CurrentGradient is outside the group and can be drawn
// over the chosen one.
const FrameLayer kBackground[] = {
    {L::TssFiles, nullptr},
    {L::WindGradient, WindGradientOn, 1},
    {L::CloudCover, CloudsOn, 1},
    {L::Cape, CapeOn, 1},
    {L::Precipitation, PrecipitationOn, 1},
    {L::Humidity, HumidityOn, 1},
    {L::Temperature, TemperatureOn, 1},
    {L::Pressure, PressureOn, 1},
    {L::Waves, WavesOn, 1},
    {L::Isobars, IsobarsOn},
    {L::LatLonGrid, GridOn},
    {L::CurrentZones, CurrentZonesOn},
    {L::WaveZones, WaveZonesOn},
    {L::WindGribGrid, WindGribGridOn},
    {L::CurrentGradient, CurrentGradientOn},
    {L::CurrentArrows, CurrentArrowsOn},
    {L::CurrentMesh, CurrentMeshOn},
    {L::CurrentFieldImages, CurrentFieldImagesOn},
    {L::WindZones, WindZonesOn},
    {L::WindArrows, WindArrowsOn},
    {L::IacAnalysis, nullptr},
    {L::MarkFiles, nullptr},
    {L::UserMarks, nullptr},
    {L::PlaceNames, nullptr},
    {L::Barriers, nullptr},
    {L::UserRoute, nullptr},
    {L::RouteEllipses, EllipsesOn},
    {L::StoredRoutings, NotIsochroneRedraw},
    {L::IsochronesAndSegments, nullptr},
    {L::RoutingResult, nullptr},
    {L::AlphaShape, AlphaShapeOn},
    {L::ClearingPoints, ClearingPointsOn},
    {L::TideStationsInView, TidesOn},
    {L::MeasureTool, nullptr},
    {L::ZoneRectangles, nullptr},
    {L::SweepTitle, nullptr},
};

// The tooltip rows shared by both overlay tables, kept in one place so that the two cannot drift
// apart. The last row has no comma, so the table adds it after the macro's name.
#define TOOLTIPS                                                                                              \
    {L::DisplayedFilesTooltip, nullptr}, {L::GpsStatusTooltip, nullptr}, {L::MarkTooltip, nullptr},          \
        {L::AisTargetTooltip, nullptr}, {L::StationTooltip, nullptr}, {L::RouteTooltip, nullptr},             \
        {L::MeasureLineTooltip, nullptr}, {L::BarrierTooltip, nullptr}, {L::StoredRoutingTooltip, nullptr},  \
        {L::TimeBarTooltip, nullptr}, {L::FilmButtonTooltips, nullptr}

// The time bars and playback controls come before the panels and the scale bar, so the panels
// paint over them. NightFilter stays last to lie over everything else in the pass.
const FrameLayer kCompleteOverlays[] = {
    {L::DrawingObjects, nullptr},
    {L::RaceCompetitors, nullptr},
    {L::WaypointLine, nullptr},
    {L::Laylines, nullptr},
    {L::TraceAndBoat, nullptr},
    {L::AisTargets, nullptr},
    {L::RecordedAisTargets, nullptr},
    {L::MobPanel, nullptr},
    {L::TimeBar, nullptr},
    {L::TrackTimeBar, TrackNotEmpty},
    {L::PlaybackControls, nullptr},
    {L::Panels, nullptr},
    {L::ScaleBar, nullptr},
    {L::Repeaters, nullptr},
    {L::InstrumentHistoryGraph, nullptr},
    {L::InstrumentGraphTooltip, nullptr},
    {L::VmgGraph, nullptr},
    {L::WindPointer, nullptr},
    {L::MainToolbar, nullptr},
    {L::RoutingToolbar, nullptr},
    {L::LiveIndicator, nullptr},
    {L::TrueWindArrow, nullptr},
    TOOLTIPS,
    {L::StatusStrip, nullptr},
    {L::CaptionButtons, nullptr},
    {L::WindowOutline, nullptr},
    {L::TabletMarkers, nullptr},
    {L::NightFilter, nullptr},
};

// Panels and scale bar come before the time bars here, the reverse of kCompleteOverlays.
// ZoneRectangles and SweepTitle are in kBackground too, without a condition; here they are drawn
// only while the zone is being drawn or dragged, or a sweep runs.
const FrameLayer kPartialOverlays[] = {
    {L::DrawingObjects, nullptr},
    {L::RaceCompetitors, nullptr},
    {L::ZoneRectangles, ZoneBeingDrawn},
    {L::MarkRubberBand, MarkMoving},
    {L::LightSectors, nullptr},
    {L::WaypointLine, nullptr},
    {L::Laylines, nullptr},
    {L::TraceAndBoat, nullptr},
    {L::AisTargets, nullptr},
    {L::RecordedAisTargets, nullptr},
    {L::MobPanel, nullptr},
    {L::WindParticles, nullptr},
    {L::DriftPaths, nullptr},
    {L::RoutingPointPath, nullptr},
    {L::SweepTitle, SweepOn},
    {L::Panels, nullptr},
    {L::ScaleBar, nullptr},
    {L::TimeBar, nullptr},
    {L::TrackTimeBar, TrackNotEmpty},
    {L::PlaybackControls, nullptr},
    {L::Repeaters, nullptr},
    {L::InstrumentHistoryGraph, nullptr},
    {L::InstrumentGraphTooltip, nullptr},
    {L::VmgGraph, nullptr},
    {L::WindPointer, nullptr},
    {L::MainToolbar, nullptr},
    {L::RoutingToolbar, nullptr},
    {L::LiveIndicator, nullptr},
    {L::TrueWindArrow, nullptr},
    TOOLTIPS,
    {L::StatusStrip, nullptr},
    {L::CaptionButtons, nullptr},
    {L::WindowOutline, nullptr},
    {L::TabletMarkers, nullptr},
    {L::NightFilter, nullptr},
};

#undef TOOLTIPS

} // namespace

// Replaces whatever the slot held. An empty function switches the layer off, and an id of Count or
// above is ignored.
void RegisterLayer(LayerId id, LayerFunction draw)
{
    if (id < LayerId::Count)
        Slots()[std::size_t(id)] = std::move(draw);
}

bool LayerRegistered(LayerId id) { return id < LayerId::Count && bool(Slots()[std::size_t(id)]); }

const char* LayerName(LayerId id) { return id < LayerId::Count ? kNames[std::size_t(id)] : ""; }

// The spans point at constant tables that live as long as the program, so callers may keep them.
std::span<const FrameLayer> DragFrameLayers() { return kDrag; }
std::span<const FrameLayer> BackgroundLayers() { return kBackground; }
std::span<const FrameLayer> CompleteOverlayLayers() { return kCompleteOverlays; }
std::span<const FrameLayer> PartialOverlayLayers() { return kPartialOverlays; }

// Tests no condition: those belong to the table rows, so a direct call draws the layer whatever
// its switches say.
void DrawLayer(LayerId id, RenderContext& rc)
{
    if (id >= LayerId::Count)
        return;
    if (LayerCallObserver)
        LayerCallObserver(id);
    // The reference is to the slot itself, not a copy, so a layer must not register a new function
    // for its own id while it is drawing.
    if (const LayerFunction& draw = Slots()[std::size_t(id)])
        draw(rc);
}

// An exclusive group is settled by the first of its rows whose condition holds. A row that is off
// leaves the choice open for the next.
void DrawLayers(std::span<const FrameLayer> table, RenderContext& rc)
{
    // Remembers one group only, so the rows of a group must not be interleaved with those of
    // another: with groups 1, 2, 1 all on, the third row would be drawn as well.
    int chosenGroup = 0;  // the exclusive group whose choice is made
    for (const FrameLayer& row : table) {
        if (row.exclusiveGroup != 0 && row.exclusiveGroup == chosenGroup)
            continue;
        if (row.when && !row.when())
            continue;
        // The condition alone settles the group. A chosen layer without a function still takes the
        // place, and the rest of its group stays undrawn.
        if (row.exclusiveGroup != 0)
            chosenGroup = row.exclusiveGroup;
        DrawLayer(row.id, rc);
    }
}
