/*
 * Builds the folders page from one table of rows and applies each folder that is chosen or reset.
 * A browse click hands the path to SetUserFolder, which changes the global path, writes its key
 * and reloads what depends on it. A reset click goes to ResetUserFolder, which changes the global
 * path alone. Both handlers then read the global back through the table to show it.
 */
#include "options/FoldersPage.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/UserMarks.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "platform/ui/FolderChooser.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <array>

namespace {

// The folder member points at the global path itself, so a write through a row is seen wherever
// that global is used. A reset id of 0 means that no reset button is made.
struct FolderRow {
    UserFolder which;
    std::filesystem::path* folder;
    const wchar_t* key;
    const char* defaultName;  // under the data folder; null: no reset
    int edit, browse, reset, entry;
    const wchar_t* caption;
};

// The rows stand in the order of UserFolder, because RowOf uses the enum value as the index. A new
// folder needs the same place in both.
const std::array<FolderRow, 5>& FolderRows()
{
    static const std::array<FolderRow, 5> rows = {{
        {UserFolder::Gribs, &GribsFolder, L"Gribs", "Gribs", 3096, 1033, 1084, 87, L"Gribs..."},
        {UserFolder::Polars, &PolarsFolder, L"Polars", "Polars", 3098, 1036, 1087, 88, L"Polars..."},
        {UserFolder::Routes, &RoutesFolder, L"Routes", "Routes", 3099, 1037, 1088, 89, L"Routes..."},
        {UserFolder::Marks, &MarksFolder, L"Marks", "Marks", 3097, 1034, 1085, 90, L"Marks..."},
        {UserFolder::Download, &DownloadFolder, L"Download", nullptr, 3095, 1026, 0, 495, L"Download..."},
    }};
    return rows;
}

const FolderRow& RowOf(UserFolder which) { return FolderRows()[std::size_t(which)]; }

std::wstring Caption(int entry, const wchar_t* fallback)
{
    const std::wstring& text = LanguageTable.Wide(entry);
    return text.empty() ? std::wstring(fallback) : text;
}

} // namespace

void SetUserFolder(UserFolder which, const std::filesystem::path& folder)
{
    const FolderRow& row = RowOf(which);
    *row.folder = folder / "";  // with its trailing separator
    ConfigIni.WriteString(L"Folders", row.key, PathToWide(*row.folder));
    // No redraw: the map shows what was read at its next one.
    switch (which) {
    case UserFolder::Gribs:
        if (OptionsShell.reloadGribLibraries)
            OptionsShell.reloadGribLibraries();
        break;
    case UserFolder::Marks:
        // MarksFolder already holds the new path here, since it was assigned through the row
        // before the switch.
        MarkFiles.Load(MarksFolder, MarksXmlFile);
        TheUserMarks.Load(MarksGpxFile);
        break;
    case UserFolder::Polars:
        if (OptionsShell.loadDefaultPolar)
            OptionsShell.loadDefaultPolar();
        break;
    case UserFolder::Routes:
    case UserFolder::Download:
        break;
    }
}

void ResetUserFolder(UserFolder which)
{
    const FolderRow& row = RowOf(which);
    // Download has no default name, so a reset leaves its folder unchanged.
    if (row.defaultName)
        *row.folder = DataFolder / row.defaultName / "";
}

wxWindow* MakeFoldersPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, {726, {}});
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 6));
    grid->AddGrowableCol(2);
    for (const FolderRow& row : FolderRows()) {
        auto* browse = new wxButton(page, row.browse, wxString(Caption(row.entry, row.caption)));
        grid->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
        wxButton* reset = nullptr;
        if (row.reset) {
            reset = new wxButton(page, row.reset, wxString(Caption(91, L"Reset")));
            grid->Add(reset, 0, wxALIGN_CENTER_VERTICAL);
        } else {
            // The empty cell keeps three items in the row; without it the next edit field would
            // slip out of the growable third column.
            grid->AddSpacer(0);
        }
        auto* edit = new wxTextCtrl(page, row.edit, wxString(PathToWide(*row.folder)), wxDefaultPosition,
                                    page->ConvertDialogToPixels(wxSize(260, 12)), wxTE_READONLY);
        grid->Add(edit, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        // The handlers run after the loop has ended, so they hold copies of the enum value and the
        // edit pointer.
        const UserFolder which = row.which;
        browse->Bind(wxEVT_BUTTON, [which, edit](wxCommandEvent&) {
            std::filesystem::path chosen;
            const bool ok = OptionsShell.browseForFolder ? OptionsShell.browseForFolder(chosen)
                                                         : ui::BrowseForFolder(chosen);
            // A cancelled chooser or an empty path changes neither the folder nor its key.
            if (!ok || chosen.empty())
                return;
            SetUserFolder(which, chosen);
            // Shows the path as stored, with its trailing separator, and ChangeValue sends no text
            // event.
            edit->ChangeValue(wxString(PathToWide(*RowOf(which).folder)));
        });
        if (reset)
            reset->Bind(wxEVT_BUTTON, [which, edit](wxCommandEvent&) {
                ResetUserFolder(which);
                edit->ChangeValue(wxString(PathToWide(*RowOf(which).folder)));
            });
    }
    page->GetSizer()->Add(grid, 0, wxEXPAND | wxALL, 12);
    page->Layout();
    return page;
}
