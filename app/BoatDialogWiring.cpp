/*
 * Connects the boat, polar and routing windows to the shell by filling numbered entries of
 * Hooks.Dialogs. An entry holds up to three functions: open, tell whether open, and close. The
 * windows work on shared state, such as PolarPtr, SailSetPtr, CurrentRoutingConfig and the live
 * NMEA data, which is looked up when a window opens and not when it is installed.
 * ChooseRecordExclusions serves both the exclusions window here and the start of a recording.
 */
#include "app/BoatDialogWiring.h"

#include "app/AppInitialise.h"
#include "app/EditCancel.h"
#include "app/ListRows.h"
#include "app/NmeaInput.h"
#include "app/Redraw.h"
#include "app/RoutingFileCommands.h"
#include "app/ShellHooks.h"
#include "app/ToolDialogs.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "dialogs/BoatDialogs.h"
#include "dialogs/CheckListDialog.h"
#include "dialogs/PolarEditDialog.h"
#include "dialogs/RoutingResultRows.h"
#include "dialogs/RoutingResultsDialog.h"
#include "dialogs/TwoRecordsDialog.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/Route.h"
#include "nmea/NmeaHandler.h"
#include "nmea/NmeaRecorder.h"
#include "routing/BarrierOffsets.h"
#include "routing/Polar.h"
#include "routing/RoutingState.h"

#include <wx/dialog.h>

#include <algorithm>

namespace {

void OpenPolarEditor()
{
    if (PolarPtr) {
        PolarEditor::Services s;
        // The editor gets the address of the setting itself, so a change there is a change of the
        // running configuration.
        s.splineSetting = &CurrentRoutingConfig.SplineInterpolation;
        s.writeSplineSetting = [](bool on) {
            // The boat number indexes one settings file per boat, and the clamp keeps it within 0
            // to 3: a number of 5 writes to the last.
            BoatIni[std::clamp(Settings.Routing.Number, 0, 3)].WriteBool(L"Boat", L"SplineInterpolation", on);
        };
        s.changed = [] { RedrawMainWindow(); };
        s.languageName = LanguageName;
        s.polarsFolder = PolarsFolder;
        // The boat sails on the polar saved: the Boat page selects it and
        // the next start loads it.
        s.saved = [] {
            CurrentRoutingConfig.Polar = PolarPtr->name;
            WriteSetting(L"Routing", L"Polar");
        };
        RunPolarEditDialog(DialogOwner(), *PolarPtr, std::move(s));
    }
    // Reached without a polar too, so the diagram is left even when no editor could be opened.
    LeavePolarDiagram();
}

void OpenRoutingResults()
{
    const RoutingCsvOptions options = RoutingCsvSettings();
    // The fill function holds options by reference, so it has to run before this function returns.
    // The last function clears the list pointer at closing, so that no row is written to a
    // destroyed list.
    OpenRoutingResultsDialog(
        DialogOwner(), RoutingResultColumns(options),
        [&options](wxListCtrl& list) {
            RoutingResultsListView = &list;
            FillRoutingResults(CurrentRoutingResults.track, options, InsertRoutingResultRow, SetRoutingResultCell);
        },
        [] { RoutingResultsListView = nullptr; });
}

void ChooseCsvColumns()
{
    // Choices are stored row by row through the function passed in; the list returned is not
    // needed.
    RunCheckListDialog(DialogOwner(), 623, CheckList(RoutingExportRows(Settings)), LanguageTable.Wide(377), false,
                       [](std::size_t row, bool checked) { WriteRoutingExportChoice(Settings, ConfigIni, row, checked); });
}

// [BoatData] RecordToExclude from the identifiers being received, the
// recorder taking the new list.
void ChooseLogExclusions()
{
    NmeaLive& live = MainNmeaLive();
    const std::vector<std::string> excluded =
        SplitRecordToExclude(WideToUtf8(ConfigIni.ReadString(L"BoatData", L"RecordToExclude", L"")));
    std::vector<std::pair<std::string, bool>> rows;
    for (const NmeaMonitor* m : {&live.serialMonitor, &live.networkMonitor})
        for (const auto& entry : m->latestByIdentifier)
            rows.emplace_back(entry.first, std::find(excluded.begin(), excluded.end(), entry.first) != excluded.end());
    const std::optional<std::vector<std::string>> chosen = ChooseRecordExclusions(rows);
    // Cancel changes nothing. An empty list is a different answer: it clears the exclusions, both
    // in the recorder and in the settings.
    if (!chosen)
        return;
    live.recorder.exclusions = *chosen;
    ConfigIni.WriteString(L"BoatData", L"RecordToExclude", Utf8ToWide(JoinRecordToExclude(live.recorder.exclusions)));
}

void AddSail()
{
    if (SailSetPtr)
        RunAddSailDialog(DialogOwner(), *SailSetPtr);
}

// A new window when both records hold two samples or more, else the last
// one shown again.
void CompareRecords()
{
    const auto& records = MainNmeaLive().comparisonRecordings;
    // Both records must qualify: with 2 samples and 1, the earlier window is raised, and if there
    // is none nothing happens.
    if (records[0].samples.size() >= 2 && records[1].samples.size() >= 2) {
        OpenTwoRecordsDialog(DialogOwner(), ComputeRecordStatistics(records[0].samples),
                             ComputeRecordStatistics(records[1].samples));
    } else if (LastComparisonWindow) {
        LastComparisonWindow->Show();
        LastComparisonWindow->Raise();
    }
}

} // namespace

std::optional<std::vector<std::string>> ChooseRecordExclusions(
    const std::vector<std::pair<std::string, bool>>& identifiers)
{
    const std::optional<CheckList> list = RunCheckListDialog(
        DialogOwner(), 618, CheckList(RecordExclusionRows(identifiers)), LanguageTable.Wide(377), true, {});
    // Kept apart from an empty list, which means that the window was accepted with nothing
    // checked.
    if (!list)
        return std::nullopt;
    return list->CheckedKeys();
}

void InstallBoatDialogs()
{
    Hooks.Dialogs[603] = {[] { RunBoatConfigDialog(DialogOwner(), BoatComment); }, {}, {}};
    Hooks.Dialogs[614] = {[] { RunLateralGapDialog(DialogOwner(), Settings.Route.LateralGap, ConfigIni); }, {}, {}};
    Hooks.Dialogs[618] = {ChooseLogExclusions, {}, {}};
    Hooks.Dialogs[619] = {OpenPolarEditor, {}, {}};
    // The results window stays open beside the map, so it also needs the functions that tell
    // whether it is open and close it.
    Hooks.Dialogs[622] = {OpenRoutingResults, [] { return RoutingResultsWindow != nullptr; }, CloseRoutingResultsDialog};
    Hooks.Dialogs[623] = {ChooseCsvColumns, {}, {}};
    Hooks.Dialogs[625] = {AddSail, {}, {}};
    Hooks.Dialogs[632] = {CompareRecords, [] { return LastComparisonWindow != nullptr; },
                          [] {
                              if (LastComparisonWindow)
                                  LastComparisonWindow->Close();
                          }};
    // Route, barriers and strait setting are read at each call, so the corridor follows the route
    // as it stands then.
    Hooks.BuildBarrierOffsets = [](double metres) {
        BuildBarrierOffsets(UserRoute.Points, metres, CurrentRoutingConfig.StraitSegment, Barriers.Lines,
                            Barriers.LineNames);
    };
}
