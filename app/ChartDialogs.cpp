/*
 * Fills the shell's hooks so that two chart windows can be opened, queried and closed, and display
 * switches of the S-52 library flipped. Each switch looks the library up when it is used, so the
 * hooks can be installed before it exists and do nothing without it.
 */
#include "app/ChartDialogs.h"

#include "app/BaseMaps.h"
#include "app/MapPicking.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ToolDialogs.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "dialogs/TileMapsDialog.h"
#include "dialogs/VectorChartDialog.h"
#include "s52/S52plib.h"

namespace {

// A display switch of the S-52 library taken into its state.
void LibraryChanged(S52plib& lib)
{
    // Called once the switch holds its new value, so that the hash is taken from the new state.
    lib.SyncStyleParams();
    lib.UpdateStateHash();
}

} // namespace

void InstallChartDialogs()
{
    // An entry holds three functions: open, tell whether open, close. The view is marked changed
    // before the redraw so that the chart layer is drawn again.
    Hooks.Dialogs[633] = {[] {
                              OpenVectorChartDialog(DialogOwner(), [] {
                                  MainViewport.ViewChanged = true;
                                  RedrawMainWindow();
                              });
                          },
                          [] { return VectorChartWindow != nullptr; }, CloseVectorChartDialog};
    TileMapsDialogServices& tiles = TileMapsDialogShell;
    tiles.start = StartTileDownload;
    tiles.cancel = CancelTileDownload;
    tiles.stop = StopTileDownloads;
    tiles.updateZoneHandles = UpdateAreaBoxHandles;
    tiles.redrawMainWindow = [] { RedrawMainWindow(); };
    tiles.selectSource = SelectWebTileSource;
    Hooks.Dialogs[615] = {[] { OpenTileMapsDialog(DialogOwner()); }, [] { return TileMapsWindow != nullptr; },
                          CloseTileMapsDialog};
    Hooks.ShowTileDownloadSize = ShowTileMapsEstimate;
    TileMapsZoomField = ShowTileMapsZoom;
    // The A and L keys.
    Hooks.SetAnchorInfoShown = [](bool shown) {
        if (TheS52plib) {
            TheS52plib->SetAnchorInfoShown(shown);
            LibraryChanged(*TheS52plib);
        }
    };
    Hooks.ToggleLightsDisplay = [] {
        if (TheS52plib) {
            ToggleLightsShown(*TheS52plib);
            LibraryChanged(*TheS52plib);
        }
    };
    // The S and T keys over vector charts.
    Hooks.ToggleSoundings = [] {
        if (TheS52plib) {
            // The assignments run from right to left: the library's value is inverted, stored in
            // the settings, then in the library. If the two differed, the library's counts:
            // library true and setting false both become false.
            TheS52plib->ShowSoundg = Settings.S57.ShowSoundg = !TheS52plib->ShowSoundg;
            LibraryChanged(*TheS52plib);
            WriteSetting(L"S57", L"ShowSoundg");
        }
    };
    Hooks.ToggleS57Text = [] {
        if (TheS52plib) {
            TheS52plib->ShowS57Text = Settings.S57.ShowS57Text = !TheS52plib->ShowS57Text;
            LibraryChanged(*TheS52plib);
        }
    };
}
