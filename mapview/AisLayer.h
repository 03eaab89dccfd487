#pragma once
#include <cstdint>
#include <map>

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
