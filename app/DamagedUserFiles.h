#pragma once
#include <filesystem>

// A user file of marks, the route or the drawing objects that its load
// found there but could not read: set aside (renamed "<name>.damaged")
// before the next save writes over it, a message naming both paths and a
// log line. The title line names the kind.
void SetDamagedUserFileAside(const std::filesystem::path& file, int titleLine);

// The ticked mark files that the last load could not read, in one message.
void SayUnreadableMarkFiles();
