/*
 * Keeps the two time bars, the current time and the selected track point in step.
 * SetTimeFromTimeBar and SetTrackIndexFromSecondTimeBar go from a pixel on a bar to a time or a
 * track point, while PlaceWeatherBar and PlaceTrack go from a time to the cursors.
 * UpdateTimeBarRange sets the bars' dates again from the data. Files and track hold unshifted
 * times: the time-zone offset is added where a date goes to a bar or picker and taken off where
 * one is read back.
 */
#include "app/TimeBars.h"

#include "app/CurrentCatalog.h"
#include "platform/ui/DateField.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/WeatherLibraries.h"
#include "core/RoutingConfig.h"
#include "core/RoutingPoint.h"
#include "core/Settings.h"
#include "mapview/RoutingSources.h"
#include "render/TimeScaleBar.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"

#include <wx/datectrl.h>
#include <wx/timectrl.h>

#include <cmath>

ui::DateField* DepartureDatePicker = nullptr;
wxTimePickerCtrl* DepartureTimePicker = nullptr;

namespace {

// Where t lies between the first and last step; 0 for a file of one step
// (no span to divide by).
float SpanFraction(double t, double first, double last)
{
    // Not clamped: over days 10 to 14, day 11 gives 0.25 and day 15 gives 1.25.
    return last > first ? float((t - first) / (last - first)) : 0.0f;
}

void SelectTrackPoint(int point)
{
    if (MapSources.selectTrackPoint)
        MapSources.selectTrackPoint(point);
}


DateTime Shifted(double dayCount) { return DateTime::FromDayCount(dayCount); }

// The whole hour at or before a day count, as a calendar time.
DateTime WholeHour(double dayCount)
{
    DateTime t = DateTime::FromDayCount(dayCount);
    t.Set(t.day, t.month, t.year, t.hour, 0, 0, 0);
    return t;
}

} // namespace

const std::vector<RoutingPoint>* TrackPoints()
{
    // An empty track counts as none, so after one null check a caller may read element 0.
    const std::vector<RoutingPoint>* points = MapSources.trackPoints ? MapSources.trackPoints() : nullptr;
    return points && !points->empty() ? points : nullptr;
}

void SetTimeFromTimeBar(int x)
{
    TimeBar.SetCursorFromPixel(x);
    double first = 0, last = 0;
    // A fraction needs no time-zone correction: 0.25 over days 10 to 14 is day 11. Without a range
    // CurrentTime stays as it is, but the display is still refreshed.
    if (Hooks.ActiveWindFileRange && Hooks.ActiveWindFileRange(first, last))
        CurrentTime = DateTime::FromDayCount(first + (last - first) * TimeBar.GetCursorFraction());
    RefreshDisplay(2);
}

void SetTrackIndexFromSecondTimeBar(int x)
{
    SecondTimeBar.SetCursorFromPixel(x);
    const std::vector<RoutingPoint>* track = TrackPoints();
    if (track && track->size() > 1) {
        // The bar's dates carry the track's offset, which has to go before they are compared with
        // startTime.
        const double t = SecondTimeBar.DateAtPixel(x).dayCount - ShownRoutingTimeZone();
        const int n = int(track->size());
        // The last point stands unless a later start is found. With starts 0, 3 and 6, t = 4 stops
        // at i = 2 and selects point 1; t before the first start selects point 0.
        int point = n - 1;
        for (int i = 0; i < n; ++i)
            if ((*track)[std::size_t(i)].startTime.dayCount > t) {
                point = i > 0 ? i - 1 : 0;
                break;
            }
        SelectTrackPoint(point);
    }
    RefreshDisplay(0);
}

void PlaceWeatherBar(double t)
{
    double first = 0, last = 0;
    if (!CurrentRoutingConfig.UniqueWind && ActiveWindSteps(first, last))
        TimeBar.SetCursorFraction(SpanFraction(t, first, last));
}

void PlaceTrack(double t)
{
    const std::vector<RoutingPoint>* track = TrackPoints();
    if (!track)
        return;
    const int n = int(track->size());
    auto time = [&](int i) { return (*track)[std::size_t(i)].startTime.dayCount; };
    int point = 0;
    // With both ends dealt with first, the loop always finds its point. A time equal to a middle
    // start selects the point before it: with starts 0, 3 and 6, t = 3 gives point 0.
    if (time(0) >= t)
        point = 0;
    else if (t >= time(n - 1))
        point = n - 1;
    else
        for (int i = 1; i < n; ++i)
            if (t <= time(i)) {
                point = i - 1;
                break;
            }
    SelectTrackPoint(point);
    // The cursor goes by point number, not by time: point 1 of 3 stands at 0.5 however long the
    // legs are.
    SecondTimeBar.SetCursorFraction(n > 1 ? float(point) / float(n - 1) : 0.0f);
}

