#pragma once
#include "core/LonLat.h"
#include "dialogs/PositionEdits.h"

#include <string>

class wxFlexGridSizer;
class wxTextCtrl;
class wxWindow;

// The longitude and latitude rows of a position window, formatted by
// [Map] FormatLatLon (PositionText.h).
struct PositionFieldRows {
    wxTextCtrl* longitude = nullptr;
    wxTextCtrl* latitude = nullptr;

    // Adds a label and a field per coordinate to the two-column grid.
    void Add(wxWindow* parent, wxFlexGridSizer& grid, LonLat position, int formatLatLon);
    void Show(LonLat position, int formatLatLon);
    std::string LongitudeText() const;
    std::string LatitudeText() const;
};

// True for a done edit; else false after the refusal's message over the
// window.
bool AcceptOrSay(wxWindow* window, PositionEdit result);
