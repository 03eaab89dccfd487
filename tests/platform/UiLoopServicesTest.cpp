// The user-interface loop's services that run without a display: posted
// work, the timer table and the socket readiness decision.
#include "platform/ui/PostToUi.h"
#include "platform/ui/SocketWatch.h"
#include "platform/ui/UiMessage.h"
#include "platform/ui/UiTimers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(PostToUi, RunsPostsFromWorkerThreadsOnTheCallerInOrderPerThread)
{
    ui::MarkUiThread();
    std::atomic<int> wakes{0};
    ui::SetPostWaker([&] { ++wakes; });
    // One list per worker. The tasks fill them on this thread, inside RunPostedTasks, so they need
    // no lock.
    std::vector<int> seen[2];
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t)
        workers.emplace_back([t, &seen] {
            for (int i = 0; i < 100; ++i)
                ui::PostToUi([t, i, &seen] {
                    EXPECT_TRUE(ui::OnUiThread());
                    seen[t].push_back(i);
                });
        });
    for (auto& w : workers)
        w.join();
    // Two workers times 100 posts: there is one wake for each post, and nothing has run before
    // RunPostedTasks is called.
    EXPECT_EQ(wakes.load(), 200);
    EXPECT_EQ(ui::PendingPostedTasks(), 200);
    EXPECT_EQ(ui::RunPostedTasks(), 200);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), 100u);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(s[i], i);
    }
    // The waker refers to the local wakes, so it has to be removed before this test returns.
    ui::SetPostWaker({});
}

TEST(PostToUi, WorkPostedByARunningTaskWaitsForTheNextRun)
{
    ui::MarkUiThread();
    int inner = 0;
    ui::PostToUi([&] { ui::PostToUi([&] { ++inner; }); });
    // The count covers the outer task alone; the task it posted stays queued, so a task that keeps
    // reposting itself cannot hold the loop in one run.
    EXPECT_EQ(ui::RunPostedTasks(), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(ui::RunPostedTasks(), 1);
    EXPECT_EQ(inner, 1);
}

TEST(UiTimers, IdsOutsideTheMainWindowsRangeAreRefused)
{
    ui::MarkUiThread();
    struct Case { int id; int period; int result; };
    // The accepted ids run from 45 to 52, and 44 and 53 lie just outside. The period must be above
    // zero; a refusal returns 0, a success the id.
    const Case cases[] = {{44, 1000, 0}, {53, 1000, 0}, {45, 0, 0}, {45, -5, 0}, {45, 1000, 45}, {52, 10, 52}};
    for (const auto& c : cases)
        EXPECT_EQ(ui::SetTimer(c.id, c.period), c.result) << c.id << " " << c.period;
    // The timer table outlives a test, so the two timers started above are stopped here.
    for (int id = ui::FirstTimerId; id <= ui::LastTimerId; ++id)
        ui::KillTimer(id);
}

TEST(UiTimers, BackendSeesStartsRearmsAndStopsAndTakesOverRunningTimers)
{
    ui::MarkUiThread();
    // Started before there is a backend, so that SetTimerBackend has a running timer to hand over;
    // this is the first call expected below.
    ui::SetTimer(46, 3000);
    std::vector<std::pair<int, int>> calls;  // (id, period), period -1 for a stop
    ui::TimerBackend backend;
    backend.start = [&](int id, int ms) { calls.push_back({id, ms}); };
    backend.stop = [&](int id) { calls.push_back({id, -1}); };
    ui::SetTimerBackend(backend);
    ui::SetTimer(45, 1000);
    ui::SetTimer(45, 500);  // re-arm
    EXPECT_EQ(ui::TimerPeriod(45), 500);
    EXPECT_TRUE(ui::KillTimer(45));
    EXPECT_FALSE(ui::KillTimer(45));
    EXPECT_FALSE(ui::IsTimerRunning(45));
    EXPECT_TRUE(ui::IsTimerRunning(46));
    EXPECT_TRUE(ui::KillTimer(46));
    // The re-arm is a second start without a stop between. The second KillTimer(45) returns false
    // and still reaches the backend, hence two stops of 45.
    const std::vector<std::pair<int, int>> expected = {{46, 3000}, {45, 1000}, {45, 500}, {45, -1}, {45, -1}, {46, -1}};
    EXPECT_EQ(calls, expected);
    ui::SetTimerBackend({});
}

TEST(UiTimers, AStartFromAWorkerThreadIsPostedToTheUserInterfaceThread)
{
    ui::MarkUiThread();
    ui::RunPostedTasks();
    // The worker gets the id back at once, though the timer starts only when this thread runs the
    // posted task.
    std::thread([] { EXPECT_EQ(ui::SetTimer(47, 10000), 47); }).join();
    EXPECT_FALSE(ui::IsTimerRunning(47));
    ui::RunPostedTasks();
    EXPECT_EQ(ui::TimerPeriod(47), 10000);
    std::thread([] { ui::KillTimer(47); }).join();
    ui::RunPostedTasks();
    EXPECT_FALSE(ui::IsTimerRunning(47));
}

TEST(SocketWatch, ReadinessIsDataThenCloseAndNothingWhenEmpty)
{
    for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, type, 0, fds), 0);
        int error = -1;
        EXPECT_EQ(ui::SocketEventFor(fds[0], &error), 0) << type;  // nothing waits: spurious
        ASSERT_EQ(::write(fds[1], "$GPGLL\r\n", 8), 8);
        EXPECT_EQ(ui::SocketEventFor(fds[0], &error), ui::SocketRead) << type;
        EXPECT_EQ(ui::SocketEventFor(fds[0], &error), ui::SocketRead) << "a probe takes nothing";
        char buffer[16];
        ASSERT_EQ(::read(fds[0], buffer, sizeof buffer), 8);
        ::close(fds[1]);
        // A closed stream peer reads as end of data with no error; datagram sockets have no such
        // state, so they skip this check.
        if (type == SOCK_STREAM) {
            EXPECT_EQ(ui::SocketEventFor(fds[0], &error), ui::SocketClose);
            EXPECT_EQ(error, 0);
        }
        ::close(fds[0]);
    }
}

TEST(SocketWatch, AFailingSocketReportsCloseWithItsError)
{
    int error = 0;
    EXPECT_EQ(ui::SocketEventFor(9999, &error), ui::SocketClose);  // not a descriptor
    EXPECT_NE(error, 0);
    ui::SocketWatch watch;
    EXPECT_FALSE(watch.Start(-1, {}));
    EXPECT_FALSE(watch.Active());
}

} // namespace
