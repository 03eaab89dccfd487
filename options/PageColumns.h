#pragma once
#include <cstddef>
#include <vector>

class wxWindow;

// Puts the page's top-level boxes side by side: the items of its sizer, in
// order, go into columns that start at the given item indices (the first
// column at 0), so a page of many groups fits the dialog's page size.
void ArrangeInColumns(wxWindow* page, const std::vector<std::size_t>& columnStarts);

class OptionsPage;
class wxSizer;
// The sizer of the page's group box `groupId` (a top-level group), to add
// a control of its own at its end; null when there is none.
wxSizer* GroupSizer(OptionsPage* page, int groupId);
