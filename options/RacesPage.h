#pragma once

class wxWindow;

// The races page (template 707): the race's DCC and IDS files, the two
// accounts of the positions server, the downloads of the racers' positions
// and a position report opened from disk, the CL10 barriers and the racer
// details drawn on the map.
wxWindow* MakeRacesPage(wxWindow* parent);

// The race download running on its worker thread: waited for (what it
// posts still runs on the user-interface thread), or cancelled and waited
// for (at shut-down).
void WaitForRaceTransfer();
void StopRaceTransfer();
