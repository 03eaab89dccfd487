#pragma once
#include "core/DateTime.h"

#include <vector>

namespace ui {
class DateField;
}
class wxTimePickerCtrl;
struct RoutingPoint;

// The two time bars over the map: TimeBar spans the active wind file,
// SecondTimeBar the routing track. Bars show displayed time (UTC plus the
// time-zone offset); x is in DIPs.

// TimeBar's cursor moves to x; with an active wind file the displayed time
// goes to the same fraction of its steps; then RefreshDisplay(2).
void SetTimeFromTimeBar(int x);
// SecondTimeBar's cursor moves to x; with two track points or more, the
// last point that starts before the date under x is selected; then
// RefreshDisplay(0).
void SetTrackIndexFromSecondTimeBar(int x);

// The bars' dates and cursors from the data: the wind file's steps while
// the track has fewer than two points (TimeBar hidden with the manual
// wind), else the track's span, its selected point kept inside it. Then the
// current and wave ranges; returns UpdateTimeBarFromWaveGrib's answer.
bool UpdateTimeBarRange();
// The active wave file's span as TimeBar's second range; false (range
// hidden) when no wave file loads.
bool UpdateTimeBarFromWaveGrib();
// The active current source's span as TimeBar's first range.
void UpdateCurrentTimeRange();

// RefreshDisplay's placing at a time t (day count): TimeBar's cursor at t
// within the wind file (unless the manual wind is on), and the track's
// selected point and SecondTimeBar's cursor.
void PlaceWeatherBar(double t);
void PlaceTrack(double t);

// The track as the bars see it: its points (null when none).
const std::vector<RoutingPoint>* TrackPoints();

// The departure pickers of the routing options page, set by the page while
// it exists; SetGribTimeControls limits them to the wind file's period and
// sets them to the displayed time.
extern ui::DateField* DepartureDatePicker;
extern wxTimePickerCtrl* DepartureTimePicker;
void SetGribTimeControls();

// The pickers' range and value: false when nothing changes (no wind file
// and the manual wind off).
struct GribTimeControlValues {
    DateTime first, last, value;
};
bool ComputeGribTimeControls(GribTimeControlValues& out);
