/*
 * Puts windows and panels back to their default layout in two stages: first the stored values,
 * then the live panels that copy them. Window keys are also written to the configuration file at
 * once. The panels are laid out a single time, after the last one has been updated.
 */
#include "dialogs/PanelLayout.h"

#include "core/Configuration.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "render/DpiScale.h"
#include "render/ItemPanel.h"
#include "render/LegendPanels.h"

#include <string>

namespace {

// The window keys that go back to their defaults, in file order.
const wchar_t* const WindowKeys[] = {L"ControlX",  L"ControlY",  L"ShortcutsX", L"ShortcutsY", L"ShortcutsW",
                                     L"ShortcutsH", L"AnalysisX", L"AnalysisY",  L"TideX",      L"TideY"};

void WriteWindowKey(const wchar_t* key, int value) { ConfigIni.WriteInt(L"Windows", key, value); }

void ResetPanelPlacement(int panel)
{
    for (const Setting& s : SettingsTable())
        if (s.panel == panel)
            SetSettingDefault(s);
    // Comes after the loop, which would otherwise overwrite this position with the table's
    // defaults.
    if (panel == PanelResult) {
        PanelPlacements[panel].X = 50;
        PanelPlacements[panel].Y = 180;
    }
}

} // namespace

void ResetPanelLayout()
{
    for (const wchar_t* key : WindowKeys) {
        if (const Setting* s = FindSetting(L"Windows", key)) {
            SetSettingDefault(*s);
            // std::get throws when the setting's target is not an int pointer, so WindowKeys may
            // list integer settings only.
            WriteWindowKey(key, *std::get<int*>(s->target));
        }
    }
    auto& w = Settings.Windows;
    // The size depends on the screen scale: at a factor of 1.5 in both directions it becomes 1110
    // x 720.
    w.TideW = int(740 * DpiScale.x);
    w.TideH = int(480 * DpiScale.y);
    WriteWindowKey(L"TideW", w.TideW);
    WriteWindowKey(L"TideH", w.TideH);

    Settings.Toolbars.ShowTooltips = true;
    for (int p = 0; p < PanelCount; ++p) {
        // Runs even where no panel object exists, and before the placement is copied below.
        ResetPanelPlacement(p);
        ItemPanel* panel = LegendPanels[p];
        if (!panel)
            continue;
        const PanelPlacement& place = PanelPlacements[p];
        panel->visible = true;
        panel->anchor = place.Place;
        panel->x = place.X;
        panel->y = place.Y;
        panel->draggable = place.Mobile;
        panel->noOverlap = place.NoOverlap;
        // The call flips the orientation rather than setting it, so it is made only when the panel
        // differs from its placement.
        if (panel->switchable && p < PanelResult && panel->vertical != place.Vertical)
            panel->ToggleOrientation();
        if (p == PanelResult)
            panel->tooltips = true;
    }
    PanelList.LayoutAll();
}
