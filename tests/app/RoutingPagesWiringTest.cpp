// The routing and route pages reach the shell: every service is filled in
// and passes through to the route file name and the routing's track.
#include "app/RouteFileCommands.h"
#include "app/RoutingPagesWiring.h"
#include "app/ShellHooks.h"
#include "options/RoutingPagesShell.h"

#include <gtest/gtest.h>

namespace {

TEST(RoutingPagesWiring, EveryServiceIsFilledIn)
{
    // Emptied first, so that a service left by an earlier test cannot pass for one the install
    // call filled in.
    RoutingPagesShell = {};
    InstallRoutingPagesServices();
    const auto& s = RoutingPagesShell;
    // The position in this array is what a failure prints: 4 is departurePickers, 9 is
    // routeFileName. A new service needs its own entry here to be checked.
    const bool filled[] = {bool(s.clearRoutingResults), bool(s.trackPointCount),   bool(s.updateTimeBarRange),
                           bool(s.fitViewToRoute),    bool(s.departurePickers),
                           bool(s.selectAllWindFiles),  bool(s.updateObjectButtons), bool(s.importRoute),
                           bool(s.exportRoute),         bool(s.routeFileName),     bool(s.setRouteFileName),
                           bool(s.saveRouting),         bool(s.openRouting),       bool(s.loadRouting),
                           bool(s.exportRoutingAsRoute), bool(s.exportRoutingCsv), bool(s.fileNotWritten),
                           bool(s.openDialog),          bool(s.activeWindIntensity), bool(s.activeCurrentIntensity)};
    for (std::size_t i = 0; i < std::size(filled); ++i)
        EXPECT_TRUE(filled[i]) << i;

    s.setRouteFileName("Passage");
    EXPECT_EQ(RouteFileName, "Passage");
    EXPECT_EQ(s.routeFileName(), "Passage");
    // RouteFileName is a global that outlives the test, so the name is cleared again.
    RouteFileName.clear();
    const auto saved = Hooks.TrackPointCount;
    // Replaced after the install: 7 comes back only if the service looks the hook up at each call
    // instead of keeping a copy.
    Hooks.TrackPointCount = [] { return 7; };
    EXPECT_EQ(s.trackPointCount(), 7);
    Hooks.TrackPointCount = saved;
    RoutingPagesShell = {};
}

} // namespace
