#pragma once
#include <filesystem>
#include <string>
#include <vector>

// File-system services of the shell over the user's data folder.

// The first that exists (whatever it is) of <Public Documents>/Corvane and
// <Documents>/Corvane; empty when neither does. Nothing is created here.
std::filesystem::path FindDataFolder();

// With deleteOld on, removes the GRIB files (edition 1 or 2 by their
// header) of the folder whose date lies nbOfDays or more whole calendar
// days (UTC day counts) before now. Other files, files whose date cannot
// be read and sub-folders are kept; a failed deletion is passed over.
// Returns the number of files deleted.
int DeleteOldGribs(const std::filesystem::path& gribsFolder, bool deleteOld, int nbOfDays, double nowDayCount);

// Bare names (without their last extension) of the files of a folder whose
// extension is exactly "pol", "sail", "dtm" or "rtg" (case-sensitive), in
// listing order. The vector is emptied first.
void ListPolarFiles(const std::filesystem::path& folder, std::vector<std::wstring>& names);
void ListSailFiles(const std::filesystem::path& folder, std::vector<std::wstring>& names);
void ListDtmFiles(const std::filesystem::path& folder, std::vector<std::wstring>& names);
void ListRoutingFiles(const std::filesystem::path& folder, std::vector<std::wstring>& names);

// Files under the folder and all its sub-folders, hidden ones included,
// whose extension is exactly one of A, B, C, D, E, F, G or Z: CM93 cells.
int CountCm93CellFiles(const std::filesystem::path& folder);
// Whether the folder looks like the root of a CM93 tree: its first entry of
// eight characters with a digit is a folder whose first one-letter entry
// A to G (either case) is a folder. Later entries are not looked at.
bool IsCM93ChartFolder(const std::filesystem::path& folder);

// Full paths of the MBTiles packages under the folders, in folder order and
// each folder's listing order: files whose extension (after the last ".",
// or the whole name without one) is exactly "mbtiles".
std::vector<std::string> FindMbTilesPackages(const std::vector<std::string>& folders);
