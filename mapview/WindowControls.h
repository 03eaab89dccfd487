#pragma once
#include "platform/gfx/GfxTypes.h"

#include <array>
#include <string>
#include <vector>

class RenderContext;

// The window's own controls and indicators over the map: the true-wind
// arrow, the scale box with the boat display buttons, the film buttons of
// the time bar, the live-input button, the caption buttons of a borderless
// window, the touch-screen switch and the night filter. Each publishes what
// it draws for the mouse handlers.
void DrawTrueWindArrow(RenderContext& rc);
void DrawScaleBar(RenderContext& rc);
void DrawPlaybackControls(RenderContext& rc);
void DrawLiveIndicator(RenderContext& rc);
void DrawCaptionButtons(RenderContext& rc);
void DrawTabletMarkers(RenderContext& rc);
void DrawNightFilter(RenderContext& rc);

// The graphic scale's text for 65 DIP of a view `viewWidthMetres` wide over
// `clientWidthPixels`: "%.0f m" below 1000 m, "%.1f NM" below 18520 m, else
// "%.0f NM"; empty for a window of no width.
std::string ScaleBarText(double viewWidthMetres, int clientWidthPixels);

// The boat display buttons drawn last (DIP; their hover flags are
// BoatDisplayButtonHover) and the right edge of the last one.
struct BoatDisplayButton {
    gfx::RectF rect;
    std::wstring text;
    bool on = false;
};
// The schema display: schema, polar, VMG, clear; else schema, the four
// arrow lengths and the trace.
extern std::vector<BoatDisplayButton> BoatDisplayButtons;
extern float ScaleBarRight;
