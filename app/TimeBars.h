#pragma once

// The time bars under the pointer (x in DIPs).

// TimeBar's cursor moves to x; with an active wind file the displayed time
// goes to the same fraction of its dates; then RefreshDisplay(2).
void SetTimeFromTimeBar(int x);
// SecondTimeBar's cursor moves to x and the track point under it is chosen.
void SetTrackIndexFromSecondTimeBar(int x);
