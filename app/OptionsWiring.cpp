#include "app/OptionsWiring.h"

#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "options/OptionsShell.h"
#include "options/RunOptionsDialog.h"
#include "shellstate/ShellState.h"

void InstallOptionsServices()
{
    OptionsShell.owner = [] { return MainWindow ? MainWindow->Owner() : nullptr; };
    OptionsShell.redrawMainWindow = RedrawMainWindow;
    OptionsShell.showMessage = [](const std::wstring& caption, const std::wstring& text, int kind) {
        return ShowMessage(caption, text, kind);
    };
    OptionsShell.clearNmeaMonitors = [] {
        if (Hooks.ClearNmeaMonitors)
            Hooks.ClearNmeaMonitors();
    };
    Hooks.OpenOptionsDialog = [](int category, int item) { RunOptionsDialog(category, item); };
    InstallOptionsDialog();
    if (!Hooks.OnMainKeyDown)
        Hooks.OnMainKeyDown = [](int key, int, unsigned) {
            if (key == 0x09)  // Tab
                RunOptionsDialog();
        };
}
