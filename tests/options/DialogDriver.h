#pragma once
// Runs the options dialog as its opener does, doing one scripted step at a
// time while a dialog runs, and counts the dialogs shown.
#include "options/OptionsDialog.h"
#include "options/RunOptionsDialog.h"
#include "options/OptionsState.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

#include <deque>
#include <functional>

using DialogStep = std::function<void(OptionsDialog&)>;

class DialogDriver : public wxEventFilter {
public:
    DialogDriver()
    {
        wxEvtHandler::AddFilter(this);
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Pump(); });
    }
    ~DialogDriver() override
    {
        timer_.Stop();
        wxEvtHandler::RemoveFilter(this);
    }

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_INIT_DIALOG && dynamic_cast<OptionsDialog*>(event.GetEventObject()))
            ++shown;
        return Event_Skip;
    }

    // RunOptionsDialog(category, item) with the steps; a dialog still open
    // when they are done is closed (and the test fails).
    int Run(std::deque<DialogStep> steps, int category = -1, int item = 0)
    {
        steps_ = std::move(steps);
        turns_ = 0;
        timer_.StartOnce(1);
        return RunOptionsDialog(category, item);
    }

    int shown = 0;

private:
    void Pump()
    {
        if (++turns_ > 2000)
            return;
        OptionsDialog* dialog = OptionsWindow;
        if (dialog && dialog->IsModal()) {
            if (steps_.empty()) {
                ADD_FAILURE() << "the dialog is still open after the last step";
                dialog->CloseDialog();
                return;
            }
            const DialogStep step = std::move(steps_.front());
            steps_.pop_front();
            step(*dialog);
        }
        // A timer, not a queued call: an ending loop first handles every
        // queued call, and one that queues itself would keep it running.
        if (!steps_.empty() || (OptionsWindow && OptionsWindow->IsModal()))
            timer_.StartOnce(1);
    }

    std::deque<DialogStep> steps_;
    int turns_ = 0;
    wxTimer timer_;
};
