#pragma once

class wxWindow;

// The routing files page (template 739): the routing result saved as a
// routing file, one opened again (by its box or from the Routings folder's
// list), and the result exported as a route or as a CSV table.
wxWindow* MakeRoutingFilesPage(wxWindow* parent);
