/*
 * Draws the meteogram itself and holds the geometry, scale, day axis and wind barb calculations
 * behind it. DrawMeteogramView takes the active wind file under the library's lock, builds a
 * MeteogramGeometry from the window size and the file's time span, and paints from back to front:
 * day bands, grid, curves, barbs, time lines. The curves pair MeteogramSamples with the file's
 * step times by index and take their scales from MeteogramScale. The plot starts at x 60 and y
 * 100, numbers that recur throughout the drawing code.
 */
#include "mapview/MeteogramView.h"

#include "core/DateTime.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/Viewport.h"
#include "core/WindColorScale.h"
#include "mapview/FrameLayers.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The value's type has to match the format, because snprintf does not convert it. Text beyond 47
// characters is cut off.
std::string Printf(const char* format, auto value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A curve needs both its switch and its data in the file; a switched-on parameter that the file
// lacks draws neither labels nor curve.
bool Shown(bool setting, const WindGrib& grib, int flag) { return setting && grib.flags[std::size_t(flag)]; }

// The label x of a parameter's scale: its left place when it is the first
// shown parameter, else the right one.
float LabelX(int parameter, float left, float W) { return parameter == MeteogramFirstParameter ? left : W - 50; }

// On one line: a text wider than its box (as "1030 hPa" is) runs on to the
// right rather than wrapping below the scale's line, and back from the
// window's right edge where it would pass it.
void Label(RenderContext& rc, const std::string& text, float x, float bottom, const gfx::Brush& brush)
{
    gfx::TextFormat format = rc.TextShell12;
    format.SetWordWrapping(gfx::WordWrapping::NoWrap);
    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(std::string_view(text), format, 50, 12, layout)))
        return;
    const float right = float(MainViewport.ClientWidth / DpiScale.x);
    // The 12 lifts the text so that it stands on the scale line at bottom. A label 60 wide asked
    // for at right - 50 moves back to right - 60.
    rc.Target.DrawTextLayout({std::min(x, right - layout.GetMetrics().width), bottom - 12}, layout, brush);
}

// Top, middle and bottom labels of a three-label scale.
void ThreeLabels(RenderContext& rc, const MeteogramGeometry& g, float x, const std::string (&texts)[3],
                 const gfx::Brush& brush)
{
    Label(rc, texts[0], x, 100, brush);
    Label(rc, texts[1], x, 100 + g.Ph / 2, brush);
    Label(rc, texts[2], x, g.B, brush);
}

// A curve from x 60 through the later steps; the first y as given.
void Curve(RenderContext& rc, const MeteogramGeometry& g, const std::vector<double>& times, float firstY,
           const std::vector<float>& ys, const gfx::Brush& brush, float width, const gfx::StrokeStyle& style = {})
{
    if (ys.empty())
        return;
    // The first value of ys is not used: firstY replaces it, so callers can round or replace the
    // starting point. With a single step there is only one point and nothing is drawn.
    std::vector<gfx::PointF> points{{60, firstY}};
    for (std::size_t k = 1; k < ys.size() && k < times.size(); ++k)
        points.push_back({g.X(times[k]), ys[k]});
    if (points.size() > 1)
        rc.Target.DrawPolyline(points, brush, width, style);
}

// Picks the colour of the speed's class, each class being WindColorInterval wide. With an interval
// of 5, 12 kt gives 2.4 and so entry 2. Speeds past the table take its last entry, negative or
// non-finite ones its first, and an empty table gives black.
gfx::Color ClassColour(double speed)
{
    const int count = int(WindColors.size());
    if (count == 0)
        return {0, 0, 0, 1};
    const int interval = std::max(1, WindColorInterval);
    const double c = std::isfinite(speed) ? std::max(0.0, speed / interval) : 0.0;
    return gfx::Color::FromColorRef(uint32_t(WindColors[std::size_t(std::min<double>(count - 1, c))]));
}

