// The wind particle animation: the particle count of the visible grid, a
// grid across the 180th meridian, one step downwind in the wind of a file
// that ecCodes wrote, and the key U with its worker: frames drawn on the
// user-interface thread, any key stopping and joining it, a time past the
// file's end ending it at once, and no start without an active file.
#include "MapCommandsFixture.h"

#include "weather/CatalogueFixtures.h"

#include "app/WeatherLibraries.h"
#include "app/WindAnimation.h"
#include "app/WorkerThreads.h"
#include "core/Viewport.h"
#include "platform/ui/PostToUi.h"
#include "shellstate/WindAnimationState.h"
#include "weather/WindLibrary.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Puts the longitude centreLon at the middle column and the equator at the middle row. A longitude
// lands at x = lon * zoom + TransX: 800 wide at zoom 20 about 180 gives TransX = 400 - 3600 =
// -3200, so 170 E falls on x 200.
Viewport ViewOf(int width, int height, double zoom, double centreLon)
{
    Viewport v;
    v.DpiX = v.DpiY = 1;
    SetViewportClientSize(v, width, height);
    v.Zoom = zoom;
    v.TransX = width / 2.0 - centreLon * zoom;
    v.TransY = height / 2.0;
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    UpdateViewport(v, inputs);
    return v;
}

GribEntry Box(float lon1, float lat1, float lon2, float lat2)
{
    GribEntry e;
    e.Lon_1 = lon1;
    e.Lat_1 = lat1;
    e.Lon_2 = lon2;
    e.Lat_2 = lat2;
    return e;
}

TEST(WindParticleArea, CountsOfTheVisibleGrid)
{
    // 200 x 100 DIPs of grid: 100 particles.
    const Viewport small = ViewOf(800, 600, 100, 0);
    const double north = InverseMercatorY(1.0);  // 100 DIPs above the equator
    // The box covers x 400 to 600 and y 200 to 300, wholly inside the window, so nothing is cut
    // off. Its 20000 square DIPs give one particle for each 200.
    const WindParticleArea a = VisibleWindArea(Box(0, 0, 2, float(north)), small);
    EXPECT_NEAR(a.x2 - a.x1, 200, 0.01);
    EXPECT_NEAR(a.y2 - a.y1, 100, 0.1);
    EXPECT_EQ(WindParticleCountFor(a), 100);
    // A global grid under a 1920 x 1080 window: clamped to it, 3000.
    const Viewport full = ViewOf(1920, 1080, 10, 0);
    const WindParticleArea g = VisibleWindArea(Box(-180, -80, 180, 80), full);
    // At zoom 10 the grid would run from x -840 to 2760. The edges come from the window instead,
    // hence the exact comparisons.
    EXPECT_EQ(g.x1, 0);
    EXPECT_EQ(g.x2, 1920);
    EXPECT_EQ(g.y2 - g.y1, 1080);
    // One particle for each 200 square DIPs would make 10368 here, so 3000 is the upper limit.
    EXPECT_EQ(WindParticleCountFor(g), 3000);
    // 170 E to 170 W across the 180th meridian: a span of 20 degrees.
    const Viewport pacific = ViewOf(800, 600, 20, 180);
    // The west edge is the larger number here. Plain subtraction would give -340 degrees, while
    // lonB has to stay -170 and not become 190.
    const WindParticleArea p = VisibleWindArea(Box(170, -10, -170, 10), pacific);
    EXPECT_NEAR(p.lonA, 170, 0.01);
    EXPECT_NEAR(p.lonB, -170, 0.01);
    EXPECT_NEAR(p.span, 20, 0.01);
    EXPECT_NEAR(p.x2 - p.x1, 400, 0.01);
}

