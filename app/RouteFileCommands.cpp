/*
 * Reads and writes the user's route as GPX or KML through file dialogs, and moves it clear of land
 * on command. Import reads into a separate route and replaces the user's route only once points
 * were found; the result is also written to the configured route file. Both dialogs keep
 * RouteFileName up to date, and the save box proposes it as the next name. The land clearing runs
 * on the calling thread while a second thread watches for Escape, the two sharing the
 * AvoidLandRunning flag.
 */
#include "app/RouteFileCommands.h"

#include "app/RefreshDisplay.h"
#include "app/Redraw.h"
#include "app/ShowMessage.h"
#include "app/ShellHooks.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/ProgramLog.h"
#include "core/RoutingConfig.h"
#include "core/TextConversions.h"
#include "navobjects/Route.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "routing/RouteLandAvoidance.h"
#include "routing/RoutingRouteFile.h"

#include <chrono>
#include <system_error>
#include <thread>

std::string RouteFileName;

namespace {

void PollPause() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// While the clearing runs: a press of Escape stops it, then the release is
// awaited so that one press acts once.
void WatchEscape()
{
    // Ends only when AvoidLandRunning goes false, through Escape here or from outside. The join in
    // AvoidLandCommand waits for that.
    while (AvoidLandRunning) {
        if (ui::EscapeKeyDownNow()) {
            AvoidLandRunning = false;
            while (ui::EscapeKeyDownNow()) PollPause();
            return;
        }
        PollPause();
    }
}

} // namespace

// The route boxes open in the Routes folder, made first when it is missing.
ui::FileChoice RouteFileChoice(bool save, int titleLine)
{
    // With an error code the call does not throw. If the folder cannot be made, the dialog is
    // still prepared.
    std::error_code ec;
    std::filesystem::create_directories(RoutesFolder, ec);
    ui::FileChoice choice;
    choice.save = save;
    choice.title = LanguageTable.Wide(titleLine);
    choice.filterName = L"Route (*.gpx, *kml)";
    choice.pattern = L"*.gpx;*.kml";
    choice.moreFilters = {{L"Gpx (*.gpx)", L"*.gpx"}, {L"Kml (*.kml)", L"*.kml"}};
    choice.folder = RoutesFolder;
    if (save)
        choice.defaultExtension = L"gpx";
    return choice;
}

// Waits first for Escape to be released, so that a key still held from an earlier action does not
// stop the clearing at once.
void AvoidLandCommand()
{
    while (ui::EscapeKeyDownNow()) PollPause();
    // Set before the thread starts, because a watcher that found it false would end immediately.
    AvoidLandRunning = true;
    std::thread watcher;
    try {
        watcher = std::thread(WatchEscape);
    } catch (const std::system_error&) {
        // Without a watcher the clearing runs to its end.
    }
    SetBusyCursor();
    const bool cleared = AvoidLandOnRoute(UserRoute, CurrentRoutingConfig, RoutingCoastlines, [] { RedrawMainWindow(); });
    // The thread must be joined before it goes out of scope, as destroying a joinable std::thread
    // terminates the program. It is not joinable when its start failed.
    if (watcher.joinable()) watcher.join();
    ui::SetArrowCursor();
    if (!cleared)
        ui::ShowMessageBox(LanguageTable.Wide(196), LanguageTable.Wide(257), ui::BoxKind::Warning);
    RedrawMainWindow();
}

bool ImportRouteDialog()
{
    const std::filesystem::path path = ui::ChooseFile(RouteFileChoice(false, 239));
    if (path.empty())
        return false;
    // Read aside: a file that gives no point leaves the route as it was.
    Route read;
    switch (RouteFileKindOf(path)) {
    case RouteFileKind::Gpx: read.ReadGpx(path); break;
    case RouteFileKind::Kml: read.ReadKml(path); break;
    // An unknown extension reads nothing, so the empty route leads to the same message as an
    // unreadable file.
    case RouteFileKind::None: break;
    }
    if (read.Points.empty()) {
        ProgramLog::Line("Route file not read: " + PathToText(path));
        ShowMessage(L"Corvane", LanguageTable.Wide(1095) + L"\n" + PathToWide(path), 0);
        return false;
    }
    UserRoute.Clear();
    UserRoute.Points = std::move(read.Points);
    // Only the points were taken over, so the legs are computed here for the present configuration
    // and coastline.
    UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
    // A failed write is reported, but the import still counts as done: the route in memory is
    // already replaced.
    if (!UserRoute.WriteGpx(RouteFile))
        ShowFileNotWritten(RouteFile);
    RouteFileName = FileTitle(PathToText(path));
    return true;
}

void ExportRouteDialog()
{
    if (UserRoute.Points.empty())
        return;
    ui::FileChoice choice = RouteFileChoice(true, 240);
    choice.fileName = Utf8ToWide(RouteFileName);
    const std::filesystem::path path = ui::ChooseFile(choice);
    if (path.empty())
        return;
    // Stays true unless a writer reports failure, which is what brings up the message at the end.
    bool written = true;
    switch (RouteFileKindOf(path)) {
    case RouteFileKind::Gpx: written = UserRoute.WriteGpx(path); break;
    case RouteFileKind::Kml: written = UserRoute.WriteKml(path); break;
    case RouteFileKind::None: break;
    }
    RouteFileName = FileTitle(PathToText(path));
    if (!written)
        ShowFileNotWritten(path);
}

void InstallRouteFileCommands()
{
    Hooks.AvoidLandOnRoute = AvoidLandCommand;
    Hooks.ExportRouteDialog = ExportRouteDialog;
    Hooks.ForgetRouteFileName = [] { RouteFileName.clear(); };
}
