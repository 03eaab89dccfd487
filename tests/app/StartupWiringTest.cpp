// The program started in this process up to its message loop: every
// handler of the shell's hook table and every data source of the map is
// filled by its owner by then. The members are read from the headers, so a
// new one that nobody fills fails here until it is filled or listed below
// with its reason.
#include "app/ProgramEntry.h"
#include "app/ShellHooks.h"
#include "platform/ui/MessageBox.h"
#include "shellstate/ShellState.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names of the std::function members of `name` in a header: the
// struct's body without comments, each member list up to its semicolon.
std::set<std::string> FunctionMembers(const std::filesystem::path& header, const std::string& name)
{
    std::ifstream in(header);
    std::stringstream all;
    all << in.rdbuf();
    // Comments go first, so that a semicolon, a comma or a std::function named in one is not taken
    // for code.
    std::string text = std::regex_replace(all.str(), std::regex("//[^\n]*"), "");
    const std::size_t start = text.find("struct " + name + " {");
    // The struct ends at the first closing brace that stands at the start of a line, so nested
    // braces must be indented. If the struct is not found, start is npos and this search fails
    // too.
    const std::size_t end = text.find("\n};", start);
    // An empty set is not an error here; the test's size checks catch it.
    if (start == std::string::npos || end == std::string::npos)
        return {};
    const std::string body = text.substr(start, end - start);
    std::set<std::string> names;
    const std::string opener = "std::function<";
    for (std::size_t k = body.find(opener); k != std::string::npos; k = body.find(opener, k)) {
        // m starts just behind the opening bracket with a depth of 1 and stops just behind the
        // matching one. For std::function<std::vector<int>()> A, B; the depth runs 1, 2, 1, 0, and
        // what is left up to the semicolon is " A, B".
        std::size_t m = k + opener.size();
        for (int depth = 1; depth > 0 && m < body.size(); ++m)
            depth += body[m] == '<' ? 1 : body[m] == '>' ? -1 : 0;
        const std::size_t semicolon = body.find(';', m);
        std::stringstream list(body.substr(m, semicolon - m));
        // One declaration can name several members, so the list is split at its commas. The names
        // must stand alone: an initialiser would become part of the name and would not match the
        // tables.
        for (std::string item; std::getline(list, item, ',');) {
            // Lists may run over several lines, so line breaks and indents are removed along with
            // the spaces.
            item = std::regex_replace(item, std::regex("\\s+"), "");
            if (!item.empty())
                names.insert(item);
        }
        // The search goes on behind this declaration; without this step it would find the same
        // opener for ever.
        k = semicolon;
    }
    return names;
}

// The key and the check come from the same word, so they cannot drift apart. The lambda reads the
// global table when it is called, which lets the map be built before the start-up has filled
// anything.
#define HOOK(n) {#n, [] { return bool(Hooks.n); }}
#define SOURCE(n) {#n, [] { return bool(MapSources.n); }}

