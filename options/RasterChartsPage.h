#pragma once
#include "options/PageRows.h"

class wxWindow;

// Page 714 of the chart category: opacity and outlines of the raster
// charts, the chart counts of the BSB and Plexa sets, and the folder lists
// of BSB, Plexa and MBTiles charts with their rebuilds.
PageDescription RasterChartsRows();
wxWindow* MakeRasterChartsPage(wxWindow* parent);

// A raster set's count text: its count, or 0 when it does not exist.
std::wstring RasterCountText(int kind);
