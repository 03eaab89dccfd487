/*
 * Builds the page that picks which traffic-separation files are drawn. TssFiles holds the state:
 * FileNames and Enabled run in parallel, one flag per name. The list box sorts its items, so names
 * and not positions link it to the flags. Refresh lists the folder again and refills the box from
 * the flags, while "-> Map" and None hand a set of names to ApplyTssSelection.
 */
#include "options/TssPage.h"

#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "navobjects/GpxFileSets.h"
#include "options/OptionsShell.h"
#include "options/PageRows.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <set>

namespace {

void FillList(wxListBox* list)
{
    list->Clear();
    for (std::size_t i = 0; i < TssFiles.FileNames.size(); ++i) {
        // Append returns the place the sorted list gave the name, which can differ from i: with
        // b.xml then a.xml, the second lands at item 0. It is selected at once, since a later
        // Append may shift it.
        const int item = list->Append(wxString(TssFiles.FileNames[i]));
        if (i < TssFiles.Enabled.size() && TssFiles.Enabled[i])
            list->SetSelection(item);
    }
}

std::vector<std::wstring> Chosen(const wxListBox* list)
{
    wxArrayInt selected;
    list->GetSelections(selected);
    std::vector<std::wstring> names;
    for (int item : selected)
        names.push_back(list->GetString(unsigned(item)).ToStdWstring());
    return names;
}

} // namespace

void RelistTssFiles()
{
    // The shown names are taken before the folder is listed again, because a flag's position means
    // nothing afterwards. A file that moves from place 3 to 4 keeps its flag.
    std::set<std::wstring> shown;
    for (std::size_t i = 0; i < TssFiles.FileNames.size() && i < TssFiles.Enabled.size(); ++i)
        if (TssFiles.Enabled[i])
            shown.insert(TssFiles.FileNames[i]);
    TssFiles.Folder = TssFolder;
    TssFiles.ListFiles(TssFolder);
    TssFiles.Enabled.assign(TssFiles.FileNames.size(), false);
    for (std::size_t i = 0; i < TssFiles.FileNames.size(); ++i)
        TssFiles.Enabled[i] = shown.count(TssFiles.FileNames[i]) != 0;
}

void ApplyTssSelection(const std::vector<std::wstring>& chosen)
{
    const std::set<std::wstring> names(chosen.begin(), chosen.end());
    // A chosen name that is not in FileNames is ignored, and an empty choice clears every flag.
    TssFiles.Enabled.assign(TssFiles.FileNames.size(), false);
    for (std::size_t i = 0; i < TssFiles.FileNames.size(); ++i)
        TssFiles.Enabled[i] = names.count(TssFiles.FileNames[i]) != 0;
    TssFiles.Folder = TssFolder;
    // The flags must be set by now, as the written list follows them.
    TssFiles.WriteFileList(TssFile);
    TssFiles.Reload();
    if (OptionsShell.redrawMainWindow)
        OptionsShell.redrawMainWindow();
}

wxWindow* MakeTssPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent, 715);
    page->SetMinSize(page->ConvertDialogToPixels(wxSize(476, 260)));
    auto* root = new wxBoxSizer(wxVERTICAL);
    root->Add(new wxStaticText(page, 3303, RowCaption(106, L"TSS selected:")), 0, wxALL, 4);
    // Sorted for the eye; every item goes to its file by name.
    auto* list = new wxListBox(page, 2111, wxDefaultPosition, page->FromDIP(wxSize(260, 180)), 0, nullptr,
                               wxLB_MULTIPLE | wxLB_SORT);
    root->Add(list, 0, wxALL, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* refresh = new wxButton(page, 1119, RowCaption(109, L"Refresh"));
    auto* all = new wxButton(page, 1117, RowCaption(107, L"All"));
    auto* none = new wxButton(page, 1116, RowCaption(108, L"None"));
    auto* toMap = new wxButton(page, 1118, RowCaption(469, L"-> Map"));
    for (wxButton* b : {refresh, all, none, toMap})
        buttons->Add(b, 0, wxRIGHT, 6);
    root->Add(buttons, 0, wxALL, 4);
    page->SetSizer(root);

    RelistTssFiles();
    FillList(list);
    refresh->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) {
        RelistTssFiles();
        FillList(list);
    });
    // All selects only: "-> Map" applies it.
    all->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) {
        // The flags are set along with the items, so a Refresh before "-> Map" still shows
        // everything selected.
        TssFiles.Enabled.assign(TssFiles.FileNames.size(), true);
        for (unsigned i = 0; i < list->GetCount(); ++i)
            list->SetSelection(int(i));
        list->SetFocus();
    });
    none->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) {
        list->DeselectAll();
        // Unlike All, None takes the full path with an empty choice and changes the map at once.
        ApplyTssSelection({});
        list->SetFocus();
    });
    toMap->Bind(wxEVT_BUTTON, [list](wxCommandEvent&) { ApplyTssSelection(Chosen(list)); });
    return page;
}
