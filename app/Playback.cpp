#include "app/Playback.h"

#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/WorkerThreads.h"
#include "core/Settings.h"
#include "shellstate/ShellState.h"
#include "platform/ui/PostToUi.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

std::atomic<int> SelectedTrackPoint{0};

namespace {

// Sleeps in short slices so that a stop is seen at once.
void Pause(std::chrono::milliseconds length, const std::atomic<bool>& running)
{
    const auto end = std::chrono::steady_clock::now() + length;
    while (running && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min(length, std::chrono::milliseconds(10)));
}

void PlayTrack(const std::atomic<bool>& running, int count)
{
    const int increment = std::max(1, Settings.Windows.MovieIncrement);
    while (running && SelectedTrackPoint < count - 1) {
        ++SelectedTrackPoint;
        Pause(std::chrono::milliseconds(1000 / increment), running);
        ui::PostToUi([] { RefreshDisplay(0); });
    }
}

// The displayed time moved on by MovieIncrement minutes at a time up to
// the weather file's last time, each step shown before the next is made.
void PlayWeather(const std::atomic<bool>& running, double last)
{
    constexpr double halfSecond = 0.5 / 86400;
    const double step = std::max(1, Settings.Windows.MovieIncrement) / 1440.0;
    while (running) {
        // 0 waiting, 1 shown, 2 at the end
        auto state = std::make_shared<std::atomic<int>>(0);
        ui::PostToUi([state, step, last] {
            if (last - CurrentTime.dayCount < step - halfSecond) {
                *state = 2;
                return;
            }
            CurrentTime = DateTime::FromDayCount(CurrentTime.dayCount + step);
            RefreshDisplay(2);
            *state = 1;
        });
        while (running && *state == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (*state == 2)
            break;
    }
}

} // namespace

bool StartPlayback()
{
    const int count = TrackPointCount();
    double first = 0, last = 0;
    const bool weather = count == 0 && Hooks.ActiveWindFileRange && Hooks.ActiveWindFileRange(first, last);
    const auto body = [count, weather, last](const std::atomic<bool>& running) {
        if (count > 0 && SelectedTrackPoint < count - 1)
            PlayTrack(running, count);
        else if (weather)
            PlayWeather(running, last);
        ui::PostToUi([count] {
            FilmButtonFlags[0] = false;
            RefreshDisplay(count > 0 ? 0 : 2);
        });
    };
    if (!PlaybackWorker.Start(body))
        return false;
    FilmButtonFlags[0] = true;  // the play button shows its stop picture
    return true;
}

void StopPlayback()
{
    PlaybackWorker.Join();
    FilmButtonFlags[0] = false;
}
