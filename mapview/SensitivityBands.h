#pragma once

class RenderContext;

// The bands between the minus and plus sensitivity tracks of a stored
// routing (by its index; nothing for an index that names none or a pair
// with a track of fewer than two points): filled, then outlined dashed
// along the minus track and solid back along the plus track.
void DrawPolarSensitivityBand(RenderContext& rc, int index);          // tracks 0, 1: the routing's colour
void DrawWindIntensitySensitivityBand(RenderContext& rc, int index);  // tracks 2, 3: Pattern1, black 2 wide
void DrawWindLagSensitivityBand(RenderContext& rc, int index);        // tracks 4, 5: Pattern2, black 1 wide
// The three in that order.
void DrawSensitivityBands(RenderContext& rc, int index);
