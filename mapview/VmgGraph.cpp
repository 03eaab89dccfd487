/*
 * Draws a bar panel of the mean VMG by wind angle. ComputeVmgBins sorts the records into 31
 * one-degree bins, averages them and picks the two best; LayoutVmgGraph and VmgBarHeight turn the
 * result into DIPs. DrawVmgGraph paints back to front: panel, bars, the red marker of the present
 * angle, then the figures, and stores the close button's circle in VmgPanelClose.
 */
#include "mapview/VmgGraph.h"

#include "core/NavData.h"
#include "core/Viewport.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"
#include "shellstate/ShellState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

VmgBins ComputeVmgBins(std::span<const VmgRecord> history, bool swaValid, double swa)
{
    VmgBins b;
    if (swaValid && swa > 90.0) {
        b.lo = 150;
        b.hi = 180;
    }
    std::array<float, 31> sum{};
    for (const VmgRecord& r : history) {
        // A NaN would pass both range tests below, and casting it to an index is undefined.
        if (!std::isfinite(r.windAngle))
            continue;
        // Truncated, so bin 60 takes 60.0 to just under 61, while 29.9 is left out.
        const double a = std::trunc(r.windAngle);
        if (a < b.lo || a > b.hi)
            continue;
        const std::size_t k = std::size_t(a - b.lo);
        sum[k] += float(std::fabs(r.vmg));
        ++b.count[k];
    }
    for (std::size_t k = 0; k < sum.size(); ++k)
        b.mean[k] = b.count[k] > 0 ? sum[k] / float(b.count[k]) : 0.0f;

    // min() is the smallest positive normal float, so a bin with mean 0 cannot win. Without data
    // best and second stay at index 0 and top ends up tiny but positive.
    float best = std::numeric_limits<float>::min();
    for (int k = 0; k < 31; ++k)
        if (b.mean[std::size_t(k)] > best) {
            best = b.mean[std::size_t(k)];
            b.best = k;
        }
    float second = std::numeric_limits<float>::min();
    for (int k = 0; k < 31; ++k)
        if (k != b.best && b.mean[std::size_t(k)] > second) {
            second = b.mean[std::size_t(k)];
            b.second = k;
        }
    b.top = 1.2f * best;
    return b;
}

VmgGraphLayout LayoutVmgGraph(float width, float height)
{
    VmgGraphLayout l;
    l.left = (width - 650.0f) / 2.0f;
    l.top = (height - 400.0f) / 2.0f;
    l.right = l.left + 650.0f;
    l.bottom = l.top + 400.0f;
    return l;
}

// 3750 / 11 = 340.9 DIP is the panel's 400 less three pitches of 650 / 33, the room above the base
// line. As top is 1.2 times the best mean, the best bar is 284.1 high.
float VmgBarHeight(float v, float top) { return top > 0.0f ? v * 3750.0f / 11.0f / top : 0.0f; }

namespace {

void Text(RenderContext& rc, const char* text, gfx::TextFormat& format, gfx::RectF box)
{
    format.SetTextAlignment(gfx::TextAlignment::Leading);
    rc.Target.DrawText(std::string_view(text), format, box, rc.White);
}

} // namespace

void DrawVmgGraph(RenderContext& rc, const VmgGraphInput& in)
{
    if (!VmgPanelShown)
        return;
    gfx::Canvas& c = rc.Target;
    const bool swaValid = in.own && in.own->cSWA.valid;
    const double swa = swaValid ? in.own->cSWA.value : 0.0;
    const VmgBins bins = ComputeVmgBins(in.history, swaValid, swa);
    const VmgGraphLayout g =
        LayoutVmgGraph(float(MainViewport.ClientWidth / DpiScale.x), float(MainViewport.ClientHeight / DpiScale.y));
    const float L = g.left, T = g.top, R = g.right, B = g.bottom, u = g.pitch;

    {
        AliasedScope aliased(c);
        c.FillRectangle({L, T, R, B}, ColorRefBrush(in.background));
        c.DrawRectangle({L, T, R, B}, rc.White, 1.0f);
    }
    char text[64];
    std::snprintf(text, sizeof text, "VMG  (n = %d / %d minutes)", int(in.history.size()), in.windowMinutes);
    Text(rc, text, rc.TextShell11, {L + 4, T + 2, L + 204, T + 22});

    // Same centre and radius as the circle drawn next; change them together.
    VmgPanelClose = {R, T, 7.0f};
    c.FillEllipse({{R, T}, 7, 7}, rc.Red);
    c.DrawLine({R - 3, T - 3}, {R + 3, T + 3}, rc.White, 1.0f);
    c.DrawLine({R + 3, T - 3}, {R - 3, T + 3}, rc.White, 1.0f);

    // best and second are 0 by default, so without the mean test an empty column 0 would be
    // emphasised.
    auto special = [&](int k) { return (k == bins.best || k == bins.second) && bins.mean[std::size_t(k)] > 0.0f; };
    for (int k = 0; k < 31; ++k) {
        const float m = bins.mean[std::size_t(k)];
        if (m <= 0.0f)
            continue;
        const float x = L + float(k + 1) * u;
        const gfx::Brush& brush = k == bins.best ? rc.Green : k == bins.second ? rc.Green50 : rc.White50;
        // The height counts from three pitches above the bottom but the bar stands on two, so even
        // a tiny mean shows a bar one pitch tall.
        c.FillRectangle({x, B - 3 * u - VmgBarHeight(m, bins.top), x + 10, B - 2 * u}, brush);
    }
    if (swaValid && swa >= bins.lo && swa <= bins.hi && in.own) {
        // An SWA of 42.7 lands 42 - 30 + 1 = 13 pitches from the left; the 3 centres the 4-wide
        // marker on a 10-wide bar.
        const float x = L + float(std::trunc(swa) - bins.lo + 1) * u + 3;
        // Without data the scale has no top: the marker stays inside the panel.
        const float top = std::max(T, B - 3 * u - VmgBarHeight(float(std::fabs(in.own->VMG.value)), bins.top));
        c.FillRectangle({x, top, x + 4, B - 2 * u}, rc.Red);
    }
    // A second pass, so that neither a neighbouring bar nor the marker covers a figure.
    for (int k = 0; k < 31; ++k) {
        const float m = bins.mean[std::size_t(k)];
        if (m <= 0.0f)
            continue;
        std::snprintf(text, sizeof text, "%2.2f", double(m));
        const float h = VmgBarHeight(m, bins.top);
        const float y = B - (k == bins.best ? 5.0f : k == bins.second ? 4.5f : 4.0f) * u - h;
        const float x = L + float(k + 1) * u;
        Text(rc, text, special(k) ? rc.TextShell12 : rc.TextShell10, {x, y, x + 100, y + 20});
    }
    Text(rc, "TWA/SWA", rc.TextShell10, {L + 295, B - 17, L + 395, B - 5});
    for (int idx = 0; idx <= 30; ++idx) {
        std::snprintf(text, sizeof text, "%d\u00b0", bins.lo + idx);
        const float x = L + float(idx + 1) * u, y = B - 1.5f * u;
        Text(rc, text, special(idx) ? rc.TextShell12 : rc.TextShell10, {x, y, x + 20, y + 12});
    }
}
