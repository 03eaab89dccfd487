#pragma once

// The area box on the map (AreaBox, ShellState.h): dragging it and placing
// its nine grips.

// One mouse move (DIPs) applied by AreaBoxDragMode: 1 corner (lon1, lat1),
// 2 edge lat1, 3 corner (lon2, lat1), 4 edge lon1, 5 the whole box, 6 edge
// lon2, 7 corner (lon1, lat2), 8 edge lat2, 9 corner (lon2, lat2); other
// modes move nothing. Then the grips are placed again.
void DragAreaBox(int x, int y);

// The nine grips, 10 DIPs across, from the box's corners on the screen.
// Corners in either order give edges of negative size, kept as computed.
void UpdateZoneHandles();
