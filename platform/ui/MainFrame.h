#pragma once
#include "platform/ui/BitmapWindow.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ToolkitTimers.h"
#include "platform/ui/UiMessage.h"

#include <wx/frame.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

// The dispatch result that asks for the toolkit's own handling.
constexpr std::intptr_t DefaultProcessing = -1;

using Dispatcher = std::function<std::intptr_t(const UiMessage&)>;

// The main window: a top-level frame whose whole client area is one
// BitmapWindow showing the frame surface. Every event it gets becomes a
// UiMessage for the dispatcher; the timers 45 to 52 fire into it too.
class MainFrame : public wxFrame {
public:
    MainFrame(const wxString& title, bool borderless, Dispatcher dispatch);
    ~MainFrame() override;

    BitmapWindow* Map() const { return map_; }
    std::intptr_t Dispatch(const UiMessage& message);
    // Asks the dispatcher for the smallest size and applies it.
    void ApplyMinimumSize();
    // Shows the frame drawn last, now (the "draw now" of a redraw).
    void Present();

    // Fills its monitor, or comes back to the place it had: the window
    // manager's full-screen state where one offers it, else the monitor's
    // work area (without a window manager the toolkit's own full screen
    // overshoots the screen by the frame's offset).
    void FillMonitor(bool on);
    bool FillsMonitor() const { return filled_ || IsFullScreen(); }

    // The window's system menu: the items the program adds to it. The
    // toolkit's frame has none of its own, so Alt+Space shows these and a
    // choice comes as a SysCommand message with the item's id.
    void AppendSystemMenuItem(int id, const std::wstring& text);
    // Renames the item of that id; false when the menu has none.
    bool SetSystemMenuText(int id, const std::wstring& text);

private:
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    // A borderless frame's own edges: the resize cursors over the border
    // band and the window manager's resize from a press there. True when
    // the event was the edge's.
    bool OnBorderBand(wxMouseEvent& event);

    Dispatcher dispatch_;
    bool borderless_ = false;
    BitmapWindow* map_ = nullptr;
    std::unique_ptr<ToolkitTimers> timers_;
    MenuModel systemMenu_;
    bool filled_ = false;
    wxRect restore_;
};

// The main frame while it exists, else null (owner of boxes and dialogs).
wxWindow* MainFrameWindow();

// A toolkit key code as the program's key numbers (the Windows virtual-key
// codes: letters and digits as their capitals, F1 = 0x70, ...); 0 for a key
// the program has no number for.
int ToVirtualKey(int toolkitKey);

} // namespace ui
