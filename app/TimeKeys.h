#pragma once
#include "core/DateTime.h"

#include <vector>

// The arithmetic of the time keys. Minutes and hours that leave their range
// (minute -10, hour 24) are carried by DateTime into the hour or day next
// to them; seconds become 0.

// Left (back) or Right (forward): with Control to the previous or next
// multiple of 10 minutes (10:00 back gives 09:50, 10:55 forward 11:00),
// with Shift one minute, else whole hours (a time on the hour goes back a
// full hour, any other to its hour; forward to the next hour).
DateTime StepDisplayedTime(const DateTime& time, bool forward, bool control, bool shift);

// The same kept within a weather file's first and last times (day counts):
// a step back before the first stops there, one forward past the last too.
DateTime StepDisplayedTimeWithin(const DateTime& time, bool forward, bool control, bool shift, double first,
                                 double last);

// Up and Down over the file's time steps (day counts, in order) from t:
// Up goes to the step after the first one not before t, Down to the step
// before it (steps 0, 3, 6, 9 h: from 3 h, 6 h up and 0 h down; from 4 h,
// 9 h up and 3 h down); t stays when there is none.
double NextWeatherStep(double t, const std::vector<double>& steps, bool up);

// The manual wind: three hours up or down, minutes and seconds 0.
DateTime StepManualWindTime(const DateTime& time, bool up);
