#pragma once
#include "core/GribZoneConfig.h"

#include <filesystem>
#include <vector>

// The GRIB request zones of Config/GribsConfig.xml:
//
//   <GribsConfig creator="Corvane" xmlns:corvane="...">
//     <config lon1="-10" lat1="51" lon2="1" lat2="43">
//       <name>Biscay</name> <provider>0</provider> <models>1 3</models>
//       <wind>1</wind> ... <duration>72</duration> <step>3</step>
//     </config>
//   </GribsConfig>
extern std::vector<GribZoneConfig> GribZones;

// The twelve variables of a zone in the file's order, by their XML names
// (also the service's parameter names).
struct GribVariable {
    const char* name;
    bool GribZoneConfig::*member;
};
const std::vector<GribVariable>& GribVariables();

// The zone every list holds: wind only over 0..1 E, 50..51 N, 24 h by 1 h.
GribZoneConfig DefaultGribZone();

// Reads the file into GribZones and adds the "Default" zone when no zone
// has that name. A missing or broken file gives the Default zone alone.
void LoadGribsConfig(const std::filesystem::path& file);
// Writes every zone, provider taken from the current provider setting,
// through a temporary file and a rename; false when that failed.
bool WriteGribsConfig(const std::filesystem::path& file, int provider);
