/*
 * Turns a click on the vertical routing toolbar into a change of the map's routing display. The
 * point is resolved to a button index, and that button opens or closes the results window, chooses
 * a colouring mode or flips an overlay flag, after which the map is redrawn. A click that is not
 * taken returns before the sound and before any state changes, so it can be offered elsewhere.
 */
#include "app/RoutingToolbarActions.h"

#include "app/DialogHooks.h"
#include "app/MouseSupport.h"
#include "app/PanelMenu.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ToolbarStates.h"
#include "core/RoutingConfig.h"
#include "core/Viewport.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"
#include "shellstate/ShellState.h"

namespace {

constexpr int kRoutingResultsDialog = 622;

// A flag and its button, toggled together.
void Toggle(bool& flag, int position)
{
    // The position is not checked here; OnRoutingToolbarClick has already tested it against the
    // number of buttons.
    flag = !flag;
    RoutingToolbar.Buttons[std::size_t(position)].Checked = flag;
}

void SetRenderMode(int mode, int position)
{
    MainViewport.Routing.RenderMode = mode;
    UpdateRoutingButtons(position);
}

} // namespace

bool OnRoutingToolbarClick(int x, int y)
{
    const int b = RoutingToolbar.ButtonAt(x, y);
    if (b < 0 || std::size_t(b) >= RoutingToolbar.Buttons.size())
        return false;
    auto& r = MainViewport.Routing;
    // The isochrone overlays exist only for the isochrone routing.
    if ((b == RtgBtnIso || b == RtgBtnSegments) && CurrentRoutingConfig.Method < 2)
        return false;
    mouse::PlaySound(500);
    // Opening or closing the window changes nothing on the map, so this branch returns before the
    // redraw.
    if (b == RtgBtnResult) {
        if (DialogIsOpen(kRoutingResultsDialog))
            CloseDialog(kRoutingResultsDialog);
        else
            OpenDialog(kRoutingResultsDialog);
        return true;
    }
    // The range tests rely on the order of the button constants. In the first range the mode
    // equals the button index; in the second it is one lower, so button n sets mode n - 1. The
    // button index itself is still passed on for the checked state.
    if (b >= RtgBtnLine && b <= RtgBtnWindForceIntensity)
        SetRenderMode(b, b);
    else if (b >= RtgBtnPointsOfSailing && b <= RtgBtnCurrentSign)
        SetRenderMode(b - 1, b);
    else if (b == RtgBtnNight)
        SetRenderMode(14, b);
    else if (b == RtgBtnWindDirection)
        Toggle(r.RenderWindDirection, b);
    else if (b == RtgBtnCurrentDirection)
        Toggle(r.RenderCurrentDirection, b);
    else if (b == RtgBtnCentered)
        Toggle(RoutingCentered, b);
    else if (b == RtgBtnHours)
        Toggle(r.ShowHours, b);
    else if (b == RtgBtnIso || b == RtgBtnSegments) {
        Toggle(b == RtgBtnIso ? r.ShowIsochrones : r.ShowSegments, b);
        // Tested after either button, so a click on Segments also drops the hovered point while
        // the isochrones are hidden.
        if (!r.ShowIsochrones)
            RoutingPointHovered = false;
    }
    RedrawMainWindow();
    return true;
}

void InstallRoutingToolbarActions()
{
    Hooks.OnRoutingToolbarClick = OnRoutingToolbarClick;
    Hooks.OnPanelCornerClick = ShowPanelMenu;
}
