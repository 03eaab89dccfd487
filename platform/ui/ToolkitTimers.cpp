/*
 * Backs the program's timer ids with wxTimer objects.
 */
#include "platform/ui/ToolkitTimers.h"

#include "platform/ui/UiTimers.h"

namespace ui {

class ToolkitTimers::Timer : public wxTimer {
public:
    Timer(int id, const std::function<void(int)>& onTimer) : id_(id), onTimer_(onTimer) {}
    void Notify() override
    {
        if (onTimer_)
            onTimer_(id_);
    }

private:
    int id_;
    const std::function<void(int)>& onTimer_;
};

ToolkitTimers::ToolkitTimers(std::function<void(int)> onTimer) : onTimer_(std::move(onTimer))
{
    for (int i = 0; i < int(timers_.size()); ++i)
        timers_[i] = std::make_unique<Timer>(FirstTimerId + i, onTimer_);
    TimerBackend backend;
    // The id less FirstTimerId is the index, so 47 uses timers_[2]. The range is not checked here:
    // SetTimer and KillTimer have done it.
    backend.start = [this](int id, int periodMs) { timers_[id - FirstTimerId]->Start(periodMs, wxTIMER_CONTINUOUS); };
    backend.stop = [this](int id) { timers_[id - FirstTimerId]->Stop(); };
    // Comes last, because this call at once starts the timers already marked as running.
    SetTimerBackend(std::move(backend));
}

ToolkitTimers::~ToolkitTimers()
{
    // The backend's functions capture this object, so they are withdrawn before its timers stop.
    SetTimerBackend({});
    for (auto& t : timers_)
        t->Stop();
}

} // namespace ui
