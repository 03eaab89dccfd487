#pragma once

class wxWindow;

// The colours page (template 725): one swatch per drawing colour of the
// map layers, the user's objects and the routing display, in three
// columns.
wxWindow* MakeColoursPage(wxWindow* parent);
