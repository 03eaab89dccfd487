#pragma once

// Ends a run in its fixed order: the worker threads stopped and joined,
// the NMEA input closed, the timers killed, every setting written, the log
// closed, CleanFinish = 1 written, and the loop asked to end. Runs once;
// a second call does nothing.
void AppShutdown();
extern bool ShutdownDone;

// Set by the entry: ends the user-interface loop (empty: nothing to end).
extern void (*QuitMessageLoop)();
