/*
 * Turns a point on the map into an entry of the wind, current or wave library and acts on it: the
 * square hands the entry to its library's loading routine, the cross flips its selection. The
 * query for the pointer and the click share one hit test, so both follow the same order of
 * libraries and boxes. Each library is read under its own mutex, and that lock is released again
 * before the entry is acted on.
 */
#include "app/CatalogZoneClicks.h"

#include "app/CurrentAtlasList.h"
#include "app/CurrentCatalog.h"
#include "app/GribFileOpening.h"
#include "app/GribLibrarySteps.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "app/WindFileSelection.h"
#include "core/RoutingConfig.h"
#include "core/Viewport.h"
#include "weather/CurrentLibrary.h"
#include "weather/GribCatalogOrder.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <mutex>

namespace {

enum class ZoneLibrary { Wind, Current, Wave };

// The fields mean something only after HitIn or ZoneAt returned true: a hit writes all three at
// once, a miss leaves them untouched.
struct ZoneHit {
    ZoneLibrary library = ZoneLibrary::Wind;
    int entry = -1;
    int rectangle = 0;  // 1 the square (load), 2 the cross (select)
};

// The entry of one library under the point, when its zones are drawn and
// the entry is not the active one.
template <class Library>
bool HitIn(Library& library, bool shown, ZoneLibrary which, int x, int y, ZoneHit& hit)
{
    if (!shown)
        return false;
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    // The squares of all entries are tried before the crosses, so a square wins where it overlaps
    // another entry's cross. A square of the active entry does not end the search: the crosses are
    // still tried.
    for (int rectangle = 1; rectangle <= 2; ++rectangle) {
        const int n = rectangle == 1 ? HitTestEntryRect(library.entries, x, y) : HitTestEntryRect2(library.entries, x, y);
        if (n >= 0 && n != library.activeIndex) {
            hit = {which, n, rectangle};
            return true;
        }
    }
    return false;
}

// Wind first, then the currents, then the waves; the first hit counts.
bool ZoneAt(int x, int y, ZoneHit& hit)
{
    // The chain stops at the first hit, so the libraries after it are neither locked nor tested.
    const Viewport& v = MainViewport;
    return HitIn(TheWindLibrary, v.Winds.ShowZones && !CurrentRoutingConfig.UniqueWind, ZoneLibrary::Wind, x, y, hit) ||
           HitIn(TheCurrentLibrary, v.Currents.ShowZones, ZoneLibrary::Current, x, y, hit) ||
           HitIn(TheWaveLibrary, v.Waves.ShowZones, ZoneLibrary::Wave, x, y, hit);
}

// The index was found under an earlier lock, released since, so it is checked against the present
// size; one past the end changes nothing.
template <class Library>
void ToggleSelected(Library& library, int n)
{
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    if (n >= 0 && size_t(n) < library.entries.size())
        library.entries[size_t(n)].Selected = !library.entries[size_t(n)].Selected;
}

void ZoneClicked(int x, int y, int)
{
    ZoneHit hit;
    if (!ZoneAt(x, y, hit))
        return;
    if (hit.rectangle == 2) {
        switch (hit.library) {
        case ZoneLibrary::Wind: ToggleSelected(TheWindLibrary, hit.entry); break;
        case ZoneLibrary::Current: ToggleSelected(TheCurrentLibrary, hit.entry); break;
        case ZoneLibrary::Wave: ToggleSelected(TheWaveLibrary, hit.entry); break;
        }
        return;
    }
    switch (hit.library) {
    case ZoneLibrary::Wind: SelectWindEntry(hit.entry); break;
    case ZoneLibrary::Current: ActivateCurrentAtlas(hit.entry); break;
    case ZoneLibrary::Wave:
        if (SelectWaveEntry(hit.entry))
            UpdateStatusBar();
        break;
    }
}

} // namespace

void InstallCatalogZoneHooks()
{
    // Answers 0 for no box, 1 for a square and 2 for a cross.
    Hooks.WeatherZoneAt = [](int x, int y) {
        ZoneHit hit;
        return ZoneAt(x, y, hit) ? hit.rectangle : 0;
    };
    Hooks.WeatherZoneClicked = ZoneClicked;
    Hooks.CurrentEntryCount = CurrentEntryCount;
    Hooks.StepCurrentFile = [](int step) { StepToLoadingEntry(TheCurrentLibrary, step, ActivateCurrentAtlas); };
}
