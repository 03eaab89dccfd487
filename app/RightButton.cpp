// The right button over the map window: the animation stopped, the views
// that replace the map, the elements drawn over it, an edit cancelled, and
// only then the context menu of what lies under the pointer. The command
// chosen in a menu comes back as a command record once the menu closes.
#include "app/CatalogZoneClicks.h"
#include "app/EditCancel.h"
#include "app/GribFileOpening.h"
#include "app/MainWindowProc.h"
#include "app/MapCommands.h"
#include "app/MapMenus.h"
#include "app/MapSourceWiring.h"
#include "app/MapPicking.h"
#include "app/MeteogramWiring.h"
#include "app/MouseSupport.h"
#include "app/PointerPosition.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/WindAnimation.h"
#include "app/WindFileSelection.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UiMessage.h"
#include "render/DpiScale.h"
#include "render/ItemPanel.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/VerticalToolbar.h"
#include "shellstate/ShellState.h"

namespace {

// Shows the menu at the click (device pixels) and sends the choice.
void ShowAndSend(const ui::MenuModel& menu, int x, int y) { mouse::ShowMenuAndSend(menu, x, y); }

bool Claims(const std::function<bool(int, int)>& hook, int x, int y) { return hook && hook(x, y); }

// Step 9: the repeater dialog of the cell, its right edge at the row's left.
bool RepeaterCellClick(int mx, int my)
{
    int row = 0, column = 0;
    if (!RepeaterGrid.shown || !RepeaterGrid.CellAtPoint(mx, my, row, column))
        return false;
    int left = 0, top = 0;
    if (!RepeaterGrid.GetRowOrigin(row, left, top))
        return true;
    RepeaterDialogOpen = true;
    if (Hooks.OpenRepeaterDialog)
        Hooks.OpenRepeaterDialog(column, row, int(left * DpiScale.x) + Settings.Windows.X,
                                 int(top * DpiScale.y) + Settings.Windows.Y);
    return true;
}

// Step 5: the polar view's sail boxes; a box past the sail set's last
// configuration names no sail.
void SailBoxClick(int mx, int my, int x, int y)
{
    const std::vector<std::wstring> names = Hooks.SailNames ? Hooks.SailNames() : std::vector<std::wstring>{};
    const auto& boxes = PolarViewButtons.sails;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].StrictlyContains(float(mx), float(my)) || i >= names.size())
            continue;
        SailToRemove = names[i];
        ShowAndSend(SailBoxMenu(), x, y);
    }
}

} // namespace

void OnMainRightButtonDown(int x, int y, unsigned /*keys*/)
{
    if (mouse::StopAnimation())
        return;
    ReadPointer(x, y);
    const int mx = MouseGeoPosition.x, my = MouseGeoPosition.y;
    if (MeteogramMode) {
        if (MainViewport.Meteogram.Wind && MeteogramCursorActive)
            ShowAndSend(WindCurveMenu(), x, y);
        return;
    }
    RightClickPosition = {MouseGeoPosition.lon, MouseGeoPosition.lat};
    if (PolarViewMode) {
        SailBoxClick(mx, my, x, y);
        return;
    }
    if (Claims(Hooks.OnStoredRoutingsPanelRightClick, mx, my) || PanelList.PanelIdAt(mx, my) != -1)
        return;
    if (Claims(Hooks.OnMainToolbarRightClick, mx, my) || (RoutingToolbar.Shown && RoutingToolbar.Contains(mx, my)))
        return;
    if (RepeaterCellClick(mx, my))
        return;
    if (TimeBar.visible && TimeBar.Contains(mx, my))
        return;
    if (LiveButton.StrictlyContains(float(mx), float(my)) && mouse::NmeaInputReceived()) {
        if (LiveMode) {
            LiveLayersOff = !LiveLayersOff;
            RedrawMainWindow();
        }
        return;
    }
    if (CancelEditByRightClick())
        return;
    ShowAndSend(BuildMapMenu(PickMapMenuCase()), x, y);
}

void InstallMapCommands()
{
    Hooks.OnMainCommand = OnMainCommand;
    Hooks.OnMainKeyDown = OnMainKeyDown;
    Hooks.OnMainRightButtonDown = OnMainRightButtonDown;
    Hooks.SelectBoat = SelectBoat;
    MapSources.updateZoneHandles = UpdateAreaBoxHandles;
    InstallWindFileHooks();
    InstallWaveFileHooks();
    InstallCatalogZoneHooks();
    InstallMapSourceWiring();
    InstallWindAnimationHooks();
    InstallMeteogramHooks();
}
