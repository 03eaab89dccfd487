#pragma once
#include <string>

// Moves the displayed time and redraws. Kind 1: the time becomes now;
// kind 0: the time of the selected track point; kind 2: the time stays and
// the bars follow it. Every kind refreshes the date text of the main bar.
void RefreshDisplay(int kind);

// After the user set another time zone (TimeZoneOffset): the routings on
// screen are shown in it too, and the date and bars follow at once.
void ApplyTimeZoneChange();

// The date shown on the main bar (at most 50 characters).
extern std::wstring DateButtonText;

// Points of the routing track (0 while there is none).
int TrackPointCount();

// Stops the simulated boat: its timer, its receiving flag and the live mode.
void StopBoatSimulation();

// The busy cursor: the animated one of [Windows] BusyCursor, else the
// toolkit's wait cursor.
void SetBusyCursor();

// After a change of language: the date caption in the new language and a
// redraw. Returns 0.
int RefreshLanguageTexts();