gfx::Brush SegmentGradient(gfx::PointF from, gfx::PointF to, double fromSpeed, double toSpeed)
{
    return gfx::Brush::LinearGradient(from, to, {{0.0f, ClassColour(fromSpeed)}, {1.0f, ClassColour(toSpeed)}});
}

void DrawWind(RenderContext& rc, const MeteogramGeometry& g, const WindGrib& grib,
              const std::vector<double>& times)
{
    const MeteogramScales& s = MeteogramScale;
    const auto& m = MainViewport.Meteogram;
    // About six labels; the maximum keeps the step from becoming 0, which would never end the
    // loop. A top of 40 gives a step of 6 and labels from 0 to 36.
    const int step = std::max(1, int(s.WindTop / 6));
    for (int v = 0; v <= s.WindTop; v += step)
        Label(rc, Printf("%d kt", v), 20, MeteogramScaleY(g, s.WindTop, s.WindTop, v), rc.Red);

    const std::vector<WeatherSample>& samples = MeteogramSamples;
    // The samples and the step times may differ in number, so only the pairs that both have are
    // drawn.
    const std::size_t n = std::min(samples.size(), times.size());
    if (n == 0)
        return;
    auto y = [&](double v) { return MeteogramScaleY(g, s.WindTop, s.WindTop, v); };
    // Cuts the first point's height above the bottom line to a whole number: with B = 500 and y =
    // 312.4, the height 187.6 becomes 187 and the point lies at 313.
    auto firstY = [&](double v) { return g.B - std::trunc(g.B - y(v)); };
    std::vector<gfx::PointF> points{{60, firstY(samples[0].windSpeed)}};
    for (std::size_t k = 1; k < n; ++k)
        points.push_back({g.X(times[k]), y(samples[k].windSpeed)});
    const float thickness = m.Thickness;
    // Type 0 is a plain red line, type 1 a line coloured by speed at double width, and type 2
    // fills the area down to the bottom line. Other values draw no wind curve, but the gusts below
    // still appear.
    switch (m.WindCurveType) {
    case 0:
        if (points.size() > 1)
            rc.Target.DrawPolyline(points, rc.Red, thickness);
        break;
    case 1:
        for (std::size_t k = 1; k < points.size(); ++k)
            rc.Target.DrawLine(points[k - 1], points[k],
                               SegmentGradient(points[k - 1], points[k], samples[k - 1].windSpeed,
                                               samples[k].windSpeed),
                               2 * thickness);
        break;
    case 2:
        for (std::size_t k = 1; k < points.size(); ++k) {
            const gfx::PointF a = points[k - 1], b = points[k];
            const gfx::PointF figure[] = {{a.x, g.B}, a, b, {b.x, g.B}};
            // The gradient runs along the bottom line, not along the slope of the curve, so the
            // colour changes only from left to right.
            rc.Target.FillPolygon(figure,
                                  SegmentGradient({a.x, g.B}, {b.x, g.B}, samples[k - 1].windSpeed,
                                                  samples[k].windSpeed),
                                  gfx::FillMode::Winding);
        }
        break;
    default:
        break;
    }
    // Gusts have no switch in this function: they appear with the wind whenever the file has them.
    if (grib.flags[WindGrib::kGust]) {
        std::vector<float> gusts;
        for (std::size_t k = 0; k < n; ++k)
            gusts.push_back(y(samples[k].gust));
        Curve(rc, g, times, firstY(samples[0].gust), gusts, rc.Red, 1, rc.StrokeDash);
    }
}

