/*
 * Records each timer's period and passes starts and stops to the backend. Off the UI thread the
 * change is only posted, so IsTimerRunning and TimerPeriod show the old state until the posted
 * function has run.
 */
#include "platform/ui/UiTimers.h"

#include "platform/ui/PostToUi.h"

#include <array>

namespace ui {
namespace {

constexpr int kCount = LastTimerId - FirstTimerId + 1;
std::array<int, kCount> periods{};  // 0: stopped
TimerBackend backend;

bool ValidId(int id) { return id >= FirstTimerId && id <= LastTimerId; }

void StartOnUi(int id, int periodMs)
{
    periods[id - FirstTimerId] = periodMs;
    if (backend.start)
        backend.start(id, periodMs);
}

bool StopOnUi(int id)
{
    const bool wasRunning = periods[id - FirstTimerId] != 0;
    periods[id - FirstTimerId] = 0;
    if (backend.stop)
        backend.stop(id);
    return wasRunning;
}

} // namespace

int SetTimer(int id, int periodMs)
{
    if (!ValidId(id) || periodMs <= 0)
        return 0;
    if (OnUiThread())
        StartOnUi(id, periodMs);
    else
        PostToUi([id, periodMs] { StartOnUi(id, periodMs); });
    return id;
}

bool KillTimer(int id)
{
    if (!ValidId(id))
        return false;
    if (OnUiThread())
        return StopOnUi(id);
    PostToUi([id] { StopOnUi(id); });
    // The real answer is not known yet: true here means only that the stop was posted.
    return true;
}

bool IsTimerRunning(int id) { return ValidId(id) && periods[id - FirstTimerId] != 0; }

int TimerPeriod(int id) { return ValidId(id) ? periods[id - FirstTimerId] : 0; }

void SetTimerBackend(TimerBackend b)
{
    backend = std::move(b);
    // Timers started before the backend existed are started now: a stored period of 500 at index 2
    // calls start(47, 500). Removing a backend keeps the periods, so the next one resumes them.
    if (backend.start)
        for (int i = 0; i < kCount; ++i)
            if (periods[i])
                backend.start(FirstTimerId + i, periods[i]);
}

} // namespace ui
