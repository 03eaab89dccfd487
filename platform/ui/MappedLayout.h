#pragma once
#include <functional>

class wxWindow;

namespace ui {

// The toolkit measures a control in its final font and style only once the
// control is on screen: a page of a tab control laid out before it first
// shows (or laid out later, at some idle moment) gets other sizes than the
// page on screen. Calls `layout` each time the window is mapped, before it
// is drawn; the first time with the sizes measured so far of every window
// under it forgotten.
void LayOutWhenMapped(wxWindow& window, std::function<void()> layout);

} // namespace ui