// The six other parameters, each when shown: labels, then the curve.
void DrawOtherParameters(RenderContext& rc, const MeteogramGeometry& g, const WindGrib& grib,
                         const std::vector<double>& times)
{
    const auto& m = MainViewport.Meteogram;
    const MeteogramScales& s = MeteogramScale;
    const std::vector<WeatherSample>& samples = MeteogramSamples;
    const std::size_t n = std::min(samples.size(), times.size());
    const float W = g.W, B = g.B, thickness = m.Thickness;
    // Collects one field of the samples through a member pointer, so that the same code serves
    // every parameter.
    auto values = [&](double WeatherSample::*field) {
        std::vector<double> v;
        for (std::size_t k = 0; k < n; ++k)
            v.push_back(samples[k].*field);
        return v;
    };
    // Every point on the scale; the first one truncated above the top line.
    auto plot = [&](const std::vector<double>& v, double top, double range, const gfx::Brush& brush) {
        if (v.empty())
            return;
        std::vector<float> ys;
        for (double x : v)
            ys.push_back(MeteogramScaleY(g, top, range, x));
        // The start is cut to a whole distance from the top line: 312.6 becomes 312.
        Curve(rc, g, times, std::trunc(ys[0] - 100) + 100, ys, brush, thickness);
    };

    if (Shown(m.CloudCover, grib, WindGrib::kCloud)) {
        const std::string texts[3] = {"100 %", "50 %", "0 %"};
        ThreeLabels(rc, g, LabelX(2, 20, W), texts, rc.DodgerBlue);
        const std::vector<double> v = values(&WeatherSample::cloud);
        if (!v.empty()) {
            std::vector<float> ys;
            for (double x : v)
                ys.push_back(MeteogramScaleY(g, 100, 100, x));
            // A negative first cloud value starts the curve on the bottom line.
            Curve(rc, g, times, v[0] < 0 ? B : std::trunc(ys[0] - 100) + 100, ys, rc.DodgerBlue, thickness);
        }
    }
    if (Shown(m.Convection, grib, WindGrib::kCape)) {
        const float x = LabelX(3, 10, W);
        // The labels have to span the scale: 6 steps of 1000 for a top of 6000, 6 steps of 500 for
        // 3000, and otherwise 2 steps of 500, which fit a top of 1000.
        const int parts = s.CapeTop == 6000 || s.CapeTop == 3000 ? 6 : 2;
        const int labelStep = s.CapeTop == 6000 ? 1000 : 500;
        for (int i = 0; i <= parts; ++i)
            Label(rc, Printf("%d J/kg", i * labelStep), x, B - i * g.Ph / parts, rc.Violet);
        std::vector<float> ys;
        // Values above 6000 are drawn as 6000. Every point is cut to a whole distance here, so the
        // curve can take ys[0] as its start unchanged.
        for (double c : values(&WeatherSample::cape))
            ys.push_back(std::trunc(MeteogramScaleY(g, s.CapeTop, s.CapeTop, std::min(c, 6000.0)) - 100) + 100);
        if (!ys.empty())
            Curve(rc, g, times, ys[0], ys, rc.Violet, thickness);
    }
    if (Shown(m.Precipitation, grib, WindGrib::kRain)) {
        const std::string texts[3] = {Printf("%.1f mm", s.RainTop), Printf("%.1f mm", s.RainTop / 2), "0.0 mm"};
        ThreeLabels(rc, g, LabelX(4, 10, W), texts, rc.Green);
        const std::vector<double> v = values(&WeatherSample::rain);
        if (!v.empty()) {
            std::vector<float> ys;
            // Zero, negative and NaN amounts all fail this test and lie on the bottom line.
            for (double x : v)
                ys.push_back(x > 0 ? MeteogramScaleY(g, s.RainTop, s.RainTop, x) : B);
            const float first = v[0] >= 0 ? std::trunc(MeteogramScaleY(g, s.RainTop, s.RainTop, v[0]) - 100) + 100 : B;
            Curve(rc, g, times, first, ys, rc.Green, thickness);
        }
    }
    if (Shown(m.Humidity, grib, WindGrib::kHumidity)) {
        const std::string texts[3] = {"100 %", "50 %", "0 %"};
        ThreeLabels(rc, g, LabelX(5, 20, W), texts, rc.Teal);
        plot(values(&WeatherSample::humidity), 100, 100, rc.Teal);
    }
    if (Shown(m.Temperature, grib, WindGrib::kTemperature)) {
        const double top = s.TemperatureTop, range = s.TemperatureRange;
        const std::string texts[3] = {Printf("%.0f \u00b0C", top), Printf("%.0f \u00b0C", top - range / 2),
                                      Printf("%.0f \u00b0C", top - range)};
        ThreeLabels(rc, g, LabelX(6, 20, W), texts, rc.Orange);
        plot(values(&WeatherSample::temperature), top, range, rc.Orange);
    }
    if (Shown(m.Pressure, grib, WindGrib::kPressure)) {
        const double top = s.PressureTop, range = s.PressureRange;
        if (range >= 0) {
            const int b = int(top - range);
            // Labels every 5 hPa upwards from the lowest pressure. With top 1040 and range 40, b
            // is 1000 and o runs from 0 to 40; passing the range as the top too puts o = 0 on the
            // bottom line and o = 40 on the top line.
            for (int o = 0; o <= range; o += 5)
                Label(rc, Printf("%d hPa", b + o), W - 55, MeteogramScaleY(g, range, range, o), rc.Black);
        }
        plot(values(&WeatherSample::pressure), top, range, rc.Black);
    }
}

