// The mouse wheel: over some main-toolbar buttons it steps through the
// weather files or the chart and tile kinds, over the stored-routings panel
// it scrolls the list, over the free map it zooms about the pointer.
#include "app/MapMouse.h"
#include "app/MouseSupport.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ViewModes.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "platform/ui/KeyModifiers.h"
#include "render/DpiScale.h"
#include "render/ItemPanel.h"
#include "render/LegendPanels.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// An unset hook counts as no entries, so the callers' tests for at least two files also cover a
// missing service.
int Count(const std::function<int()>& hook) { return hook ? hook() : 0; }
bool Present(int family) { return Hooks.ChartFamilyPresent && Hooks.ChartFamilyPresent(family); }

// Only the direction of the wheel counts: a large delta still steps by one file.
void Step(const std::function<void(int)>& hook, bool up)
{
    if (hook)
        hook(up ? 1 : -1);
}

void SetTooltip(int button, const std::wstring& text)
{
    // The button numbers are fixed, but the toolbar may hold fewer buttons, so the index is
    // checked first.
    if (MainToolbar.Buttons.size() > std::size_t(button))
        MainToolbar.Buttons[std::size_t(button)].SetTooltip(text);
}

// WriteSetting is handed the key without a value, so callers put the new kind into MainViewport
// before they call this.
void ChartKindChanged(const wchar_t* key)
{
    WriteSetting(L"Map", key);
    MainViewport.ViewChanged = true;
    RedrawMainWindow();
}

// The wheel over a main-toolbar button: true when the button takes it.
bool ToolbarWheel(int b, int delta)
{
    const bool up = delta >= 0;
    Viewport& v = MainViewport;
    // These buttons all step the wind file. They take the wheel even when there is nothing to
    // step, so the map does not zoom beneath them.
    if ((b >= 1 && b <= 7) || b == 9) {
        if (!CurrentRoutingConfig.UniqueWind && Count(Hooks.WindEntryCount) > 1) {
            mouse::PlayClickSound();
            Step(Hooks.StepWindFile, up);
        }
        return true;
    }
    switch (b) {
    case MainBtnWaves:
        if (Count(Hooks.WaveEntryCount) >= 2) {
            mouse::PlayClickSound();
            Step(Hooks.StepWaveFile, up);
            RedrawMainWindow();
        }
        return true;
    case MainBtnCurrents:
        if (Count(Hooks.CurrentEntryCount) >= 2) {
            mouse::PlayClickSound();
            Step(Hooks.StepCurrentFile, up);
            RedrawMainWindow();
        }
        return true;
    case MainBtnVectorChart: {
        const bool s57 = Present(0), cm93 = Present(1);
        if (s57 && cm93)
            mouse::PlayClickSound();
        // Either wheel direction switches to the other chart family, if it is present. With S-57
        // alone the type ends at 0, with CM93 alone at 1, and with neither it stays as it was.
        if (v.TypeVector == 0 && cm93)
            v.TypeVector = 1;
        else if (s57)
            v.TypeVector = 0;
        SetTooltip(b, LanguageTable.Wide(643) + (v.TypeVector == 1 ? L" CM93" : L" S-57"));
        ChartKindChanged(L"TypeVector");
        return true;
    }
    case MainBtnRasterChart: {
        const bool bsb = Present(2), plexa = Present(3);
        if (bsb && plexa)
            mouse::PlayClickSound();
        // The same switch as for the vector charts, here between BSB (0) and Plexa (1).
        if (v.TypeRaster == 0 && plexa)
            v.TypeRaster = 1;
        else if (bsb)
            v.TypeRaster = 0;
        SetTooltip(b, LanguageTable.Wide(644) + (v.TypeRaster == 1 ? L" Plexa" : L" BSB") +
                          (RasterGridMode ? LanguageTable.Wide(756) : L""));
        ChartKindChanged(L"TypeRaster");
        return true;
    }
    case MainBtnTiles:
        mouse::PlayClickSound();
        // The tile types form a ring from 0 to 7: down from 0 gives 7 and up from 7 gives 0.
        if (delta <= 0)
            v.TileMap.Type = v.TileMap.Type <= 0 ? 7 : v.TileMap.Type - 1;
        else
            v.TileMap.Type = v.TileMap.Type >= 7 ? 0 : v.TileMap.Type + 1;
        TileSourceName();
        WriteSetting(L"TileMap", L"Type");
        v.ViewChanged = true;
        RedrawMainWindow();
        return true;
    }
    return false;
}

} // namespace

void OnMainMouseWheel(int screenX, int screenY, int delta, unsigned keys)
{
    if (mouse::StopAnimation() || MeteogramMode)
        return;
    int px = screenX, py = screenY;  // a window without a pointer: the record's own place
    if (MainWindow)
        MainWindow->PointerInClient(px, py);
    const double sx = DpiScale.x > 0.0f ? DpiScale.x : 1.0f, sy = DpiScale.y > 0.0f ? DpiScale.y : 1.0f;
    const int x = int(px / sx), y = int(py / sy);
    // A hidden toolbar yields -1, so the area it would cover acts as free map.
    const int b = MainToolbar.Shown ? MainToolbar.ButtonAt(x, y) : -1;
    if (b >= 0 && ToolbarWheel(b, delta))
        return;
    if (ItemPanel* list = LegendPanels[PanelRoutings]; list && list->visible && list->Contains(x, y)) {
        if (list->items.size() >= 2)
            mouse::PlayClickSound();
        if (delta != 0) {
            // The list may scroll until its last item stands first. With five items firstShown
            // stays within 0 to 4; an empty list gives 0 for both bounds, which keeps the clamp
            // valid.
            const int last = std::max(0, int(list->items.size()) - 1);
            list->firstShown = std::clamp(list->firstShown + (delta > 0 ? -1 : 1), 0, last);
        }
        RedrawMainWindow();
        return;
    }
    // A button that did not take the wheel in ToolbarWheel still keeps it from zooming the map.
    if (delta == 0 || b != -1)
        return;
    const double m = ZoomStepFactor(delta > 0, ui::ModifiersFromKeys(keys).shift);
    if (!MainViewport.ZoomSmooth) {
        ZoomAboutPoint(m, x, y);
        return;
    }
    // Smooth zoom splits the step into five growing factors about the same point. For m = 2 they
    // are about 1.024, 1.086, 1.164, 1.226 and 1.25, whose product is about 1.98, close to the
    // single step.
    for (int k = -144; k <= 0; k += 36)
        ZoomAboutPoint(1.0 + (m - 1.0) * 0.125 * (1.0 + std::cos(k * std::numbers::pi / 180.0)), x, y);
}

void InstallMapMouse()
{
    Hooks.OnMainLeftButtonDown = OnMainLeftButtonDown;
    Hooks.OnMainLeftButtonUp = OnMainLeftButtonUp;
    Hooks.OnMainMouseMove = OnMainMouseMove;
    Hooks.OnMainMouseWheel = OnMainMouseWheel;
}
