/*
 * Chooses the brush and line style of a routing segment from its point and the render mode.
 * ViewSegmentOptions gathers the settings of the view, a SegmentColourPicker takes them together
 * with the render context, and Pick is then called point by point in track order. The order
 * matters in mode 10, whose colour depends on the sail of the previous call. The small value
 * functions turn speeds into ramp positions and class indices, and are kept apart from the drawing
 * state.
 */
#include "mapview/RoutingSegmentColours.h"

#include "core/RoutingConfig.h"
#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "core/WindColorScale.h"
#include "render/RenderContext.h"
#include "routing/RoutingEngine.h"
#include "weather/WeatherColorClasses.h"

#include <cmath>

namespace {

constexpr double Knots = 1.9433722907500877;

gfx::Color Rgb255(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

}  // namespace

int SpeedRampValue(double sog, double min, double max)
{
    const double range = max - min;
    // Covers the ranges left at 0 when there is no result: mode 3 then shows plain red.
    if (range == 0.0 || !std::isfinite(range))
        return 0;
    const double t = std::trunc(255.0 * (sog - min) / range);
    if (!std::isfinite(t))
        return 0;
    // Speeds outside the range wrap round instead of stopping at the ends. With 2 to 10, a speed
    // of 6 gives 127, 10.1 gives 258 and so 2, and 1.9 gives -3 and so 253.
    const double low = std::fmod(t, 256.0);  // exact: the low 8 bits of the integer
    return int(low < 0 ? low + 256.0 : low);
}

int WindChangeValue(double change)
{
    const double v = std::trunc(100.0 * change);
    // The negated test also catches a value that is no number, which becomes 0. A change of 0.5
    // gives 50, and -3 gives -300, held at -255.
    if (!(v > -255.0))
        return v < 0 ? -255 : 0;
    return v > 255.0 ? 255 : int(v);
}

int CurrentSpeedClass(double knots)
{
    static constexpr double Limits[8] = {0.2, 0.4, 0.8, 1.2, 1.8, 2.4, 3.2, 4.0};
    int i = 0;
    // A speed equal to a limit belongs to the class above: 0.2 gives 1, 1.0 gives 3, and 4.0 or
    // more gives 8. RampBrushes therefore needs nine entries.
    while (i < 8 && !(knots < Limits[i]))
        ++i;
    return i;
}

SegmentColourOptions ViewSegmentOptions(const RoutingResults* results, const gfx::Brush* routing,
                                        SegmentColourOptions::Dotted dotted,
                                        SegmentColourOptions::Contrast methodTwoContrast)
{
    SegmentColourOptions o;
    o.mode = MainViewport.Routing.RenderMode;
    o.routing = routing;
    // Without results the ranges stay 0 to 0, which the colour modes have to cope with.
    if (results) {
        o.sogMin = results->statistics[0];
        o.sogMax = results->statistics[1];
        o.swsMin = results->statistics[2];
        o.swsMax = results->statistics[3];
    }
    o.dotted = dotted;
    const bool methodTwo = CurrentRoutingConfig.Method == 2 && MainViewport.Routing.ShowSegments;
    o.contrast = methodTwo ? methodTwoContrast : SegmentColourOptions::Contrast::None;
    return o;
}

const gfx::Brush* WindClassBrush(RenderContext& rc, double knots)
{
    if (rc.ScaleBrushes.empty())
        return nullptr;
    // An interval of zero or less is replaced by 3, so the class computation gets a positive one.
    const int interval = WindColorInterval > 0 ? WindColorInterval : 3;
    return &rc.ScaleBrushes[std::size_t(WindScaleIndex(int(rc.ScaleBrushes.size()), interval, knots))];
}

// Keeps a reference to the context and the caller's `routing` pointer; both must outlive the
// picker.
SegmentColourPicker::SegmentColourPicker(RenderContext& rc, const SegmentColourOptions& options)
    : rc_(rc), options_(options), computed_(gfx::Brush::Solid({1, 1, 1, 1}))
{
}

void SegmentColourPicker::Restart()
{
    sailGreen_ = false;
    sail_.clear();
}

bool SegmentColourPicker::Pick(const RoutingPoint& p, SegmentPen& pen)
{
    using Contrast = SegmentColourOptions::Contrast;
    const int mode = options_.mode;
    if (mode < 1 || mode > 14 || mode == 13)
        return false;
    const gfx::Brush& sailing = rc_.Theme(ThemeSlotId::RoutingColorSailing);
    const gfx::Brush& engine = rc_.Theme(ThemeSlotId::RoutingColorEngine);
    // White remains where a mode finds nothing better: mode 6 without scale brushes and the middle
    // band of mode 8.
    const gfx::Brush* brush = &rc_.White;
    switch (mode) {
    case 1:
    case 2: brush = options_.routing; break;
    case 3: {
        const int t = SpeedRampValue(p.speedOverGround, options_.sogMin, options_.sogMax);
        // Recolours the one shared brush, so a pen from an earlier pick changes with it; draw each
        // segment before picking the next.
        computed_.SetColor(Rgb255(255 - t, t, 0));
        brush = &computed_;
        break;
    }
    case 4: brush = p.engineOn ? &engine : &sailing; break;
    case 5: brush = p.tack != 0 ? &engine : &sailing; break;
    case 6:
        if (const gfx::Brush* b = WindClassBrush(rc_, p.apparentWindSpeed * Knots))
            brush = b;
        break;
    case 7: {
        const int v = WindChangeValue(p.windSpeedChange);
        // A rising wind fades from white to red, a falling one to green: 50 gives (255, 205, 205)
        // and -50 gives (205, 255, 205).
        computed_.SetColor(v > 0 ? Rgb255(255, 255 - v, 255 - v) : Rgb255(255 + v, 255, 255 + v));
        brush = &computed_;
        break;
    }
    case 8: {
        // With a range of 4 to 14, speeds above 12 are red and those below 6 green.
        const double range = options_.swsMax - options_.swsMin;
        if (p.waterWindSpeed > options_.swsMin + 0.8 * range)
            brush = &rc_.Red;
        else if (p.waterWindSpeed < options_.swsMin + 0.2 * range)
            brush = &rc_.Green;
        break;
    }
    case 9:
        // The first match wins, so the engine hides the wind angles, and a true wind angle above
        // 120 goes before a narrow apparent one.
        brush = p.engineOn                      ? &rc_.Red
                : p.trueWindAngle > 120.0       ? &rc_.White
                : p.apparentWindAngle < 40.0    ? &rc_.Orange
                                                : &rc_.Yellow;
        break;
    case 10:
        if (p.sailName != sail_)
            sailGreen_ = !sailGreen_;
        sail_ = p.sailName;
        brush = sailGreen_ ? &rc_.Green : &rc_.Red;
        break;
    case 11: brush = &rc_.RampBrushes[std::size_t(CurrentSpeedClass(p.currentSpeed * Knots))]; break;
    case 12: brush = p.currentGain > 0 ? &sailing : p.currentGain < 0 ? &engine : &rc_.White; break;
    case 14: brush = p.night ? &engine : &sailing; break;
    }
    // Applied after the switch so that the sail sequence of mode 10 advances even when its colour
    // is replaced.
    if (options_.contrast == Contrast::Full && mode != 1 && mode != 2 && mode != 8)
        brush = mode == 7 ? &rc_.Theme(ThemeSlotId::RoutingColorRouting) : &rc_.Black;
    else if (options_.contrast == Contrast::Mode7 && mode == 7)
        brush = &rc_.Theme(ThemeSlotId::RoutingColorRouting);
    pen.brush = brush;
    // The mode first: the point's engine flag is read only where it counts
    // (keying a layer reads hundreds of thousands of points a frame).
    pen.dotted = (options_.dotted == SegmentColourOptions::Dotted::AllButMode4 ? mode != 4 : mode == 10) && p.engineOn;
    // Modes 1 and 2 may have been given no routing brush; such a segment is not to be drawn.
    return brush != nullptr && *brush;
}
