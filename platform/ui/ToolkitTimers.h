#pragma once
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>

// The toolkit's side of ui::SetTimer: one wxTimer per id 45 to 52. While it
// exists it is the timer backend; each expiry calls onTimer with the id.
namespace ui {

class ToolkitTimers {
public:
    explicit ToolkitTimers(std::function<void(int id)> onTimer);
    ~ToolkitTimers();
    ToolkitTimers(const ToolkitTimers&) = delete;
    ToolkitTimers& operator=(const ToolkitTimers&) = delete;

private:
    class Timer;
    std::array<std::unique_ptr<Timer>, 8> timers_;
    std::function<void(int)> onTimer_;
};

} // namespace ui
