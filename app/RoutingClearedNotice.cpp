/*
 * Shows the notice that a routing was cleared and hides it again through a one-shot timer.
 */
#include "app/RoutingClearedNotice.h"

#include "app/Redraw.h"
#include "core/ProgramLog.h"
#include "options/OptionsState.h"
#include "options/RunOptionsDialog.h"
#include "shellstate/ShellState.h"

#include <wx/timer.h>

namespace {

constexpr int ShownMilliseconds = 15000;

wxTimer* noticeTimer = nullptr;

void StartCountdown()
{
    if (!noticeTimer) {
        // Created at first use and then reused, so the handler is bound only once.
        noticeTimer = new wxTimer;
        noticeTimer->Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            RoutingClearedNoticeShown = false;
            RedrawMainWindow();
        });
    }
    noticeTimer->StartOnce(ShownMilliseconds);
}

} // namespace

void NoteRoutingClearedByWindChoice()
{
    ProgramLog::Line("Routing cleared: another wind file was chosen");
    RoutingClearedNoticeShown = true;
    RedrawMainWindow();
    // Otherwise an earlier countdown could hide the new notice while the options dialog is still
    // open.
    if (noticeTimer) noticeTimer->Stop();
    if (OptionsWindow)
        RunAfterOptionsDialog(StartCountdown);
    else
        StartCountdown();
}
