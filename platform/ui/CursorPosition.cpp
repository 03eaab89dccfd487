/*
 * Reads the mouse position on the screen and converts it when a window is given.
 */
#include "platform/ui/CursorPosition.h"

#include <wx/utils.h>
#include <wx/window.h>

namespace ui {

ClientPoint GetCursorClientPos(const wxWindow* window)
{
    wxPoint p = wxGetMousePosition();
    if (window)
        p = window->ScreenToClient(p);
    return {p.x, p.y};
}

} // namespace ui
