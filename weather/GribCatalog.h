#pragma once
// The catalogue files of the three data libraries, Config/Winds.xml,
// Config/Waves.xml and Config/Currents.xml:
//
//   <?xml version="1.0"?>
//   <gribs creator="Corvane" xmlns:corvane="https://corvane.org/xml/1">
//   	<grib>
//   		<Name>gfs.grb2</Name>
//   		<DateCreation>16436.250000</DateCreation>
//   		...
//   	</grib>
//   </gribs>
//
// One grib element per entry, in the library's order; each value a child
// element of its own, in the order of the file's kind (GribCatalog.cpp).
// Dates are day counts with six decimals, floats "%f", flags "1" or "0".
// The reader finds children by name: a missing one reads as 0, empty or
// false, whatever the entry's default; unknown ones are ignored.

#include "weather/GribEntry.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class GribCatalogKind { Winds, Waves, Currents };

// The whole file, UTF-8, tab-indented.
std::string GribCatalogText(const std::vector<GribEntry>& entries, GribCatalogKind kind);
// Writes it through a temporary file and a rename; false, logged, when the
// file cannot be replaced (the old one stays).
bool SaveGribCatalog(const std::filesystem::path& file, const std::vector<GribEntry>& entries,
                     GribCatalogKind kind);

// The entries of a catalogue text, in document order; empty for a text
// that is not a catalogue. An entry whose name is not a bare file name is
// dropped: names become paths inside the library's folder.
std::vector<GribEntry> ParseGribCatalog(std::string_view text, GribCatalogKind kind);
// The same from a file; empty when it is missing or broken.
std::vector<GribEntry> LoadGribCatalog(const std::filesystem::path& file, GribCatalogKind kind);

// Name without its last extension, as a wide label.
std::wstring GribEntryLabel(const std::string& name);
