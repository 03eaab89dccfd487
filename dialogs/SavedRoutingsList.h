#pragma once

class wxListBox;

// The "Saved routings:" list of the routing options page: appends the bare
// name of every routing file (.rtg) of RoutingsFolder in listing order. The
// caller empties the list first when it refills it.
void FillSavedRoutingsList(wxListBox& list);
