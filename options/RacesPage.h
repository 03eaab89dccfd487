#pragma once

class wxWindow;

// The races page (template 707): the race's DCC and IDS files, the two
// accounts of the positions server, the downloads of the racers' positions
// and a position report opened from disk, the CL10 barriers and the racer
// details drawn on the map.
wxWindow* MakeRacesPage(wxWindow* parent);
