/*
 * Supplies the boat, NMEA and race option pages with the functions and state they work through.
 * InstallBoatPagesServices fills the BoatPages table; the pages then call the helpers here, which
 * change shared objects such as PolarPtr, SailSetPtr and the stored routings. File work follows
 * one pattern: choose a file, stop quietly on Cancel, and report a failure in a message. A log
 * opened as a routing goes the longest way: it becomes the current result, then a stored routing,
 * and is then brought into view.
 */
#include "app/BoatPagesWiring.h"

#include "app/AisDialogs.h"
#include "app/AppInitialise.h"
#include "app/BoatDialogWiring.h"
#include "app/DialogHooks.h"
#include "app/InstrumentViews.h"
#include "app/LiveBoatWiring.h"
#include "app/MapFitting.h"
#include "app/NmeaInput.h"
#include "app/Playback.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/RoutingFileCommands.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/StatusTitle.h"
#include "app/StoredRoutingsPanel.h"
#include "app/TimeBars.h"
#include "core/Configuration.h"
#include "core/DateTime.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/ProgramLog.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "dialogs/RaceDialogs.h"
#include "nmea/NmeaInputs.h"
#include "nmea/NmeaLogCsv.h"
#include "nmea/NmeaLogOpen.h"
#include "nmea/NmeaLogStatistics.h"
#include "nmea/NmeaRecordingStart.h"
#include "nmea/SerialLink.h"
#include "options/BoatPagesShell.h"
#include "options/OptionsShell.h"
#include "platform/DesktopOpener.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "render/LegendPanels.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "routing/Polar.h"
#include "routing/RaceFiles.h"
#include "routing/RoutingState.h"
#include "routing/SailSet.h"
#include "routing/StoredRouting.h"
#include "routing/StoredRoutings.h"
#include "shellstate/ShellState.h"

#include <algorithm>
#include <fstream>

