#pragma once
#include <functional>

namespace ui {

// Calls `ended` on the UI thread when the session ends (SIGTERM, as a
// desktop logout sends), in whichever loop runs then: the main one, a
// dialog's, a message box's or a menu's. Empty: the signal's default again.
void WatchSessionEnd(std::function<void()> ended);

} // namespace ui
