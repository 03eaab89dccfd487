/*
 * Draws AIS targets on the map, the live ones through a cached picture and the recorded ones of a
 * stored routing as a replay. A live frame compares the view and the targets with what the picture
 * was drawn from, redraws it if needed, copies it to the frame and draws the selected target on
 * top. A replay frame picks a window of report lists, rebuilds the targets from their samples,
 * then draws tracks and symbols. Both paths pass the targets an AisView made from MainViewport.
 * The cached picture is shared by successive calls without a lock, so live drawing must stay on
 * one thread.
 */
#include "mapview/AisLayer.h"

#include "core/NavData.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"
#include "nmea/AisTarget.h"
#include "nmea/AisTargetDrawing.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

// The two projection functions keep a reference to v, so the returned view must not outlive the
// viewport. They take latitude first and swap to the longitude-first order of the viewport's
// points.
AisView AisViewOf(const Viewport& v)
{
    AisView a;
    a.pointToScreen = [&v](double latitude, double longitude, gfx::PointF& p) {
        return v.PointToScreen({float(longitude), float(latitude)}, p.x, p.y);
    };
    a.segmentToScreen = [&v](double lat1, double lon1, double lat2, double lon2, gfx::PointF& p, gfx::PointF& q) {
        return v.SegmentToScreen({float(lon1), float(lat1)}, {float(lon2), float(lat2)}, p.x, p.y, q.x, q.y);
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

namespace {

// The targets are drawn into a picture of their own, which every frame
// shows while neither they nor the view change: in busy waters thousands of
// them take far longer to draw than a frame that follows the pointer may.
// New reports draw it again at most every AisPictureMs (reports come every
// few seconds a ship, the live tick redraws once a second); a new view or
// setting at once. The selected target, with its CPA lines, is drawn over
// it with every frame.
constexpr int AisPictureMs = 1000;

// The cached picture with a record of what it was drawn from. The fields after the canvas are
// written together with a redraw; one left stale would keep an outdated picture on screen or
// redraw it needlessly.
struct AisPicture {
    gfx::Canvas canvas;    // its bitmap is the picture
    std::string drawnFor;  // view and settings
    std::uint64_t targets = 0;
    std::uint32_t leftOut = 0;  // the selected target, drawn over the picture
    std::chrono::steady_clock::time_point drawnAt;
};

// Appends the raw bytes of the value, so keys match on exact bits and the smallest pan gives a new
// key. Suited to plain numbers and bools, not to types with pointers or padding.
template <class T>
void Append(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Whatever changes the look of the picture without a new report has to go in here, or the old
// picture stays up after the change. The fields have fixed sizes and a fixed order, so two keys
// can be compared as plain strings.
std::string PictureKey(const RenderContext& rc, const AisView& a)
{
    const Viewport& v = MainViewport;
    std::string key;
    for (double d : {v.Zoom, v.TransX, v.TransY, double(v.West), double(v.North), double(v.East), double(v.South),
                     a.scaleDenominator, a.pixelsPerMetre, a.vectorFactor, double(rc.Target.DeviceScale())})
        Append(key, d);
    const gfx::SizeU size = rc.Target.PixelSize();
    for (int i : {int(size.width), int(size.height), a.CirclesIfScale})
        Append(key, i);
    for (bool b : {a.ShowNames, a.ShowCargoTargets, a.ShowTankerTargets, a.ShowPassengerTargets, a.ShowTugsTargets,
                   a.ShowHighSpeedTargets, a.ShowFishingTargets, a.ShowPleasureTargets, a.ShowUnspecifiedTargets,
                   a.ShowNavigationTargets})
        Append(key, b);
    return key;
}

// Changes with every report (each one stamps its target) and recolouring.
std::uint64_t TargetsStamp(const std::map<std::uint32_t, AisTarget>& targets)
{
    std::uint64_t h = 1469598103934665603ull;
    // Order matters to this mix: the same values in another sequence give another stamp. The map's
    // MMSI order keeps the sequence steady between frames.
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const auto& [mmsi, t] : targets) {
        std::uint64_t time = 0;
        std::memcpy(&time, &t.lastReportTime, sizeof time);
        mix(mmsi);
        mix(time);
        // Packs the colour into 24 bits: red 1, green 0.5 and blue 0 give 255, 127 and 0, that is
        // 0xFF7F00.
        mix(std::uint64_t(t.colour.red * 255) << 16 | std::uint64_t(t.colour.green * 255) << 8 |
            std::uint64_t(t.colour.blue * 255));
    }
    return h;
}

}  // namespace

void DrawAisTargets(RenderContext& rc, const std::map<std::uint32_t, AisTarget>& targets)
{
    if (!AisShown || targets.empty())
        return;
    const AisView view = AisViewOf(MainViewport);
    static AisPicture picture;
    const std::string key = PictureKey(rc, view);
    const std::uint64_t stamp = TargetsStamp(targets);
    const auto now = std::chrono::steady_clock::now();
    // A change of selection counts as a new view: the target selected before has to return to the
    // picture and the new one has to leave it.
    const bool sameView = picture.canvas && key == picture.drawnFor && picture.leftOut == SelectedAisMmsi;
    // With new reports 400 ms after the last drawing the old picture still serves; the first frame
    // at 1000 ms or later draws it again. No timer is set here, so the update waits for a frame to
    // come.
    const bool fresh = stamp == picture.targets || now - picture.drawnAt < std::chrono::milliseconds(AisPictureMs);
    if (!sameView || !fresh) {
        const gfx::SizeU size = rc.Target.PixelSize();
        // The bitmap is reused while its size and scale match the target's, which spares an
        // allocation with each redraw.
        if (!picture.canvas || picture.canvas.PixelSize().width != size.width ||
            picture.canvas.PixelSize().height != size.height || picture.canvas.DeviceScale() != rc.Target.DeviceScale())
            picture.canvas = gfx::Canvas(gfx::Bitmap::Create(size, rc.Target.DeviceScale()));
        // After a failed creation the canvas is empty, so sameView is false in the next frame and
        // creation is tried again.
        if (!picture.canvas)
            return;
        // The targets draw through rc.Target: the picture stands in for it.
        std::swap(rc.Target, picture.canvas);
        rc.Target.BeginDraw();
        // Cleared to transparent, so the map shows between the targets when the picture is laid
        // over it.
        rc.Target.Clear({0, 0, 0, 0});
        DrawAisTargetSet(rc, view, targets, SelectedAisMmsi);
        picture.leftOut = SelectedAisMmsi;
        rc.Target.EndDraw();
        // Must follow EndDraw and come before any further drawing: until this swap rc.Target is
        // the picture and not the frame.
        std::swap(rc.Target, picture.canvas);
        picture.drawnFor = key;
        picture.targets = stamp;
        picture.drawnAt = now;
    }
    // The picture already holds projected positions at the target's own size, so it goes down at
    // the origin without the caller's transform, which is put back afterwards.
    const gfx::Matrix3x2 saved = rc.Target.GetTransform();
    rc.Target.SetTransform(gfx::Matrix3x2());
    rc.Target.DrawBitmap(picture.canvas.TargetBitmap(), gfx::PointF{0, 0});
    rc.Target.SetTransform(saved);
    // The selected one with its CPA lines, from the own boat now.
    if (const auto selected = targets.find(SelectedAisMmsi); selected != targets.end()) {
        // Works on a copy, because the map is const and ComputeCpa updates the target. With no own
        // boat the copy is drawn with the CPA values it came with.
        AisTarget shown = selected->second;
        if (const NavData* own = MapSources.ownBoat ? MapSources.ownBoat() : nullptr)
            shown.ComputeCpa(*own);
        shown.Draw(rc, view, true);
    }
}

// Takes the targets from the registered source; either a missing source or a null map means
// nothing to draw.
void DrawAisTargets(RenderContext& rc)
{
    if (!MapSources.aisTargets)
        return;
    if (const std::map<std::uint32_t, AisTarget>* targets = MapSources.aisTargets())
        DrawAisTargets(rc, *targets);
}

// With 100 lists, selected 50, 10 minutes and a step of 60, the window starts at 50 - 600 / 60 - 1
// = 39 and ends at 50. A selection of 5 would start at -6 and is held to 0; a selection of 120 is
// first held to 99. The sums run in long long so that the minutes times 60 cannot overflow an int.
RecordedAisWindow RecordedAisWindowAt(std::size_t listCount, int selected, int timeLifeMinutes, int nmeaTimeStep)
{
    RecordedAisWindow w;
    // any stays false here, because first and last are both 0 and would otherwise read as a window
    // of list 0.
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
    // Points into routing.aisSteps, so nothing is copied until the latest sample of a target is
    // known. Later lists overwrite earlier ones, which makes the last sample read the one that
    // counts.
    std::map<std::uint32_t, const AisTrackSample*> latest;
    bool anyKept = false;  // only kept targets need the lists before the window
    for (const auto& [mmsi, target] : routing.aisTargets)
        anyKept = anyKept || target.keepInReplay;
    // A kept target may have reported long before the window, so one such target makes the scan
    // start at list 0. The second bound guards against a window reaching past this routing's
    // lists.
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
        // The lookup finds its entry, since samples of unknown targets were skipped above. The
        // sample's values must come after Assign, which would otherwise put the stored state over
        // them.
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
    // The empty test on the track comes before back(), which needs at least one point.
    if (!routing || routing->track.empty() || CurrentTime.dayCount > routing->track.back().time.dayCount ||
        routing->aisTargets.empty() || routing->aisSteps.size() < 2)
        return;
    const RecordedAisWindow window = RecordedAisWindowAt(routing->aisSteps.size(), SelectedTrackPointNow(),
                                                         Settings.Ais.TimeLife, Settings.BoatData.NMEATimeStep);
    const std::vector<AisTarget> targets = ReplayRecordedAisTargets(*routing, window);
    const gfx::Brush brush = gfx::Brush::Solid(gfx::Color::FromColorRef(std::uint32_t(routing->colour)));
    for (const AisTarget& t : targets) {
        // The replayed targets carry no history, so the track is read from the routing by MMSI.
        const std::vector<LonLat>& track = routing->aisTargets.at(t.MMSI).history;
        for (std::size_t i = 1; i < track.size(); ++i) {
            gfx::PointF a, b;
            if (MainViewport.SegmentToScreen(track[i - 1], track[i], a.x, a.y, b.x, b.y))
                rc.Target.DrawLine(a, b, brush, 1.0f, rc.StrokeDot);
        }
    }
    const AisView view = AisViewOf(MainViewport);
    // A second loop, so that no target's symbol is crossed by the track of a later one.
    for (const AisTarget& t : targets)
        t.DrawTracked(rc, view, false, routing->colour);
}
