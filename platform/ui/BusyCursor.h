#pragma once
#include <filesystem>

namespace ui {

// The animated busy cursor of Data/Cursors: its first frame, read from the
// .ani file, is what SetWaitCursor shows; without one it shows the
// toolkit's wait cursor. False, with the cursor unchanged, when the file
// cannot be read as a cursor or no toolkit runs.
bool LoadBusyCursor(const std::filesystem::path& file);
void ClearBusyCursor();
bool HasBusyCursor();
// The busy cursor, else the wait cursor, shown now (SetWaitCursor).
void ShowBusyCursor();

} // namespace ui