namespace {

bool StartRecording()
{
    // StartNmeaRecording gets its windows as functions, so the order of the questions is decided
    // there and not here.
    NmeaRecordingDialogs dialogs;
    dialogs.showNoData = [] { ShowMessage(L"Corvane", L"No data", 0); };
    dialogs.chooseExclusions = ChooseRecordExclusions;
    dialogs.chooseFile = [](const std::filesystem::path& folder, const std::string& proposed)
        -> std::optional<std::filesystem::path> {
        ui::FileChoice choice;
        choice.save = true;
        choice.title = LanguageTable.Wide(628);
        choice.filterName = L"NMEA (*.txt)";
        choice.pattern = L"*.txt";
        choice.defaultExtension = L"txt";
        choice.folder = folder;
        choice.fileName = Utf8ToWide(proposed);
        const std::filesystem::path path = ui::ChooseFile(choice);
        // An empty path means that the chooser was cancelled, which the recorder expects as no
        // value.
        if (path.empty())
            return std::nullopt;
        return path;
    };
    DateTime now;
    now.SetNowLocal();
    std::string excluded = WideToUtf8(ConfigIni.ReadString(L"BoatData", L"RecordToExclude", L""));
    const bool started = StartNmeaRecording(MainNmeaLive(), TracesFolder, now, excluded, dialogs);
    // Written back whether or not the recording started, so an exclusion choice survives a
    // cancelled file window.
    ConfigIni.WriteString(L"BoatData", L"RecordToExclude", Utf8ToWide(excluded));
    return started;
}

namespace {
constexpr int kLogWithoutFixLine = 1090, kLogUnreadableLine = 1091;
}  // namespace

bool OpenLogAsRouting()
{
    ui::FileChoice choice;
    choice.title = LanguageTable.Wide(628);
    choice.filterName = L"NMEA (*.txt, *.log)";
    choice.pattern = L"*.txt;*.log";
    choice.folder = TracesFolder;
    const std::filesystem::path log = ui::ChooseFile(choice);
    if (log.empty())
        return false;
    // Filled apart from the current result, which is replaced only once the log has been read.
    StoredRouting read;
    const NmeaLogOpenSettings settings{Settings.BoatData.NMEATimeStep, double(Settings.Trace.TimeZoneDifferenceAnalysis)};
    if (!OpenNmeaLog(log, settings, read)) {
        ProgramLog::Line("NMEA log not opened: " + PathToText(log));
        // A file that reads but gives no track holds no dated position.
        const bool readable = std::ifstream(log, std::ios::binary).good();
        // The message depends on whether the file can be opened at all: one text for a log without
        // a usable track, the other for a file that cannot be read.
        ShowMessage(L"Corvane", LanguageTable.Wide(readable ? kLogWithoutFixLine : kLogUnreadableLine) + L"\n" +
                                    PathToWide(log), 0);
        return false;
    }
    // The log's track becomes the current result, stored and selected.
    if (Hooks.ClearRoutingResults)
        Hooks.ClearRoutingResults();
    // The track must be in the current result before AddStoredRouting is called, which is given no
    // track of its own.
    CurrentRoutingResults.track = read.track;
    CurrentRoutingResults.Changed();
    // The run gets a number of its own before it is stored: with the counter at 4, both become 5.
    RoutingRunNumber = ++RoutingRunCounter;
    AddStoredRouting({}, false);
    // The entry just added is the last one. What the current result did not carry, the time zone
    // and the AIS data, is filled in here.
    StoredRouting& routing = StoredRoutingList.back();
    routing.fromNmeaLog = true;
    routing.timeZoneDays = read.timeZoneDays;
    routing.aisTargets = std::move(read.aisTargets);
    routing.aisSteps = std::move(read.aisSteps);
    // The selection is an index from 0, so with three routings stored it becomes 2. It is set
    // before the panel is rebuilt, so that the panel can show it.
    SelectedStoredRouting = std::int32_t(StoredRoutingList.size()) - 1;
    RebuildStoredRoutingsPanel();
    ProjectStoredRoutingTracks();
    UpdateTimeBarRange();
    // The box grows from the first point, so the track must hold at least one. Points (1, 50), (3,
    // 49) and (2, 52) give low (1, 49) and high (3, 52); if they cannot be fitted, the centre is
    // (2, 50.5).
    LonLat low = routing.track.front().position, high = low;
    for (const RoutingPoint& p : routing.track) {
        low = {std::min(low.lon, p.position.lon), std::min(low.lat, p.position.lat)};
        high = {std::max(high.lon, p.position.lon), std::max(high.lat, p.position.lat)};
    }
    // A boat at her mooring, or one that sails a meridian or a parallel,
    // gives no box to fit: her track is centred at the present zoom.
    if (!FitViewToBox(low, high))
        CentreViewOn({(low.lon + high.lon) / 2, (low.lat + high.lat) / 2});
    // The former selection belonged to another track and could lie past the end of this one, so it
    // goes back to the first point.
    SelectedTrackPoint = 0;
    ProgramLog::Line("NMEA log opened: " + PathToText(log) + ", " + std::to_string(routing.track.size()) +
                     " points, " + std::to_string(routing.aisTargets.size()) + " AIS targets");
    RefreshDisplay(0);
    return true;
}

// The open box of the log tools: the recorded logs and those of other programs.
ui::FileChoice NmeaLogChoice()
{
    ui::FileChoice choice;
    choice.title = LanguageTable.Wide(628);
    choice.filterName = L"NMEA (*.txt, *.log)";
    choice.pattern = L"*.txt;*.log";
    choice.moreFilters = {{L"NMEA (*.txt)", L"*.txt"}, {L"NMEA (*.log)", L"*.log"}};
    choice.folder = TracesFolder;
    return choice;
}

void LogStatistics()
{
    // Cancel returns before the busy cursor is set, so there is nothing to put back.
    const std::filesystem::path log = ui::ChooseFile(NmeaLogChoice());
    if (log.empty())
        return;
    SetBusyCursor();
    const std::wstring report = Utf8ToWide(NmeaLogStatisticsReport(log, LanguageTable));
    ShowMessage(L"Log NMEA " + log.filename().wstring(), report, 1);
    ui::SetArrowCursor();
}

constexpr int kNoOpenerLine = 1111;

void LogToCsv()
{
    ui::FileChoice logChoice = NmeaLogChoice();
    // Leaves the one filter that takes both extensions.
    logChoice.moreFilters.clear();
    const std::filesystem::path log = ui::ChooseFile(logChoice);
    if (log.empty())
        return;
    ui::FileChoice csvChoice;
    csvChoice.save = true;
    csvChoice.title = LanguageTable.Wide(677);
    csvChoice.filterName = L"CSV (*.csv)";
    csvChoice.pattern = L"*.csv";
    csvChoice.defaultExtension = L"csv";
    csvChoice.folder = TracesFolder;
    // Proposes the log's own name: trip.log gives trip.csv.
    csvChoice.fileName = log.stem().wstring() + L".csv";
    const std::filesystem::path csv = ui::ChooseFile(csvChoice);
    if (csv.empty())
        return;
    SetBusyCursor();
    // The polar is optional here: a null pointer is passed when none is loaded. It is lent for the
    // call, and PolarPtr stays its owner.
    const bool written = ExportNmeaLogCsv(log, csv, PolarPtr.get());
    ui::SetArrowCursor();
    if (!written) {
        ShowMessage(L"Corvane", L"The file " + csv.wstring() + L" cannot be written.", 0);
        return;
    }
    // The file is handed to the desktop only on answer 6. Any other answer ends the test there, so
    // the message about a missing opener appears only after a real attempt.
    if (ShowMessage(L"Corvane", LanguageTable.Wide(892), 2) == 6 && !OpenWithDesktop(csv))
        ShowMessage(L"Corvane", LanguageTable.Wide(kNoOpenerLine) + L"\n" + PathToWide(csv), 0);
}

// Sets the mark on each item, on or off, so the boat selected before loses it without being looked
// up. Without the panel nothing is done.
void MarkSelectedBoat()
{
    if (ItemPanel* boats = LegendPanels[PanelBoats])
        for (auto& item : boats->items)
            item->selected = item->id == Settings.Routing.Number;
}

// Returns an empty text on success, else the reason to show. The polar is built apart and takes
// over PolarPtr only if usable, so a refused file leaves the boat with the one she had.
std::wstring LoadPolar(const std::wstring& name)
{
    const std::filesystem::path path = PolarsFolder / (name + L".pol");
    auto polar = std::make_unique<Polar>(path, CurrentRoutingConfig.SplineInterpolation);
    if (!polar->Usable()) {
        ProgramLog::Line("Polar file refused: " + PathToText(path));
        return Polar::ProblemText(path, polar->Problem(), PolarPtr ? PolarPtr->name : std::string());
    }
    // The former polar is destroyed here, so pointers to it must not be kept across a load.
    PolarPtr = std::move(polar);
    PolarLoaded = true;
    KeepSplineSetting(*PolarPtr);
    // A polar file without a name inside goes by its file name, so that the setting is not left
    // empty by it.
    CurrentRoutingConfig.Polar = PolarPtr->name.empty() ? WideToUtf8(name) : PolarPtr->name;
    return {};
}

void RecomputePolar()
{
    if (!PolarPtr)
        return;
    // The spline choice has to be in the polar before Recompute, which would otherwise work with
    // the old one.
    PolarPtr->spline = CurrentRoutingConfig.SplineInterpolation;
    PolarPtr->Recompute();
    KeepSplineSetting(*PolarPtr);
}

bool LoadSails(const std::wstring& name)
{
    bool ok = false;
    // Unlike a polar, the new set takes the place of the old one even when the file is refused.
    // SailSetLoaded, and not the pointer, tells whether the load succeeded.
    SailSetPtr = std::make_unique<SailSet>(SailsFolder / (name + L".sail"), ok);
    SailSetLoaded = ok;
    return ok;
}

void EmptySails()
{
    SailSetPtr = std::make_unique<SailSet>();
    SailSetPtr->SetDefaults();
    // A set of defaults counts as loaded, although no file was read.
    SailSetLoaded = true;
}

// Null when the toolbar has no such button yet, so the caller can set the AIS state before the
// buttons exist.
ToolbarButton* AisButton()
{
    return MainToolbar.Buttons.size() > std::size_t(MainBtnAis) ? &MainToolbar.Buttons[std::size_t(MainBtnAis)]
                                                                  : nullptr;
}

} // namespace

