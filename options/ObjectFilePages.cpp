/*
 * Makes the two pages on which the GPX files of barriers and of marks are chosen. One list class
 * serves both, and a FileSetPage record tells it which controls, file set, folder and functions to
 * use. Refresh reads the folder into the set and shows the set's flags as the list's selection;
 * the All, None and map buttons go the other way and then call Apply, which writes the list,
 * reloads the set and redraws. Clicking a line in the list changes no flag until one of those
 * buttons is pressed.
 */
#include "options/ObjectFilePages.h"

#include "core/Configuration.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "options/OptionsPage.h"
#include "options/PageColumns.h"
#include "options/PageCommands.h"
#include "options/RoutingConstraintsPage.h"
#include "options/RoutingPagesShell.h"
#include "shellstate/ShellState.h"

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// What differs between the two pages.
struct FileSetPage {
    // The record is filled by position in the two Make functions, so the order of the fields
    // matters.
    int label, labelEntry;
    const wchar_t* labelCaption;
    int list, refresh, all, none, toMap;
    GpxFileSet* set;
    std::filesystem::path* folder;    // the set's own, given the folder of the data folder when empty
    const std::filesystem::path* defaultFolder;
    // False means that the list file was not written, which Apply reports.
    bool (*writeList)();
    void (*reload)();
    // True on the marks page: Apply then names the marks' list file in its report, updates the
    // object buttons and withdraws a partial render.
    bool marks;
};

bool WriteBarrierList() { return Barriers.WriteFileList(BarriersFile); }
void ReloadBarriers() { Barriers.Reload(); }
bool WriteMarkList()
{
    // The path is filled in before the write, and Apply reads the same ListPath when it reports a
    // failure.
    if (MarkFiles.ListPath.empty())
        MarkFiles.ListPath = MarksXmlFile;
    return MarkFiles.WriteFileList();
}
void ReloadMarks()
{
    MarkFiles.Reload();
    // Read after the reload, so the message speaks of the files just tried; an empty text means
    // there is nothing to report.
    if (const std::wstring unread = MarkFiles.UnreadableText(); !unread.empty())
        PageMessage(unread, 0);
}

class FileSetList {
public:
    FileSetList(OptionsPage& page, const FileSetPage& kind) : kind_(kind)
    {
        // This sets the folder in the file set itself, through the pointer. A folder that is
        // already set is kept.
        if (kind_.folder->empty())
            *kind_.folder = *kind_.defaultFolder;
        auto* part = new wxBoxSizer(wxVERTICAL);
        part->Add(new wxStaticText(&page, kind.label, wxString(RowCaption(kind.labelEntry, kind.labelCaption))), 0,
                  wxBOTTOM, 4);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        list_ = new wxListBox(&page, kind.list, wxDefaultPosition, page.ConvertDialogToPixels(wxSize(160, 110)), 0,
                              nullptr, wxLB_MULTIPLE);
        line->Add(list_, 0, wxRIGHT, 6);
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        AddPageButton(&page, buttons, kind.refresh, 109, L"Refresh", [this] { Refresh(); });
        AddPageButton(&page, buttons, kind.all, 107, L"All", [this] { All(true); });
        AddPageButton(&page, buttons, kind.none, 108, L"None", [this] { All(false); });
        AddPageButton(&page, buttons, kind.toMap, 469, L"-> Map", [this] { ToMap(); });
        line->Add(buttons, 0);
        part->Add(line, 0);
        // Index 0 puts the list above the rows that OptionsPage has already made from its table.
        page.GetSizer()->Insert(0, part, 0, wxALL, 8);
        Refresh();
    }

private:
    void Refresh()
    {
        GpxFileSet& set = *kind_.set;
        // The names are read before the list is filled, since line i of the list has to mean
        // FileNames[i] and Enabled[i] everywhere below.
        set.RefreshFiles(*kind_.folder);
        list_->Clear();
        for (const std::wstring& name : set.FileNames)
            list_->Append(wxString(name));
        // If the list did not take every name, the indexes no longer agree, and no selection is
        // shown.
        if (list_->GetCount() != set.FileNames.size())
            return;
        for (std::size_t i = 0; i < set.FileNames.size() && i < set.Enabled.size(); ++i)
            if (set.Enabled[i])
                list_->SetSelection(int(i));
            else
                list_->Deselect(int(i));
    }

    void All(bool on)
    {
        GpxFileSet& set = *kind_.set;
        // Sets every flag to the same value and keeps their number, which belongs to the file
        // names.
        set.Enabled.assign(set.Enabled.size(), on);
        for (unsigned i = 0; i < list_->GetCount(); ++i)
            if (on)
                list_->SetSelection(int(i));
            else
                list_->Deselect(int(i));
        Apply();
        list_->SetFocus();
    }

    void ToMap()
    {
        TakeListSelection(*kind_.set, list_);
        Apply();
    }

