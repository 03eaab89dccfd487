#pragma once
// The boat's trace as a GPX 1.1 route: written with one route point per
// trace point (named 0, 1, 2, ...), read back from the route points of the
// first route of a file.
#include "core/LonLat.h"

#include <filesystem>
#include <string>
#include <vector>

// False when the file could not be written (the old one is kept).
bool WriteTraceGpx(const std::filesystem::path& path, const std::vector<LonLat>& trace);

// The points of the first rte of the first gpx element; a point whose lat
// or lon is missing or not a number is skipped. Empty when the file does
// not load as XML.
std::vector<LonLat> ReadTraceGpx(const std::filesystem::path& path);

// The name proposed for a new trace file of the day `stem` (style 12) in
// `folder`: stem + ".gpx" while that file does not exist, else stem, " - ",
// one more than the highest number in use and ".gpx".
std::string ProposeTraceFileName(const std::filesystem::path& folder, const std::string& stem);