// Needed before an option page uses BoatPages. Most entries are plain functions or lambdas without
// captures, so they read the shared state at each call.
void InstallBoatPagesServices()
{
    BoatPagesServices& s = BoatPages;
    OptionsShell.updateStatusBar = UpdateStatusBar;

    s.loadPolar = LoadPolar;
    s.recomputePolar = RecomputePolar;
    s.loadSailSet = LoadSails;
    s.emptySailSet = EmptySails;
    s.markSelectedBoat = MarkSelectedBoat;
    s.openDialog = OpenDialog;
    s.dialogIsOpen = DialogIsOpen;

    // The pages keep this address, so they see the same live data as the rest of the program and
    // must not outlive it.
    s.live = &MainNmeaLive();
    s.listSerialPorts = [] {
        std::vector<int> ports;
        // The configured port and the receiving state go along with the list to fill, so the
        // result can depend on a port already in use.
        ListSerialPorts(ports, Settings.Serial.Port, NmeaReceiving[0]);
        return ports;
    };
    s.connectSerial = ConnectNmeaSerialInput;
    s.disconnectSerial = [] {
        MainNmeaInputs().DisconnectNmeaSerial();
        // The connection is closed first, then the flag follows it.
        NmeaReceiving[0] = false;
    };
    s.serialOpen = [] { return MainNmeaInputs().SerialOpen(); };
    // A network input that cannot start is shown and stays closed.
    s.connectNetwork = [] {
        // On failure the input is closed before the message, so it is already shut while the
        // message is on the screen.
        if (ConnectNmeaNetwork())
            return true;
        CloseNmeaNetwork();
        ShowMessage(L"Corvane", L"The network NMEA input cannot be started on this address and port.", 0);
        return false;
    };
    s.closeNetwork = CloseNmeaNetwork;
    s.networkOpen = NmeaNetworkOpen;
    s.refreshInputSettings = RefreshNmeaInputSettings;
    s.startRecording = StartRecording;
    s.stopRecording = [] { MainNmeaLive().recorder.Close(); };

    s.simulationRunning = [] { return SimulationRunning; };
    s.startSimulation = [] { StartBoatSimulation(); };
    s.stopSimulation = StopBoatSimulation;

    s.openNmeaLog = OpenLogAsRouting;
    s.nmeaLogStatistics = LogStatistics;
    s.exportNmeaLogCsv = LogToCsv;
    s.importTraceGpx = ImportTraceGpx;
    s.exportTraceGpx = ExportTraceGpx;

    s.aisTargetCount = [] { return int(MainNmeaLive().aisTargets.size()); };
    s.aisShown = [] { return AisShown; };
    // The toolbar button is set with the flag, or the two would disagree after a change made on
    // the page.
    s.setAisShown = [](bool shown) {
        AisShown = shown;
        if (ToolbarButton* b = AisButton())
            b->Checked = shown;
    };
    s.refreshAisTargetColors = [] { RecolorAisTargets(); };
    s.showSailSetView = [] { ShowSailSetView(true); };

    s.chooseRaceDccFile = ChooseRaceDccFile;
    s.chooseRaceIdsFile = ChooseRaceIdsFile;
    s.loadRaceDccFile = [] { LoadRaceDccFile(DccAccount::Take); };
    s.loadRaceIdsFile = LoadRaceIdsFile;
    s.setupRaceFolder = [](const std::filesystem::path& path, std::wstring& stamp) {
        // The path is set before the load because LoadRacePositions takes no argument. The
        // caller's stamp is written only on success; on false it keeps its old value.
        RacePositionsPath = PathToText(path);
        if (!LoadRacePositions())
            return false;
        stamp = Utf8ToWide(RaceStamp);
        return true;
    };
    s.parseRaceText = [](const std::filesystem::path& path) { return ParseRaceText(path); };
    s.importRaceBarriers = ImportRaceBarriers;
    s.racePositionsFileName = [] { return RacePositionsFile; };
    s.setRaceDisplay = [](bool on) { RaceShown = on; };
    s.raceDisplayOn = [] { return RaceShown; };
    // The result of the fit is dropped: unlike an opened log, a box that cannot be fitted is not
    // centred instead.
    RaceFitView = [](LonLat a, LonLat b) { FitViewToBox(a, b); };
    // Gives the address of the list and not a copy, so the map reads the competitors as they stand
    // when it asks.
    MapSources.raceCompetitors = [] { return static_cast<const std::vector<RacerEntry>*>(&RacerList); };
}
