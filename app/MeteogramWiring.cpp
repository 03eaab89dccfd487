/*
 * Connects the meteogram to the shell's hooks and moves it from one wind file to another. A right
 * click's position becomes the meteogram's point before sampling; button clicks either toggle a
 * curve or step through the catalogue.
 */
#include "app/MeteogramWiring.h"

#include "app/MeteogramParameters.h"
#include "app/ShellHooks.h"
#include "app/WindFileSelection.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

#include <mutex>

namespace {

// The presence flag of a curve button 1..7.
int PresenceFlag(int box)
{
    static constexpr int kFlags[7] = {WindGrib::kWind, WindGrib::kCloud, WindGrib::kCape, WindGrib::kRain,
                                      WindGrib::kHumidity, WindGrib::kTemperature, WindGrib::kPressure};
    return box >= 1 && box <= 7 ? kFlags[box - 1] : -1;
}

bool BoxAvailable(int box)
{
    // A box outside 1..7 gives -1, which must be refused before it is used as an index.
    const int flag = PresenceFlag(box);
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    const WindGrib* grib = TheWindLibrary.ActiveData();
    return flag >= 0 && grib && grib->flags[std::size_t(flag)];
}

void BoxClicked(int box)
{
    if (box >= 1 && box <= 7)
        ToggleMeteogramParameter();
    else if (box == 8 || box == 9)
        StepMeteogramFile(box == 8 ? -1 : 1);
}

} // namespace

void StepMeteogramFile(int step)
{
    WindLibrary& library = TheWindLibrary;
    int count = 0, active = 0;
    std::vector<bool> holds;
    {
        // The catalogue is copied into locals under the lock, which is released before
        // SelectWindEntry is called below.
        std::lock_guard<LibraryMutex> lock(library.Mutex());
        count = int(library.entries.size());
        active = library.activeIndex;
        for (const GribEntry& e : library.entries)
            holds.push_back(GribEntryContains(e, MeteogramPoint.lon, MeteogramPoint.lat));
    }
    if (count < 2)
        return;
    int n = active;
    // Makes at most count - 1 tries, so the active entry is not tried again.
    for (int tried = 1; tried < count; ++tried) {
        // The added count keeps a step back from going negative: from 0 of 4, -1 becomes 3.
        n = ((n + step) % count + count) % count;
        if (holds[std::size_t(n)] && SelectWindEntry(n))
            return;
    }
}

void InstallMeteogramHooks()
{
    Hooks.ComputeMeteogram = [] {
        // The point must be set first, because SampleMeteogram reads it.
        MeteogramPoint = RightClickPosition;
        SampleMeteogram();
    };
    Hooks.MeteogramBoxAvailable = BoxAvailable;
    Hooks.MeteogramBoxClicked = BoxClicked;
    Hooks.MeteogramTimeAt = [](int) { return MeteogramHoverTime; };
}
