#pragma once
// The screen of the routing runs of the running program: the borderless
// window at (100, 60), the view of 400 DIP per degree that puts the route
// from (47 N, 6 W) at (1000, 150) and (46 N, 8 W) at (200, 734), pixel
// colours, and the log line of a run's end.
#include "ProgramRunFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace routingrun {

constexpr int Left = 100, Top = 60;
constexpr double Zoom = 400, TransX = 3400, TransY = 21506;

struct ScreenPoint {
    int x, y;
};

inline ScreenPoint OnScreen(double lat, double lon)
{
    const double pi = std::numbers::pi;
    const double mercator = std::log(std::tan(pi / 4 + lat * pi / 360)) * 180 / pi;
    return {Left + int(std::lround(lon * Zoom + TransX)), Top + int(std::lround(TransY - mercator * Zoom))};
}

inline int Red(uint32_t c) { return int(c >> 16 & 0xFF); }
inline int Green(uint32_t c) { return int(c >> 8 & 0xFF); }
inline int Blue(uint32_t c) { return int(c & 0xFF); }

inline bool Near(uint32_t c, int r, int g, int b, int tolerance = 24)
{
    return std::abs(Red(c) - r) <= tolerance && std::abs(Green(c) - g) <= tolerance &&
           std::abs(Blue(c) - b) <= tolerance;
}

// The stored-routings panel's first row at the window's bottom left: its
// menu (the right button on its label) and the menu's last item, which
// saves the selected routing without asking.
inline bool QuickSaveFromRoutingsPanel(const std::string& d)
{
    using namespace std::chrono_literals;
    const int rowY = Top + 765, labelX = Left + 130;
    std::this_thread::sleep_for(700ms);
    if (!programrun::XDoTool(d, {"mousemove", std::to_string(labelX), std::to_string(rowY)}) ||
        !programrun::XDoTool(d, {"click", "3"}))
        return false;
    std::this_thread::sleep_for(700ms);
    return programrun::XDoTool(d, {"key", "Up"}) && programrun::XDoTool(d, {"key", "Return"});
}

inline bool RoutingEnded(const std::filesystem::path& log)
{
    for (const auto& e : programrun::LogEvents(log))
        if (e.rfind("Routing end ", 0) == 0)
            return true;
    return false;
}

} // namespace routingrun
