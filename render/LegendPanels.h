#pragma once
#include "core/Settings.h"
#include "platform/gfx/Window.h"
#include "render/Item.h"
#include "render/ItemPanel.h"

// The twelve panels over the map: nine weather legends, the Result panel
// of the selected routing or track point, the boat selector and the list
// of stored routings. Each is kept in its slot of LegendPanels (indexed by
// PanelIndex, core/Settings.h) and registered in PanelList; building again
// replaces each panel in its slot of PanelList, so no pointer to an old
// panel or item survives in the list.
extern ItemPanel* LegendPanels[PanelCount];

// The Result panel's rows; the routing and track code writes their values.
constexpr int kResultRowCount = 33;
extern ItemTxt12* ResultRows[kResultRowCount];
// The boat selector's buttons, one per boat file.
extern ItemBtn32* BoatButtons[4];

// Builds the panels from the panel placements, the wind colour scale and
// the language table; the window is the main window and the status strip
// height is kept free at the bottom. Always true.
bool BuildLegendPanels(const gfx::Window* window, int statusBarHeight = 23);
