#pragma once
#include <filesystem>

// Short sounds of the program (the click of the wheel over the toolbar),
// played without waiting. A machine without audio stays silent.
namespace ui {

// False when the file cannot be played here (no toolkit, no audio, not a
// WAV); nothing is shown to the user.
bool PlayWaveAsync(const std::filesystem::path& wavFile);

} // namespace ui