void DrawBarbs(RenderContext& rc, const MeteogramGeometry& g, const std::vector<double>& times)
{
    const std::vector<WeatherSample>& samples = MeteogramSamples;
    const float length = float(MainViewport.Winds.LengthBarb);
    for (std::size_t k = 0; k < samples.size() && k < times.size(); ++k) {
        const WeatherSample& s = samples[k];
        // The barb's foot sits on the wind curve, so its height shows the speed a second time.
        const gfx::PointF P{g.X(times[k]), MeteogramScaleY(g, MeteogramScale.WindTop, MeteogramScale.WindTop,
                                                           s.windSpeed)};
        for (const MeteogramLine& line : MeteogramBarbLines(P, s.windDirection, s.windSpeed, length))
            rc.Target.DrawLine(line.from, line.to, rc.Black, 1);
    }
}

// A vertical line at a local time within [F, L].
void TimeLine(RenderContext& rc, const MeteogramGeometry& g, double F, double L, double t, float width,
              float shift)
{
    // Written as a negated range test so that a NaN time is rejected too.
    if (!(t >= F && t <= L))
        return;
    // F and t both include the zone offset, which cancels out, so the line agrees with the step
    // positions that g.X gets from times without it.
    const float x = float((t - F) * g.PixelsPerDay() + 60) + shift;
    rc.Target.DrawLine({x, 101}, {x, g.B - 1}, rc.Black, width);
}

} // namespace

// Leaves margins of 60 at the left, right and bottom and 100 at the top. A window of 800 by 600
// gives Pw = 680, Ph = 440 and B = 540, so B always equals 100 + Ph.
MeteogramGeometry::MeteogramGeometry(float width, float height, double first, double last)
    : W(width), H(height), B(height - 60), Pw(width - 120), Ph(height - 160), T0(first), T1(last)
{
}

// Maps top to y 100 and top - range to the bottom line: with top and range 30, Ph 440 and value
// 20, y is 10 * 440 / 30 + 100, about 246.7. A zero range or a non-finite number gives the bottom
// line. Values off the scale are not clamped, so a caller that must stay inside the plot does that
// itself.
float MeteogramScaleY(const MeteogramGeometry& g, double top, double range, double value)
{
    if (range == 0 || !std::isfinite(range) || !std::isfinite(value))
        return g.B;
    return float((top - value) * g.Ph / range + 100);
}

