/*
 * Carries the routing result and the boat's trace between the program and files on disk. The
 * commands that write take CurrentRoutingResults.track or the live trace, ask for a path with
 * ui::ChooseFile and report a failed write through ShowFileNotWritten; an empty path ends a
 * command without a message. QuickSaveRouting picks its own name instead of asking. Loading runs
 * the other way: once LoadRoutingFile has accepted a file, the tracks, the time bars and the view
 * are brought in line with it. InstallRoutingFileCommands puts the saving and exporting commands
 * for the routing into Hooks.
 */
#include "app/RoutingFileCommands.h"

#include "app/MapFitting.h"
#include "app/NmeaInput.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/RouteFileCommands.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/StoredRoutingsPanel.h"
#include "app/TimeBars.h"
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/LanguageTable.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "dialogs/CheckList.h"
#include "mapview/RoutingSources.h"
#include "navobjects/Route.h"
#include "nmea/NmeaHandler.h"
#include "platform/ui/FileChooser.h"
#include "routing/RoutingCsv.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingFile.h"
#include "routing/RoutingRouteFile.h"
#include "routing/RoutingState.h"
#include "routing/TraceGpx.h"
#include "shellstate/ShellState.h"

#include <algorithm>

namespace {

constexpr int kRefusedLine = 490;

// Shared by the save and the open box, so that both use the same folder, filter and extension. The
// file name stays unset here; SaveRoutingFileDialog adds its proposal afterwards.
ui::FileChoice RoutingFileChoice(bool save)
{
    ui::FileChoice choice;
    choice.save = save;
    choice.title = LanguageTable.Wide(save ? 28 : 29);
    choice.filterName = L"Routing (*.rtg)";
    choice.pattern = L"*.rtg";
    choice.defaultExtension = L"rtg";
    choice.folder = RoutingsFolder;
    return choice;
}

// The trace boxes open in the Traces folder, made first when it is missing.
ui::FileChoice GpxChoice(bool save, int titleLine)
{
    // With an error code the call does not throw. When the folder cannot be made, the box is still
    // shown.
    std::error_code ec;
    std::filesystem::create_directories(TracesFolder, ec);
    ui::FileChoice choice;
    choice.save = save;
    choice.title = LanguageTable.Wide(titleLine);
    choice.filterName = L"Gpx (*.gpx)";
    choice.pattern = L"*.gpx";
    choice.defaultExtension = L"gpx";
    choice.folder = TracesFolder;
    return choice;
}

} // namespace

RoutingCsvOptions RoutingCsvSettings()
{
    // Filled afresh on each call, so a change of the settings, the coordinate format or the time
    // zone takes effect at the next export.
    RoutingCsvOptions o;
    o.chosen = RoutingExportChoices(Settings);
    o.sailSetLoaded = SailSetLoaded;
    o.latLonFormat = MainViewport.FormatLatLon;
    o.timeZoneOffset = ShownRoutingTimeZone();
    o.engineText = LanguageTable.Wide(387);
    o.sailingText = LanguageTable.Wide(388);
    return o;
}

void SaveRoutingFileDialog()
{
    const auto& track = CurrentRoutingResults.track;
    if (track.empty())
        return;
    // The box opens in the Routings folder, made first when it is missing.
    std::error_code ec;
    std::filesystem::create_directories(RoutingsFolder, ec);
    std::vector<std::string> names;
    // The names already in the folder go into the proposal, which needs them to choose its number.
    ListFilesNarrow(RoutingsFolder / "*", names);
    ui::FileChoice choice = RoutingFileChoice(true);
    // The offset is added straight to a day count, so it is a fraction of a day. A departure at
    // day 100.95 with an offset of two hours (0.083) becomes 101.03 and is named after the next
    // day.
    choice.fileName =
        Utf8ToWide(ProposeRoutingFileName(track.front().startTime.dayCount + ShownRoutingTimeZone(), names, LanguageTable));
    const std::filesystem::path path = ui::ChooseFile(choice);
    if (path.empty())
        return;
    if (SaveRoutingFile(path))
        ProgramLog::Line("Routing saved: " + PathToText(path));
    else
        ShowFileNotWritten(path);
}

