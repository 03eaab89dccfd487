#pragma once
// What the GPX files of routes, marks, sets and barriers share.

#include "core/LonLat.h"

#include <pugixml.hpp>

#include <filesystem>
#include <string>

// The root of a GPX 1.1 file of ours: version, creator, the GPX namespace
// and the program's own.
pugi::xml_node NewGpxRoot(pugi::xml_document& doc);

// Loads a file whose root element is gpx; false when it cannot be read,
// does not parse or has another root.
bool LoadGpxDocument(pugi::xml_document& doc, const std::filesystem::path& path);
// After LoadGpxDocument failed: whether the file is there all the same
// (damaged, rather than missing).
bool GpxFileIsThere(const std::filesystem::path& path);

// The lat and lon attributes of a waypoint or route point ("," read as ".").
// False, with out unchanged, when either is missing or not a number: such a
// point is skipped.
bool ReadPointAttributes(pugi::xml_node point, LonLat& out);

// Wide text of the element's first text child; empty when none.
std::wstring ChildText(pugi::xml_node node, const char* name);
