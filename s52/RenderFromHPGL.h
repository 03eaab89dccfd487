#pragma once
// The interpreter of the HPGL subset of symbol, line-style and pattern
// definitions (SP, SW, ST, PU, PD, CI, PM, FP), drawing aliased on a canvas
// over an image so colours land exactly; coordinates are 0.01 mm.
#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "s52/S52Records.h"
#include "s52/S52RenderGeometry.h"

#include <cstdint>
#include <string_view>
#include <vector>

class S52plib;

// 100 / pixels per millimetre, truncated and at least 1; an unknown (zero,
// negative or not finite) resolution counts as 3 px/mm.
float ValidPixelsPerMillimetre(float ppmm);
int32_t HpglUnitsFor(float ppmm);

class RenderFromHPGL {
public:
    explicit RenderFromHPGL(S52plib& owner) : owner_(owner) {}

    // The canvas drawn on (between its BeginDraw and EndDraw); null
    // interprets without drawing.
    void SetTargetCanvas(gfx::Canvas* canvas) { target_ = canvas; }
    // Pivot: its pixel on the target, and its place in HPGL units.
    bool Render(std::string_view hpgl, std::string_view colourRefs, int32_t pivotPixelX, int32_t pivotPixelY,
                int32_t pivotX, int32_t pivotY, double rotation);
    void SetPenAndBrush();
    // The symbols of SY rules and the repeated symbols of complex lines,
    // drawn antialiased on `target`: the pivot (HPGL units) goes to
    // `origin`; rotation in degrees, clockwise on screen. ST sets the brush
    // opacity, FP fills by the winding rule, and every stroke widens
    // DrawnExtent.
    bool RenderOnTarget(gfx::Canvas& target, std::string_view hpgl, std::string_view colourRefs, S52Pixel origin,
                        S52Pixel pivot, double rotation);

    int32_t HpglUnitsPerPixel = 33;

private:
    struct Pixel {
        int32_t x = 0, y = 0;
    };
    Pixel ToPixel(int32_t x, int32_t y) const;
    void SelectPen(std::string_view parameters, std::string_view colourRefs);
    void DrawCircle(int32_t radius, bool filled);
    void SelectTargetPen(char letter, std::string_view colourRefs);
    gfx::PointF At(Pixel p) const { return {float(p.x) + 0.5f, float(p.y) + 0.5f}; }

    S52plib& owner_;
    gfx::Canvas* target_ = nullptr;
    S52Colour penColour_{0, 0, 0, 255, true};
    S52Colour brushColour_{0, 0, 0, 255, true};
    gfx::Brush pen_, brush_;
    int32_t penWidth_ = 1, selectedWidth_ = 1;
    std::vector<Pixel> polygon_;  // grows as a definition needs
    Pixel position_;
    // The pivot of the current Render.
    int32_t pivotPixelX_ = 0, pivotPixelY_ = 0, pivotX_ = 0, pivotY_ = 0;
    double rotation_ = 0;
    int transparency_ = 0;  // the last ST value
};
