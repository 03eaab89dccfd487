#pragma once
#include "options/PageRows.h"

class wxWindow;

// Page 712 of the chart category: place names and lakes of the coastline
// map, the land's opacity, and the high-resolution coastlines with their
// import and download page.
PageDescription CoastlinesRows();
wxWindow* MakeCoastlinesPage(wxWindow* parent);
