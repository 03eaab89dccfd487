#pragma once

class wxWindow;

// The mouse held by one window while a button is down, so that a drag
// that leaves it still reaches it. Both are safe to repeat and do nothing
// without a window.
namespace ui {

void CaptureMouse(wxWindow* window);
void ReleaseMouse(wxWindow* window);

} // namespace ui
