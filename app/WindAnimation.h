#pragma once
// The wind particle animation: particles scattered over the visible part of
// the active wind file, moved with its wind at the displayed time (which
// stays), one partial frame after each step. The key U starts it; any key,
// a left press or the wheel stops it (app/MouseSupport.h).
//
// The steps run on AnimationWorker; each frame is posted to the
// user-interface thread, and the worker waits for it before the next step.

#include "core/RoutingConfig.h"

struct GribEntry;
struct Viewport;

// The part of a file's grid box that the window shows: its corners in DIPs
// (x1, y1 north-west, x2, y2 south-east, clamped to the client area), the
// same corners in degrees, and the longitude span (east of the 180th
// meridian counted on).
struct WindParticleArea {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float lonA = 0, latA = 0, lonB = 0, latB = 0;
    double span = 0;
};
WindParticleArea VisibleWindArea(const GribEntry& entry, const Viewport& view);
// 0.5 % of the area's DIPs, within 100 ... 3000.
int WindParticleCountFor(const WindParticleArea& area);

// New particles over the active wind file's visible area, and the display
// for the animation (wind arrows and gradient, the other fields, currents
// and tides off, LiveMode saved and cleared). False, with nothing changed,
// when the library has no active entry.
bool InitWindParticles();
// One step of every particle in use, at `time` (day count): moved with the
// wind of the library, kept while the active file's grid holds it, else
// placed again inside the area. The caller holds WindParticlesMutex.
void StepWindParticles(const WindParticleArea& area, double time, RoutingConfig& settings);

// Key U: starts the animation (nothing without an active wind entry).
void StartWindAnimation();
// Stops a running animation and joins its thread; LiveMode comes back and
// the display is refreshed. Nothing when none runs.
void StopWindAnimation();

// Fills Hooks.StartWindAnimation and MapSources.animationRunning.
void InstallWindAnimationHooks();