// Builds the left edges of the day bands in local time. The first entry is the plot's edge with
// the day the file starts in, then come the midnights before L, and a closing entry marks the
// right edge and carries no date.
std::vector<MeteogramDay> MeteogramDayAxis(const MeteogramGeometry& g, double F, double L)
{
    const double k = g.PixelsPerDay();
    std::vector<MeteogramDay> days{{60, std::floor(F)}};
    const DateTime first = DateTime::FromDayCount(F);
    // The first midnight after the start: from 06:00 it is 18 / 24 = 0.75 day later. A start in
    // hour 0 keeps D = F, so the second entry falls on the first and the band between them has no
    // width.
    const double D = first.hour > 0 ? F + (24.0 - first.hour) / 24.0 : F;
    days.push_back({int((D - F) * k + 60), std::floor(D)});
    for (double d = D + 1; d < L; d += 1)
        days.push_back({int((d - F) * k + 60), std::floor(d)});
    days.push_back({int(g.Pw + 60), 0, true});
    return days;
}

// Returns the lines of one barb, the shaft first. Working in screen coordinates with y down, it
// turns the compass direction by 90 degrees, so 0 points up and 90 to the right. The shaft is 20
// long from P, and the feathers are at most 5 long.
std::vector<MeteogramLine> MeteogramBarbLines(gfx::PointF P, double direction, double speed, float lengthBarb)
{
    const double a = direction * kPi / 180 - kPi / 2;
    const gfx::PointF S{float(20 * std::cos(a)), float(20 * std::sin(a))};
    const gfx::PointF E{float(5 * std::cos(a + 3 * kPi / 8)), float(5 * std::sin(a + 3 * kPi / 8))};
    // A place on the shaft: 0 is the foot P, 1 the tip.
    auto along = [&](double f) { return gfx::PointF{float(P.x + f * S.x), float(P.y + f * S.y)}; };
    std::vector<MeteogramLine> lines{{P, along(1)}};
    auto feather = [&](double f, double part) {
        const gfx::PointF from = along(f);
        lines.push_back({from, {float(from.x + part * E.x), float(from.y + part * E.y)}});
    };
    // From 45 kt on, a triangle replaces the feathers, with its base on the outer quarter of the
    // shaft and its apex beside the middle of that base. Stronger winds look the same. Only this
    // shape uses lengthBarb.
    if (speed >= 45) {
        const double h = lengthBarb / 2.0;
        const gfx::PointF q = along(0.875);
        const gfx::PointF Q{float(q.x + h * std::cos(a + kPi / 2)), float(q.y + h * std::sin(a + kPi / 2))};
        lines.push_back({along(1), Q});
        lines.push_back({along(0.75), Q});
        return lines;
    }
    // Full feathers from the tip inwards, then a half one below the next band.
    static constexpr struct {
        double below;
        int full;
        bool half;
    } kClasses[] = {{7.5, 0, true},  {12.5, 1, false}, {17.5, 1, true}, {22.5, 2, false},
                    {27.5, 2, true}, {32.5, 3, false}, {37.5, 3, true}, {45, 4, false}};
    // The first bound above the speed decides. At 24 kt that is 27.5, giving two full feathers at
    // 1 and 0.9 and a half one at 0.8. A NaN speed matches no bound and leaves the bare shaft.
    for (const auto& c : kClasses) {
        if (!(speed < c.below))
            continue;
        for (int i = 0; i < c.full; ++i)
            feather(1 - 0.1 * i, 1);
        // Without full feathers the half one moves in from the tip to 0.9.
        if (c.half)
            feather(1 - 0.1 * c.full - (c.full == 0 ? 0.1 : 0), 0.5);
        break;
    }
    return lines;
}

