#pragma once

// What a click on the vertical routing toolbar does (x, y in DIPs): the
// results window, the track's colouring mode, or one of its overlays. True
// when the click was taken; "Iso" and "Segments" take it only with the
// isochrone routing method, otherwise the click goes on to the map.
bool OnRoutingToolbarClick(int x, int y);

// Fills the shell's hook with it.
void InstallRoutingToolbarActions();
