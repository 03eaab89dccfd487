/*
 * Edits the folder lists of five chart formats in one modal dialog, and shows a separate progress
 * window for a database build. The dialog number picks a table entry that ties a title to a shared
 * folder vector and its write function. Add and Remove change that vector directly, then write it
 * and refill the list box, so closing has nothing left to confirm. The progress window lives in
 * three static pointers, set when it is shown and cleared when it is hidden.
 */
#include "dialogs/ChartFoldersDialog.h"

#include "core/ChartFolderLists.h"
#include "core/LanguageTable.h"
#include "core/TextConversions.h"
#include "dialogs/MessageDialogs.h"
#include "platform/ui/FolderChooser.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// folders points to the shared list itself, not to a copy, and write returns false when that list
// could not be stored.
struct FolderListKind {
    int templateId;
    const wchar_t* title;
    std::vector<std::string>* folders;
    bool (*write)();
};

const FolderListKind* Kind(int templateId)
{
    static const FolderListKind kinds[] = {
        {605, L"Folders of BSB charts", &BsbFolders, WriteBsbFolderList},
        {606, L"Folders of CM93 charts", &Cm93Folders, WriteCm93FolderList},
        {607, L"Folders of MBTiles charts", &MbTilesFolders, WriteMbTilesFolderList},
        {608, L"Folders of S57 charts", &S57Folders, WriteS57FolderList},
        {609, L"Folders of Plexa charts", &PlexaFolders, WritePlexaFolderList},
    };
    for (const auto& k : kinds)
        if (k.templateId == templateId)
            return &k;
    return nullptr;
}

// A list that could not be written is said so; the edit stays in memory.
void WriteList(wxWindow* owner, const FolderListKind& kind)
{
    if (!kind.write())
        RunMessageDialog(owner, kind.title, L"The folder list could not be written.", 0);
}

void FillList(wxListBox* list, const std::vector<std::string>& folders)
{
    // Rebuilt from empty in vector order, so row n is folders[n]; removal by selected row relies
    // on this.
    list->Clear();
    for (const std::string& folder : folders)
        list->Append(wxString::FromUTF8(folder));
}

// The text and the gauge are children of the window and go with it, so the three pointers are null
// together.
wxDialog* BuildWindow = nullptr;
wxStaticText* BuildText = nullptr;
wxGauge* BuildGauge = nullptr;

} // namespace

std::vector<std::string>* ChartFolderList(int templateId)
{
    const FolderListKind* k = Kind(templateId);
    return k ? k->folders : nullptr;
}

void AddChartFolder(std::vector<std::string>& folders, const std::filesystem::path& folder)
{
    std::string text = WideToUtf8(folder.wstring());
    // An empty path would otherwise turn into "/", the root folder.
    if (text.empty())
        return;
    // Entries end in one slash: "/charts/bsb" becomes "/charts/bsb/", and a path that has the
    // slash is kept as it is.
    if (text.back() != '/')
        text += '/';
    folders.push_back(text);
}

bool RemoveChartFolders(std::vector<std::string>& folders, std::vector<int> indices)
{
    // For {3, 1, 3} this leaves 1 and 3, erased as 3, then 1. From the front, each erasure would
    // shift the later indices, and a repeated index would take a neighbour as well.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    bool removed = false;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        // The sign is tested first, since a negative index turns into a huge value in the cast.
        // Skipped indices do not count as removed.
        if (*it < 0 || std::size_t(*it) >= folders.size())
            continue;
        folders.erase(folders.begin() + *it);
        removed = true;
    }
    return removed;
}

