// The simulated boat in the shell: the start command, timer 48 stepping the
// boat through the main window, the live tick it starts, and the stop.
#include "ShellFixture.h"

#include "app/LiveBoat.h"
#include "app/LiveBoatWiring.h"
#include "app/MainWindowProc.h"
#include "app/NmeaInput.h"
#include "app/RefreshDisplay.h"
#include "core/NavMath.h"
#include "navobjects/Route.h"
#include "nmea/NmeaHandler.h"
#include "render/RepeaterPanel.h"

namespace {

using SimulationWiring = ShellTest;

ui::UiMessage Timer(int id)
{
    ui::UiMessage m;
    m.kind = ui::MessageKind::Timer;
    m.id = id;
    return m;
}

TEST_F(SimulationWiring, TimerFortyEightStepsTheBoatAlongTheRouteUntilStopped)
{
    InstallNmeaInput(false);
    InstallLiveBoat();
    UserRoute.Points = {{-1.0f, 50.0f}, {-1.2f, 50.3f}};
    RepeaterGrid.shown = RepeaterGrid.shownBeforeHiding = false;
    StartBoatSimulation(12345);
    EXPECT_TRUE(SimulationRunning);
    EXPECT_TRUE(RepeaterGrid.shown) << "the simulated boat shows its repeaters";
    EXPECT_TRUE(ui::IsTimerRunning(ui::TimerSimulation));
    EXPECT_TRUE(NmeaReceiving[0]);
    const NavData& own = *MainNmeaLive().ownBoat;
    EXPECT_FLOAT_EQ(own.BoatPosition.lon, -1.0f);
    EXPECT_NEAR(own.HDG.value, InitialBearing(-1.0f, 50.0f, -1.2f, 50.3f), 1e-9);

    TickTimerId = 0;
    ui::KillTimer(ui::TimerLiveTick);
    for (int i = 0; i < 3; ++i) MainWndProc(Timer(ui::TimerSimulation));
    EXPECT_EQ(MainNmeaLive().traceLine.size(), 4u);
    EXPECT_TRUE(ui::IsTimerRunning(ui::TimerLiveTick)) << "the step starts the live tick";
    EXPECT_GT(own.gpsLog.value, 0.0);
    EXPECT_LT(own.BoatPosition.lon, -1.0f);  // heading north-west for the second point
    EXPECT_GT(own.BoatPosition.lat, 50.0f);

    // A block of NMEA text is ignored while the simulated boat sails.
    const std::string rmc = "$GPRMC,120000,A,4830.000,N,00415.000,W,5.5,084.4,010126,,,A*00\r\n";
    Hooks.OnNmeaData(rmc.c_str(), int(rmc.size()));
    EXPECT_GT(own.BoatPosition.lat, 50.0f);

    StopBoatSimulation();
    EXPECT_FALSE(SimulationRunning);
    const float lat = own.BoatPosition.lat;
    MainWndProc(Timer(ui::TimerSimulation));
    EXPECT_EQ(own.BoatPosition.lat, lat);
    EXPECT_FALSE(MainNmeaLive().boatSimulationRunning) << "the input's blocks count again";
    UserRoute.Points.clear();
    Hooks.UpdateNmeaInputState();
    EXPECT_FALSE(ui::IsTimerRunning(ui::TimerLiveTick)) << "no input: no live tick";
}

}  // namespace
