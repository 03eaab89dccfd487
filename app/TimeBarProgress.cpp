/*
 * Shows a progress gauge over the time bar and holds an input lockout for as long as the gauge
 * exists. Callers create it either with a fixed range of 100 and set positions, or with its pixel
 * width as the range and advance it by a step estimated from the route. Creating replaces a former
 * gauge, and destroying releases the lockout. The set, step and position calls are harmless
 * without a gauge.
 */
#include "app/TimeBarProgress.h"

#include "app/AppInitialise.h"
#include "app/Redraw.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "navobjects/Route.h"
#include "platform/ui/ProgressGauge.h"
#include "render/DpiScale.h"
#include "routing/Polar.h"
#include "shellstate/ShellState.h"

#include <cmath>
#include <memory>

ui::ProgressGauge* ProgressBar = nullptr;
int ProgressWidth = 0;
int ProgressStep = 0;

namespace {

std::unique_ptr<ProgressLockoutScope> lockout;

// The gauge over the time bar; false when it could not be made.
bool Create(int range)
{
    // The old gauge and its lockout go first, so that two never exist together.
    DestroyTimeBarProgress();
    const ProgressGeometry g = TimeBarProgressGeometry(TimeBar.GetRect(), DpiScale.x, DpiScale.y);
    ProgressWidth = g.width;
    wxWindow* parent = MainWindow ? MainWindow->MapPane() : nullptr;
    ProgressBar = ui::CreateProgressGauge(parent, g.x, g.y, g.width, g.height, range,
                                          std::uint32_t(Settings.Toolbars.ColorTooltime0),
                                          std::uint32_t(Settings.Toolbars.ColorTooltime1));
    // No gauge means no lockout, so a failed creation does not block input.
    if (ProgressBar)
        lockout = std::make_unique<ProgressLockoutScope>();
    return ProgressBar != nullptr;
}

} // namespace

ProgressGeometry TimeBarProgressGeometry(const WidgetRect& bar, float dpiX, float dpiY)
{
    ProgressGeometry g;
    g.x = int(bar.left * dpiX);
    // The gauge stands out two DIPs above and below the bar. A bar from 100 to 120 at scale 1.5
    // gives y = 147 and height 36.
    g.y = int((bar.top - 2) * dpiY);
    g.width = int((bar.right - bar.left) * dpiX);
    g.height = int((bar.bottom - bar.top + 4) * dpiY);
    return g;
}

int RoutingQualitySteps(int quality)
{
    switch (quality) {
    case 0: return 9;
    case 1: return 10;
    case 2: return 12;
    case 3: return 16;
    case 5: return 24;
    case 6: return 32;
    // Quality 4 and values outside 0 to 6 take 20.
    default: return 20;
    }
}

int SmoothProgressStep(int width, bool timestepAuto, int quality, int routePoints, double routeMetres,
                       double polarKnots, int timestepMinutes)
{
    double step = 0.0;
    if (timestepAuto) {
        if (routePoints <= 0)
            return 0;
        // A width of 1200, quality 4 and two route points give 1200 / 30 / 2 = 20 per step.
        step = width / (RoutingQualitySteps(quality) * 1.5) / routePoints;
    } else {
        // Written as a negation so that NaN is refused along with zero and negative speeds.
        if (!(polarKnots > 0.0) || timestepMinutes <= 0)
            return 0;
        // Travel time in seconds, with half as much again added, divided by the timestep. For
        // 18520 m at 10 knots and 15 minutes this is about 6 steps, so a width of 1200 gives 200.
        const double expected = routeMetres / (polarKnots * 0.5145694444444444) * 1.5 / (timestepMinutes * 60.0);
        if (!(expected > 0.0))
            return 0;
        step = width / expected;
    }
    // A huge step (a tiny route) still ends at the bar's width.
    return std::isfinite(step) ? int(std::fmin(step, double(width))) : 0;
}

void CreateTimeBarProgress()
{
    // With a zero step, StepTimeBarProgress leaves the position alone; this gauge moves through
    // SetTimeBarProgress.
    ProgressStep = 0;
    Create(100);
}

void CreateTimeBarProgressSmooth()
{
    const ProgressGeometry g = TimeBarProgressGeometry(TimeBar.GetRect(), DpiScale.x, DpiScale.y);
    const RoutingConfig& r = CurrentRoutingConfig;
    // Without a polar the speed is 0, which gives a zero step when the timestep is fixed.
    const double knots = PolarPtr ? PolarPtr->weightedSpeed : 0.0;
    ProgressStep = SmoothProgressStep(g.width, r.TimestepAuto, r.Quality, int(UserRoute.Points.size()),
                                      UserRoute.TotalDistance, knots, r.Timestep);
    // The range equals the width, so one unit is one pixel and matches the step computed above.
    Create(int(std::uint16_t(g.width)));
}

void SetTimeBarProgress(int position)
{
    if (ProgressBar)
        ui::SetGaugePosition(*ProgressBar, position);
}

void StepTimeBarProgress()
{
    if (ProgressBar)
        ui::SetGaugePosition(*ProgressBar, ProgressBar->GetValue() + ProgressStep);
}

int TimeBarProgressPosition() { return ProgressBar ? ProgressBar->GetValue() : 0; }

void DestroyTimeBarProgress()
{
    if (ProgressBar) {
        delete ProgressBar;
        // Set to null because the other calls test this pointer to learn whether a gauge exists.
        ProgressBar = nullptr;
    }
    // Released after the gauge is gone; with no lockout held this does nothing.
    lockout.reset();
}