    void Apply()
    {
        // A failed write is reported if the hook is set, but does not stop what follows: the set
        // is reloaded and the map redrawn all the same.
        if (!kind_.writeList() && RoutingPagesShell.fileNotWritten)
            RoutingPagesShell.fileNotWritten(kind_.marks ? MarkFiles.ListPath : BarriersFile);
        kind_.reload();
        if (kind_.marks) {
            CallIfSet(RoutingPagesShell.updateObjectButtons);
            PartialRenderRequested = false;
        }
        RedrawMainWindowNow();
    }

    FileSetPage kind_;
    wxListBox* list_ = nullptr;
};

// The page with its list part, which lives as long as the page.
class ObjectFilesPage : public OptionsPage {
public:
    // The list part is a member, so it is built after the OptionsPage base, whose sizer and rows
    // it needs.
    ObjectFilesPage(wxWindow* parent, PageDescription rows, const FileSetPage& kind)
        : OptionsPage(parent, std::move(rows)), list_(*this, kind)
    {
    }

private:
    FileSetList list_;
};

void MarkTypeChosen(int type)
{
    MainViewport.Marks.Type = type;
    CallIfSet(RoutingPagesShell.updateObjectButtons);
    // Withdrawn before the redraw below, since afterwards it would come too late for it.
    PartialRenderRequested = false;
    WriteSetting(L"Marks", L"Type");
    RedrawMainWindowNow();
}

} // namespace

void TakeListSelection(GpxFileSet& set, const wxWindow* window)
{
    // A null window, or one that is no list box, leaves the flags as they are.
    const auto* list = dynamic_cast<const wxListBox*>(window);
    if (!list)
        return;
    // Bounded by both lengths: with 5 flags and 3 lines, flags 3 and 4 keep their values.
    for (std::size_t i = 0; i < set.Enabled.size() && i < list->GetCount(); ++i)
        set.Enabled[i] = list->IsSelected(int(i));
}

wxWindow* MakeBarrierFilesPage(wxWindow* parent)
{
    PageDescription rows{734,
                         {
                             {.kind = RowKind::Check, .id = 1214, .entry = 202, .caption = L"Avoid coasts",
                              .setting = {L"Routing", L"AvoidCoasts"}, .effects = WriteKey},
                             CoastLevelRow(1728, 3080, 2732),
                             {.kind = RowKind::Check, .id = 1212, .entry = 204, .caption = L"Avoid barriers",
                              .setting = {L"Routing", L"AvoidBarriers"}, .effects = WriteKey},
                             {.kind = RowKind::Check, .id = 1240, .entry = 487, .caption = L"Lock barriers",
                              .setting = {L"Barriers", L"Lock"}, .effects = WriteKey | RedrawMap},
                         }};
    // By position: label 3029 with entry 467, list 2100, then the buttons Refresh 1003, All 1000,
    // None 1001 and map 1002.
    const FileSetPage kind{3029, 467, L"Barriers selected:", 2100, 1003, 1000, 1001, 1002, &Barriers,
                           &Barriers.Folder, &BarriersFolder, WriteBarrierList, ReloadBarriers, false};
    return new ObjectFilesPage(parent, std::move(rows), kind);
}

wxWindow* MakeMarkFilesPage(wxWindow* parent)
{
    PageDescription rows{733, {{.kind = RowKind::Group, .id = 3150, .entry = 20, .caption = L"Type of display"}}};
    const FileSetPage kind{3177, 470, L"Marks selected:", 2107, 1060, 1057, 1058, 1059, &MarkFiles,
                           &MarkFiles.Folder, &MarksFolder, WriteMarkList, ReloadMarks, true};
    auto* page = new ObjectFilesPage(parent, std::move(rows), kind);
    // Types 1 to 3: without name, small name, big name.
    const struct {
        int id, entry;
        const wchar_t* caption;
    } types[] = {{2514, 39, L"Without name"}, {2515, 40, L"Small name"}, {2516, 41, L"Big name"}};
    wxSizer* group = GroupSizer(page, 3150);
    wxWindow* box = page->Control(3150);
    for (int k = 0; k < 3; ++k) {
        // Only the first button starts a group, so the three exclude one another.
        auto* radio = new wxRadioButton(box ? box : page, types[k].id, wxString(RowCaption(types[k].entry, types[k].caption)),
                                        wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        // The loop counts from 0 and the types from 1: type 2 selects k = 1, the small name.
        radio->SetValue(MainViewport.Marks.Type == k + 1);
        radio->Bind(wxEVT_RADIOBUTTON, [k](wxCommandEvent&) { MarkTypeChosen(k + 1); });
        if (group)
            group->Add(radio, 0, wxALL, 2);
    }
    // The radio buttons came after the page had made its rows, so it is laid out once more.
    page->Layout();
    return page;
}
