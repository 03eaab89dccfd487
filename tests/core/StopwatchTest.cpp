#include "core/Stopwatch.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A clock the test moves by hand.
Stopwatch::Clock::time_point fakeNow{};
Stopwatch::Clock::time_point FakeClock()
{
    return fakeNow;
}
void At(double seconds)
{
    fakeNow = Stopwatch::Clock::time_point{} +
              std::chrono::duration_cast<Stopwatch::Clock::duration>(
                  std::chrono::duration<double>(seconds));
}

} // namespace

TEST(Stopwatch, AccumulatesRunsAndIgnoresASecondStart)
{
    At(100);
    Stopwatch watch(&FakeClock);
    EXPECT_FALSE(watch.Running());
    EXPECT_EQ(watch.Elapsed(), 0.0);

    watch.Start();
    At(101);
    watch.Start(); // does not restart the run
    At(102);
    watch.Stop();
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 2.0);
    At(105);
    watch.Stop(); // a stopped watch stays as it was
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 2.0);

    watch.Start(); // a new run adds to the accumulated time
    At(106.5);
    EXPECT_TRUE(watch.Running());
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 3.5);
    At(107);
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 4.0); // Elapsed does not stop it

    watch.Restart(); // discards everything so far
    At(108);
    EXPECT_DOUBLE_EQ(watch.Elapsed(), 1.0);
    watch.Reset();
    EXPECT_FALSE(watch.Running());
    At(110);
    EXPECT_EQ(watch.Elapsed(), 0.0);
}

TEST(Stopwatch, RunsOnTheSteadyClock)
{
    Stopwatch watch;
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    watch.Stop();
    EXPECT_GE(watch.Elapsed(), 0.005);
}
