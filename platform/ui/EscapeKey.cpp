/*
 * Tells whether Escape is down, from a replaceable probe if one is set, else from the X server's
 * key map.
 */
#include "platform/ui/EscapeKey.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace ui {
namespace {

std::mutex probeMutex;
std::function<bool()> probe;

// The thread's own connection, closed when the thread ends.
struct ThreadDisplay {
    Display* display = nullptr;
    KeyCode escape = 0;
    bool tried = false;
    ~ThreadDisplay()
    {
        if (display) XCloseDisplay(display);
    }
};

bool ServerEscapeDown()
{
    thread_local ThreadDisplay td;
    if (!td.tried) {
        // Set before the attempt, so a failed open is not repeated and this thread goes on reading
        // false.
        td.tried = true;
        if (std::getenv("DISPLAY")) td.display = XOpenDisplay(nullptr);
        if (td.display) td.escape = XKeysymToKeycode(td.display, XK_Escape);
    }
    if (!td.display || td.escape == 0) return false;
    char keys[32] = {};
    XQueryKeymap(td.display, keys);
    // The key map has one bit per keycode: keycode 9 is bit 1 of byte 1.
    return (keys[td.escape / 8] & (1 << (td.escape % 8))) != 0;
}

} // namespace

bool EscapeKeyDownNow()
{
    {
        const std::lock_guard<std::mutex> lock(probeMutex);
        // Runs under the lock, so a probe must not call SetEscapeKeyProbe or EscapeKeyDownNow
        // itself.
        if (probe) return probe();
    }
    return ServerEscapeDown();
}

void SetEscapeKeyProbe(std::function<bool()> p)
{
    const std::lock_guard<std::mutex> lock(probeMutex);
    probe = std::move(p);
}

} // namespace ui
