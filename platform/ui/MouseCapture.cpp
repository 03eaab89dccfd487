/*
 * Asks HasCapture before each call, because the toolkit keeps captures on a stack that must stay
 * balanced.
 */
#include "platform/ui/MouseCapture.h"

#include <wx/window.h>

namespace ui {

void CaptureMouse(wxWindow* window)
{
    if (window && !window->HasCapture())
        window->CaptureMouse();
}

void ReleaseMouse(wxWindow* window)
{
    if (window && window->HasCapture())
        window->ReleaseMouse();
}

} // namespace ui
