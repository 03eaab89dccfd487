#pragma once
#include "platform/gfx/Bitmap.h"

#include <string>
#include <vector>

class wxWindow;

// A pop-up menu as plain data: what the map window and the panels build,
// what tests read without a display, and what ShowPopupMenu turns into a
// toolkit menu for the length of one choice.
namespace ui {

struct MenuEntry {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    int id = 0;          // the command sent when chosen (0 for a title)
    std::wstring text;
    int picture = 0;     // bitmap resource id, 0 for a plain item
    gfx::Bitmap image;   // the picture as shown (premultiplied), empty when none
    bool checked = false;
    bool enabled = true;
    std::vector<MenuEntry> items;  // of a submenu
};

struct MenuModel {
    std::vector<MenuEntry> items;

    void AppendItem(int id, std::wstring text, bool checked = false);
    void AppendSeparator();
    void AppendSubmenu(std::wstring text, MenuModel submenu);
    bool Empty() const { return items.empty(); }

    // The first entry with this command id at any depth, or null.
    const MenuEntry* Find(int id) const;
    // The top-level command ids in order, -1 for a separator and -2 for a submenu.
    std::vector<int> Layout() const;
};

// Shows the menu at a client point of `window` (device pixels) and waits
// for the user: the chosen command id, or 0 when the menu was dismissed.
// A toolkit must be running.
int ShowPopupMenu(wxWindow* window, const MenuModel& menu, int x, int y);

// A menu of ShowPopupMenu is waiting for the user.
bool PopupMenuShown();
// Closes the menu that is waiting, as a click beside it would (its
// ShowPopupMenu returns 0); false when none is.
bool DismissPopupMenu();

} // namespace ui
