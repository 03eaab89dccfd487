// The track playback thread: its pace, its end, a stop, and every display
// refresh on the user-interface thread.
#include "ShellFixture.h"

#include "app/Playback.h"
#include "app/WorkerThreads.h"

#include <chrono>
#include <thread>

namespace {

using Playback = ShellTest;

TEST_F(Playback, StepsToTheLastPointAtItsPaceAndRefreshesOnTheUserInterfaceThread)
{
    Hooks.TrackPointCount = [] { return 11; };
    Settings.Windows.MovieIncrement = 50;  // 20 ms a point
    SelectedTrackPoint = 0;
    const long long frames = RenderedFrames;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartPlayback());
    EXPECT_FALSE(StartPlayback()) << "one playback at a time";
    while (PlaybackWorker.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto took = std::chrono::steady_clock::now() - start;
    PlaybackWorker.Join();
    EXPECT_EQ(SelectedTrackPoint, 10);
    EXPECT_GE(took, std::chrono::milliseconds(10 * 20));
    EXPECT_EQ(RenderedFrames, frames) << "nothing drawn off the user-interface thread";
    EXPECT_EQ(ui::RunPostedTasks(), 11);  // ten steps and the last refresh
    EXPECT_EQ(RenderedFrames, frames + 11);
}

TEST_F(Playback, StartedOnTheLastPointItEndsAtOnceAndAStopEndsItEarly)
{
    Hooks.TrackPointCount = [] { return 11; };
    SelectedTrackPoint = 10;
    ASSERT_TRUE(StartPlayback());
    PlaybackWorker.Join();
    EXPECT_EQ(SelectedTrackPoint, 10);
    ui::RunPostedTasks();

    Settings.Windows.MovieIncrement = 1;  // a second a point
    SelectedTrackPoint = 0;
    ASSERT_TRUE(StartPlayback());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    StopPlayback();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(SelectedTrackPoint, 1);
    ui::RunPostedTasks();
}

} // namespace
