#include "mapview/AisLayer.h"

#include "core/Settings.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"
#include "nmea/AisTarget.h"
#include "nmea/AisTargetDrawing.h"

#include <algorithm>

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

RecordedAisWindow RecordedAisWindowAt(std::size_t listCount, int selected, int timeLifeMinutes, int nmeaTimeStep)
{
    RecordedAisWindow w;
    if (listCount == 0)
        return w;
    const long long step = nmeaTimeStep > 0 ? nmeaTimeStep : 1;
    const long long e = std::clamp<long long>(selected, 0, (long long)listCount - 1);
    const long long s = e - (long long)timeLifeMinutes * 60 / step - 1;
    w.any = true;
    w.first = std::size_t(std::max<long long>(s, 0));
    w.last = std::size_t(e);
    return w;
}

std::vector<AisTarget> ReplayRecordedAisTargets(const StoredRouting& routing, const RecordedAisWindow& window)
{
    std::map<std::uint32_t, const AisTrackSample*> latest;
    bool anyKept = false;  // only kept targets need the lists before the window
    for (const auto& [mmsi, target] : routing.aisTargets)
        anyKept = anyKept || target.keepInReplay;
    if (window.any)
        for (std::size_t i = anyKept ? 0 : window.first; i <= window.last && i < routing.aisSteps.size(); ++i)
            for (const AisTrackSample& sample : routing.aisSteps[i]) {
                const auto target = routing.aisTargets.find(sample.MMSI);
                if (target == routing.aisTargets.end())
                    continue;
                if (i >= window.first || target->second.keepInReplay)
                    latest[sample.MMSI] = &sample;
            }
    std::vector<AisTarget> shown;
    for (const auto& [mmsi, sample] : latest) {
        AisTarget t;
        t.Assign(routing.aisTargets.at(mmsi));
        t.lastReportTime = sample->time;
        t.navigationalStatus = sample->navigationalStatus;
        t.latitude = sample->latitude;
        t.longitude = sample->longitude;
        t.hasPosition = sample->hasPosition;
        t.positionAccuracy = sample->positionAccuracy;
        t.trueHeading = sample->trueHeading;
        t.courseOverGround = sample->courseOverGround;
        t.speedOverGround = sample->speedOverGround;
        t.rateOfTurn = sample->rateOfTurn;
        t.SetNavStatusText();
        t.shownInReplay = true;
        shown.push_back(std::move(t));
    }
    return shown;
}

void DrawRecordedAisTargets(RenderContext& rc)
{
    if (!MapSources.selectedStoredRouting || !MapSources.storedRouting)
        return;
    const StoredRouting* routing = MapSources.storedRouting(MapSources.selectedStoredRouting());
    if (!routing || routing->track.empty() || CurrentTime.dayCount > routing->track.back().time.dayCount ||
        routing->aisTargets.empty() || routing->aisSteps.size() < 2)
        return;
    const RecordedAisWindow window = RecordedAisWindowAt(routing->aisSteps.size(), SelectedTrackPointNow(),
                                                         Settings.Ais.TimeLife, Settings.BoatData.NMEATimeStep);
    const std::vector<AisTarget> targets = ReplayRecordedAisTargets(*routing, window);
    const gfx::Brush brush = gfx::Brush::Solid(gfx::Color::FromColorRef(std::uint32_t(routing->colour)));
    for (const AisTarget& t : targets) {
        const std::vector<LonLat>& track = routing->aisTargets.at(t.MMSI).history;
        for (std::size_t i = 1; i < track.size(); ++i) {
            gfx::PointF a, b;
            if (MainViewport.SegmentToScreen(track[i - 1], track[i], a.x, a.y, b.x, b.y))
                rc.Target.DrawLine(a, b, brush, 1.0f, rc.StrokeDot);
        }
    }
    const AisView view = AisViewOf(MainViewport);
    for (const AisTarget& t : targets)
        t.DrawTracked(rc, view, false, routing->colour);
}
