#pragma once
#include <functional>

// The Escape key's state now, read from any thread: each thread asks the
// display server through a connection of its own, so a worker can watch the
// key while the user-interface thread is busy. False without a display.
namespace ui {

bool EscapeKeyDownNow();

// Tests replace the reading (an empty function restores the server's).
void SetEscapeKeyProbe(std::function<bool()> probe);

} // namespace ui
