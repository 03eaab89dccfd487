#pragma once
#include "weather/WeatherSample.h"

#include <string>

class LanguageStrings;
class RenderContext;

// The strip along the bottom of the map window: the position under the
// mouse, the weather, current and waves there at the displayed time, the
// bearing and distance from the boat with the depth, the battery and the
// memory figures.
void DrawStatusStrip(RenderContext& rc);
// The green title of a sweep's run under the first time bar, and the
// banners of the long operations.
void DrawSweepTitle(RenderContext& rc);
// A thin frame inside the client area of a borderless window with OuterBorder.
void DrawWindowOutline(RenderContext& rc);

// The battery icon of the strip, 0 "BAT_Battery0" (mains power) to 4
// (below 25 %), falling back to the next lower level's icon when one is
// missing; -1 when none is available. powerKnown: the power status could
// be read (otherwise no icon).
int BatteryIconIndex(int percent, bool powerKnown, bool onMains, const bool available[5]);

// A direction or bearing already printed, given three digits before any
// decimal point: "9" -> "009", "99.9" -> "099.9".
std::string PadDirection(const std::string& printed);

// The strip's field texts (UTF-8, the language's texts in them).
std::string WeatherFieldText(const WeatherSample& w, const LanguageStrings& lang);
std::string ManualWindFieldText(double direction, double knots, const LanguageStrings& lang);
std::string CurrentFieldText(double direction, double knots, const LanguageStrings& lang);
std::string WaveFieldText(const WeatherSample& w, const LanguageStrings& lang);
// From the boat to the cursor: "-> 045.0° - 926 m" and the depth, or the
// depth alone without live input.
std::string BearingFieldText(bool live, double bearing, double metres, bool hasDepth, double depth);
