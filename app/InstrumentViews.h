#pragma once

// The instrument views over the map and in its place: the repeater's
// history graph, the VMG graph and the sail-set editor, with what they
// read of the live boat and the sail set.

// The sail-set editor in place of the map. From the options dialog's boat
// page (`fromOptions`): the live mode it saved comes back when the view
// closes, and the dialog opens again.
void ShowSailSetView(bool fromOptions);

// Registers the three layers and fills the hooks of the sail set (defaults,
// load, save as, save, names, remove) and of the instruments' RESET.
void InstallInstrumentViews();
