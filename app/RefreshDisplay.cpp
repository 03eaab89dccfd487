#include "app/RefreshDisplay.h"

#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "shellstate/ShellState.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiTimers.h"
#include "render/RepeaterPanel.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"

#include <ctime>

std::wstring DateButtonText;

namespace {
// The displayed time on the main bar's date field.
void SetDateText()
{
    const DateTime shown = DateTime::FromDayCount(CurrentTime.dayCount + TimeZoneOffset);
    DateButtonText = shown.FormatWeekdayDayMonthTimeW(LanguageTable).substr(0, 50);
    if (MainToolbar.Buttons.size() > MainBtnDateTime)
        MainToolbar.Buttons[MainBtnDateTime].SetFieldText(DateButtonText);
}
} // namespace

int TrackPointCount() { return Hooks.TrackPointCount ? Hooks.TrackPointCount() : 0; }

void RefreshDisplay(int kind)
{
    if (kind == 1) {
        // The C library's clock, whole seconds, as a day count since 1980.
        const double seconds = double(std::time(nullptr));
        const DateTime now = DateTime::FromDayCount((seconds - 315532800.0) / 86400.0);
        CurrentTime = now;
        DepartureTime = now;
    }
    SetDateText();
    if (Hooks.RefreshAisDialogs)
        Hooks.RefreshAisDialogs();
    RedrawMainWindow();
}

void StopBoatSimulation()
{
    ui::KillTimer(SimulationTimerId ? SimulationTimerId : int(ui::TimerSimulation));
    SimulationTimerId = 0;
    SimulationRunning = false;
    NmeaReceiving[0] = false;
    if (!NmeaReceiving[1])
        RepeaterGrid.shown = false;
    LiveMode = false;
    RefreshDisplay(1);
}

void SetBusyCursor() { ui::SetWaitCursor(); }

int RefreshLanguageTexts()
{
    SetDateText();
    RedrawMainWindow();
    return 0;
}
