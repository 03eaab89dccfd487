#include "mapview/AisLayer.h"

#include "core/Viewport.h"
#include "shellstate/ShellState.h"
#include "nmea/AisTarget.h"
#include "nmea/AisTargetDrawing.h"

AisView AisViewOf(const Viewport& v)
{
    AisView a;
    a.pointToScreen = [&v](double latitude, double longitude, gfx::PointF& p) {
        return v.PointToScreen({float(longitude), float(latitude)}, p.x, p.y);
    };
    a.scaleDenominator = v.ScaleDenominator;
    a.pixelsPerMetre = v.DipsPerMetre;
    a.vectorFactor = v.LengthArrowDips;
    a.CirclesIfScale = v.Boat.CirclesIfScale;
    a.ShowNames = v.Ais.ShowNames;
    a.ShowCargoTargets = v.Ais.ShowCargoTargets;
    a.ShowTankerTargets = v.Ais.ShowTankerTargets;
    a.ShowPassengerTargets = v.Ais.ShowPassengerTargets;
    a.ShowTugsTargets = v.Ais.ShowTugsTargets;
    a.ShowHighSpeedTargets = v.Ais.ShowHighSpeedTargets;
    a.ShowFishingTargets = v.Ais.ShowFishingTargets;
    a.ShowPleasureTargets = v.Ais.ShowPleasureTargets;
    a.ShowUnspecifiedTargets = v.Ais.ShowUnspecifiedTargets;
    a.ShowNavigationTargets = v.Ais.ShowNavigationTargets;
    return a;
}

void DrawAisTargets(RenderContext& rc, const std::map<std::uint32_t, AisTarget>& targets)
{
    if (!AisShown || targets.empty())
        return;
    const AisView view = AisViewOf(MainViewport);
    for (const auto& [mmsi, target] : targets)
        target.Draw(rc, view, mmsi == SelectedAisMmsi);
}

void DrawAisTargets(RenderContext& rc)
{
    if (!MapSources.aisTargets)
        return;
    if (const std::map<std::uint32_t, AisTarget>* targets = MapSources.aisTargets())
        DrawAisTargets(rc, *targets);
}
