// The track playback thread: its pace, its end, a stop, and every display
// refresh on the user-interface thread.
#include "ShellFixture.h"

#include "app/Playback.h"
#include "app/WorkerThreads.h"

#include <chrono>
#include <thread>

namespace {

using Playback = ShellTest;

// The worker posts its refreshes rather than drawing, so they stay queued until this thread calls
// RunPostedTasks; the frame count is therefore checked before and after that call.
TEST_F(Playback, StepsToTheLastPointAtItsPaceAndRefreshesOnTheUserInterfaceThread)
{
    Hooks.TrackPointCount = [] { return 11; };
    // The wait is 1000 / 50 = 20 ms, so going from point 0 to point 10 takes ten waits, at least
    // 200 ms.
    Settings.Windows.MovieIncrement = 50;  // 20 ms a point
    SelectedTrackPoint = 0;
    const long long frames = RenderedFrames;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartPlayback());
    EXPECT_FALSE(StartPlayback()) << "one playback at a time";
    // Posted tasks are left alone while waiting, so that all 11 can be counted at once below.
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

    // With a wait of 1000 ms, point 1 after 50 ms shows that the step comes before the wait, and a
    // stop within 500 ms shows that the wait is cut short.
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

TEST_F(Playback, WithoutATrackItStepsTheDisplayedTimeToTheWindFilesLastTime)
{
    // dayCount is in days, so 1.0 / 24 puts the end at 13:00 and the steps at 12:20, 12:40 and
    // 13:00.
    const double first = DateTime(5, 3, 2024, 12, 0, 0, 0).dayCount, last = first + 1.0 / 24;
    Hooks.TrackPointCount = [] { return 0; };
    Hooks.ActiveWindFileRange = [&](double& a, double& b) { return a = first, b = last, true; };
    Settings.Windows.MovieIncrement = 20;  // minutes a step
    CurrentTime = DateTime::FromDayCount(first);
    const long long frames = RenderedFrames;
    std::vector<double> shown;
    ASSERT_TRUE(StartPlayback());
    while (PlaybackWorker.Running()) {
        // Sampled after tasks have run, so each entry is a time that was displayed.
        if (ui::RunPostedTasks() > 0)
            shown.push_back(CurrentTime.dayCount);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PlaybackWorker.Join();
    // The last refresh may be posted after the loop's final pass; it must run before the frames
    // are counted.
    ui::RunPostedTasks();
    ASSERT_GE(shown.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR((shown[std::size_t(k)] - first) * 1440, 20 * (k + 1), 1e-6) << "step " << k;
    EXPECT_NEAR((CurrentTime.dayCount - first) * 1440, 60, 1e-6);
    EXPECT_EQ(CurrentTime.minute, 0);
    EXPECT_EQ(RenderedFrames, frames + 4) << "three steps and the last refresh";

    // Within a step of the last time it ends at once.
    CurrentTime = DateTime::FromDayCount(last - 10.0 / 1440);
    // From 12:50 a 20-minute step would reach 13:10, past the end, so the time stays at 12:50 and
    // is not moved to 13:00.
    ASSERT_TRUE(StartPlayback());
    while (PlaybackWorker.Running()) {
        ui::RunPostedTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PlaybackWorker.Join();
    ui::RunPostedTasks();
    EXPECT_NEAR((last - CurrentTime.dayCount) * 1440, 10, 1e-6);
}

} // namespace
