#pragma once

class wxWindow;

// The AIS page (template 701): the AIS layer while targets exist, the nine
// classes of targets with their colours, the names and the lifetime of a
// silent target.
wxWindow* MakeAisPage(wxWindow* parent);
