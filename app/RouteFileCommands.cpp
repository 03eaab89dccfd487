#include "app/RouteFileCommands.h"

#include "app/RefreshDisplay.h"
#include "app/Redraw.h"
#include "app/ShowMessage.h"
#include "app/ShellHooks.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/TextConversions.h"
#include "navobjects/Route.h"
#include "platform/ui/EscapeWatcher.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "routing/RouteLandAvoidance.h"
#include "routing/RoutingRouteFile.h"

std::string RouteFileName;

namespace {

ui::EscapeWatcher LandAvoidanceWatcher;

ui::FileChoice RouteFileChoice(bool save)
{
    ui::FileChoice choice;
    choice.save = save;
    choice.title = LanguageTable.Wide(save ? 240 : 239);
    choice.filterName = L"Route (*.gpx, *kml)";
    choice.pattern = L"*.gpx;*.kml";
    choice.moreFilters = {{L"Gpx (*.gpx)", L"*.gpx"}, {L"Kml (*.kml)", L"*.kml"}};
    choice.folder = RoutesFolder;
    if (save) {
        choice.defaultExtension = L"gpx";
        choice.fileName = Utf8ToWide(RouteFileName);
    }
    return choice;
}

} // namespace

void AvoidLandCommand()
{
    ui::WaitForEscapeRelease();
    AvoidLandRunning = true;
    LandAvoidanceWatcher.Start(AvoidLandRunning);
    SetBusyCursor();
    const bool cleared = AvoidLandOnRoute(UserRoute, CurrentRoutingConfig, RoutingCoastlines, [] { RedrawMainWindow(); });
    LandAvoidanceWatcher.Join();
    ui::SetArrowCursor();
    if (!cleared)
        ui::ShowMessageBox(LanguageTable.Wide(196), LanguageTable.Wide(257), ui::BoxKind::Warning);
    RedrawMainWindow();
}

bool ImportRouteDialog()
{
    const std::filesystem::path path = ui::ChooseFile(RouteFileChoice(false));
    if (path.empty())
        return false;
    switch (RouteFileKindOf(path)) {
    case RouteFileKind::Gpx: UserRoute.ReadGpx(path); break;
    case RouteFileKind::Kml: UserRoute.ReadKml(path); break;
    case RouteFileKind::None: break;
    }
    UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
    UserRoute.WriteGpx(RouteFile);
    if (UserRoute.Points.empty())
        return false;
    RouteFileName = FileTitle(PathToText(path));
    return true;
}

void ExportRouteDialog()
{
    if (UserRoute.Points.empty())
        return;
    const std::filesystem::path path = ui::ChooseFile(RouteFileChoice(true));
    if (path.empty())
        return;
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
