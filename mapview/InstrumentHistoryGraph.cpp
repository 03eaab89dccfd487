/*
 * Draws a strip chart of one instrument from the recorded samples and leaves its button areas and
 * plotted points in shared state for the mouse. HistoryGraphValue decides, for the scale, the
 * curve and the middle label alike, whether a sample counts and what it is worth. The scale is
 * computed first over the whole history; the curve then covers only the chosen minutes and needs a
 * drawable scale, because positions are divided by its span. Directions follow their own
 * arithmetic throughout, since their scale may run through north.
 */
#include "mapview/InstrumentHistoryGraph.h"

#include "core/Bearings.h"
#include "core/NavData.h"
#include "core/SystemUtilities.h"
#include "core/TextConversions.h"
#include "render/RenderContext.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/WidgetDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The 16 DIP left of the plot hold the minute numbers.
constexpr float kPanelWidth = 300.0f, kPlotLeft = 16.0f;

// The remainder of a negative int is negative in C++, hence the second turn: -10 gives 350, and
// 360 gives 0.
double Wrap360(int degrees) { return double(((degrees % 360) + 360) % 360); }

// Where a value stands across the scale, 0 to 1.
double Across(int type, const HistoryGraphScale& s, double v)
{
    // The span must not be zero, so callers check `drawable` first. On a linear scale from 4 to 9,
    // 6.5 stands at 2.5 / 5 = 0.5; values beyond the ends are held at the plot's edge.
    const double p = HistoryGraphIsAngle(type) ? AngleDifference(s.lo, v) / s.span : (v - s.lo) / s.span;
    return std::clamp(p, 0.0, 1.0);
}

// On one line from the box's left edge: "RESET" is a little wider than its button.
void Text(RenderContext& rc, const std::string& text, const gfx::TextFormat& format, float x, float y, float w, float h,
          const gfx::Brush& brush)
{
    if (text.empty())
        return;
    gfx::TextFormat f = format;
    f.SetTextAlignment(gfx::TextAlignment::Leading);
    f.SetWordWrapping(gfx::WordWrapping::NoWrap);
    rc.Target.DrawText(std::string_view(text), f, {x, y, x + w, y + h}, brush);
}

} // namespace

// HDG, COG, cTWD, cCD and cSWD, by the numbers used in HistoryGraphValue; a new direction type has
// to be entered in both places.
bool HistoryGraphIsAngle(int type) { return type == 2 || type == 4 || type == 31 || type == 33 || type == 36; }

// Use `value` only after a true result: the percentage case writes it before testing that it is
// finite.
bool HistoryGraphValue(int type, const NavData& s, double& value)
{
    const NavQuantity* q = nullptr;
    switch (type) {
    case 2: q = &s.HDG; break;
    case 3: q = &s.BSP; break;
    case 4: q = &s.COG; break;
    case 5: q = &s.SOG; break;
    // VMG needs a valid boat speed as well as its own valid flag, which is tested after the
    // switch.
    case 6:
        if (!s.BSP.valid)
            return false;
        q = &s.VMG;
        break;
    case 7: q = &s.AWA; break;
    case 8: q = &s.AWS; break;
    case 9: q = &s.depth; break;
    case 31: q = &s.cTWD; break;
    case 32: q = &s.cTWS; break;
    case 33: q = &s.cCD; break;
    case 34: q = &s.cCS; break;
    case 35: q = &s.cSWA; break;
    case 36: q = &s.cSWD; break;
    case 40: q = &s.cSWS; break;
    case 43: q = &s.polarBSP; break;
    // Boat speed as a percentage of the polar speed: 6 against 8 gives 75. A zero polar speed is
    // refused before the division.
    case 44:
        if (!s.BSP.valid || !s.polarBSP.valid || s.polarBSP.value == 0.0)
            return false;
        value = s.BSP.value * 100.0 / s.polarBSP.value;
        return std::isfinite(value);
    default: return false;
    }
    if (!q->valid || !std::isfinite(q->value))
        return false;
    value = q->value;
    return true;
}

