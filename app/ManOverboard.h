#pragma once

// The main toolbar's "Man Over Board" button: the first press marks the
// boat's position and the local time, the next one clears the point.
void ToggleManOverboard();

// Before every frame while the point is set: the drift point carried by
// the current at it over the seconds since the last call (UTC day count).
void AdvanceMobDrift(double nowUtc);
