#pragma once
// The text of the S57 Objects window that the map menu's last item opens at
// client (x, y) of the window at (100, 60): selected and copied as a user
// would, read back from the clipboard with xclip; the window closed again.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

namespace programrun {

// The window's box in `objects` (an empty id when it did not show) and its
// text, empty when it could not be copied.
inline std::string ObjectsWindowText(const std::string& display, int x, int y, const std::string& title,
                                     const std::filesystem::path& scratch, WindowBox& objects)
{
    using namespace std::chrono_literals;
    objects = {};
    const ClientPointer pointer{display};
    if (!pointer.OpenMenu(x, y))
        return {};
    if (!XDoTool(display, {"mousemove", "1590", "5"}) || !XDoTool(display, {"key", "--delay", "100", "Up", "Return"}))
        return {};
    objects = FindWindow(display, title, scratch);
    if (objects.id.empty())
        return {};
    std::this_thread::sleep_for(500ms);
    XDoTool(display, {"mousemove", std::to_string(objects.x + 60), std::to_string(objects.y + 60)});
    XDoTool(display, {"click", "1"});
    XDoTool(display, {"key", "--delay", "200", "ctrl+a", "ctrl+c"});
    std::this_thread::sleep_for(500ms);
    const std::filesystem::path file = scratch / "objects.txt";
    int status = -1;
    CommandOutput("DISPLAY=" + display + " timeout 10 xclip -o -selection clipboard > '" + file.string() + "'",
                  &status);
    XDoTool(display, {"key", "Escape"});
    std::this_thread::sleep_for(300ms);
    return status == 0 ? ReadFile(file) : std::string();
}

}  // namespace programrun
