#pragma once
// Where the main toolbar's buttons of the running program stand on the
// screen, for its window at (100, 60) of 1200 x 800 DIPs at DPI 1 (or
// another client area): laid out
// by the program's own code in this process, from the same settings, in a
// data folder of its own.
#include "ProgramRunFixture.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/Viewport.h"
#include "platform/gfx/Window.h"
#include "render/DpiScale.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "support/TempHome.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace programrun {

// `settings` is Config.ini without its [Version] section; `more` runs while
// the settings are loaded and the window exists (for the time bar). Empty
// rectangles when the settings do not load. `client` is the client area's
// place and size on the screen.
struct ClientArea {
    int left = 100, top = 60, width = 1200, height = 800;
};
inline std::array<WidgetRect, MainToolbarCount> MainToolbarOnScreen(
    const std::string& settings, const std::function<void(const gfx::Window&)>& more = {},
    const ClientArea& client = {})
{
    std::array<WidgetRect, MainToolbarCount> buttons{};
    TempHome twin;
    const std::filesystem::path data = twin.path() / "Corvane";
    std::filesystem::create_directories(data / "Config");
    std::ofstream(data / "Config" / "Config.ini") << "[Version]\nFirstOpening=0\n" << settings;
    std::ofstream(data / "Config" / "Define.ini").flush();
    if (!LoadConfiguration(CORVANE_SOURCE_DIR, data))
        return buttons;
    gfx::OffscreenWindow window({uint32_t(client.width), uint32_t(client.height)});
    MainToolbar = Toolbar();  // nothing of an earlier layout in this process
    DpiScale = {1, 1};
    MainViewport.DpiX = MainViewport.DpiY = 1;
    SetViewportClientSize(MainViewport, client.width, client.height);
    InitMainToolbar(&window, MainToolbarInputs{});
    MainToolbar.Relayout(MainViewport);
    for (int i = 0; i < MainToolbarCount; ++i) {
        const ToolbarButton& b = MainToolbar.Buttons[std::size_t(i)];
        buttons[std::size_t(i)] = {client.left + int(b.Left), client.top + int(b.Top), client.left + int(b.Right),
                                   client.top + int(b.Bottom)};
    }
    if (more)
        more(window);
    ProgramLog::Close();
    return buttons;
}

// A click on a button of the bar (`which`: "1" the left button, "3" the
// right) as a user makes it, the pointer over the button first so that the
// bar shows; false when xdotool failed.
inline bool PressToolbarButton(const std::string& display, const WidgetRect& r, const char* which = "1")
{
    using namespace std::chrono_literals;
    if (!XDoTool(display, {"mousemove", std::to_string((r.left + r.right) / 2), std::to_string(r.bottom - 4)}))
        return false;
    std::this_thread::sleep_for(250ms);
    const bool clicked = XDoTool(display, {"click", which});
    std::this_thread::sleep_for(500ms);
    return clicked;
}

} // namespace programrun
