#pragma once
// The Escape key watched while a long computation holds the user-interface
// thread: a thread of its own reads the key from the display server on a
// connection of its own (the toolkit's event loop is not running then).
#include <atomic>
#include <functional>
#include <thread>

namespace ui {

// Whether Escape is down now; false without a display.
class EscapeKeyState {
public:
    EscapeKeyState();
    ~EscapeKeyState();
    EscapeKeyState(const EscapeKeyState&) = delete;
    EscapeKeyState& operator=(const EscapeKeyState&) = delete;
    bool Down();

private:
    void* display_ = nullptr;
    int keycode_ = 0;
};

// Returns once Escape is up (at once without a display).
void WaitForEscapeRelease();

// While `running` is up, polls Escape; a press lowers `running`, then the
// watcher waits for the release and ends. It also ends when the
// computation lowers `running` itself. `running` must be up before Start.
class EscapeWatcher {
public:
    ~EscapeWatcher() { Join(); }
    void Start(std::atomic<bool>& running);
    void Join();

private:
    std::thread thread_;
};

} // namespace ui