HistoryGraphScale ComputeHistoryGraphScale(int type, const std::vector<NavData>& history)
{
    HistoryGraphScale s;
    const bool angle = HistoryGraphIsAngle(type);
    // The ends start reversed, so the first linear sample replaces both.
    double min = std::numeric_limits<float>::max(), max = -std::numeric_limits<float>::max();
    bool any = false;
    for (const NavData& sample : history) {
        double v = 0.0;
        if (!HistoryGraphValue(type, sample, v))
            continue;
        // The first direction opens a sector one degree to either side of it, which later samples
        // are then included in.
        if (angle && !any) {
            min = v - 1.0;
            max = v + 1.0;
        }
        if (angle)
            AngleSector::Include(min, max, v);
        else {
            min = std::min(min, v);
            max = std::max(max, v);
        }
        any = true;
    }
    if (!any)
        return s;  // the ends would still be the float extremes

    const int decimals = RepeaterPanel::GetTypeDecimals(type);
    if (RepeaterPanel::GetTypeUnit(type) == L"deg") {
        s.lo = Wrap360(FloorTen(min));
        s.hi = Wrap360(CeilTen(max));
        // Ends that meet after rounding and wrapping would leave no span: 90 and 90 become 80 and
        // 100.
        if (s.lo == s.hi) {
            s.lo = NormalizeAngle360(s.lo - 10.0);
            s.hi = NormalizeAngle360(s.hi + 10.0);
        }
    } else if (decimals == 0) {
        // The margins exceed the fraction that truncation can remove, so the values stay inside: a
        // steady 12.4 gives 6 to 17.
        s.lo = std::trunc(min - 6.0);
        s.hi = std::trunc(max + 5.0);
    } else if (decimals <= 2) {
        // The same with narrower margins: a steady 5.5 gives 3 to 6.
        s.lo = std::trunc(min - 2.0);
        s.hi = std::trunc(max + 1.0);
    } else {
        // No margin here, so a history of one constant value has span 0 and is not drawable.
        s.lo = min;
        s.hi = max;
    }
    // `hi` can be numerically below `lo` when the sector runs through north, so a plain
    // subtraction would not do for directions.
    s.span = angle ? AngleDifference(s.lo, s.hi) : s.hi - s.lo;
    s.drawable = s.span > 0.0 && std::isfinite(s.span);
    return s;
}

