#pragma once
#include <filesystem>

// A user file of marks or the route that its load found there but not
// loading: set aside (renamed "<name>.damaged") before the next save writes
// over it, a message naming both paths and a log line. The title line names
// the kind.
void SetDamagedGpxAside(const std::filesystem::path& file, int titleLine);

// The ticked mark files that the last load could not read, in one message.
void SayUnreadableMarkFiles();
