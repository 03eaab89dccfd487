/*
 * Connects the catalogue of current files to the list page, the toolbar and the map, reaching the
 * library through the optional functions of CurrentCatalog. An import goes through
 * AddIntoGribFolder, which copies the file and offers it to the library as the active entry; the
 * intensity, the layer, the time range and the status bar follow, and the routing results are
 * cleared. Activating an entry by index shares that follow-up, without the copy and the intensity.
 * Each hook is tested before its call, so an unfilled one is skipped or counts as a refusal.
 */
#include "app/CurrentAtlasList.h"

#include "app/CurrentCatalog.h"
#include "app/GribListControls.h"
#include "app/GribFolderCopy.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/StatusTitle.h"
#include "app/TimeBars.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "platform/ui/BookPages.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"
#include "weather/WindGrib.h"

#include <wx/filedlg.h>
#include <wx/listctrl.h>

#include <cstdio>
#include <string>
#include <system_error>

CurrentCatalogHooks CurrentCatalog;

int CurrentEntryCount()
{
    // Either the hook or the catalogue it returns may be null; both count as zero entries.
    const std::vector<GribEntry>* entries = CurrentCatalog.entries ? CurrentCatalog.entries() : nullptr;
    return entries ? int(entries->size()) : 0;
}

int ActiveCurrentEntry()
{
    // The index is checked against the current count: with three entries 2 is kept, while 3
    // becomes -1.
    const int n = CurrentCatalog.activeIndex ? CurrentCatalog.activeIndex() : -1;
    return n >= 0 && n < CurrentEntryCount() ? n : -1;
}

namespace {

ToolbarButton* CurrentButton()
{
    // The pointer leads into the toolbar's own buttons, so it is fetched anew for each use and not
    // stored.
    return MainToolbar.Buttons.size() > MainBtnCurrents ? &MainToolbar.Buttons[MainBtnCurrents] : nullptr;
}

// [Gribs] DisplayAfterSelection: the current arrows and their button on.
void DisplayAfterSelection()
{
    if (!Settings.Gribs.DisplayAfterSelection)
        return;
    MainViewport.Currents.ShowArrows = true;
    if (ToolbarButton* b = CurrentButton())
        b->Checked = true;
}

void ClearRoutingResults()
{
    if (Hooks.ClearRoutingResults)
        Hooks.ClearRoutingResults();
}

std::wstring Number(int value) { return std::to_wstring(value); }

} // namespace

bool ImportGribFileFrom(const std::filesystem::path& chosen)
{
    const auto add = [](const std::filesystem::path& copy) {
        // True asks for the copy to become active, which the intensity step after the import
        // relies on.
        return CurrentCatalog.addFile && CurrentCatalog.addFile(copy, true);
    };
    const auto reason = [](const std::filesystem::path& copy) {
        // The probe serves only to word a refusal and is dropped afterwards; the library does its
        // own loading.
        WindGrib probe;
        return GribRefusalReason(copy, probe, "the file holds no current field");
    };
    // Not a GRIB file, or one without currents: the user hears of it.
    if (!AddIntoGribFolder(chosen, add, reason, L"Wrong grib or grib doesn't contain currents"))
        return false;
    if (ToolbarButton* b = CurrentButton())
        b->Enabled = true;
    // Asked only after the file is added, because the new entry is by then the active one; -1
    // leaves the intensities alone.
    const int active = ActiveCurrentEntry();
    if (active >= 0 && CurrentCatalog.setIntensity)
        CurrentCatalog.setIntensity(active, Settings.Currents.DefaultIntensity);
    DisplayAfterSelection();
    UpdateCurrentTimeRange();
    UpdateStatusBar();
    ClearRoutingResults();
    RedrawMainWindow();
    return true;
}

bool ImportGribFile()
{
    wxFileDialog dialog(MainWindow ? MainWindow->Owner() : nullptr, wxString(LanguageTable.Wide(434)),
                        wxString(GribsFolder.wstring()), "",
                        "Grib (*.grb, *.bz2, *.grb2, *.grib2)|*.grb;*.bz2;*.grb2;*.grib2|Grib (*.grb)|*.grb|"
                        "Grib (*.bz2)|*.bz2|Grb2 (*.grb2)|*.grb2|Grib2 (*.grib2)|*.grib2",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return ImportGribFileFrom(std::filesystem::path(dialog.GetPath().utf8_string()));
}

bool ActivateCurrentAtlas(int n)
{
    // A refused entry returns before anything else is touched, so the layer, time range and
    // routing results stay as they were.
    if (!CurrentCatalog.loadEntry || !CurrentCatalog.loadEntry(n))
        return false;
    DisplayAfterSelection();
    UpdateCurrentTimeRange();
    ClearRoutingResults();
    RedrawMainWindow();
    UpdateStatusBar();
    return true;
}

void FillCurrentAtlasList(wxListCtrl& list)
{
    if (const std::vector<GribEntry>* entries = CurrentCatalog.entries ? CurrentCatalog.entries() : nullptr)
        FillGribEntryList(list, *entries);
}

void SetAtlasIntensity(wxListCtrl& list, int n, int percent)
{
    if (CurrentCatalog.setIntensity)
        CurrentCatalog.setIntensity(n, percent);
    // The index n serves both as catalogue index and as row, so the rows have to stay in catalogue
    // order.
    ui::SetListCell(list, n, 4, Number(percent));
    if (n == ActiveCurrentEntry()) {
        RedrawMainWindow();
        UpdateStatusBar();
    }
}

void SetAtlasLag(wxListCtrl& list, int n, int minutes)
{
    ui::SetListCell(list, n, 5, Number(minutes));
    if (CurrentCatalog.setLag)
        CurrentCatalog.setLag(n, minutes);
    // Only a lag on the active entry refreshes the display; for another entry the cell and the
    // catalogue are enough.
    if (n == ActiveCurrentEntry())
        RefreshDisplay(2);
}

void MoveCurrentAtlas(wxListCtrl& list, int n, int code)
{
    if (CurrentCatalog.moveEntry)
        CurrentCatalog.moveEntry(n, code);
    // All rows are rebuilt from the catalogue instead of two being swapped, so the list shows the
    // library's order even when the move changed nothing.
    list.DeleteAllItems();
    FillCurrentAtlasList(list);
}
