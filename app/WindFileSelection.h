#pragma once

// The active wind file of the wind library as the keys, the toolbar wheel
// and the map menu use it, and the view fitted to it.

// Entry n made active and shown: the wind layers on with [Gribs]
// DisplayAfterSelection, the manual wind off, the bars and the status, the
// routing results cleared (with a note when a routing was on the map), the
// meteogram again while it is shown, and the displayed time or track point
// kept in step. False when it does not load.
bool SelectWindEntry(int n);
// The weather pages choose an entry the same way; a file that does not
// load is named in a message with its reader's reason.
bool SelectWindEntryFromPage(int n);
// From the active entry one step on (+1) or back (-1), wrapping, to the
// first entry that loads (each tried once), then a redraw.
void SelectNextWindEntry();
void SelectPreviousWindEntry();

// The view on the grid of the active file's step at CurrentTime; false with
// the manual wind, without a file that loads, or outside its steps.
bool FitViewToWindGrib();

// Fills the wind-file hooks of Hooks from the library (its range and count
// come with the library's start-up, app/WeatherLibraries.h).
void InstallWindFileHooks();
