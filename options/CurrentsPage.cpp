/*
 * Builds the currents page: three check rows, then the catalogue list of current files with its
 * add and update actions. An update rescans the library under its lock, selects what is displayed,
 * and only then refills the list and calls the shell to refresh the extent, status bar and map.
 */
#include "core/Settings.h"
#include "options/CatalogueList.h"
#include "options/ForecastPages.h"
#include "options/ForecastShell.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "weather/CurrentLibrary.h"

#include <mutex>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

void UpdateCurrentFiles(CatalogueList& list)
{
    // Lives to the end of the function, so the busy cursor also covers the redraw.
    const ShellBusyCursor busy;
    {
        // The inner block frees the lock before the list and the hooks run, in case they take it
        // themselves.
        std::lock_guard<LibraryMutex> lock(TheCurrentLibrary.Mutex());
        TheCurrentLibrary.Rescan(Settings.Winds.DefaultIntensity);
        TheCurrentLibrary.SelectDisplayed();
    }
    list.Refill();
    CallService(ForecastShell.computeCurrentSourcesExtent);
    CallService(OptionsShell.updateStatusBar);
    CallService(OptionsShell.redrawMainWindow);
}

PageDescription CurrentsRows()
{
    const auto repaintList = [](OptionsPage& page, const PageRow&) {
        // Looked up at each change because the list is placed after the rows are built; a missing
        // list is skipped.
        if (wxWindow* list = page.FindWindow(2202))
            list->Refresh();
    };
    return {718,
            {
                {.kind = RowKind::Check, .id = 1285, .entry = 43, .caption = L"Show zones",
                 .setting = {L"Currents", L"ShowZones"}, .effects = WriteKey | RedrawMap, .onChange = repaintList},
                {.kind = RowKind::Check, .id = 1284, .entry = 682, .caption = L"Show legend",
                 .setting = {L"Currents", L"ShowScale"}, .sameLine = true, .effects = WriteKey | RedrawMap},
                // Written with the other settings at shut-down.
                {.kind = RowKind::Check, .id = 1226, .entry = 1014,
                 .caption = L"Pas de chargement des courants au d\u00E9marrage",
                 .setting = {L"Currents", L"NoLoadingAtStartup"}},
            }};
}

} // namespace

wxWindow* MakeCurrentsPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, CurrentsRows());
    PlaceCatalogueList(*page, CurrentCatalogueSpec(), 1010, 1011, [](CatalogueList& list) { list.AddFile(); }, UpdateCurrentFiles);
    return page;
}
