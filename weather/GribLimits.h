#pragma once
// How much decoded GRIB data this machine can hold: a file whose grids would
// not fit in memory is refused before anything is allocated for it.

#include <cstdint>

// Bytes of decoded data one loaded file may take: half the physical memory.
uint64_t GribMemoryBudget();
// A grid larger than this is refused whatever the memory (2^28 points).
inline constexpr uint64_t kGribMaxGridPoints = uint64_t(1) << 28;

