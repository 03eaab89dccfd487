#include "app/OptionsWiring.h"

#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ShellState.h"
#include "app/ShowMessage.h"
#include "options/OptionsShell.h"
#include "options/RunOptionsDialog.h"

void InstallOptionsServices()
{
    OptionsShell.liveMode = &LiveMode;
    OptionsShell.owner = [] { return MainWindow ? MainWindow->Owner() : nullptr; };
    OptionsShell.redrawMainWindow = RedrawMainWindow;
    OptionsShell.showMessage = [](const std::wstring& caption, const std::wstring& text, int kind) {
        return ShowMessage(caption, text, kind);
    };
    // The network monitor fills only while its page shows, and starts empty.
    OptionsShell.boatTabShown = [](int item) {
        NetworkMonitorShown = item == 3;
        NetworkMonitorText.clear();
    };
    InstallOptionsDialog();
    if (!Hooks.OnMainKeyDown)
        Hooks.OnMainKeyDown = [](int key, int, unsigned) {
            if (key == 0x09)  // Tab
                RunOptionsDialog();
        };
}