void DrawMeteogramView(RenderContext& rc)
{
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    const WindGrib* grib = TheWindLibrary.ActiveData();
    if (!grib)
        return;
    const float W = float(MainViewport.ClientWidth / DpiScale.x), H = float(MainViewport.ClientHeight / DpiScale.y);
    const MeteogramGeometry g(W, H, grib->firstTime.dayCount, grib->lastTime.dayCount);
    const std::vector<double>& times = grib->stepTimes;
    const auto& m = MainViewport.Meteogram;

    // Publishes the plot area and the close button's circle in MeteogramButtons; the numbers have
    // to match what is drawn here.
    MeteogramButtons.time = {60, 100, W - 60, g.B};
    MeteogramButtons.close = {W - 16, 16, 8};
    rc.Target.FillEllipse({{W - 16, 16}, 8, 8}, rc.Red);
    rc.Target.DrawLine({W - 20, 12}, {W - 12, 20}, rc.White, 1);
    rc.Target.DrawLine({W - 12, 12}, {W - 20, 20}, rc.White, 1);

    // Day axis and bands.
    const double F = g.T0 + TimeZoneOffset, L = g.T1 + TimeZoneOffset;
    const std::vector<MeteogramDay> days = MeteogramDayAxis(g, F, L);
    for (const MeteogramDay& d : days)
        if (!d.closing)
            rc.Target.DrawText(std::string_view(DateTime::FromDayCount(d.day).WeekdayDayText(LanguageTable)),
                               rc.TextShell12, {float(d.x), H - 52, float(d.x + 50), H - 40}, rc.Black);
    const gfx::Brush lightGrey = gfx::Brush::Solid(gfx::Color::FromRgb(0xD2D2D2));
    const gfx::Brush grey = gfx::Brush::Solid(gfx::Color::FromRgb(0xC0C0C0));
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    for (std::size_t i = 0; i + 1 < days.size(); ++i) {
        // The outer bands stay one unit inside the plot's edges. A file that starts at midnight
        // has a first band from 61 to 60, which the width test drops.
        const float left = float(days[i].x + (i == 0 ? 1 : 0));
        const float right = float(days[i + 1].x - (i + 2 == days.size() ? 1 : 0));
        if (right > left)
            rc.Target.FillRectangle({left, 101, right, g.B - 1}, i % 2 == 0 ? lightGrey : grey);
    }
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);

    // The first and last steps are left out, so lines appear only at the steps between them.
    for (std::size_t i = 1; i + 1 < times.size(); ++i)
        rc.Target.DrawLine({g.X(times[i]), 101}, {g.X(times[i]), g.B - 1}, rc.White, 0.5f);
    for (int k = 1; k <= 5; ++k)
        rc.Target.DrawLine({61, 100 + k * g.Ph / 6}, {W - 61, 100 + k * g.Ph / 6}, rc.White, 0.5f);

    const int active = TheWindLibrary.activeIndex;
    if (active >= 0 && std::size_t(active) < TheWindLibrary.entries.size()) {
        // The format belongs to the render context and is used again elsewhere, so its alignment
        // is set back after the name is drawn.
        rc.TextShell16Bold.SetTextAlignment(gfx::TextAlignment::Trailing);
        rc.Target.DrawText(std::string_view(TheWindLibrary.entries[std::size_t(active)].Name), rc.TextShell16Bold,
                           {W - 460, 25, W - 60, 55}, rc.Black);
        rc.TextShell16Bold.SetTextAlignment(gfx::TextAlignment::Leading);
    }

    if (Shown(m.Wind, *grib, WindGrib::kWind))
        DrawWind(rc, g, *grib, times);
    DrawOtherParameters(rc, g, *grib, times);
    if (m.Barbs && Shown(m.Wind, *grib, WindGrib::kWind))
        DrawBarbs(rc, g, times);

    TimeLine(rc, g, F, L, UtcNowPlus(TimeZoneOffset), 1, 0);
    // The selected time is 3 wide against 1 for the present moment, and both are drawn last so
    // that no curve covers them.
    TimeLine(rc, g, F, L, CurrentTime.dayCount + TimeZoneOffset, 3, -1);
}

// Registers the panel as well, although its function is defined in MeteogramPanel.cpp, so one call
// sets up both layers.
void RegisterMeteogramLayers()
{
    RegisterLayer(LayerId::MeteogramView, DrawMeteogramView);
    RegisterLayer(LayerId::MeteogramPanel, DrawMeteogramPanel);
}
