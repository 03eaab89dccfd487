#include "app/RefreshDisplay.h"

#include "app/NmeaInput.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "app/TimeBars.h"
#include "mapview/RenderFrame.h"
#include "mapview/RoutingSources.h"
#include "app/ToolbarStates.h"
#include "core/RoutingConfig.h"
#include "core/RoutingPoint.h"
#include "routing/RoutingState.h"
#include "render/ToolbarSetup.h"
#include "weather/ManualWind.h"
#include "shellstate/ShellState.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "nmea/NmeaHandler.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiMessage.h"
#include "platform/ui/UiTimers.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"

#include <cmath>
#include <ctime>

std::wstring DateButtonText;

namespace {
// The date field's caption while it shows a routing's time in a zone other
// than TimeZoneOffset, and the caption it had before.
std::wstring routingZoneCaption, ownCaption;

// The caption names the zone of the time shown: a routing's own zone while
// its point is shown, the caption of TimeZoneOffset again afterwards (unless
// the caption was changed meanwhile).
void SetDateCaption(ToolbarButton& field, double zone)
{
    if (zone != TimeZoneOffset) {
        if (routingZoneCaption.empty() || field.Caption != routingZoneCaption)
            ownCaption = field.Caption;
        field.SetCaption(TimeZoneCaption(int(std::lround(zone * 24))));
        routingZoneCaption = field.Caption;
    } else if (!routingZoneCaption.empty()) {
        if (field.Caption == routingZoneCaption)
            field.Caption = ownCaption;
        routingZoneCaption.clear();
    }
}

// The displayed time on the main bar's date field: the selected track
// point's time while the displayed time lies within the track (in the
// routing's time zone), else the displayed time.
void SetDateText()
{
    double zone = TimeZoneOffset, shownDay = CurrentTime.dayCount;
    const std::vector<RoutingPoint>* track = TrackPoints();
    const int selected = SelectedTrackPointNow();
    if (track && track->front().startTime.dayCount <= CurrentTime.dayCount &&
        CurrentTime.dayCount <= track->back().startTime.dayCount && selected >= 0 &&
        std::size_t(selected) < track->size()) {
        zone = ShownRoutingTimeZone();
        shownDay = (*track)[std::size_t(selected)].startTime.dayCount;
    }
    const DateTime shown = DateTime::FromDayCount(shownDay + zone);
    DateButtonText = shown.FormatWeekdayDayMonthTimeW(LanguageTable).substr(0, 50);
    if (MainToolbar.Buttons.size() > MainBtnDateTime) {
        MainToolbar.Buttons[MainBtnDateTime].SetFieldText(DateButtonText);
        SetDateCaption(MainToolbar.Buttons[MainBtnDateTime], zone);
    }
}
} // namespace

int TrackPointCount()
{
    if (Hooks.TrackPointCount)
        return Hooks.TrackPointCount();
    const std::vector<RoutingPoint>* track = TrackPoints();
    return track ? int(track->size()) : 0;
}

void RefreshDisplay(int kind)
{
    const std::vector<RoutingPoint>* track = TrackPoints();
    const int n = track ? int(track->size()) : 0;
    if (kind == 1) {
        // The C library's clock, whole seconds, as a day count since 1980.
        const double seconds = double(std::time(nullptr));
        const DateTime now = DateTime::FromDayCount((seconds - 315532800.0) / 86400.0);
        CurrentTime = now;
        DepartureTime = now;
    }
    const int selected = SelectedTrackPointNow();
    if (kind == 0 && n > 0 && selected >= 0 && selected < n) {
        CurrentTime = DepartureTime = (*track)[std::size_t(selected)].startTime;
    }
    if (kind >= 0 && kind <= 2) {
        UpdateTimeBarRange();
        PlaceWeatherBar(CurrentTime.dayCount);
        if (kind != 0)
            PlaceTrack(CurrentTime.dayCount);
        else if (n > 0 && selected >= 0 && selected < n) {
            const double t0 = track->front().startTime.dayCount, end = track->back().time.dayCount;
            const double t = (*track)[std::size_t(selected)].startTime.dayCount;
            SecondTimeBar.SetCursorFraction(end > t0 ? float((t - t0) / (end - t0)) : 0.0f);
        }
    }
    SetDateText();
    if (CurrentRoutingConfig.UniqueWind)
        InterpolateManualWind(CurrentRoutingConfig, CurrentTime.dayCount);
    if (Hooks.RefreshAisDialogs)
        Hooks.RefreshAisDialogs();
    RedrawMainWindow();
}

void ApplyTimeZoneChange()
{
    for (StoredRouting& routing : StoredRoutingList)
        routing.timeZoneDays = TimeZoneOffset;
    // With a track its selected point stays where it is.
    RefreshDisplay(TrackPointCount() > 0 ? 0 : 2);
    SetGribTimeControls();  // the routing page's start pickers, when open
}

void StopBoatSimulation()
{
    ui::KillTimer(SimulationTimerId ? SimulationTimerId : int(ui::TimerSimulation));
    SimulationTimerId = 0;
    SimulationRunning = false;
    MainNmeaLive().boatSimulationRunning = false;  // the input's blocks count again
    NmeaReceiving[0] = false;
    if (!NmeaReceiving[1])
        RepeaterGrid.shown = false;
    LiveMode = false;
    RefreshDisplay(1);
}

void SetBusyCursor() { ui::SetWaitCursor(); }

int RefreshLanguageTexts()
{
    if (MainWindow) {
        MainWindow->SetSystemMenuText(421, LanguageTable.Wide(524));
        MainWindow->SetSystemMenuText(ui::SysCommandAbout, LanguageTable.Wide(525));
    }
    InitTimeBar(MapWindow);
    UpdateTimeBarRange();
    ApplyToolbarTexts();
    SetDateText();
    RedrawMainWindow();
    UpdateStatusBar();
    return 0;
}