bool RunChartFoldersDialog(wxWindow* owner, int templateId)
{
    const FolderListKind* kind = Kind(templateId);
    // An unknown dialog number opens no window and counts as no change.
    if (!kind)
        return false;
    bool changed = false;
    wxDialog dialog(owner, templateId, kind->title, wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* root = new wxBoxSizer(wxVERTICAL);
    auto* list = new wxListBox(&dialog, 1000, wxDefaultPosition, dialog.FromDIP(wxSize(420, 200)), 0, nullptr,
                               wxLB_EXTENDED | wxLB_HSCROLL);
    FillList(list, *kind->folders);
    root->Add(list, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* add = new wxButton(&dialog, 1001, "Add...");
    auto* remove = new wxButton(&dialog, 1002, "Remove");
    // With wxID_CANCEL the button needs no handler, and Escape closes the dialog in the same way.
    auto* close = new wxButton(&dialog, wxID_CANCEL, "Close");
    buttons->Add(add, 0, wxRIGHT, 6);
    buttons->Add(remove, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(close);
    root->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    dialog.SetSizerAndFit(root);

    add->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        std::filesystem::path folder;
        if (!ui::BrowseForFolder(folder) || folder.empty())
            return;
        AddChartFolder(*kind->folders, folder);
        // Set whether or not the write succeeds, because the list in memory has changed either
        // way.
        changed = true;
        WriteList(&dialog, *kind);
        FillList(list, *kind->folders);
    });
    remove->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        wxArrayInt selected;
        list->GetSelections(selected);
        // With nothing selected no folder is removed, so the file is not written again.
        if (!RemoveChartFolders(*kind->folders, std::vector<int>(selected.begin(), selected.end())))
            return;
        changed = true;
        WriteList(&dialog, *kind);
        FillList(list, *kind->folders);
    });
    dialog.CentreOnParent();
    dialog.ShowModal();
    return changed;
}

namespace {

// The build runs on the UI thread: the window is mapped and painted by
// handling only the toolkit's drawing events (input waits until the end).
void PaintBuildWindow()
{
    // Null when no event loop is running; the window is then only asked to repaint.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // Makes at least three passes, then stops once the window is on screen. The limit of 50
    // passes, with 2 ms of sleep in between, keeps a window that never appears from holding up the
    // build for long.
    for (int i = 0; loop && i < 50 && BuildWindow; ++i) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        if (BuildWindow->IsShownOnScreen() && i >= 2)
            break;
        wxMilliSleep(2);
    }
    if (BuildWindow)
        BuildWindow->Update();
}

} // namespace

void ShowCreateDatabaseWindow(wxWindow* owner)
{
    // Destroys a window left from an earlier build, whose pointers would otherwise be overwritten
    // and lost.
    HideCreateDatabaseWindow();
    BuildWindow = new wxDialog(owner, 634, "Create Database", wxDefaultPosition, wxDefaultSize,
                               wxCAPTION | wxFRAME_FLOAT_ON_PARENT);
    auto* root = new wxBoxSizer(wxVERTICAL);
    BuildText = new wxStaticText(BuildWindow, 3316, "", wxDefaultPosition, BuildWindow->FromDIP(wxSize(380, -1)),
                                 wxST_ELLIPSIZE_MIDDLE);
    // The range of 100 is provisional; each progress call sets it to the real count.
    BuildGauge = new wxGauge(BuildWindow, 2402, 100, wxDefaultPosition, BuildWindow->FromDIP(wxSize(380, 16)));
    root->Add(BuildText, 0, wxEXPAND | wxALL, 8);
    root->Add(BuildGauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    BuildWindow->SetSizerAndFit(root);
    BuildWindow->CentreOnParent();
    BuildWindow->Show();
    PaintBuildWindow();
}

void CreateDatabaseProgress(int index, int count, const std::wstring& path)
{
    if (!BuildWindow)
        return;
    // The last call, past the last cell, says the build has ended.
    BuildText->SetLabel(wxString(index >= count && path.empty() ? LanguageTable.Wide(BuildEndedLine) : path));
    // The range is at least 1 even for a count of 0, and the value stays inside it: index 12 of 10
    // shows as 10.
    BuildGauge->SetRange(std::max(1, count));
    BuildGauge->SetValue(std::clamp(index, 0, std::max(1, count)));
    // The build keeps the UI thread busy, so without this call the new text and gauge could stay
    // unpainted.
    PaintBuildWindow();
}

void HideCreateDatabaseWindow()
{
    if (!BuildWindow)
        return;
    // A top-level window is deleted later, so the pointers are cleared right away and further
    // progress calls do nothing.
    BuildWindow->Destroy();
    BuildWindow = nullptr;
    BuildText = nullptr;
    BuildGauge = nullptr;
}

// Null while no build window exists.
wxWindow* CreateDatabaseWindow() { return BuildWindow; }