std::string FormatHistoryGraphLabel(int type, double value)
{
    // The printf width counts the decimal point too: 4 digits and 1 decimal print 5.2 as "05.2".
    const int digits = RepeaterPanel::GetTypeDigits(type), decimals = RepeaterPanel::GetTypeDecimals(type);
    char text[64];
    if (digits > 1)
        std::snprintf(text, sizeof text, "%0*.*f", digits, decimals, value);
    else
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The lower bound also keeps the curve's time window and the minute spacing from dividing by zero.
int HistoryGraphMinutes(int setting) { return std::clamp(setting, 1, 60); }

std::vector<GraphSample> HistoryGraphCurve(int type, const std::vector<NavData>& history,
                                           const HistoryGraphScale& scale, const RectF4& plot, int minutes)
{
    std::vector<GraphSample> points;
    if (history.empty() || !scale.drawable)
        return points;
    const float width = plot.right - plot.left, height = plot.bottom - plot.top;
    // Sample times are in days, so the minutes become a fraction of 1440.
    const double window = HistoryGraphMinutes(minutes) / 1440.0;
    auto x = [&](double v) { return plot.left + float(Across(type, scale, v)) * width; };

    const NavData& newest = history.back();
    const double now = newest.sampleTime.dayCount;
    double v = 0.0;
    if (HistoryGraphValue(type, newest, v))
        points.push_back({x(v), plot.bottom, v, now});

    // Until an earlier sample has a value, those without one are skipped; after that they repeat
    // the last value found, which draws a gap as a vertical line. The newest sample's value is not
    // carried this way.
    bool plotted = false;  // in the walk over the earlier samples
    double last = 0.0;
    // Starts at the last but one, as the newest is handled above; a single sample gives no pass.
    // Stopping at the first sample that is too old relies on the history being oldest first.
    for (std::size_t i = history.size() - 1; i-- > 0;) {
        const NavData& s = history[i];
        const double age = now - s.sampleTime.dayCount;
        if (age > window + 1e-9)  // day counts of whole seconds carry rounding
            break;
        if (HistoryGraphValue(type, s, v))
            last = v;
        else if (!plotted)
            continue;
        plotted = true;
        // With a 5 minute window, a sample 2 minutes old lies 0.4 of the height above the bottom.
        // The clamp catches the tolerance above and samples timed after the newest.
        const float y = plot.bottom - float(std::clamp(age / window, 0.0, 1.0)) * height;
        points.push_back({x(last), y, last, s.sampleTime.dayCount});
    }
    return points;
}

void DrawInstrumentHistoryGraph(RenderContext& rc, const HistoryGraphInput& in)
{
    // Leaves before anything is published, so the controls and samples keep their earlier contents
    // while the graph is hidden.
    if (!RepeaterGraphShown)
        return;
    gfx::Canvas& c = rc.Target;
    float t = TimeBar.GetOuterRectF().bottom;
    // The panel starts below whichever time bar reaches lower.
    if (SecondTimeBar.visible)
        t = std::max(t, SecondTimeBar.GetOuterRectF().bottom);
    t += 10.0f;
    const float b = StatusStripTop;
    const RectF4 plot{kPlotLeft, t + 40.0f, kPanelWidth, b};
    const float cx = (plot.left + plot.right) / 2.0f;
    const float plotHeight = plot.bottom - plot.top;

    {
        AliasedScope aliased(c);
        c.FillRectangle({0, t, kPanelWidth, b}, ColorRefBrush(in.background));
        c.DrawRectangle({0, t, kPanelWidth, b}, rc.White, 1.0f);
    }
    c.DrawLine({cx, plot.top}, {cx, plot.bottom}, rc.White, 1.0f);

    const int minutes = HistoryGraphMinutes(in.minutes);
    for (int i = 1; i <= minutes; ++i) {
        const float y = plot.bottom - float(i) * plotHeight / float(minutes);
        c.DrawLine({kPlotLeft, y}, {kPanelWidth, y}, rc.White, 0.5f, rc.StrokeDot);
        Text(rc, std::to_string(i), rc.TextShell9, 4, y - 8, 12, 16, rc.White);
    }

    // Published before the scale is examined, so the buttons have their places even when there is
    // nothing to plot.
    RepeaterGraphRects& controls = RepeaterGraphControls;
    controls.minus = {cx - 20, t + 1, cx - 4, t + 16};
    controls.plus = {cx + 4, t + 1, cx + 20, t + 16};
    controls.clear = {controls.plus.right + 8, t + 1, controls.plus.right + 38, t + 16};
    controls.close = {kPanelWidth, t, 7.0f};
    controls.area = plot;
    {
        AliasedScope aliased(c);
        for (const RectF4* r : {&controls.minus, &controls.plus, &controls.clear})
            c.DrawRectangle({r->left, r->top, r->right, r->bottom}, rc.White, 1.0f);
    }
    for (const RectF4* r : {&controls.minus, &controls.plus}) {
        const float my = (r->top + r->bottom) / 2.0f;
        c.DrawLine({r->left + 3, my}, {r->right - 3, my}, rc.White, 0.5f);
    }
    const float mx = (controls.plus.left + controls.plus.right) / 2.0f;
    c.DrawLine({mx, controls.plus.top + 3}, {mx, controls.plus.bottom - 3}, rc.White, 0.5f);
    Text(rc, "RESET", rc.TextShell9, controls.clear.left + 3, controls.clear.top,
         controls.clear.right - controls.clear.left - 3, controls.clear.bottom - controls.clear.top, rc.White);
    c.FillEllipse({{kPanelWidth, t}, 7, 7}, rc.Red);
    c.DrawLine({kPanelWidth - 3, t - 3}, {kPanelWidth + 3, t + 3}, rc.White, 1.0f);
    c.DrawLine({kPanelWidth + 3, t - 3}, {kPanelWidth - 3, t + 3}, rc.White, 1.0f);

    Text(rc, WideToUtf8(RepeaterPanel::GetTypeCaption(in.type).substr(0, 20)), rc.TextShell11, 2, t + 2, 100, 20,
         rc.White);

    // Emptied ahead of the return below, or the mouse would still find the points of an earlier
    // drawing.
    RepeaterGraphSamples.clear();
    static const std::vector<NavData> none;
    const std::vector<NavData>& history = in.history ? *in.history : none;
    const HistoryGraphScale scale = ComputeHistoryGraphScale(in.type, history);
    if (!scale.drawable)
        return;
    double middle = 0.0, newest = 0.0;
    const bool newestValued = !history.empty() && HistoryGraphValue(in.type, history.back(), newest);
    // An arithmetic mean fails across north: 350 and 20 would give 185, on the opposite side.
    if (newestValued)
        middle = HistoryGraphIsAngle(in.type) ? MeanBearing(scale.lo, scale.hi) : scale.lo + (scale.hi - scale.lo) / 2;
    Text(rc, FormatHistoryGraphLabel(in.type, scale.lo), rc.TextShell11, 20, t + 20, 100, 20, rc.White);
    Text(rc, FormatHistoryGraphLabel(in.type, middle), rc.TextShell11, 150, t + 20, 100, 20, rc.White);
    Text(rc, FormatHistoryGraphLabel(in.type, scale.hi), rc.TextShell11, kPanelWidth - 30, t + 20, 100, 20, rc.White);

    RepeaterGraphSamples = HistoryGraphCurve(in.type, history, scale, plot, minutes);
    const gfx::Brush curve = ColorRefBrush(in.cellColour);
    const std::vector<GraphSample>& points = RepeaterGraphSamples;
    for (std::size_t i = 1; i < points.size(); ++i)
        c.DrawLine({points[i - 1].x, points[i - 1].y}, {points[i].x, points[i].y}, curve, 1.0f);

    // The read-out's sample (never the newest one).
    for (std::size_t i = newestValued ? 1 : 0; i < points.size(); ++i) {
        const GraphSample& p = points[i];
        // The comparison is exact, so the cursor time must be a point's own time passed back
        // unchanged. Point 0 is left out only if the newest sample had a value; otherwise it is
        // already an earlier sample.
        if (in.cursorTime < 0.0 || p.time != in.cursorTime)
            continue;
        c.DrawLine({kPlotLeft, p.y}, {kPanelWidth, p.y}, rc.Red, 0.5f, rc.StrokeDot);
        c.DrawLine({p.x, plot.top}, {p.x, plot.bottom}, rc.Red, 0.5f, rc.StrokeDot);
        Text(rc, FormatHistoryGraphLabel(in.type, p.value), rc.TextShell11, p.x + 5, p.y, 100, 20, curve);
        // Should several points share the time, the most recent of them is shown.
        break;
    }
}
