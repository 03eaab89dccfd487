#pragma once
// What the wind and wave libraries share in the shell: stepping to the next
// or previous entry that loads, and the view fitted to the active file.

#include "app/MapFitting.h"
#include "shellstate/ShellState.h"

#include <mutex>

// After an entry is chosen: with fewer than two track points the display
// keeps its time (RefreshDisplay 2); else the track point at the time bar's
// cursor fraction, (int)(n x fraction) and at most n - 1, is shown.
void ShowTimeAfterEntryChoice();

// From the active entry one step on (+1) or back (-1), wrapping, to the
// first entry that `select` loads; every entry is tried once at most, so a
// library of which no file loads ends after one round.
template <class Library, class Select>
void StepToLoadingEntry(Library& library, int step, Select select)
{
    int count = 0, n = 0;
    {
        std::lock_guard lock(library.Mutex());
        count = int(library.entries.size());
        n = library.activeIndex;
    }
    for (int tried = 0; tried < count; ++tried) {
        n = ((n + step) % count + count) % count;
        if (select(n))
            break;
    }
}

// The active file's step at CurrentTime selected and the view fitted to
// its grid; false when no file loads or the time lies outside its steps.
template <class Library>
bool FitViewToActiveGrib(Library& library)
{
    float west = 0, north = 0, east = 0, south = 0;
    {
        std::lock_guard lock(library.Mutex());
        auto* data = library.ActiveData();
        if (!data)
            return false;
        const int step = data->TimeStepIndex(CurrentTime.dayCount);
        if (step == -1)
            return false;
        data->SelectTimeStep(step);
        west = data->west;
        north = data->north;
        east = data->east;
        south = data->south;
    }
    FitViewToLonLatBox(west, east, north, south, 0.5f, 0.0f);
    return true;
}
