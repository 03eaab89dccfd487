#pragma once
#include <functional>

namespace ui {

// Ends every modal dialog and message box that is open, as Cancel would,
// and answers later message boxes at once; true when there was one. Their
// loops return once control is back in the main loop.
bool EndModalDialogs();

// The main event loop is the one running (no dialog's or menu's loop above it).
bool InMainLoop();

// Runs `work` now when in the main loop, else once the nested loops have
// returned (checked every 100 ms). A later call replaces waiting work.
void RunInMainLoop(std::function<void()> work);

} // namespace ui
