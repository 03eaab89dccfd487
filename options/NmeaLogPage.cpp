/*
 * Builds the page that opens NMEA logs and starts or stops the simulation, from a table of rows
 * whose buttons call the hooks in BoatPages. The statistics, CSV and trace buttons only forward to
 * a hook, while opening a log and starting the simulation also end the options dialog. One button
 * both starts and stops the simulation, and which of the two it does is asked of the shell at the
 * click, not remembered here.
 */
#include "options/NmeaLogPage.h"

#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "dialogs/WindowTexts.h"
#include "options/BoatPageRules.h"
#include "options/BoatPagesShell.h"
#include "options/NmeaPageParts.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "options/RunOptionsDialog.h"

#include <wx/defs.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

bool SimulationRuns() { return BoatPages.simulationRunning && BoatPages.simulationRunning(); }

void Call(const std::function<void()>& f)
{
    if (f)
        f();
}

// Entry 736 while the simulation runs, else 735; Alt and the first letter press it.
void ShowSimulationCaption(OptionsPage& page, bool running)
{
    if (wxWindow* button = page.Control(1107))
        button->SetLabel(L"&" + LanguageTable.Wide(running ? 736 : 735));
}

void OpenLog(OptionsPage&, const PageRow&)
{
    // The dialog ends only when the hook reports success; otherwise the page stays open.
    if (BoatPages.openNmeaLog && BoatPages.openNmeaLog())
        EndOptionsDialog(wxID_CANCEL);
}

void OffsetChanged(OptionsPage&, const PageRow&)
{
    // A fraction of a day again: -3 hours give -0.125.
    TimeZoneOffsetAnalysis = Settings.Trace.TimeZoneDifferenceAnalysis / 24.0;
    if (OptionsShell.refreshDisplay)
        OptionsShell.refreshDisplay(2);
}

void SimulationClicked(OptionsPage& page, const PageRow&)
{
    if (SimulationRuns()) {
        ShowSimulationCaption(page, false);
        // Stopping leaves the dialog open, so the serial page, if there is one, has its button put
        // back to the unconnected caption.
        if (OptionsPage* serial = OpenOptionsPage(708))
            SetConnectCaption(*serial, 1106, false);
        Call(BoatPages.stopSimulation);
        return;
    }
    ShowSimulationCaption(page, true);
    Call(BoatPages.startSimulation);
    // The dialog turns LiveMode off while it is open and restores it from this variable. It
    // therefore has to be set before the dialog ends, and the program then comes back live
    // whatever the mode was before.
    OptionsSavedLiveMode = true;
    EndOptionsDialog(wxID_CANCEL);
}

PageDescription NmeaLogRows()
{
    // Takes the hook's address, not its value: the function is looked up at the click, so a hook
    // set after the page was built still works and an empty one does nothing.
    const auto button = [](int id, int entry, const wchar_t* caption, const std::function<void()>* work) {
        return PageRow{.kind = RowKind::Button, .id = id, .entry = entry, .caption = caption,
                       .onChange = [work](OptionsPage&, const PageRow&) { Call(*work); }};
    };
    return {706,
            {
                {.kind = RowKind::Group, .id = 3191, .entry = 950, .caption = L"Open NMEA as routing"},
                {.kind = RowKind::Button, .id = 1066, .entry = 634, .caption = L"Open NMEA", .onChange = OpenLog},
                {.kind = RowKind::Number, .id = 1777, .entry = 635, .caption = L"Time step:", .labelId = 3185,
                 .setting = {L"BoatData", L"NMEATimeStep"}, .spinIds = {2753},
                 .step = {.custom = [](double v, int d, double) { return double(StepNmeaTimeStep(int(v), d)); }},
                 .form = {.custom = [](double v) { return NmeaTimeStepText(int(v)); }}},
                {.kind = RowKind::Number, .id = 1776, .caption = L"UTC:",
                 .setting = {L"Trace", L"TimeZoneDifferenceAnalysis"}, .spinIds = {2752},
                 .step = {.steps = {1}, .min = -12, .max = 12},
                 .form = {.custom = [](double v) { return AnalysisOffsetText(int(v)); }}, .onChange = OffsetChanged},
                button(1068, 976, L"NMEA Statistics", &BoatPages.nmeaLogStatistics),
                button(1065, 676, L"Convert NMEA file to CSV", &BoatPages.exportNmeaLogCsv),
                {.kind = RowKind::Group, .id = 3236, .entry = 952, .caption = L"Simulate NMEA as navigation"},
                {.kind = RowKind::Button, .id = 1107, .entry = 735, .caption = L"Start Simulation",
                 .onChange = SimulationClicked},
                {.kind = RowKind::Group, .id = 3116, .entry = 158, .caption = L"Trace"},
                button(1099, 733, L"Save Trace", &BoatPages.exportTraceGpx),
                button(1074, 734, L"Open Trace", &BoatPages.importTraceGpx),
            }};
}

} // namespace

wxWindow* MakeNmeaLogPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, NmeaLogRows());
    // The table gives the button its start caption, which is wrong for a page opened while the
    // simulation runs.
    ShowSimulationCaption(*page, SimulationRuns());
    return page;
}
