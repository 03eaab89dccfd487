/*
 * Checks the clock, rounding, frame timing and key text helpers against values worked out by hand
 * or read from the system clock. The tests do not depend on one another. Tolerances of two seconds
 * leave room for the clock to tick between two readings.
 */
#include "core/DateTime.h"
#include "core/SystemUtilities.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>

TEST(SystemUtilities, UtcNowIsTodaysDayCount)
{
    const double before = static_cast<double>(std::time(nullptr));
    const double now = UtcNowDayCount();
    // Day count 0 is 1980-01-01 00:00 UTC, 315532800 s after the Unix epoch.
    EXPECT_NEAR(now, (before - 315532800.0) / 86400.0, 2.0 / 86400.0);
    EXPECT_NEAR(now * 86400.0, std::round(now * 86400.0), 1e-3);  // whole seconds
    EXPECT_NEAR(UtcNowPlus(0) - now, 0.0, 2.0 / 86400.0);
    EXPECT_NEAR(UtcNowPlus(2.0 / 24) - now, 2.0 / 24, 2.0 / 86400.0);
}

TEST(SystemUtilities, TensWidenOutward)
{
    struct Case { double x; int floor; int ceil; };
    const Case cases[] = {
        {25, 20, 30}, {20, 20, 30}, {-5, -10, 0}, {-10, -20, -10}, {-15, -20, -10}, {0, 0, 10}, {359.9, 350, 360},
    };
    // An exact multiple of ten moves on one side: from zero up at the ceiling (20 gives 20 and
    // 30), below zero at the floor (-10 gives -20 and -10).
    for (const auto& c : cases) {
        EXPECT_EQ(FloorTen(c.x), c.floor) << c.x;
        EXPECT_EQ(CeilTen(c.x), c.ceil) << c.x;
    }
}

TEST(SystemUtilities, FrameTimerAveragesAndSkipsPauses)
{
    FrameTimer timer;
    double t = 100.0;
    float average = timer.Record(t);
    EXPECT_EQ(average, 0.0f);
    for (int i = 0; i < 60; ++i)
        average = timer.Record(t += 0.1);
    EXPECT_NEAR(average, 0.1, 1e-6);  // the first, zero interval has left the 50 kept
    // A 3 s gap is left out of the average; the 0.2 s after it replaces one 0.1, giving 5.1 / 50 =
    // 0.102.
    average = timer.Record(t += 3.0);
    EXPECT_NEAR(average, 0.1, 1e-6);
    average = timer.Record(t += 0.2);
    EXPECT_NEAR(average, (49 * 0.1 + 0.2) / 50, 1e-6);
}

TEST(SystemUtilities, CredentialKeyTextIsTheMachineIdOrTheFallback)
{
    TempHome home;
    const auto id = home.path() / "machine-id";
    std::ofstream(id) << "5ca467c73b94218d84a0fe33a36c408b\n";
    // The newline at the end of the file is not part of the key text.
    EXPECT_EQ(CredentialKeyText(7, id), "5ca467c73b94218d84a0fe33a36c408b");
    EXPECT_EQ(CredentialKeyText(7, home.path() / "missing"), "7");
    EXPECT_EQ(CredentialKeyText(DefaultVolumeSerialFallback, home.path() / "missing"), "3141592653");
}
