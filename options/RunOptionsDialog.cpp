/*
 * Runs the options dialog in a loop steered by the flags and the work queue below. A handler sets
 * a flag or queues work and ends the dialog; ShowModal then returns in the outer call, the dialog
 * is destroyed, the work runs and the loop goes round or stops.
 */
#include "options/RunOptionsDialog.h"

#include "core/SettingsFile.h"
#include "options/OptionsDialog.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "platform/ui/MainFrame.h"

#include <wx/app.h>

#include <vector>

namespace {

bool reopenAtOnce = false;       // a handler asked for a new dialog when this one ends
bool statusAfterReopen = false;  // ReadSettings reopened it: the status bar follows
std::vector<std::function<void()>> afterDialog;

wxWindow* Owner()
{
    if (OptionsShell.owner)
        if (wxWindow* owner = OptionsShell.owner())
            return owner;
    return ui::MainFrameWindow();
}

} // namespace

int RunOptionsDialog(int category, int item)
{
    if (category >= 0)
        PreselectOptionsPage(category, item);
    // This 0 is no dialog result; the outer call returns that.
    if (OptionsWindow) {
        reopenAtOnce = true;
        EndOptionsDialog(wxID_OK);
        return 0;
    }
    if (!wxTheApp)
        return 0;
    int result = 0;
    bool again = false;
    do {
        reopenAtOnce = false;
        {
            OptionsDialog dialog(Owner());
            result = dialog.ShowModal();
        }
        // Copied before the work runs, since work that calls RunOptionsDialog would reset the
        // flag.
        again = reopenAtOnce;
        std::vector<std::function<void()>> work;
        // Work queued by a work item goes into the emptied vector, not the one being looped over,
        // and waits for the next dialog to end.
        work.swap(afterDialog);
        for (const auto& w : work)
            w();
    } while (again);
    if (statusAfterReopen) {
        statusAfterReopen = false;
        if (OptionsShell.updateStatusBar)
            OptionsShell.updateStatusBar();
    }
    return result;
}

void EndOptionsDialog(int result)
{
    if (OptionsWindow)
        OptionsWindow->Finish(result, false);
}

void ReopenOptionsDialog()
{
    statusAfterReopen = true;
    RunOptionsDialog(-1, 0);
}

void RunAfterOptionsDialog(std::function<void()> work)
{
    if (work)
        afterDialog.push_back(std::move(work));
}

void InstallOptionsDialog() { ReopenOptionsHook = ReopenOptionsDialog; }
