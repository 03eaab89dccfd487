#pragma once

// The options dialog's reset of the layout: the stored places of the
// options dialog and of the shortcuts, analysis and tide windows back to
// their defaults (the tide window 740 x 480 at the DPI factors) and written
// to Config.ini; every item panel shown at its default anchor, place and
// orientation, the routing result panel free at (50, 180); the tooltips of
// the panels on (in memory only); the panels laid out again.
void ResetPanelLayout();
