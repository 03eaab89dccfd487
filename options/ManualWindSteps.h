#pragma once
// The manual wind's values after one spin of their up-down (delta -1 is the
// up arrow). No window is needed.

// Knots by 0.1 within 0..60, kept to one decimal.
double WindForceAfterSpin(double value, int delta);
// Degrees by 1, wrapping 359 <-> 0.
int WindDirectionAfterSpin(int value, int delta);
// Hours between two dated steps by 1, within 1..168.
int WindGapAfterSpin(int value, int delta);
