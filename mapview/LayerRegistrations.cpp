/*
 * Connects layer ids to the functions that draw them. The table covers layers that need just one
 * draw function, and the Register calls after it let the weather, boat, meteogram, wind and
 * light-sector modules add their own. Nothing is drawn here; the functions are only handed to
 * RegisterLayer.
 */
#include "mapview/LayerRegistrations.h"

#include "mapview/AisLayer.h"
#include "mapview/EditOverlays.h"
#include "mapview/FrameLayers.h"
#include "mapview/IsochroneLayer.h"
#include "mapview/LightSectors.h"
#include "mapview/MeteogramView.h"
#include "mapview/PruningDiagnostics.h"
#include "mapview/RaceCompetitors.h"
#include "mapview/RouteLayer.h"
#include "mapview/RoutingPointPath.h"
#include "mapview/RoutingResultLayer.h"
#include "mapview/StoredRoutingTracks.h"
#include "mapview/TraceAndBoat.h"
#include "mapview/RenderFrame.h"
#include "mapview/WeatherLayers.h"
#include "mapview/WindOverlays.h"
#include "routing/Polar.h"
#include "shellstate/ShellState.h"

namespace {

struct Registration {
    LayerId id;
    // A plain function pointer, so a lambda in the table must not capture; whatever a layer needs
    // comes from rc or from globals.
    void (*draw)(RenderContext&);
};

// Slots left empty here draw nothing until their layer exists.
const Registration kRegistrations[] = {
    {LayerId::Barriers, DrawBarriers},
    {LayerId::UserRoute, DrawUserRoute},
    {LayerId::StoredRoutings, DrawStoredRoutings},
    {LayerId::IsochronesAndSegments, DrawIsochronesAndSegments},
    {LayerId::RoutingResult, DrawRoutingResult},
    {LayerId::AlphaShape, DrawAlphaShape},
    {LayerId::ClearingPoints, DrawClearingPoints},
    {LayerId::RoutingPointPath, DrawRoutingPointPath},
    {LayerId::RaceCompetitors, DrawRaceCompetitors},
    {LayerId::MeasureTool, DrawMeasureTool},
    {LayerId::ZoneRectangles, DrawZoneRectangles},
    {LayerId::WaypointLine, DrawWaypointLine},
    {LayerId::AisTargets, [](RenderContext& rc) { DrawAisTargets(rc); }},
    {LayerId::RecordedAisTargets, DrawRecordedAisTargets},
    // The polar being edited over the whole window.
    {LayerId::PolarView,
     [](RenderContext& rc) {
         // The source is asked again at each draw, so a changed polar shows up without registering
         // anew. With no source set, or a null polar, the layer draws nothing.
         if (const Polar* polar = MapSources.polar ? MapSources.polar() : nullptr)
             polar->Draw(rc, int(CurrentFrame.dips.right - CurrentFrame.dips.left),
                         int(CurrentFrame.dips.bottom - CurrentFrame.dips.top));
     }},
};

} // namespace

void RegisterMapLayers()
{
    // A new layer with a single draw function needs only a row in the table.
    for (const Registration& r : kRegistrations)
        RegisterLayer(r.id, r.draw);
    RegisterWeatherLayers();
    RegisterLiveBoatLayers();
    RegisterMeteogramLayers();
    RegisterWindOverlays();
    RegisterLightSectorLayer();
}