bool UpdateTimeBarRange()
{
    const std::vector<RoutingPoint>* track = TrackPoints();
    const int n = track ? int(track->size()) : 0;
    if (n < 2) {
        double first = 0, last = 0;
        if (CurrentRoutingConfig.UniqueWind)
            TimeBar.visible = false;
        else if (ActiveWindSteps(first, last)) {
            TimeBar.SetDates(Shifted(first + TimeZoneOffset), Shifted(last + TimeZoneOffset));
            TimeBar.SetCursorFraction(SpanFraction(CurrentTime.dayCount, first, last));
        }
    } else {
        const double o = ShownRoutingTimeZone();
        int point = SelectedTrackPointNow();
        // The selection changes only when the current time lies outside the track's starts.
        if ((*track)[0].startTime.dayCount >= CurrentTime.dayCount)
            point = 0;
        else if (CurrentTime.dayCount > (*track)[std::size_t(n - 1)].startTime.dayCount)
            point = n - 1;
        SelectTrackPoint(point);
        SecondTimeBar.SetDates(Shifted((*track)[0].startTime.dayCount + o),
                               Shifted((*track)[std::size_t(n - 1)].time.dayCount + o));
        SecondTimeBar.SetCursorFraction(float(point) / float(n - 1));
    }
    // Both extra ranges belong to TimeBar and are refreshed on either path.
    UpdateCurrentTimeRange();
    return UpdateTimeBarFromWaveGrib();
}

bool UpdateTimeBarFromWaveGrib()
{
    double first = 0, last = 0;
    if (!ActiveWaveSteps(first, last)) {
        TimeBar.ShowRangeB(false);
        return false;
    }
    TimeBar.SetRangeB(first + TimeZoneOffset, last + TimeZoneOffset);
    TimeBar.ShowRangeB(true);
    return true;
}

void UpdateCurrentTimeRange()
{
    double first = 0, last = 0;
    // An unset callback counts as -1 and hides the range; 0 leaves its dates and visibility alone.
    const int fields = CurrentCatalog.activeFieldDates ? CurrentCatalog.activeFieldDates(first, last) : -1;
    if (fields < 0) {
        TimeBar.ShowRangeA(false);
        return;
    }
    if (fields == 0)
        return;
    TimeBar.SetRangeA(first + TimeZoneOffset, last + TimeZoneOffset);
    TimeBar.ShowRangeA(true);
}

bool ComputeGribTimeControls(GribTimeControlValues& out)
{
    double first = 0, last = 0;
    if (CurrentRoutingConfig.UniqueWind) {
        // No file bounds the manual wind, so the limits are fixed and wide.
        out.first = DateTime(1, 1, 1970, 0, 0, 0, 0);
        out.last = DateTime(1, 1, 2030, 0, 0, 0, 0);
    } else if (ActiveWindSteps(first, last)) {
        out.first = WholeHour(first + TimeZoneOffset);
        out.last = WholeHour(last + TimeZoneOffset);
    } else {
        return false;
    }
    out.value = DateTime::FromDayCount(CurrentTime.dayCount + TimeZoneOffset);
    return true;
}

void SetGribTimeControls()
{
    GribTimeControlValues v;
    if (!ComputeGribTimeControls(v))
        return;
    auto toolkit = [](const DateTime& t) {
        // wxDateTime counts months from 0, so March goes in as 2.
        return wxDateTime(wxDateTime::wxDateTime_t(t.day), wxDateTime::Month(t.month - 1), t.year,
                          wxDateTime::wxDateTime_t(t.hour), wxDateTime::wxDateTime_t(t.minute),
                          wxDateTime::wxDateTime_t(t.second));
    };
    if (DepartureDatePicker) {
        DepartureDatePicker->SetRange(toolkit(v.first), toolkit(v.last));
        DepartureDatePicker->SetDate(toolkit(v.value));
    }
    if (DepartureTimePicker)
        DepartureTimePicker->SetValue(toolkit(v.value));
}
