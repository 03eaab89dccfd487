#pragma once
#include <filesystem>

class wxWindow;

// The folders page (template 726): the GRIB, polar, route, mark and
// download folders, each chosen with the folder browser and written to
// section Folders at once; four of them have a reset to the default under
// the data folder (memory only, written at shut-down).
wxWindow* MakeFoldersPage(wxWindow* parent);

// The user folders of the page, in its order.
enum class UserFolder { Gribs, Polars, Routes, Marks, Download };

// A folder chosen: held with its trailing separator, written to its key,
// and what is read from it read again (winds, currents and waves; the mark files and user marks; the
// polar).
void SetUserFolder(UserFolder which, const std::filesystem::path& folder);
// Reset: the default folder under the data folder, in memory only.
void ResetUserFolder(UserFolder which);
