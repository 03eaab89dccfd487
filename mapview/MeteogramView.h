#pragma once
// The meteogram: the forecast of the active wind file at MeteogramPoint
// over the file's whole period, drawn over white in place of the map, and
// the parameter bar with the read-out drawn over it while the mouse moves.
//
// Geometry in DIP: W x H the client size, the plot from (60, 100) to
// (W - 60, B), B = H - 60, Pw = W - 120 wide and Ph = H - 160 high. A
// scale of no height (a single step, a dry file, one pressure) puts its
// points on the plot's left edge or bottom line.

#include "core/LanguageTable.h"
#include "platform/gfx/GfxTypes.h"
#include "shellstate/MeteogramState.h"

#include <string>
#include <vector>

class RenderContext;

struct MeteogramGeometry {
    float W = 0, H = 0, B = 0, Pw = 0, Ph = 0;
    double T0 = 0, T1 = 0;  // day counts of the file's first and last date (UTC)

    MeteogramGeometry(float width, float height, double first, double last);
    // x of a UTC day count; 60 for every time when T1 equals T0.
    float X(double t) const { return float((t - T0) * PixelsPerDay() + 60); }
    double PixelsPerDay() const { return T1 > T0 ? Pw / (T1 - T0) : 0.0; }
};

// One entry of the day axis: x, and the day count whose label goes there
// (the closing entry has none).
struct MeteogramDay {
    int x = 0;
    double day = 0;
    bool closing = false;
};
// Local first and last times F and L (day counts with the zone offset).
std::vector<MeteogramDay> MeteogramDayAxis(const MeteogramGeometry& g, double F, double L);

struct MeteogramLine {
    gfx::PointF from, to;
};
// The lines of one wind barb at P: the shaft, then feathers or a pennant
// by the speed class (knots), the direction the wind comes from in degrees.
std::vector<MeteogramLine> MeteogramBarbLines(gfx::PointF P, double direction, double speed, float lengthBarb);

// y of a value on a scale running from `top` at y 100 down by `range` to
// the bottom line; the bottom line when the range is 0.
float MeteogramScaleY(const MeteogramGeometry& g, double top, double range, double value);

// The read-out's value line: wind, then every valid field, joined by tabs.
std::string MeteogramValueLine(const WeatherSample& s, const LanguageStrings& language);

// The layers (complete renders, and partial renders over the cached view).
void DrawMeteogramView(RenderContext& rc);
void DrawMeteogramPanel(RenderContext& rc);
void RegisterMeteogramLayers();
