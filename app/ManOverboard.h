#pragma once

// Before every frame while the man-overboard point is set: the drift point
// carried by the current at it over the seconds since MobDriftTime (UTC day
// counts), which then becomes nowUtc.
void AdvanceMobDrift(double nowUtc);
