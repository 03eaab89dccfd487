#pragma once
// The routing table's CSV export as a user makes it after a routing: the
// selected row's menu in the stored-routings panel, its third item, OK on
// "Select parameters to export" (after `inList` acted on the list window),
// then a typed file name in the file box.
#include "FileBoxRun.h"
#include "RoutingRunScreen.h"

#include <functional>

namespace routingrun {

inline bool ExportRoutingTable(const std::string& d, const std::filesystem::path& scratch,
                               const std::filesystem::path& csv,
                               const std::function<bool(const programrun::WindowBox&)>& inList = {})
{
    using namespace programrun;
    using namespace std::chrono_literals;
    const int rowY = Top + 765, labelX = Left + 130;
    if (!XDoTool(d, {"mousemove", std::to_string(labelX), std::to_string(rowY)}) || !XDoTool(d, {"click", "3"}))
        return false;
    std::this_thread::sleep_for(700ms);
    for (const char* key : {"Up", "Up", "Return"})
        if (!XDoTool(d, {"key", key})) return false;
    const WindowBox list = FindWindow(d, "Select parameters to export", scratch);
    if (list.id.empty() || WindowShown(d, "Export the routing table...", scratch))
        return false;  // the column list comes first, alone
    std::this_thread::sleep_for(700ms);
    if (inList && !inList(list))
        return false;
    // OK, at the right of the buttons at the bottom.
    if (!XDoTool(d, {"mousemove", std::to_string(list.x + list.width - 50), std::to_string(list.y + list.height - 25)}) ||
        !XDoTool(d, {"click", "1"}))
        return false;
    // The file box is slow to open on a busy machine; OK again if the list
    // did not take the click.
    bool box = false;
    for (int i = 0; i < 3 && !box; ++i) {
        box = !FindWindow(d, "Export the routing table...", scratch).id.empty();
        if (!box && WindowShown(d, "Select parameters to export", scratch) && !XDoTool(d, {"click", "1"}))
            return false;
    }
    if (!box)
        return false;
    std::this_thread::sleep_for(1000ms);  // the box takes the keys once it is drawn
    if (!XDoTool(d, {"key", "ctrl+a"}) || !XDoTool(d, {"type", "--delay", "20", csv.filename().string()}) ||
        !ConfirmBox(d, "Export the routing table...", scratch))
        return false;
    for (int i = 0; i < 100 && !std::filesystem::exists(csv); ++i) std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(300ms);
    return std::filesystem::exists(csv);
}

} // namespace routingrun
