#pragma once
// The pieces of the current arrows and the speed colour field, shared by
// the current fields and their tests.

#include "platform/gfx/GfxTypes.h"

#include <cstdint>

class RenderContext;
struct Viewport;

// The speed class of a current in knots: 0 for none, 1 (up to 0.2 kn) to 9
// (above 4 kn); compared in single precision.
int CurrentSpeedClass(float knots);
// The colour-field word of a speed: alpha 0x80 and the class colour
// (straight, not premultiplied); 0 for no class.
std::uint32_t CurrentSpeedPixel(double knots);
// Every k-th grid column and row at the view's scale ([Currents]
// DensityArrows), at least 1.
int CurrentArrowStep(const Viewport& view);

// An arrow centred on (x, y) along the flow, its shaft of twice the half
// length and two head lines of 0.7 of it from the tip.
struct CurrentArrow {
    gfx::PointF tail, tip, head1, head2;
};
CurrentArrow CurrentArrowAt(float x, float y, double east, double north, double halfLength);
// Draws it: plain in black, else in the class colour over a grey outline
// (nothing for a speed of no class). Width speed x scale x 0.0015 in 0.5..2.
void DrawCurrentArrow(RenderContext& rc, const Viewport& view, float x, float y, double east, double north,
                      double speed, double halfLength, bool plain);
