/*
 * Polls Escape on a second thread and turns a press into a lowered flag that stops a computation.
 * Join blocks until the watcher ends, so without a press the computation must lower the flag
 * first.
 */
#include "platform/ui/EscapeWatcher.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>

namespace ui {

EscapeKeyState::EscapeKeyState()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    display_ = display;
    keycode_ = XKeysymToKeycode(display, XK_Escape);
}

EscapeKeyState::~EscapeKeyState()
{
    if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
}

bool EscapeKeyState::Down()
{
    if (!display_ || keycode_ <= 0)
        return false;
    char keys[32] = {};
    XQueryKeymap(static_cast<Display*>(display_), keys);
    return (keys[keycode_ / 8] >> (keycode_ % 8)) & 1;
}

namespace {

// One round trip to the server per poll; the short pause keeps the loop
// from taking a whole core.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

} // namespace

void WaitForEscapeRelease()
{
    EscapeKeyState key;
    while (key.Down())
        Pause();
}

void EscapeWatcher::Start(std::atomic<bool>& running)
{
    // Assigning over a thread that is still joinable would terminate the program.
    Join();
    // The flag is captured by reference and must outlive the thread.
    thread_ = std::thread([&running] {
        EscapeKeyState key;
        while (running) {
            if (key.Down()) {
                running = false;
                // Join therefore returns only after the release, and the next watcher does not see
                // the same press.
                while (key.Down())
                    Pause();
                return;
            }
            Pause();
        }
    });
}

void EscapeWatcher::Join()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace ui
