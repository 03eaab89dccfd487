#pragma once

class wxWindow;
struct PageRow;

// The routing constraints page (template 737): wind range, storms, gusts,
// waves, sea state, coasts and barriers, safety depth. The same settings on
// the forecast, barrier and bathymetry pages follow each change.
wxWindow* MakeRoutingConstraintsPage(wxWindow* parent);

// The coast level row of the routing coastlines (0..4, 5 with the
// high-resolution cells), shared with the barrier files page.
PageRow CoastLevelRow(int field, int label, int spin);
