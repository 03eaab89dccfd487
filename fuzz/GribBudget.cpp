// The memory budget of the GRIB loads in the fuzz targets (see GribFuzz.h).
// The targets link with --wrap for the library's function, so that every
// call of it in the weather library lands here.
#include "fuzz/FuzzSupport.h"
#include "fuzz/GribFuzz.h"

extern "C" std::uint64_t __wrap__Z16GribMemoryBudgetv() { return fuzz::kFuzzGribBudget; }
