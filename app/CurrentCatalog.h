#pragma once
#include "weather/GribEntry.h"

#include <filesystem>
#include <functional>
#include <vector>

// What the shell reaches of the current library (GRIB current files and
// tidal-current atlases, catalogued in Config/Currents.xml). Its owner fills
// each in when it lands; an empty one answers "nothing" or "no".
struct CurrentCatalogHooks {
    // The catalogue in its order (null while there is no library) and the
    // active entry (-1 none).
    std::function<const std::vector<GribEntry>*()> entries;
    std::function<int()> activeIndex;
    // The active entry loaded, or loadable now.
    std::function<bool()> ensureActiveLoaded;
    // Type of the active source: 1 mesh atlas, 2 SHOM atlas, 3 grid atlas,
    // 4 GRIB currents; -1 when none is active.
    std::function<int()> activeSourceType;
    // A GRIB current file of the GRIB folder registered, placed by date and,
    // with select, made active; the catalogue saved. False when refused.
    std::function<bool(const std::filesystem::path& file, bool select)> addFile;
    // Entry n loaded, selected and made active; false when it cannot load.
    std::function<bool(int n)> loadEntry;
    // Entry n's intensity (percent) or lag (minutes); the catalogue saved.
    std::function<void(int n, int percent)> setIntensity;
    std::function<void(int n, int minutes)> setLag;
    // Code 1 swaps entry n with the one before it, 2 with the one after.
    std::function<void(int n, int code)> moveEntry;
    // The first and last dates (day counts) of the active source's fields:
    // the number of fields, -1 when the source cannot tell.
    std::function<int(double& first, double& last)> activeFieldDates;
};

extern CurrentCatalogHooks CurrentCatalog;

// The catalogue's entries (0 without a library) and the active one when it
// is inside the catalogue (-1 otherwise).
int CurrentEntryCount();
int ActiveCurrentEntry();
