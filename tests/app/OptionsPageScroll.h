#pragma once
// An options page reached from the map and scrolled to its end.
#include "ProgramRunFixture.h"

namespace programrun {

// Tab on the map opens the options dialog; the category picture and the
// tab at these dialog units are clicked, then the page is scrolled to its
// end by the wheel at dialog units (517, wheelY). The dialog found, or an
// empty box.
inline WindowBox OptionsPageAtItsEnd(const std::string& display, const std::filesystem::path& scratch,
                                     int categoryX, int categoryY, int tabX, int tabY, int wheelY)
{
    using namespace std::chrono_literals;
    const WindowBox options = OptionsFromMap(display, scratch);
    if (options.id.empty())
        return options;
    XDoTool(display, OptionsDialogPoint(options, categoryX, categoryY));
    XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    XDoTool(display, OptionsDialogPoint(options, tabX, tabY));
    XDoTool(display, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    XDoTool(display, OptionsDialogPoint(options, 517, wheelY));
    for (int i = 0; i < 10; ++i)
        XDoTool(display, {"click", "5"});
    std::this_thread::sleep_for(500ms);
    return options;
}

} // namespace programrun
