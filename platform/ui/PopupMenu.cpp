/*
 * Builds menus as plain data and turns them into a toolkit menu for one choice. ShowPopupMenu has
 * Fill walk the entries, collecting command ids in a vector as it numbers the toolkit items, then
 * waits in a nested loop and maps the chosen item back through that vector. While it waits,
 * shownMenu points at its local menu, which is what PopupMenuShown and DismissPopupMenu go by.
 */
#include "platform/ui/PopupMenu.h"

#include "platform/ui/BitmapWindow.h"

#include <wx/bitmap.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace ui {

void MenuModel::AppendItem(int id, std::wstring text, bool checked)
{
    MenuEntry e;
    e.id = id;
    e.text = std::move(text);
    e.checked = checked;
    items.push_back(std::move(e));
}

void MenuModel::AppendSeparator()
{
    MenuEntry e;
    e.kind = MenuEntry::Kind::Separator;
    items.push_back(std::move(e));
}

void MenuModel::AppendSubmenu(std::wstring text, MenuModel submenu)
{
    MenuEntry e;
    e.kind = MenuEntry::Kind::Submenu;
    e.text = std::move(text);
    e.items = std::move(submenu.items);
    items.push_back(std::move(e));
}

namespace {

wxMenu* shownMenu = nullptr;  // the menu ShowPopupMenu waits on

// Depth first: a submenu is searched where it stands, before the entries after it. The kind is
// tested with the id because separators and submenus keep id 0, which a title also carries.
const MenuEntry* FindIn(const std::vector<MenuEntry>& items, int id)
{
    for (const MenuEntry& e : items) {
        if (e.kind == MenuEntry::Kind::Command && e.id == id)
            return &e;
        if (e.kind == MenuEntry::Kind::Submenu)
            if (const MenuEntry* found = FindIn(e.items, id))
                return found;
    }
    return nullptr;
}

// The toolkit reads '&' as a mnemonic mark: a station or chart name keeps it.
wxString MenuText(const std::wstring& text)
{
    wxString s(text);
    s.Replace("&", "&&");
    return s;
}

// GTK 3 hides the pictures of menu items unless the item asks for them.
void ShowPictureAlways(wxMenuItem* item)
{
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (GtkWidget* widget = item->GetMenuItem(); widget && GTK_IS_IMAGE_MENU_ITEM(widget))
        gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(widget), TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

// Toolkit ids are our own (every entry its own, from wxID_HIGHEST up), so
// the title's 0 and the toolkit's stock ids never meet; `commands` maps
// them back.
void Fill(wxMenu& menu, const std::vector<MenuEntry>& items, std::vector<int>& commands)
{
    for (const MenuEntry& e : items) {
        switch (e.kind) {
        case MenuEntry::Kind::Separator:
            menu.AppendSeparator();
            break;
        case MenuEntry::Kind::Submenu: {
            auto* sub = new wxMenu;
            Fill(*sub, e.items, commands);
            menu.AppendSubMenu(sub, MenuText(e.text));
            break;
        }
        case MenuEntry::Kind::Command: {
            // The vector's size before the push is this entry's index, and submenus share the
            // vector, so numbering runs on through them. With commands 7 and 9 the items get
            // wxID_HIGHEST + 1 and + 2.
            const int toolkitId = wxID_HIGHEST + 1 + int(commands.size());
            commands.push_back(e.id);
            // A picture takes the place of the check mark: a checked entry with an image becomes a
            // normal item, on which Check must not be called.
            const bool check = e.checked && !e.image;
            auto* item = new wxMenuItem(&menu, toolkitId, MenuText(e.text), wxEmptyString,
                                        check ? wxITEM_CHECK : wxITEM_NORMAL);
            if (e.image)
                item->SetBitmap(wxBitmap(ToWxImage(e.image)));
            // Append creates the GTK widget, so the bitmap is set before it and the calls that act
            // on the widget come after.
            menu.Append(item);
            if (e.image)
                ShowPictureAlways(item);
            if (check)
                item->Check(true);
            if (!e.enabled)
                item->Enable(false);
            break;
        }
        }
    }
}

} // namespace

const MenuEntry* MenuModel::Find(int id) const { return FindIn(items, id); }

std::vector<int> MenuModel::Layout() const
{
    std::vector<int> ids;
    for (const MenuEntry& e : items)
        ids.push_back(e.kind == MenuEntry::Kind::Command ? e.id : e.kind == MenuEntry::Kind::Separator ? -1 : -2);
    return ids;
}

int ShowPopupMenu(wxWindow* window, const MenuModel& model, int x, int y)
{
    if (!window || model.Empty())
        return 0;
    wxMenu menu;
    std::vector<int> commands;
    Fill(menu, model.items, commands);
    const double scale = window->GetContentScaleFactor();
    // Kept and put back, so that a menu opened while another waits does not leave shownMenu null
    // or pointing at a menu that is gone.
    wxMenu* const outer = shownMenu;
    shownMenu = &menu;
    // The toolkit takes logical coordinates: at scale 2 the device point (300, 100) becomes (150,
    // 50).
    const int chosen = window->GetPopupMenuSelectionFromUser(menu, wxPoint(int(x / scale), int(y / scale)));
    shownMenu = outer;
    // A dismissed menu yields wxID_NONE, which is negative, so the index falls below 0 and the
    // result is 0. Choosing an entry whose own id is 0 looks the same to the caller.
    const int index = chosen - (wxID_HIGHEST + 1);
    return index >= 0 && index < int(commands.size()) ? commands[std::size_t(index)] : 0;
}

bool PopupMenuShown() { return shownMenu != nullptr; }

bool DismissPopupMenu()
{
    if (!shownMenu || !shownMenu->m_menu)
        return false;
    // shownMenu is not cleared here: ShowPopupMenu restores it when its wait ends.
    gtk_menu_popdown(GTK_MENU(shownMenu->m_menu));
    return true;
}

} // namespace ui
