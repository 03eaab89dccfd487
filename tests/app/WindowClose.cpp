// Apart from the fixture: Xlib's macros (Window, BadName, ...) stay out of
// the tests that include it.
#include "ProgramRunFixture.h"

#include <X11/Xlib.h>

namespace programrun {

bool CloseAsWindowManager(const std::string& display, const std::string& id)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = ::Window(std::stoul(id));
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(x, event.xclient.window, False, NoEventMask, &event) != 0;
    XCloseDisplay(x);
    return sent;
}

} // namespace programrun
