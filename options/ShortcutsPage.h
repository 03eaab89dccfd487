#pragma once
#include <string>
#include <vector>

class wxWindow;

// The keyboard shortcuts page (template 729): the main window's keys and
// their actions in a read-only list, the program's logo on its left.
wxWindow* MakeShortcutsPage(wxWindow* parent);

struct ShortcutRow {
    std::wstring key, action;
};
// The 44 rows from top to bottom, in the loaded language.
std::vector<ShortcutRow> ShortcutRows();
// The widths of the two columns at the horizontal DPI factor.
int ShortcutColumnWidth(int column, float factor);
