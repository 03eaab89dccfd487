#pragma once

class wxWindow;

// The NMEA log and simulation page (template 706, "Log NMEA"): a log
// opened as a routing, its statistics and CSV table, the time step and
// time zone of logs, the trace's GPX files and the simulated boat.
wxWindow* MakeNmeaLogPage(wxWindow* parent);
