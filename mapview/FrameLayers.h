#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <span>

class RenderContext;

// The layers of a map frame, each drawn by the function its owner
// registers. The frame compositor walks the tables below in order; a layer
// whose condition holds is called (an empty slot draws nothing), so every
// kind of frame keeps its order however many layers exist yet.
//
// An owner fills in its layer once at start-up, from a function of its own
// that the start-up calls (a static initialiser in a static library is
// dropped by the linker when nothing else uses its file):
//
//     void RegisterAisLayers()
//     {
//         RegisterLayer(LayerId::AisTargets, [](RenderContext& rc) { DrawAisTargets(rc); });
//     }
//
// The weather layers read the time and entries of the frame from
// CurrentFrame (mapview/RenderFrame.h); what a layer needs of data that the
// map view does not own comes through MapSources (shellstate/ShellState.h).
// A layer draws into rc.Target between the frame's BeginDraw and EndDraw,
// reads the global state it needs, and sets the transform back to the
// identity and antialiasing back to per-primitive if it changed them.
enum class LayerId {
    // The quick frame while the map is dragged draws this first, then the
    // zones, the route, the routing result and the night filter (the same
    // slots as in the other frames).
    DragLandAndCoast,        // coastline cells: land, then the coast lines

    // Background of a complete map render, after the chart layer
    TssFiles,                // TssFileSet::Draw
    WindGradient,            // one weather field, the first that applies:
    CloudCover,
    Cape,
    Precipitation,
    Humidity,
    Temperature,
    Pressure,
    Waves,                   // ... waves come last
    Isobars,
    LatLonGrid,
    CurrentZones,
    WaveZones,
    WindGribGrid,
    CurrentGradient,
    CurrentArrows,
    CurrentMesh,             // mesh, then its probe at the mouse (debug)
    CurrentFieldImages,      // debug
    WindZones,
    WindArrows,
    IacAnalysis,
    MarkFiles,
    UserMarks,
    PlaceNames,
    Barriers,
    UserRoute,
    RouteEllipses,
    StoredRoutings,          // each shown one: its route, then its track
    IsochronesAndSegments,
    RoutingResult,
    AlphaShape,              // debug
    ClearingPoints,          // debug
    TideStationsInView,
    MeasureTool,
    ZoneRectangles,
    SweepTitle,

    // Overlays (complete and partial renders)
    DrawingObjects,
    RaceCompetitors,
    MarkRubberBand,
    LightSectors,
    WaypointLine,
    Laylines,
    TraceAndBoat,
    AisTargets,
    RecordedAisTargets,
    MobPanel,
    WindParticles,
    DriftPaths,              // wind drift, then current drift
    RoutingPointPath,
    TimeBar,
    TrackTimeBar,
    PlaybackControls,
    Panels,                  // panel visibility, then every panel
    ScaleBar,
    Repeaters,
    InstrumentHistoryGraph,
    InstrumentGraphTooltip,
    VmgGraph,
    WindPointer,
    MainToolbar,
    RoutingToolbar,
    LiveIndicator,
    TrueWindArrow,
    DisplayedFilesTooltip,
    GpsStatusTooltip,
    MarkTooltip,
    AisTargetTooltip,
    StationTooltip,
    RouteTooltip,
    MeasureLineTooltip,
    BarrierTooltip,
    StoredRoutingTooltip,
    TimeBarTooltip,
    FilmButtonTooltips,
    StatusStrip,
    CaptionButtons,
    WindowOutline,
    TabletMarkers,
    NightFilter,

    // The full-window views (each in place of the map) and the meteogram's
    // panel, drawn alone over the cached meteogram in a partial render.
    PolarView,               // Polar::Draw over white, CurrentFrame.dips size
    SailSetView,
    MeteogramView,
    MeteogramPanel,

    Count
};

constexpr std::size_t kLayerCount = std::size_t(LayerId::Count);

using LayerFunction = std::function<void(RenderContext&)>;

// Fills (or replaces) the layer's slot; an empty function empties it.
void RegisterLayer(LayerId id, LayerFunction draw);
bool LayerRegistered(LayerId id);
// The layer's name as the compositor's tables give it.
const char* LayerName(LayerId id);

// One row of a frame table. Rows sharing a non-zero exclusive group form a
// choice: only the first of them whose condition holds is drawn.
struct FrameLayer {
    LayerId id;
    bool (*when)();  // null: always
    int exclusiveGroup = 0;
};

// The built-in layers (widgets, grid, status overlays, tooltips, status
// strip) go into their slots before any registration; see BuiltInLayers.cpp.
void RegisterBuiltInLayers(std::array<LayerFunction, kLayerCount>& slots);

// The tables, in drawing order.
std::span<const FrameLayer> DragFrameLayers();
std::span<const FrameLayer> BackgroundLayers();
std::span<const FrameLayer> CompleteOverlayLayers();
std::span<const FrameLayer> PartialOverlayLayers();

// Calls one layer (as the tables do): the observer is told, the slot drawn.
void DrawLayer(LayerId id, RenderContext& rc);
// Calls the layers of the table whose conditions hold, in order.
void DrawLayers(std::span<const FrameLayer> table, RenderContext& rc);

// Told of every layer the compositor calls, registered or not, in order
// (tests record the frame's order with it; empty in the program).
extern std::function<void(LayerId)> LayerCallObserver;
