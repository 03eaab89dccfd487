/*
 * Turns the high and low waters around the displayed time into a fill level and draws it as a
 * small column with chevrons. DrawStationGauge looks up the waters, gets the level from
 * TideGaugeLevel and hands both to DrawTideGauge at the station's screen position.
 */
#include "mapview/TideGauges.h"

#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"
#include "shellstate/ShellState.h"
#include "tides/HighLowWaters.h"

#include <algorithm>
#include <cmath>

float TideGaugeLevel(const HighLowWaters& w)
{
    // The two extremes may come in either order. With 1.0 and 5.0 m, a height of 2.0 gives 0.25.
    const double low = std::min(w.FirstHeight, w.SecondHeight), high = std::max(w.FirstHeight, w.SecondHeight);
    if (!(high > low))
        return 0.5f;
    return float(std::clamp((w.Height - low) / (high - low), 0.0, 1.0));
}

void DrawTideGauge(RenderContext& rc, float x, float y, float level, bool rising, const gfx::Brush& fill)
{
    gfx::Canvas& c = rc.Target;
    {
        AliasedScope aliased(c);
        c.FillRectangle({x, y, x + 10, y + 30}, rc.White);
        c.DrawRectangle({x, y, x + 10, y + 30}, rc.Black, 1.0f);
        // The fill hangs from this line down to y + 29: level 0.25 puts it at y + 22, a fill 7
        // high.
        const float top = y + 1 + (1 - level) * 28;
        c.FillRectangle({x + 1, top, x + 9, y + 29}, fill);
        c.DrawLine({x + 1, top}, {x + 9, top}, rc.Black, 1.0f);
    }
    for (const float a : {7.0f, 14.0f, 21.0f}) {
        // The tip is 3 above its ends when rising and 3 below when falling.
        const float tip = rising ? y + a : y + a + 3, ends = rising ? y + a + 3 : y + a;
        c.DrawLine({x + 2, ends}, {x + 5, tip}, rc.Black, 1.0f);
        c.DrawLine({x + 5, tip}, {x + 8, ends}, rc.Black, 1.0f);
    }
}

void DrawStationGauge(RenderContext& rc, const TideStationList& list, float lon, float lat, int station)
{
    HighLowWaters waters;
    if (!NextHighLowWaters(list, station, CurrentTime.dayCount, waters))
        return;
    const Viewport& v = MainViewport;
    DrawTideGauge(rc, v.LonToX(lon), v.LatToY(lat), TideGaugeLevel(waters), waters.Rising != 0,
                  rc.Theme(ThemeSlotId::CurrentsColorTides));
}
