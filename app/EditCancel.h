#pragma once

// The two orders in which an edit of the map is cancelled. Each clears the
// first flag of its order that is set (saving the drawing objects where the
// edit changed them), redraws and returns true; false when none was set.

// Escape: route drawing, measuring, figure adding, multi-RBL adding, figure
// vertex drag, multi-RBL vertex drag, barrier drawing, the polar diagram,
// the sail-set view (each then the options dialog again when it asked for
// it).
bool CancelEditByEscape();

// A right click on the free map: route drawing, barrier drawing, measuring,
// figure adding, the pending RBL end, multi-RBL adding. Only when this
// returns false does the right click open a menu.
bool CancelEditByRightClick();

// The polar diagram over the map gone (Escape, the polar editor closed), a
// redraw, then the options dialog again when it handed over to the editor.
void LeavePolarDiagram();

// The sail-set view gone (Escape, its close circle): live mode as it was, a
// redraw, then the options dialog again when its sails' Edit button handed
// over to the view.
void LeaveSailSetView();
