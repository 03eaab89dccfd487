#pragma once
// HPGL symbol definitions drawn on a canvas: the symbols of SY rules and
// the repeated symbols of complex lines. Every stroke widens DrawnExtent.
#include "platform/gfx/Canvas.h"
#include "s52/S52RenderGeometry.h"

#include <string_view>
#include <vector>

class S52plib;

class HpglTargetRenderer {
public:
    explicit HpglTargetRenderer(S52plib& lib) : lib_(lib) {}

    // The pivot (HPGL units, 0.01 mm) goes to `origin`; rotation in degrees,
    // clockwise on screen.
    bool RenderOnTarget(gfx::Canvas& target, std::string_view hpgl, std::string_view colourRefs, S52Pixel origin,
                        S52Pixel pivot, double rotation);

private:
    S52Pixel Place(long x, long y) const;
    void SelectPen(char letter, std::string_view colourRefs);

    S52plib& lib_;
    int unitsPerPixel_ = 33;
    gfx::Canvas* target_ = nullptr;
    int penWidth_ = 1;
    int transparency_ = 0;
    gfx::Brush brush_;
    std::vector<S52Pixel> polygon_;
    S52Pixel origin_, pivot_;
    double rotation_ = 0.0;
};