void QuickSaveRouting()
{
    if (CurrentRoutingResults.track.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(RoutingsFolder, ec);
    std::filesystem::path path;
    // Takes the first free number, not the one after the highest: with Routing-1 and Routing-3
    // present the result is Routing-2. On an error exists() returns false, which ends the loop
    // instead of throwing, and the save that follows then shows whether the folder can be written.
    for (int n = 1;; ++n) {
        path = RoutingsFolder / ("Routing-" + std::to_string(n) + ".rtg");
        if (!std::filesystem::exists(path, ec))
            break;
    }
    if (SaveRoutingFile(path))
        ProgramLog::Line("Routing saved: " + PathToText(path));
    else
        ShowFileNotWritten(path);
}

bool OpenRoutingFileDialog()
{
    const std::filesystem::path path = ui::ChooseFile(RoutingFileChoice(false));
    // The empty path is tested first, so a cancelled box never reaches the loader. False therefore
    // stands for a cancelled box as well as for a file that was not loaded.
    return !path.empty() && LoadRoutingFileAndShow(path);
}

bool LoadRoutingFileAndShow(const std::filesystem::path& path)
{
    // Just the Loaded case gets past this switch, so the display state below is left alone for a
    // file that failed. A file that cannot be opened returns without a message or a log line; the
    // caller learns of it from the result.
    switch (LoadRoutingFile(path)) {
    case RoutingFileLoad::NotOpened: return false;
    case RoutingFileLoad::Refused:
        ProgramLog::Line("Routing file refused: " + PathToText(path));
        ShowMessage(L"Corvane", LanguageTable.Wide(kRefusedLine), 0);
        return false;
    case RoutingFileLoad::Loaded: break;
    }
    ProgramLog::Line("Routing loaded: " + PathToText(path) + ", " + std::to_string(StoredRoutingList.size()) +
                     " stored");
    ProjectStoredRoutingTracks();
    SweepRunning = false;
    UpdateTimeBarRange();
    FitViewToRoute(UserRoute.Points);
    // The shell is a pointer that may still be null. The projection of the result is then left out
    // and the load counts as successful all the same.
    if (TheRoutingShell)
        TheRoutingShell->ProjectRoutingResult();
    RefreshDisplay(0);
    return true;
}

// Returns 1 after a successful write and 0 for an empty track, a cancelled box or a failed write.
// Of these three the failed write alone shows a message.
int ExportRoutingCsv()
{
    const auto& track = CurrentRoutingResults.track;
    if (track.empty())
        return 0;
    ui::FileChoice choice;
    choice.save = true;
    choice.title = LanguageTable.Wide(584);
    choice.filterName = L"Excel (*.csv)";
    choice.pattern = L"*.csv";
    choice.defaultExtension = L"csv";
    choice.folder = DownloadFolder;
    choice.fileName = Utf8ToWide(ProposeRoutingCsvName(track, ShownRoutingTimeZone(), LanguageTable));
    const std::filesystem::path path = ui::ChooseFile(choice);
    if (path.empty())
        return 0;
    // The table is complete in memory before the file is touched, because the text is built as an
    // argument of the call that replaces the contents.
    if (!ReplaceFileContents(path, RoutingCsvText(track, RoutingCsvSettings()))) {
        ShowFileNotWritten(path);
        return 0;
    }
    return 1;
}

void ExportRoutingAsRoute()
{
    const auto& track = CurrentRoutingResults.track;
    if (track.empty())
        return;
    const std::filesystem::path path = ui::ChooseFile(RouteFileChoice(true, 244));
    if (path.empty())
        return;
    bool written = true;
    // The path that came back decides the format, not the filter picked in the box.
    switch (RouteFileKindOf(path)) {
    case RouteFileKind::Gpx: written = WriteRoutingGpx(path, track, UserRoute.Points, ShownRoutingTimeZone()); break;
    case RouteFileKind::Kml: written = WriteRoutingKml(path, track, UserRoute.Points, ShownRoutingTimeZone()); break;
    case RouteFileKind::None: break;
    }
    if (!written)
        ShowFileNotWritten(path);
}

void ImportTraceGpx()
{
    const std::filesystem::path path = ui::ChooseFile(GpxChoice(false, 238));
    if (path.empty())
        return;
    // This is a reference to the live trace, so the assignment below replaces the boat's own trace
    // and not a copy. A file that yields no points leaves the trace empty and the view where it
    // was.
    std::vector<LonLat>& trace = MainNmeaLive().traceLine;
    trace = ReadTraceGpx(path);
    if (!trace.empty()) {
        // Both corners start at the first point and are widened by each one. The points (-5, 48),
        // (-3, 47) and (-4, 49), longitude first, give low (-5, 47) and high (-3, 49). The
        // emptiness test above is needed because front() has no meaning on an empty trace.
        LonLat low = trace.front(), high = trace.front();
        for (const LonLat& p : trace) {
            low = {std::min(low.lon, p.lon), std::min(low.lat, p.lat)};
            high = {std::max(high.lon, p.lon), std::max(high.lat, p.lat)};
        }
        FitViewToBox(low, high);
    }
    MainViewport.Boat.ShowTrace = true;
    RedrawMainWindow();
}

void ExportTraceGpx()
{
    const std::string stem = DateTime::FromDayCount(UtcNowPlus(TimeZoneOffset)).FormatLocalized(12, LanguageTable);
    // Called before the name is proposed, because GpxChoice also creates the Traces folder that
    // ProposeTraceFileName is given.
    ui::FileChoice choice = GpxChoice(true, 637);
    choice.fileName = Utf8ToWide(ProposeTraceFileName(TracesFolder, stem));
    const std::filesystem::path path = ui::ChooseFile(choice);
    if (path.empty())
        return;
    // The trace is read after the box has closed, so the file holds it as it stands then, not as
    // it stood when the command began.
    if (!WriteTraceGpx(path, MainNmeaLive().traceLine))
        ShowFileNotWritten(path);
}

void InstallRoutingFileCommands()
{
    Hooks.SaveRoutingFile = SaveRoutingFileDialog;
    Hooks.QuickSaveRouting = QuickSaveRouting;
    Hooks.ExportRoutingAsRoute = ExportRoutingAsRoute;
    // The result is dropped here; ExportRoutingCsv has already told the user about a failed write.
    Hooks.ExportRoutingCsv = [] { ExportRoutingCsv(); };
}
