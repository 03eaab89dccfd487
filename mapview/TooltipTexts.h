#pragma once
#include "platform/gfx/GfxTypes.h"

#include <string>

class LanguageStrings;
class RenderContext;
struct AisTarget;
struct StoredRouting;

// Where a tooltip box of a text w x h DIP goes for the mouse at (mx, my):
// 10 right of and 20 below the mouse, w + 16 by h + 6; kept inside the
// right limit (the window's outer width in DIP, 20 inside, w + 20 wide) and
// the bottom limit (ending there).
gfx::RectF TooltipBoxAt(int mx, int my, float w, float h, float rightLimit, float bottomLimit);

// The map's tooltip box at the mouse: the text laid out with the 11-DIP
// format in at most maxWidth x maxHeight, on the tooltip colours. An empty
// text draws nothing.
void DrawTextBox(RenderContext& rc, const std::wstring& text, float maxWidth, float maxHeight);

// The tide or tidal-stream station under the mouse, set by the mouse move;
// emptied when the view under a resting mouse changes (a zoom) or a menu
// takes the mouse.
extern std::wstring StationHoverName;

// The tooltip layers of the frame (each returns at once when its hover
// state does not ask for it).
void DrawDisplayedFilesTooltip(RenderContext& rc);
void DrawGpsStatusTooltip(RenderContext& rc);
void DrawMarkTooltip(RenderContext& rc);
void DrawStationTooltip(RenderContext& rc);
void DrawBarrierTooltip(RenderContext& rc);
void DrawTimeBarTooltip(RenderContext& rc);
void DrawFilmButtonTooltips(RenderContext& rc);
void DrawInstrumentGraphTooltip(RenderContext& rc);
void DrawRouteTooltip(RenderContext& rc);
void DrawMeasureLineTooltip(RenderContext& rc);
void DrawAisTargetTooltip(RenderContext& rc);
void DrawStoredRoutingTooltip(RenderContext& rc);

// The texts of the route and measuring-line tooltips (metres, degrees;
// `leg` 0-based). The measuring line's total and segment switch together
// to nautical miles from a total of 1000 m; the route is always in miles.
std::wstring MeasureLineDistanceText(double totalMetres, int segment, double segmentMetres, double bearing);
std::wstring MeasureLineTooltipText(int legCount, int leg, double legMetres, double totalMetres, double bearing);
std::wstring RouteTooltipText(int legCount, int leg, double legMetres, double totalMetres, double bearing);
// An AIS target's name (or MMSI) and, after "\r", its status when at
// anchor, moored or aground, "Aid to navigation" for a station, else its
// speed; empty when it has no name and no MMSI text.
std::string AisTargetTooltipText(const AisTarget& target);
// A stored routing's run: number and duration, polar or list place, power,
// wind and current factors and lags, start shift; one line each.
std::string StoredRoutingTooltipText(const StoredRouting& routing, int index, bool scanBoats,
                                     const LanguageStrings& lang);
// The film buttons' tooltip: hovered 1 minus, 2 plus, 3 play/stop (0: none).
std::wstring FilmButtonTooltipText(int hovered, int movieIncrement, int trackPoints, int selectedPoint,
                                   bool playbackRunning);
