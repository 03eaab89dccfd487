#include "core/DrawingWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

// Every index once, on threads named below the count, call after call (the
// threads are kept between calls).
TEST(DrawingWorkers, EachIndexRunsOnceOnANamedThreadCallAfterCall)
{
    for (int call = 0; call < 50; ++call) {
        std::vector<std::atomic<int>> runs(257);
        std::atomic<bool> named{true};
        RunOnDrawingWorkers(runs.size(), [&](std::size_t i, std::size_t worker) {
            runs[i].fetch_add(1);
            if (worker >= DrawingWorkerCount()) named = false;
        });
        for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "call " << call << ", index " << i;
        EXPECT_TRUE(named);
    }
}

// A call made inside a call runs whole on its thread; a failure reaches the
// caller after every index has run.
TEST(DrawingWorkers, ACallInsideACallRunsOnItsThreadAndAFailureReachesTheCaller)
{
    std::atomic<int> inner{0}, outer{0};
    RunOnDrawingWorkers(8, [&](std::size_t, std::size_t) {
        const std::thread::id self = std::this_thread::get_id();
        RunOnDrawingWorkers(4, [&](std::size_t, std::size_t worker) {
            EXPECT_EQ(std::this_thread::get_id(), self);
            EXPECT_EQ(worker, 0u);
            inner.fetch_add(1);
        });
        outer.fetch_add(1);
    });
    EXPECT_EQ(outer.load(), 8);
    EXPECT_EQ(inner.load(), 32);

    std::atomic<int> ran{0};
    EXPECT_THROW(RunOnDrawingWorkers(100,
                                     [&](std::size_t i, std::size_t) {
                                         ran.fetch_add(1);
                                         if (i == 37) throw std::runtime_error("band 37");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 100);
    // The workers still serve the next call.
    std::atomic<int> after{0};
    RunOnDrawingWorkers(64, [&](std::size_t, std::size_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 64);
}
