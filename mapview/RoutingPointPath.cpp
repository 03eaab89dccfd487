/*
 * Shows how the routing reached the hovered point: a dot on it, the chain of steps leading there
 * and a text box with its local time and wind. The drawing function checks the hover state against
 * the current results, gets the chain by following parent indexes back through the pool, and asks
 * the map's weather source last, so the path appears even when no weather is available.
 */
#include "mapview/RoutingPointPath.h"

#include "core/LanguageTable.h"
#include "core/RoutingPoint.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/RoutingSources.h"
#include "mapview/TooltipTexts.h"
#include "render/RenderContext.h"
#include "routing/RoutingEngine.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"
#include "weather/WeatherSample.h"

#include <algorithm>
#include <cwchar>

std::vector<int> RoutingPointPath(const std::vector<RoutingPoint>& pool, int hovered)
{
    std::vector<int> path;
    const auto inPool = [&pool](long long i) { return i >= 0 && std::size_t(i) < pool.size(); };
    long long i = hovered;
    // The size limit ends the walk should the parents form a loop. Parent 0 ends it without being
    // added: 7 with parent 3, whose parent is 0, gives {3, 7}.
    while (inPool(i) && path.size() < pool.size()) {
        path.push_back(int(i));
        const std::int32_t parent = pool[std::size_t(i)].parentIndex;
        if (parent == 0)
            break;
        i = parent;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::wstring RoutingPointWindText(double direction, double knots)
{
    wchar_t text[64];
    // The direction is cut to whole degrees, not rounded: 45.7 and 12.34 give "045" and "12.3".
    std::swprintf(text, 64, L"TW : %0*d\u00B0 - %.1f kt", 3, int(direction), knots);
    return text;
}

void DrawRoutingPointPath(RenderContext& rc)
{
    const RoutingResults* results = MapRoutingResults();
    if (!RoutingPointHovered || !results || results->pool.empty())
        return;
    const auto& pool = results->pool;
    const int hovered = RoutingPointHoverIndex;
    // The index is stored apart from the pool, so it is checked against the present size before
    // use.
    if (hovered < 0 || std::size_t(hovered) >= pool.size())
        return;
    const Viewport& v = MainViewport;
    const RoutingPoint& point = pool[std::size_t(hovered)];
    float x = 0, y = 0;
    if (v.PointToScreen(point.positionDrawn, x, y))
        rc.Target.FillEllipse({{x, y}, 5, 5}, rc.Black);

    for (int i : RoutingPointPath(pool, hovered)) {
        const RoutingPoint& p = pool[std::size_t(i)];
        float ax = 0, ay = 0, bx = 0, by = 0;
        if (!v.SegmentToScreen(p.previousPositionDrawn, p.positionDrawn, ax, ay, bx, by))
            continue;
        if (p.engineOn)
            rc.Target.DrawLine({ax, ay}, {bx, by}, rc.Black, 1.0f, rc.StrokeDot);
        else
            rc.Target.DrawLine({ax, ay}, {bx, by}, rc.Black, 1.0f);
    }

    const std::wstring time =
        DateTime::FromDayCount(point.time.dayCount + ShownRoutingTimeZone()).FormatWeekdayDayTimeW(LanguageTable);
    WeatherSample w;
    // The lookup takes the unshifted time and the true position, not the drawn one.
    if (!MapSources.weatherAt || !MapSources.weatherAt(point.position.lon, point.position.lat, point.time.dayCount, w))
        return;
    DrawTextBox(rc, time + L"\n" + RoutingPointWindText(w.windDirection, w.windSpeed), 120, 20);
}
