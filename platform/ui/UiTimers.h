#pragma once
#include <functional>

// The main window's timers, by the ids the program uses for them. Each id
// is one toolkit timer; starting a running id re-arms it with the new
// period. When a timer fires, the main window gets a Timer message with
// its id. Called on any thread: off the user-interface thread the start or
// stop is posted to it (ui::PostToUi).
namespace ui {

enum TimerId : int {
    TimerLiveTick = 45,       // the live tick, TickPeriodMs
    TimerNmeaWatchdog = 46,   // 3000 ms after the last NMEA block: input lost
    TimerTraceSample = 47,    // the trace period
    TimerSimulation = 48,     // the simulated boat's step
    TimerStopwatchA = 49,     // the analysis page's two stopwatch displays
    TimerStopwatchB = 50,
    TimerBarsHover = 51,      // 3000 ms after the mouse left the bars
    TimerSpare = 52,
};
constexpr int FirstTimerId = 45;
constexpr int LastTimerId = 52;

// Starts (or re-arms) the timer; returns its id, 0 when the id is not one
// of 45 to 52 or the period is not positive.
int SetTimer(int id, int periodMs);
// False when the timer was not running.
bool KillTimer(int id);
bool IsTimerRunning(int id);
int TimerPeriod(int id);  // ms; 0 while stopped

// What runs the timers: the toolkit's timers once the main window exists.
// Without a backend (tests) only the state above is kept.
struct TimerBackend {
    std::function<void(int id, int periodMs)> start;
    std::function<void(int id)> stop;
};
void SetTimerBackend(TimerBackend backend);

} // namespace ui
