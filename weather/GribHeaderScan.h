#pragma once
// The header scan of a GRIB file that a library registers: it unpacks a
// .gz or .bz2 download in place, then reads every message's header (no
// value is unpacked) and fills the file's catalogue entry: edition, which
// fields the file holds, reference time, first and last valid times, zone
// and grid.
//
// A record counts when the library's loader would keep it (the loaders'
// own field choice, forecast time and grid checks), so that the dates of
// the catalogue are the dates of the loaded steps.

#include "weather/GribEntry.h"

#include <filesystem>

enum class GribScanKind {
    Wind,     // counts 10 m winds; sets the eight meteorological Has flags and Ref_date
    Wave,     // counts wave fields; sets the five wave Has flags, Ref_date from edition 1
    Current,  // counts currents; times to the minute; no Ref_date
};

// entry.Name is the file's name inside the folder (entry.Path its label);
// the other fields are those of a new entry. After an unpacking, Name and
// Path name the unpacked file. True when at least one record of the kind
// was counted; false also when the download cannot be unpacked.
bool ScanGribFile(GribEntry& entry, const std::filesystem::path& folder, GribScanKind kind);
