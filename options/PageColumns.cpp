/*
 * Regroups the top-level boxes of a built page into columns and finds a group's sizer by its box.
 * GroupSizer searches just the root sizer's direct children, so call it before ArrangeInColumns,
 * which moves the boxes one level deeper.
 */
#include "options/PageColumns.h"

#include "options/OptionsPage.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/window.h>

#include <algorithm>

void ArrangeInColumns(wxWindow* page, const std::vector<std::size_t>& columnStarts)
{
    wxSizer* root = page ? page->GetSizer() : nullptr;
    if (!root)
        return;
    struct Item {
        wxSizer* sizer;
        wxWindow* window;
        int flag, border;
    };
    // Flags and borders are copied first because Detach destroys the sizer items that hold them.
    std::vector<Item> items;
    for (wxSizerItem* item : root->GetChildren())
        items.push_back({item->GetSizer(), item->GetWindow(), item->GetFlag(), item->GetBorder()});
    // Detached, not deleted: the boxes move into the columns.
    while (!root->GetChildren().empty())
        root->Detach(0);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* column = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With starts {0, 3} and five items, the columns take items 0 to 2 and 3 to 4. The null
        // test opens a first column even when 0 is not listed.
        if (!column || std::find(columnStarts.begin(), columnStarts.end(), i) != columnStarts.end()) {
            column = new wxBoxSizer(wxVERTICAL);
            row->Add(column, 0, wxALIGN_TOP);
        }
        if (items[i].sizer)
            column->Add(items[i].sizer, 0, items[i].flag, items[i].border);
        else if (items[i].window)
            column->Add(items[i].window, 0, items[i].flag, items[i].border);
    }
    root->Add(row, 0, wxALL, 0);
    page->Layout();
}

wxSizer* GroupSizer(OptionsPage* page, int groupId)
{
    wxSizer* root = page ? page->GetSizer() : nullptr;
    wxWindow* group = page ? page->Control(groupId) : nullptr;
    if (!root || !group)
        return nullptr;
    for (wxSizerItem* item : root->GetChildren())
        if (auto* box = dynamic_cast<wxStaticBoxSizer*>(item->GetSizer()))
            if (box->GetStaticBox() == group)
                return box;
    return nullptr;
}
