#pragma once
#include "platform/ui/UiMessage.h"

#include <cstdint>

// The main window's message handler: every message of the window comes
// here as a record (ui::MainFrame, or a test). Returns 0 for a message it
// handled, ui::DefaultProcessing for one the toolkit is to handle itself.
std::intptr_t MainWndProc(const ui::UiMessage& message);

// The weather layers that make the live tick redraw the whole map.
bool AnyWeatherLayerShown();
