#pragma once
#include "core/Stopwatch.h"

#include <array>

class wxWindow;

// The two-record analysis page (template 703): Record A and Record B of
// the live samples, each with its Go/STOP button and duration, and the
// comparison window. The records live in the NMEA input and go on after
// the dialog closes.
wxWindow* MakeTwoRecordsPage(wxWindow* parent);

// The stopwatch of each record, program-wide.
extern std::array<Stopwatch, 2> RecordStopwatches;
