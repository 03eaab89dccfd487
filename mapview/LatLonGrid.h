#pragma once

class RenderContext;

// The graticule's spacing at a zoom (DIP per degree): below factor2 every
// degree (g 1, whole-degree labels), below factor3 every 10' (g 10), below
// factor4 every 5' (g 50), else every minute (g 60).
struct GridSpacing {
    double step = 1.0;  // degrees
    int g = 1;
    bool wholeDegrees = true;
};
GridSpacing GridSpacingForZoom(double zoom, int factor2, int factor3, int factor4);

// A line at v degrees is major (black) when trunc((|v| + 0.1 step) g) is a
// multiple of 10: every 10th degree, every whole degree (10' and 5'), every
// 10' (1').
bool IsMajorGridLine(double v, const GridSpacing& spacing);

// Meridians labelled along the bottom of the map, parallels along the right
// edge (left of the repeater grid while it is shown). Minor lines only above
// the coarsest coastline level.
void DrawLatLonGrid(RenderContext& rc);
