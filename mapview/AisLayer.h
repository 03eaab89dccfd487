#pragma once
#include <cstdint>
#include <cstddef>
#include <map>
#include <vector>

class RenderContext;
struct AisTarget;
struct AisView;
struct Viewport;

// What the AIS drawing needs of the map view: the projection, the scale
// figures and the [AIS] display switches.
AisView AisViewOf(const Viewport& view);

// The live AIS targets, in MMSI order, while the AIS display is on; the one
// shown in the AIS dialog (SelectedAisMmsi) with its selection marks.
void DrawAisTargets(RenderContext& rc);
void DrawAisTargets(RenderContext& rc, const std::map<std::uint32_t, AisTarget>& targets);

struct StoredRouting;

// The report lists a replay at track point `selected` reads: from
// selected - TimeLife x 60 / NMEATimeStep - 1 (integer division, at least 0)
// to `selected`, held to the last list. A time step of 0 or less counts as 1.
struct RecordedAisWindow {
    bool any = false;
    std::size_t first = 0, last = 0;
};
RecordedAisWindow RecordedAisWindowAt(std::size_t listCount, int selected, int timeLifeMinutes, int nmeaTimeStep);

// The routing's recorded targets at the window's end: each with a report in
// the window (or, with its keep flag, any report before its end) in its
// latest state, without its history. In MMSI order.
std::vector<AisTarget> ReplayRecordedAisTargets(const StoredRouting& routing, const RecordedAisWindow& window);

// The targets recorded with the selected stored routing, at the selected
// track point: their recent tracks dotted in the routing's colour, then the
// targets. Nothing after the track's end.
void DrawRecordedAisTargets(RenderContext& rc);
