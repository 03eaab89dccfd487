#pragma once

class RenderContext;
class TideStationList;
struct HighLowWaters;
namespace gfx {
class Brush;
}

// The gauge of a tide station on the map: a white column 10 x 30 DIPs whose
// coloured fill (28 DIPs at most) shows where the tide stands between the
// surrounding low and high water, with three chevrons up while it rises and
// down while it falls.

// 0 at low water, 1 at high water, clamped; half full when the two
// extremes are equal (a flat curve gives no span to divide by).
float TideGaugeLevel(const HighLowWaters& waters);

// One gauge with its top-left corner at (x, y) DIPs.
void DrawTideGauge(RenderContext& rc, float x, float y, float level, bool rising, const gfx::Brush& fill);

// Station `station` of the list at its position, at the displayed time, in
// [Currents] ColorTides; nothing when its curve has no extremes.
void DrawStationGauge(RenderContext& rc, const TideStationList& list, float lon, float lat, int station);
