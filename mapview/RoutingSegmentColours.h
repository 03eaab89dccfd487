#pragma once
#include "platform/gfx/Brush.h"

#include <string>

class RenderContext;
struct RoutingPoint;

// The colour of one routing segment by RenderMode, shared by the result
// track, the stored tracks and the isochrone segments; where the three
// layers differ is given by the options.
struct SegmentColourOptions {
    int mode = 1;                         // RenderMode; 13 and values outside 1..14 draw nothing
    const gfx::Brush* routing = nullptr;  // modes 1 and 2
    double sogMin = 0, sogMax = 0;        // mode 3
    double swsMin = 0, swsMax = 0;        // mode 8
    enum class Dotted { AllButMode4, Mode10Only } dotted = Dotted::AllButMode4;  // engine segments
    // The contrasting colours of a Method-2 routing with segments shown:
    // none, mode 7 only (ColorRouting), or every mode but 1, 2 and 8.
    enum class Contrast { None, Mode7, Full } contrast = Contrast::None;
};

struct RoutingResults;
// The options of the view's RenderMode with the result's SOG and SWS ranges
// (none without a result), drawn with `routing`; the contrasting colours
// apply as given when the routing is a Method-2 one with segments shown.
SegmentColourOptions ViewSegmentOptions(const RoutingResults* results, const gfx::Brush* routing,
                                        SegmentColourOptions::Dotted dotted,
                                        SegmentColourOptions::Contrast methodTwoContrast);

// What a segment is drawn with; the brush lives as long as the picker.
struct SegmentPen {
    const gfx::Brush* brush = nullptr;
    bool dotted = false;
};

class SegmentColourPicker {
public:
    SegmentColourPicker(RenderContext& rc, const SegmentColourOptions& options);

    // The pen of a visible segment; false when its mode draws no segment.
    // Mode 10 toggles its colour on every change of sail name and keeps the
    // point's name for the next call.
    bool Pick(const RoutingPoint& point, SegmentPen& pen);
    // The mode 10 sequence from its start: red, no sail remembered.
    void Restart();
    // True while mode 10 shows green.
    bool SailGreen() const { return sailGreen_; }
    // Whether a pen's brush is the picker's own, coloured for that pick
    // alone (modes 3 and 7): a solid one of full opacity.
    bool OwnBrush(const gfx::Brush* brush) const { return brush == &computed_; }

private:
    RenderContext& rc_;
    SegmentColourOptions options_;
    gfx::Brush computed_;  // modes 3 and 7
    bool sailGreen_ = false;
    std::wstring sail_;
};

// Mode 3: the red-green ramp value of a speed, the integer part of
// 255 x (sog - min) / (max - min) kept to its low 8 bits; 0 for an empty
// range or a value that is no number.
int SpeedRampValue(double sog, double min, double max);
// Mode 7: 100 x the change of surface wind speed (m/s), limited to +-255.
int WindChangeValue(double change);
// The wind colour class's brush of a speed in knots (a class above the
// last is the last); null while the scale has no brushes.
const gfx::Brush* WindClassBrush(RenderContext& rc, double knots);
// The current-speed scale's entry (0..8) of a speed in knots.
int CurrentSpeedClass(double knots);
