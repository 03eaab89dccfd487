/*
 * Builds the winds page from a table of setting rows and a catalogue list of wind files, whose
 * add, update and emptied events are handled here. Adding and updating work on TheWindLibrary
 * under its mutex, then refresh the list and the shell. An update that ends with a loaded active
 * file switches the program to the wind from files; an emptied catalogue switches it to the manual
 * wind. CurrentRoutingConfig.UniqueWind tells which of the two is in force.
 */
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "options/CatalogueList.h"
#include "options/ForecastPages.h"
#include "options/ForecastShell.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "options/RunOptionsDialog.h"
#include "options/WeatherLimits.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "weather/WindLibrary.h"

#include <mutex>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

void PressWindArrowsButton()
{
    // The size is tested first, as the toolbar may hold fewer buttons than this index needs.
    if (MainToolbar.Buttons.size() > MainBtnWindArrows)
        MainToolbar.Buttons[MainBtnWindArrows].Checked = true;
}

// The last weather file gone: the manual wind takes over and the dialog
// opens again on the manual wind page.
void FallBackToManualWind()
{
    // Set before the hooks, so that whatever they refresh already finds the manual wind in force.
    CurrentRoutingConfig.UniqueWind = true;
    CallService(OptionsShell.updateStatusBar);
    CallService(ForecastShell.interpolateManualWind);
    CallService(ForecastShell.updateParameterToolbar);
    if (ForecastShell.showManualWindLayers)
        ForecastShell.showManualWindLayers(true);
    CallService(OptionsShell.redrawMainWindow);
    // The page is chosen before the dialog runs, so that it opens there. With no options window
    // open, no dialog is started.
    PreselectOptionsPage(0, 1);
    if (OptionsWindow)
        RunOptionsDialog();
}

void AddWindFile(CatalogueList& list)
{
    // The hook runs before the mutex is taken; the lock covers just the save and the rescan.
    if (ForecastShell.winds.addFile)
        ForecastShell.winds.addFile();
    {
        // The rescan reads the catalogue file: it is written first, so the
        // file just added stays the one shown and the other rows keep the
        // ticks the user gave them.
        std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
        TheWindLibrary.SaveCatalog();
        TheWindLibrary.Rescan(Settings.Winds.DefaultIntensity);
    }
    list.Refill();
    CallService(OptionsShell.updateStatusBar);
}

void UpdateWindFiles(CatalogueList& list)
{
    bool loaded = false;
    {
        // The outer block ends the busy object before the shell hooks run, and the inner one
        // releases the library before the list is refilled.
        const ShellBusyCursor busy;
        {
            std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
            TheWindLibrary.Rescan(Settings.Winds.DefaultIntensity);
            TheWindLibrary.SelectDisplayed();
            const int n = TheWindLibrary.activeIndex;
            // The index is tested for a negative value before the cast, since -1 as std::size_t
            // would be a huge number. The answer is copied to a local under the lock, so the
            // library need not be read again later.
            loaded = n >= 0 && std::size_t(n) < TheWindLibrary.entries.size() &&
                     TheWindLibrary.entries[std::size_t(n)].Loaded;
        }
        list.Refill();
    }
    if (loaded) {
        // Without a loaded file the wind source and the routing results stay as they were, and
        // only the list and the main window are refreshed.
        CurrentRoutingConfig.UniqueWind = false;
        PressWindArrowsButton();
        CallService(ForecastShell.updateParameterToolbar);
        CallService(ForecastShell.selectGribStepAtCurrentTime);
        CallService(ForecastShell.updateTimeBarRange);
        CallService(OptionsShell.updateStatusBar);
        CallService(ForecastShell.clearRoutingResults);
    }
    CallService(OptionsShell.redrawMainWindow);
}

PageDescription WindsRows()
{
    const auto repaintList = [](OptionsPage& page, const PageRow&) {
        // Looked up when the box changes, because the rows are described before MakeWindsPage
        // places the list on the page.
        if (wxWindow* list = page.FindWindow(2201))
            list->Refresh();
    };
    const DisplayForm knots{.suffix = L" kt"};
    return {721,
            {
                {.kind = RowKind::Check, .id = 1294, .entry = 43, .caption = L"Show zones",
                 .setting = {L"Winds", L"ShowZones"}, .effects = WriteKey | RedrawMap, .onChange = repaintList},
                {.kind = RowKind::Check, .id = 1293, .entry = 682, .caption = L"Show legend",
                 .setting = {L"Winds", L"ShowScale"}, .sameLine = true, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Check, .id = 1245, .entry = 146, .caption = L"No routing outside the grib",
                 .setting = {L"Routing", L"NoRoutingOutside"}, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1259, .entry = 256, .caption = L"Integrate gusts",
                 .setting = {L"Routing", L"IntegrateGusts"}, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1216, .entry = 739, .caption = L"Avoid storms",
                 .setting = {L"Routing", L"AvoidStorms"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1726, .setting = {L"Routing", L"CAPEMax"}, .spinIds = {2730},
                 .step = {.custom = [](double v, int d, double) { return double(CapeMaxAfterSpin(int(v), d)); }},
                 .form = {.suffix = L" J/kg"}, .sameLine = true, .effects = WriteKey},
                {.kind = RowKind::Enable, .setting = {L"Routing", L"AvoidStorms"}, .targets = {1726, 2730}},
                {.kind = RowKind::Group, .id = 3156, .entry = 188, .caption = L"Surface wind on the route"},
                {.kind = RowKind::Number, .id = 1886, .entry = 189, .caption = L"Minimum:", .labelId = 3323,
                 .setting = {L"Routing", L"WindMin"}, .spinIds = {2824},
                 .step = {.custom = [](double v, int d, double) {
                     // The maximum is read at each spin, not when the page is built, so a change
                     // made in the other field counts at once.
                     return double(WindMinAfterSpin(int(v), d, CurrentRoutingConfig.WindMax));
                 }},
                 .form = knots, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1884, .entry = 190, .caption = L"Maximum:", .labelId = 3321,
                 .setting = {L"Routing", L"WindMax"}, .spinIds = {2822},
                 .step = {.custom = [](double v, int d, double) {
                     // With WindMin 10, a spin down from 15 gives 14, which goes back to 15: the
                     // minimum has to be lowered first.
                     return double(WindMaxAfterSpin(int(v), d, CurrentRoutingConfig.WindMin));
                 }},
                 .form = knots, .sameLine = true, .effects = WriteKey},
            }};
}

} // namespace

wxWindow* MakeWindsPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, WindsRows());
    // The page must exist with its rows before the list is placed on it. The emptied handler is
    // set straight after, before the page is handed to the caller.
    CatalogueList* list = PlaceCatalogueList(*page, WindCatalogueSpec(), 1127, 1128, AddWindFile, UpdateWindFiles);
    list->onCatalogueEmptied = FallBackToManualWind;
    return page;
}
