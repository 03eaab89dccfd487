#pragma once
// The toolkit's file box in the running program: whether a window shows,
// and Return in the box until it takes the typed name.
#include "ProgramRunFixture.h"

#include <sstream>

namespace programrun {

// Whether a window titled exactly `title` shows now.
inline bool WindowShown(const std::string& display, const std::string& title, const std::filesystem::path& scratch)
{
    const std::string found = (scratch / "shown.txt").string();
    std::filesystem::remove(found);
    XDoTool(display, {"search", "--onlyvisible", "--name", "^" + title + "$"}, found.c_str());
    std::istringstream ids(ReadFile(found));
    std::string id;
    ids >> id;
    return !id.empty();
}

// Return in a file box until it takes it: the box checks a typed name for
// a while before its button answers, longer on a busy machine.
inline bool ConfirmBox(const std::string& display, const std::string& title, const std::filesystem::path& scratch)
{
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(500ms);
        if (!WindowShown(display, title, scratch))
            return true;
        if (!XDoTool(display, {"key", "Return"}))
            return false;
    }
    return !WindowShown(display, title, scratch);
}

} // namespace programrun
