#pragma once

// The routing's weather limits after one spin of their up-down (delta -1 is
// the up arrow), shared by the routing constraints page and the forecast
// pages that show the same settings. No window is needed.

// Knots within 0..60; the minimum stays at least 5 kt under the maximum and
// the maximum 5 kt over the minimum.
int WindMinAfterSpin(int value, int delta, int windMax);
int WindMaxAfterSpin(int value, int delta, int windMin);
// J/kg by 500, onto the nearest multiple of 500 (a remainder of 250 or more
// goes up), within 500..5000.
int CapeMaxAfterSpin(int value, int delta);
// Metres by 0.1 within 0..20.
double WaveHeightMaxAfterSpin(double value, int delta);
// Seconds by 1: the minimum within 0..maximum, the maximum within
// minimum..180.
double WavePeriodMinAfterSpin(double value, int delta, double periodMax);
double WavePeriodMaxAfterSpin(double value, int delta, double periodMin);
// Degrees by 5: the minimum within 0..maximum, the maximum within
// minimum..180.
double WaveAngleMinAfterSpin(double value, int delta, double angleMax);
double WaveAngleMaxAfterSpin(double value, int delta, double angleMin);
// Percent by 5: upwind 50..100, downwind 100..150.
int SeaStateUpAfterSpin(int value, int delta);
int SeaStateDownAfterSpin(int value, int delta);
