#pragma once
#include <filesystem>
#include <functional>
#include <string>

class GribData;

// A chosen file copied into the GRIB folder, never over a file already
// there (which then counts as done). The copy goes to a temporary name
// first, so that a copy cut short never stands under the real name.
bool CopyIntoGribFolder(const std::filesystem::path& chosen, const std::filesystem::path& destination);

// Why a file of the GRIB folder is of no use: empty, or what the reader
// (probe, a fresh data object of the kind) says; noField when it reads it.
std::string GribRefusalReason(const std::filesystem::path& file, GribData& probe, const std::string& noField);

// The chosen file copied into the GRIB folder and given to `add`. A file
// that `add` refuses is not kept there (a file of that name that was there
// before stays) and the user is told why (`reason` of the copy), under
// `heading` when one is given.
bool AddIntoGribFolder(const std::filesystem::path& chosen, const std::function<bool(const std::filesystem::path&)>& add,
                       const std::function<std::string(const std::filesystem::path&)>& reason,
                       const std::wstring& heading = {});
