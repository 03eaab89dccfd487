/*
 * Builds a panel's pop-up menu from the panel's present state and opens it for a click on a corner
 * box. ShowPanelMenu selects the panel before the menu appears, because the chosen command travels
 * to the main window as a bare number that does not name the panel.
 */
#include "app/PanelMenu.h"

#include "app/MouseSupport.h"
#include "core/LanguageTable.h"
#include "render/DpiScale.h"
#include "render/ItemPanel.h"
#include "shellstate/ShellState.h"

namespace {

// The placements submenu: command, anchor code, language line.
struct Placement {
    int command, anchor, line;
};
constexpr Placement kPlacements[] = {
    {404, AnchorFree, 509},       {405, AnchorTopLeft, 510},     {406, AnchorTopRight, 511},
    {407, AnchorBottomLeft, 512}, {408, AnchorBottomRight, 513}, {409, AnchorLeftEdge, 514},
    {410, AnchorRightEdge, 515},  {411, AnchorTopEdge, 516},     {412, AnchorBottomEdge, 517},
};

std::wstring Text(int line) { return LanguageTable.Wide(line); }

} // namespace

ui::MenuModel PanelMenu(const ItemPanel& panel)
{
    ui::MenuModel menu;
    menu.AppendItem(0, panel.title);
    // The title serves as a heading: disabled, and with command 0, which ShowMenuAndSend does not
    // pass on.
    menu.items.back().enabled = false;
    menu.AppendSeparator();
    menu.AppendItem(402, Text(62), panel.tooltips);
    if (panel.switchable)
        menu.AppendItem(400, Text(panel.vertical ? 502 : 501));
    menu.AppendItem(403, Text(870), panel.noOverlap);
    // The check mark means fixed, so it is the reverse of draggable.
    menu.AppendItem(401, Text(500), !panel.draggable);
    ui::MenuModel placements;
    for (const Placement& p : kPlacements)
        placements.AppendItem(p.command, Text(p.line), panel.anchor == p.anchor);
    menu.AppendSubmenu(Text(508), std::move(placements));
    return menu;
}

bool ShowPanelMenu(int x, int y)
{
    if (!PanelList.SelectByCornerBox(x, y))
        return false;
    const ItemPanel* panel = PanelList.At(std::size_t(PanelList.selected));
    // With a panel selected but no window, the click still counts as taken.
    if (!panel || !MainWindow)
        return panel != nullptr;
    // At the pointer as it is now (device pixels), else at the click.
    int px = 0, py = 0;
    if (!MainWindow->PointerInClient(px, py)) {
        // The click is in DIPs and the menu wants device pixels: x = 100 at a scale of 1.5 gives
        // 150.
        px = int(x * DpiScale.x);
        py = int(y * DpiScale.y);
    }
    mouse::ShowMenuAndSend(PanelMenu(*panel), px, py);
    return true;
}
