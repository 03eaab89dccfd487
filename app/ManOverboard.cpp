/*
 * Moves the man-overboard drift position along the current at that place and time, by the time
 * elapsed since the previous call.
 */
#include "app/ManOverboard.h"

#include "core/NavMath.h"
#include "shellstate/ShellState.h"

void AdvanceMobDrift(double nowUtc)
{
    if (!MobActive) return;
    const double seconds = (nowUtc - MobDriftTime) * 86400.0;
    // Stamped before the tests, so an interval without current data is skipped, not made up later.
    MobDriftTime = nowUtc;
    double direction = 0.0, knots = 0.0;
    if (seconds <= 0.0 || !MapSources.currentAt ||
        !MapSources.currentAt(MobDriftPosition.lon, MobDriftPosition.lat, nowUtc, direction, knots))
        return;
    RhumbDestination(MobDriftPosition.lon, MobDriftPosition.lat, direction * nav::DegToRad,
                     knots * 0.5145694 * seconds, MobDriftPosition.lon, MobDriftPosition.lat);
}
