#pragma once
// Whether downloaded bytes are GRIB data that arrived whole, before they
// replace anything in the GRIB folder.
#include <filesystem>
#include <string_view>

// The bytes are one or more GRIB messages back to back, each of edition 1
// or 2 and complete: "GRIB", its length (3 bytes at offset 4 in edition 1,
// 8 bytes at offset 8 in edition 2), no further than the bytes go, ending
// with "7777". An error page, an empty or a cut file is none.
bool HoldsWholeGribMessages(std::string_view bytes);
// The same of a file, which must also start as GetGribEdition sees GRIB.
bool IsWholeGribFile(const std::filesystem::path& file);
