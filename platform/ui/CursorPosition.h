#pragma once

class wxWindow;

namespace ui {

struct ClientPoint {
    int x = 0, y = 0;
    friend bool operator==(const ClientPoint&, const ClientPoint&) = default;
};

// The mouse cursor's position in the window's client coordinates (device
// pixels; it may lie outside the client area). A null window gives screen
// coordinates.
ClientPoint GetCursorClientPos(const wxWindow* window);

} // namespace ui
