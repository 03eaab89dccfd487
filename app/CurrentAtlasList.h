#pragma once
#include <filesystem>

class wxListCtrl;

// The shell's side of the currents page: the current catalogue as a list
// view with check boxes (columns 1 to 6: name, grid step, hours, intensity,
// lag, place), and what the page's buttons do to the library and the map.

// The open-file dialog on the GRIB folder, then ImportGribFileFrom; false
// when cancelled.
bool ImportGribFile();
// The file copied into the GRIB folder under its own name (an existing file
// of that name is used as it is) and added to the catalogue, active, with
// [Currents] DefaultIntensity. False when the copy or the library refuses it.
bool ImportGribFileFrom(const std::filesystem::path& chosen);
// Entry n loaded and made active; false when it cannot be.
bool ActivateCurrentAtlas(int n);

void FillCurrentAtlasList(wxListCtrl& list);
void SetAtlasIntensity(wxListCtrl& list, int n, int percent);
void SetAtlasLag(wxListCtrl& list, int n, int minutes);
// Code 1 up one place, 2 down one place; the list is filled again.
void MoveCurrentAtlas(wxListCtrl& list, int n, int code);
