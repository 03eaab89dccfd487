#pragma once
#include "shellstate/ShellState.h"

// The main window's side of the stored routings: the routings panel with
// one row per entry, the screen points of the shown tracks, and the
// nearest-point index over the routing point pool for the mouse.

// The panel's rows from StoredRoutingList: name, colour, shown box and the
// selected mark, and as tooltip line 132, " : " and the departure.
void RebuildStoredRoutingsPanel();
// The panel back at its first row.
void ScrollStoredRoutingsPanelHome();
// Every shown entry's track projected again: its first point's start, then
// every later point's end.
void ProjectStoredRoutingTracks();
// The kd-tree over the pool points' drawn end positions (none under two
// points).
void BuildRoutingPoolKdTree();
RoutingPoolView RoutingPoolNow();

// The selection after the selected entry `deleted` was removed and `left`
// entries remain (indices in the shortened list): the one after it, else
// the one before, else the same index.
int StoredRoutingSelectionAfterDelete(int deleted, int left);

// The panel's clicks. Left: the eye shows or hides an entry (the selected
// one is deselected and the results cleared), the label selects it and
// makes it current, the close box removes it. Right: the eye of another
// entry shows or hides them all, the label of the selected one opens its
// save and export menu, the close box keeps the selected one only.
void InstallStoredRoutingsPanel();
