/*
 * Cancels open dialogs and holds work back until no nested event loop is left. EndModalDialogs
 * only asks the loops to end, so code that needs them gone hands its work to RunInMainLoop, which
 * polls InMainLoop by timer when it cannot run the work at once.
 */
#include "platform/ui/ModalDialogs.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/PopupMenu.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace ui {

namespace {

class MainLoopWait : public wxTimer {
public:
    std::function<void()> work;

    void Notify() override
    {
        if (!InMainLoop())
            return;
        Stop();
        // Moved out and cleared before the call, so that work which calls RunInMainLoop again can
        // store its successor and restart the timer without losing either.
        std::function<void()> w = std::move(work);
        work = nullptr;
        if (w)
            w();
    }
};

MainLoopWait* waiting = nullptr;

} // namespace

bool EndModalDialogs()
{
    bool any = EndMessageBoxes();
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            any = true;
        }
    return any;
}

bool InMainLoop()
{
    // A pop-up menu waits in the toolkit's own loop, under the main one.
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return active && active->IsMain() && !PopupMenuShown();
}

void RunInMainLoop(std::function<void()> work)
{
    if (!work)
        return;
    if (InMainLoop()) {
        work();
        return;
    }
    if (!waiting)
        waiting = new MainLoopWait;
    waiting->work = std::move(work);
    waiting->Start(100);
}

} // namespace ui
