#pragma once
#include "platform/ui/PopupMenu.h"

class ItemPanel;

// The pop-up menu of a legend or data panel, shown by a left click on its
// corner box: the title, the item tooltips, the orientation (when the
// panel may switch), no-overlap, fixed, and the nine placements. The
// command handler carries out the choice on PanelList's selected panel.
ui::MenuModel PanelMenu(const ItemPanel& panel);

// Selects the panel whose corner box holds the DIP point and shows its
// menu at the pointer; false when no corner box is there.
bool ShowPanelMenu(int x, int y);
