#pragma once

// Fills the slots of the map layers whose drawing lives outside the map
// view's built-in set: the user route, the barriers, the measuring tool, the
// zone rectangles, the waypoint line, the routing results (stored tracks,
// isochrones, the current result), the live AIS targets, the weather
// layers and the meteogram. The start-up calls it once, before the first frame.
void RegisterMapLayers();
