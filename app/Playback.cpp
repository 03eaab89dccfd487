#include "app/Playback.h"

#include "app/RefreshDisplay.h"
#include "app/WorkerThreads.h"
#include "core/Settings.h"
#include "shellstate/ShellState.h"
#include "platform/ui/PostToUi.h"

#include <algorithm>
#include <chrono>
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

void PlayTrack(const std::atomic<bool>& running)
{
    const int count = TrackPointCount();
    if (count > 0 && SelectedTrackPoint < count - 1) {
        const int increment = std::max(1, Settings.Windows.MovieIncrement);
        while (running && SelectedTrackPoint < count - 1) {
            ++SelectedTrackPoint;
            Pause(std::chrono::milliseconds(1000 / increment), running);
            ui::PostToUi([] { RefreshDisplay(0); });
        }
    }
    // Without a track the weather steps would play; nothing to play here.
    ui::PostToUi([count] {
        FilmButtonFlags[0] = false;
        RefreshDisplay(count > 0 ? 0 : 2);
    });
}

} // namespace

bool StartPlayback()
{
    if (!PlaybackWorker.Start(PlayTrack))
        return false;
    FilmButtonFlags[0] = true;  // the play button shows its stop picture
    return true;
}

void StopPlayback()
{
    PlaybackWorker.Join();
    FilmButtonFlags[0] = false;
}
