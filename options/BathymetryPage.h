#pragma once
#include "options/PageRows.h"

#include <string>
#include <vector>

class wxWindow;

// Page 711 of the chart category: the bathymetry grid shown, its contours
// and safety depth (stored as negative elevations, shown as depths), the
// layer's opacity, the routing's depth check, the grid import and the
// EMODnet portal.
PageDescription BathymetryRows();
wxWindow* MakeBathymetryPage(wxWindow* parent);

// The grids of the Bathy folder, and the first of them that begins with
// the name (case ignored), -1 for none.
std::vector<std::wstring> BathymetryGridNames();
int FirstGridWithPrefix(const std::vector<std::wstring>& names, const std::wstring& prefix);