// C++ cannot list a struct's members, so they are written out here. A member removed from the
// header breaks the compilation of its line, and a new one is caught by the test comparing the
// header with this table.
const std::map<std::string, std::function<bool()>> kHooks = {
    HOOK(OnMainKeyDown), HOOK(OnMainCommand), HOOK(OnMainMouseMove), HOOK(OnMainLeftButtonDown),
    HOOK(OnMainLeftButtonUp), HOOK(OnMainRightButtonDown), HOOK(OnMainMouseWheel), HOOK(OnMainDoubleClick),
    HOOK(LiveTick), HOOK(TrackPointCount), HOOK(AdvanceSimulatedBoat), HOOK(RefreshAisDialogs), HOOK(OnNmeaData),
    HOOK(FilterNmeaMonitorText), HOOK(UpdateNmeaInputState), HOOK(CloseNmeaSocket), HOOK(StartNmeaInput),
    HOOK(StopNmeaInput), HOOK(ClearNmeaMonitors), HOOK(OnMainToolbarClick), HOOK(OnRoutingToolbarClick),
    HOOK(OnPanelCornerClick), HOOK(OnStoredRoutingsPanelClick), HOOK(ActiveWindFileLoads),
    HOOK(MeteogramBoxAvailable), HOOK(MeteogramBoxClicked), HOOK(MeteogramTimeAt), HOOK(WeatherZoneAt),
    HOOK(WeatherZoneClicked), HOOK(WindEntryCount), HOOK(StepWindFile), HOOK(WaveEntryCount), HOOK(StepWaveFile),
    HOOK(CurrentEntryCount), HOOK(StepCurrentFile), HOOK(ActiveWindFileRange), HOOK(ProjectStoredRoutingTracks),
    HOOK(SailSetDefaults), HOOK(SailSetLoad), HOOK(SailSetSaveAs), HOOK(SailSetSave), HOOK(OpenOptionsDialog),
    HOOK(FollowSelectedAisTarget), HOOK(SelectBoat), HOOK(ClearInstrumentHistories), HOOK(GetLightSectorsAtCursor),
    HOOK(SaveGribZoneFromDialog), HOOK(ShowTileDownloadSize), HOOK(LoadParameterToolbarIcons),
    HOOK(UpdateParameterToolbar), HOOK(LoadRoutingDisplayItems), HOOK(UpdateTimeBarRange), HOOK(ChartFamilyPresent),
    HOOK(ToggleLightsDisplay), HOOK(ToggleSoundings), HOOK(SetAnchorInfoShown), HOOK(ToggleS57Text),
    HOOK(S57ChartAt), HOOK(RasterChartSelection), HOOK(HighlightRasterChart), HOOK(OnStoredRoutingsPanelRightClick),
    HOOK(OnMainToolbarRightClick), HOOK(OpenRepeaterDialog), HOOK(ToggleRouting), HOOK(RoutingSessionActive),
    HOOK(RerunRouting), HOOK(SaveRoutingFile), HOOK(QuickSaveRouting), HOOK(ExportRoutingAsRoute),
    HOOK(ExportRoutingCsv), HOOK(ExportRouteDialog), HOOK(BuildBarrierOffsets), HOOK(AvoidLandOnRoute),
    HOOK(ClearRoutingResults), HOOK(DeselectStoredRouting), HOOK(SetTrackIndex), HOOK(ForgetRouteFileName),
    HOOK(SailNames), HOOK(RemoveSail), HOOK(ActiveWindTimeSteps), HOOK(ActiveWindFileContains),
    HOOK(FitViewToWindGrib), HOOK(ComputeMeteogram), HOOK(StartWindAnimation), HOOK(BulletinHeld),
    HOOK(ClearBulletin), HOOK(DownloadAnalysisBulletin), HOOK(DownloadForecastBulletin), HOOK(ReadGribAccount),
    HOOK(MakeGribModelCurrent), HOOK(GribDownloadOk), HOOK(GribDownloadCancelled), HOOK(LoadDownloadedFiles), HOOK(SaveWindowScreenshot),
    HOOK(ChooseBarrierFile),
};

// The same table for the map's data sources, kept complete in the same way.
const std::map<std::string, std::function<bool()>> kSources = {
    SOURCE(trackPointCount), SOURCE(selectedTrackPoint), SOURCE(trackPoints), SOURCE(selectTrackPoint),
    SOURCE(selectedStoredRouting), SOURCE(storedRoutingCount), SOURCE(storedRouting), SOURCE(routingPool),
    SOURCE(routingResults), SOURCE(routingNumber), SOURCE(aisTargets), SOURCE(aisDetailsVisible), SOURCE(weatherAt),
    SOURCE(wavesAt), SOURCE(currentAt), SOURCE(depthAt), SOURCE(windFile), SOURCE(currentFile), SOURCE(hdop),
    SOURCE(trackPointEntries), SOURCE(activeEntries), SOURCE(trueWind), SOURCE(onMainsPower),
    SOURCE(animationRunning), SOURCE(activeWaypoint), SOURCE(updateZoneHandles), SOURCE(ownBoat), SOURCE(traceLine),
    SOURCE(polar), SOURCE(raceCompetitors),
};

// Left empty at the loop on purpose.
const std::map<std::string, const char*> kLeftEmpty = {
    // The barrier save dialog of the tests: empty, the shell opens the
    // toolkit's own file dialog.
    {"ChooseBarrierFile", "the toolkit's dialog stands in for it"},
};

