#pragma once
#include "charts/PlexaRecords.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The binding of the chart library libPlexaDllCorv.so, loaded at run time
// from the folder of the running executable. Until every export is found,
// each wrapper tries the binding again and, when it still fails, returns its
// failure value without touching its arguments.

// 1 when the library is bound, 0 when it is not.
std::int32_t PlexaLibBind();

PlexaChartHandle PlexaLibOpenChart(const char* path);  // null
void PlexaLibCloseChart(PlexaChartHandle handle);
std::int32_t PlexaLibGetChartInfo(PlexaChartHandle handle, PlexaChartInfo* info);    // 0
std::int32_t PlexaLibGetDatumInfo(PlexaChartHandle handle, PlexaDatumInfo* datum);  // 0
std::int32_t PlexaLibGetTileCount(PlexaChartHandle handle);                          // -1
// The total number of outline points; capacity points copied first.
std::int32_t PlexaLibGetOutline(PlexaChartHandle handle, PlexaOutlinePoint* buffer, std::int32_t capacity);  // 0
std::int32_t PlexaLibGetTileInfo(PlexaChartHandle handle, std::int32_t index, PlexaTileInfo* tile);  // 0
std::int32_t PlexaLibDecodeTile(PlexaChartHandle handle, std::int32_t index, PlexaTileInfo* tile);   // 0
void PlexaLibFreeTile(PlexaChartHandle handle, std::int32_t index);
// y is an image row.
std::int32_t PlexaLibPixelToGeo(PlexaChartHandle handle, double x, double y, double* lon, double* lat);  // 0
std::int32_t PlexaLibLoadMessages(const char* path);  // 0

// The library file the binder loads: libPlexaDllCorv.so beside the
// executable.
std::filesystem::path PlexaLibraryPath();
// Load attempts made so far, and the loader's last refusal.
int PlexaLibLoadAttempts();
const std::string& PlexaLibLastError();
// Tests bind other builds of the library: forgets the binding (the loaded
// library stays loaded) and takes this absolute path from now on.
void PlexaLibRebindForTests(const std::filesystem::path& absolutePath);

// The message file handed to the library: plexaFR.txt for the language
// "French" exactly, plexaGB.txt for any other.
std::filesystem::path PlexaMessageFilePath(const std::filesystem::path& programFolder, const std::string& language);
