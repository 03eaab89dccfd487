#include "app/AppShutdown.h"
#include "app/RoutingCommand.h"

#include "app/BaseMaps.h"
#include "app/ChartStartup.h"
#include "app/ShellHooks.h"
#include "app/WeatherLibraries.h"
#include "shellstate/ShellState.h"
#include "app/BulletinWiring.h"
#include "options/RacesPage.h"
#include "app/WorkerThreads.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/Route.h"
#include "platform/ui/UiTimers.h"
#include "render/RenderContext.h"
#include "vector/cm93compchart.h"

void (*QuitMessageLoop)() = nullptr;
bool ShutdownDone = false;

void AppShutdown()
{
    if (ShutdownDone)
        return;
    ShutdownDone = true;

    ProgramLog::Line("Close Corvane");
    // Playback and animation: asked to stop, then waited for, before
    // anything they use goes.
    StopAndJoinWorkers();
    JoinEscapeWatcher();
    StopViewTileFetches();
    StopTileDownloads();
    StopBulletinDownload();
    StopRaceTransfer();
    // The NMEA input: recording, parser and the serial link, which is closed
    // whether or not it received anything.
    if (Hooks.StopNmeaInput)
        Hooks.StopNmeaInput();
    NmeaReceiving[0] = false;
    if (Hooks.UpdateNmeaInputState)
        Hooks.UpdateNmeaInputState();

    for (int id = ui::FirstTimerId; id <= ui::LastTimerId; ++id)
        ui::KillTimer(id);
    TickTimerId = 0;

    WriteVersionAndFolderKeys(ConfigIni);
    const IniFile config = ConfigIni;
    WriteSettings(config, true);
    if (!UserRoute.WriteGpx(RouteFile))
        ProgramLog::Line("Route not saved: " + RouteFile.string());
    if (!MarkFiles.WriteFileList())
        ProgramLog::Line("Mark file list not saved: " + MarkFiles.ListPath.string());
    SaveWeatherCatalogs();
    // Its scale charts write their coverage caches as they go.
    Cm93CompositeChart.reset();

    MainRenderContext.ReleaseDeviceResources();

    ProgramLog::WriteEnd();
    ProgramLog::Close();
    Settings.Windows.CleanFinish = true;
    ConfigIni.WriteInt(L"Windows", L"CleanFinish", 1);

    MainWindow = nullptr;
    if (QuitMessageLoop)
        QuitMessageLoop();
}
