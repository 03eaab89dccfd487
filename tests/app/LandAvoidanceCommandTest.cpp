// The route's land clearing as the route menu starts it, with its Escape
// watcher on the program's Escape reader: a press stops it and the warning
// follows; without one the route is cleared.
#include "MapCommandsFixture.h"

#include "app/RouteFileCommands.h"
#include "charts/CoastlineReader.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"
#include "platform/ui/EscapeKey.h"
#include "routing/RouteLandAvoidance.h"

#include <atomic>

namespace {

class LandAvoidanceCommand : public MapCommandsTest {
protected:
    void SetUp() override
    {
        MapCommandsTest::SetUp();
        InstallRouteFileCommands();
        RoutingCoastlines.Init(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Gshhs", {});
        RoutingCoastlines.SetResolution(0);
        // Across Finistère, from the Bay of Biscay to the Channel.
        UserRoute.Points = {start, end};
        UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
    }
    void TearDown() override
    {
        ui::SetEscapeKeyProbe({});
        UserRoute.Clear();
        MapCommandsTest::TearDown();
    }
    bool LandLeft() const
    {
        for (std::size_t j = 0; j + 1 < UserRoute.Points.size(); ++j)
            if (RoutingCoastlines.CrossesLeg(UserRoute.Points[j], UserRoute.Points[j + 1])) return true;
        return false;
    }
    const LonLat start{-4.3f, 47.3f}, end{-4.3f, 49.3f};
};

} // namespace

TEST_F(LandAvoidanceCommand, EscapeStopsTheClearingAndTheWarningFollows)
{
    // Up for the watcher's first two looks (the press, then its release
    // awaited); the command's own wait for a release before it starts sees
    // the key up.
    std::atomic<int> looks{0};
    ui::SetEscapeKeyProbe([&] {
        const int n = ++looks;
        return n == 2 || n == 3;
    });
    ASSERT_TRUE(LandLeft());
    Hooks.AvoidLandOnRoute();
    EXPECT_GE(looks.load(), 4);
    EXPECT_FALSE(AvoidLandRunning);
    EXPECT_TRUE(LandLeft());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, LanguageTable.Wide(196));
    EXPECT_EQ(boxes_[0].text, LanguageTable.Wide(257));
    EXPECT_EQ(UserRoute.Points.front().lat, start.lat);
    EXPECT_EQ(UserRoute.Points.back().lat, end.lat);

    // No press: cleared, no warning.
    boxes_.clear();
    ui::SetEscapeKeyProbe([] { return false; });
    UserRoute.Points = {start, end};
    UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
    Hooks.AvoidLandOnRoute();
    EXPECT_FALSE(LandLeft());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_GE(UserRoute.Points.size(), 3u);
}