// Works in three steps: compare the headers with the tables, start the program on a temporary
// home, then ask each table entry whether its member is filled. The start-up needs a display.
TEST(StartupWiring, EveryHookAndDataSourceIsFilledAtTheMessageLoop)
{
    const std::filesystem::path source(CORVANE_SOURCE_DIR);
    const std::set<std::string> hookNames = FunctionMembers(source / "app" / "ShellHooks.h", "ShellHooks");
    const std::set<std::string> sourceNames = FunctionMembers(source / "shellstate" / "ShellState.h", "MapDataSources");
    // Guards against a parse that found little or nothing, for instance after the struct's layout
    // changed; the loops below would then pass without checking anything.
    ASSERT_GT(hookNames.size(), 50u);
    ASSERT_GT(sourceNames.size(), 20u);
    for (const std::string& n : hookNames)
        EXPECT_TRUE(kHooks.count(n)) << "ShellHooks::" << n << " is new: add it to the table here";
    for (const std::string& n : sourceNames)
        EXPECT_TRUE(kSources.count(n)) << "MapDataSources::" << n << " is new: add it to the table here";

    // A later run's data folder on the shipped Data folder.
    TempHome home;
    const auto data = home.path() / "Documents" / "Corvane";
    for (const char* sub : {"Config", "Polars", "Sails", "Gshhs"})
        std::filesystem::create_directories(data / sub);
    // The polars and sails are copied into the data folder as ordinary files, so the start-up
    // works on the temporary copies and not on those in the source tree.
    for (const char* sub : {"Polars", "Sails"})
        for (const auto& e : std::filesystem::directory_iterator(source / "Data" / sub))
            std::filesystem::copy_file(e.path(), data / sub / e.path().filename());
    // One coastline file serves for three levels: the names poly-i-1, poly-h-1 and poly-f-1 are
    // links to the same poly-c-1 data.
    for (const char* level : {"i", "h", "f"})
        std::filesystem::create_symlink(source / "Data" / "Gshhs" / "poly-c-1.dat",
                                        data / "Gshhs" / (std::string("poly-") + level + "-1.dat"));
    std::ofstream(data / "Config" / "Define.ini").flush();
    std::ofstream(data / "Config" / "Config.ini") << "[Version]\nFirstOpening=0\nLog=1\n";

    // The arguments are static and writable and end with a null pointer, as for a real main,
    // because the toolkit may keep using them after the call.
    static char name[] = "Corvane";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    // The application object has to be set before wxEntryStart, which would otherwise look for one
    // to create. The toolkit owns it from here on.
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display";
    // Nothing runs the toolkit's own main function here, so its initialisation of the application
    // is called by hand.
    wxTheApp->CallOnInit();
    const std::filesystem::path before = std::filesystem::current_path();
    // The source folder acts as the program folder, so the start-up finds the shipped Data folder
    // under it.
    std::filesystem::current_path(source);
    // Boxes are answered (this process is not beside the chart library).
    ui::SetMessageBoxHandler([](const std::wstring&, const std::wstring&, ui::BoxKind) { return int(ui::BoxOk); });
    // A true result means the start-up got as far as the message loop, which is not entered here.
    // If it fails, the checks below would only list its consequences, hence the ASSERT.
    ASSERT_TRUE(StartCorvane());
    ui::SetMessageBoxHandler({});
    std::filesystem::current_path(before);

    // The checks are EXPECTs, so one run names every empty hook and not just the first. Those
    // listed as left empty are passed over.
    for (const auto& [n, filled] : kHooks) {
        if (!kLeftEmpty.count(n)) {
            EXPECT_TRUE(filled()) << "ShellHooks::" << n << " is empty at the message loop";
        }
    }
    for (const auto& [n, filled] : kSources) {
        if (!kLeftEmpty.count(n)) {
            EXPECT_TRUE(filled()) << "MapDataSources::" << n << " is empty at the message loop";
        }
    }
    // Dialogs is a container and has no entry in the table above, so it is checked on its own.
    EXPECT_FALSE(Hooks.Dialogs.empty());
    // The instrument graph is set to boat speed until a repeater is clicked.
    EXPECT_EQ(RepeaterGraphKind, 3);
}

} // namespace