class WindAnimation : public MapCommandsTest {
protected:
    void SetUp() override
    {
        MapCommandsTest::SetUp();
        CurrentRoutingConfig.UniqueWind = false;
        // 0 to 30 E, 0 to 60 N, wind from the west at 10 m/s, 5 March 2024 12:00 + 0, 6, 12 h.
        ASSERT_TRUE(fixtures::MakeWindFile(folder_, "west.grb", 1));
        // The library is global: entries left in it would upset the count of one checked below.
        Reset();
        const uint32_t colours[] = {0xFF0000, 0x00FF00};
        TheWindLibrary.Init(folder_.path(), data_ / "Config" / "Winds.xml", 2, colours, 5, 100);
        ASSERT_EQ(TheWindLibrary.entries.size(), 1u);
        Hooks.ActiveWindFileRange = ActiveWindSteps;
        ASSERT_TRUE(ActiveWindSteps(first_, last_));
        // 0.1 day is 2.4 hours, so the clock stands at 14:24, between the file's 12:00 and 18:00
        // steps.
        CurrentTime = DateTime::FromDayCount(first_ + 0.1);
        MainViewport.Zoom = 20;
        MainViewport.TransX = 100;
        MainViewport.TransY = 500;
        Refresh();
    }
    void TearDown() override
    {
        // The worker has to be joined before the library it reads is emptied. Frames it had
        // already posted are then run here, so that none is left for the next test.
        StopAndJoinWorkers();
        while (ui::RunPostedTasks() > 0) {
        }
        Reset();
        MapCommandsTest::TearDown();
    }
    static void Reset()
    {
        TheWindLibrary.entries.clear();
        TheWindLibrary.dataObjects.clear();
        TheWindLibrary.activeIndex = 0;
    }
    // Runs posted work until the condition holds (at most two seconds).
    template <class Condition>
    bool RunUntil(Condition done)
    {
        // Frames run only when this thread takes them from the queue, so merely sleeping would
        // hold the animation up. 400 rounds of 5 ms make the two seconds.
        for (int k = 0; k < 400; ++k) {
            ui::RunPostedTasks();
            if (done())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    static std::size_t LongestTrail()
    {
        // The worker may be lengthening the trails at the same moment, so they are read under the
        // lock.
        std::lock_guard<std::mutex> lock(WindParticlesMutex);
        std::size_t longest = 0;
        for (const WindParticle& p : WindParticles)
            longest = std::max(longest, p.trail.size());
        return longest;
    }

    // The tests write zoom and offsets straight into the view. What UpdateViewport derives from
    // them is stale until this is called.
    static void Refresh()
    {
        ViewUpdateInputs inputs;
        inputs.measureMemory = false;
        UpdateViewport(MainViewport, inputs);
    }

    fixtures::GribFolder folder_;
    // The file's first and last step in days; with steps at 0, 6 and 12 hours they lie 0.5 apart.
    double first_ = 0, last_ = 0;
};

TEST_F(WindAnimation, AStepGoesDownwind)
{
    ASSERT_TRUE(InitWindParticles());
    // Held to the end of the test, so StepWindParticles runs with the mutex already locked and
    // must not lock it itself.
    std::lock_guard<std::mutex> lock(WindParticlesMutex);
    ASSERT_GE(WindParticleCount, 100);
    WindParticle& p = WindParticles[0];
    p.lon = 10;
    p.lat = 30;
    p.age = 40;
    p.trail.clear();
    WindParticleArea area;
    RoutingConfig settings = CurrentRoutingConfig;
    StepWindParticles(area, CurrentTime.dayCount, settings);
    // 10 m/s is about 19.44 knots, so one step moves the particle from 10 to about 10.0194 E.
    const double knots = 10 / 0.5144444444444445;
    EXPECT_NEAR(p.windSpeed, knots, 0.05);
    EXPECT_NEAR(p.windDirection, 270, 0.5);
    EXPECT_NEAR(p.lon, 10 + 0.001 * knots, 1e-4) << "0.001 degree a knot, eastwards";
    EXPECT_NEAR(p.lat, 30, 1e-4);
    EXPECT_EQ(p.age, 39);
    ASSERT_EQ(p.trail.size(), 1u);
    // Out of the grid (east of 30 E): placed again inside the area.
    p.lon = 29.99f;
    area.lonA = 5;
    area.span = 1;
    area.latA = area.latB = 20;
    StepWindParticles(area, CurrentTime.dayCount, settings);
    EXPECT_GE(p.lon, 5);
    EXPECT_LE(p.lon, 6);
    EXPECT_GE(p.age, 30);
    EXPECT_LE(p.age, 50);
    // A particle that had merely moved on would hold two points by now; an empty trail shows it
    // was placed anew.
    EXPECT_TRUE(p.trail.empty());
}

TEST_F(WindAnimation, UStartsItAndAnyKeyStopsAndJoinsIt)
{
    // Live mode and two other layers are on beforehand, so that the start has something to switch
    // off.
    LiveMode = true;
    MainViewport.ShowClouds = MainViewport.Currents.ShowArrows = true;
    const bool anchor = AnchorInfoShown;
    Key('U');
    EXPECT_TRUE(AnimationWorker.Running());
    EXPECT_FALSE(LiveMode) << "cleared while it runs";
    EXPECT_TRUE(MainViewport.Winds.ShowArrows && MainViewport.Winds.ShowGradient);
    EXPECT_FALSE(MainViewport.ShowClouds || MainViewport.Currents.ShowArrows);
    EXPECT_TRUE(MapSources.animationRunning && MapSources.animationRunning());
    // Frames come to this thread; each lets the worker step on.
    EXPECT_TRUE(RunUntil([] { return LongestTrail() >= 5; })) << "the trails grow frame by frame";

    Key('A');
    EXPECT_FALSE(AnimationWorker.Running());
    EXPECT_FALSE(AnimationWorker.Joinable()) << "joined by the key";
    EXPECT_TRUE(LiveMode) << "back as it was";
    EXPECT_EQ(AnchorInfoShown, anchor) << "the key's own action is not done";
    const std::size_t trail = LongestTrail();
    // Frames still queued at the stop are run too: they must not make the joined worker's trails
    // grow.
    while (ui::RunPostedTasks() > 0) {
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(LongestTrail(), trail) << "no step after the stop";
    EXPECT_TRUE(MainViewport.Winds.ShowArrows) << "the display stays as the start made it";
}

TEST_F(WindAnimation, ATimePastTheFileEndsItAtOnce)
{
    LiveMode = true;
    CurrentTime = DateTime::FromDayCount(last_ + 1);
    Key('U');
    // No key ends this run: the worker finishes by itself, and the posted work is run until it is
    // joined as well.
    EXPECT_TRUE(RunUntil([] { return !AnimationWorker.Joinable(); }));
    EXPECT_FALSE(AnimationWorker.Running());
    EXPECT_TRUE(LiveMode);
    EXPECT_TRUE(MainViewport.Winds.ShowArrows);
}

TEST_F(WindAnimation, NoStartWithoutAnActiveFile)
{
    Reset();
    LiveMode = true;
    Key('U');
    EXPECT_FALSE(AnimationWorker.Running());
    EXPECT_FALSE(AnimationWorker.Joinable());
    // Still set, since a refused start must leave live mode alone.
    EXPECT_TRUE(LiveMode);
}

TEST_F(WindAnimation, ParticlesSpreadAcrossThe180thMeridian)
{
    // Only the entry's box is moved, not the wind data, which is enough because the test places
    // particles and never steps them.
    TheWindLibrary.entries[0].Lon_1 = 170;
    TheWindLibrary.entries[0].Lon_2 = -170;
    TheWindLibrary.entries[0].Lat_1 = -10;
    TheWindLibrary.entries[0].Lat_2 = 10;
    MainViewport.Zoom = 20;
    MainViewport.TransX = 400 - 180 * 20.0;
    MainViewport.TransY = 300;
    Refresh();
    ASSERT_TRUE(InitWindParticles());
    std::lock_guard<std::mutex> lock(WindParticlesMutex);
    int east = 0, west = 0;
    for (const WindParticle& p : WindParticles) {
        // Longitudes are kept within -180 to 180: a particle 5 degrees past the meridian reads
        // -175, not 185.
        ASSERT_TRUE((p.lon >= 170 && p.lon <= 180) || (p.lon >= -180 && p.lon <= -170)) << p.lon;
        (p.lon > 0 ? east : west) += 1;
        EXPECT_GE(p.age, 10);
        EXPECT_LE(p.age, 60);
    }
    // An even spread puts about half on each side; asking for a quarter leaves room for chance.
    EXPECT_GT(east, WindParticleCount / 4);
    EXPECT_GT(west, WindParticleCount / 4);
}

} // namespace
