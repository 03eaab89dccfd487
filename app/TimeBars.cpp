#include "app/TimeBars.h"

#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "render/TimeScaleBar.h"
#include "shellstate/ShellState.h"

void SetTimeFromTimeBar(int x)
{
    TimeBar.SetCursorFromPixel(x);
    double first = 0, last = 0;
    if (Hooks.ActiveWindFileRange && Hooks.ActiveWindFileRange(first, last))
        CurrentTime = DateTime::FromDayCount(first + (last - first) * TimeBar.GetCursorFraction());
    RefreshDisplay(2);
}

void SetTrackIndexFromSecondTimeBar(int x)
{
    SecondTimeBar.SetCursorFromPixel(x);
    if (Hooks.SetTrackIndexFromSecondTimeBar)
        Hooks.SetTrackIndexFromSecondTimeBar();
    RefreshDisplay(0);
}
