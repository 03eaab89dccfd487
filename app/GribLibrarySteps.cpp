/*
 * Turns the time bar's cursor fraction into a shown track point once an entry is chosen.
 */
#include "app/GribLibrarySteps.h"

#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "render/TimeScaleBar.h"

#include <algorithm>

void ShowTimeAfterEntryChoice()
{
    const int count = TrackPointCount();
    if (count < 2) {
        RefreshDisplay(2);
        return;
    }
    // At fraction 1.0 ten points would give index 10, hence the cap at 9.
    const int index = std::min(count - 1, int(count * TimeBar.GetCursorFraction()));
    if (Hooks.SetTrackIndex)
        Hooks.SetTrackIndex(index);
    RefreshDisplay(0);
}
