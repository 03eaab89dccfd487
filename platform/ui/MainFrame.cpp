/*
 * Turns the toolkit's window, mouse, key and timer events into UiMessage records for one
 * dispatcher, whose result decides, for closing and for keys, whether the toolkit's own handling
 * follows. The constructor builds the map window and the timers and binds the handlers before it
 * dispatches Create; closing dispatches Close, then Destroy while the frame still exists.
 * Positions and sizes go out in device pixels, the logical ones times the content scale, and the
 * minimum size that comes back is divided by it. On a borderless frame the edge band sees mouse
 * events first and keeps its own from the dispatcher.
 */
#include "platform/ui/MainFrame.h"

#include "platform/ui/WindowHitTest.h"

#include <wx/dcclient.h>
#include <wx/display.h>

#include <cmath>

#include <gtk/gtk.h>
#include <gdk/gdkx.h>

namespace ui {
namespace {
// The frame built last; its destructor clears this, so MainFrameWindow does not hand out a
// destroyed frame.
MainFrame* current = nullptr;

unsigned HeldKeys(const wxMouseState& m)
{
    unsigned keys = 0;
    if (m.LeftIsDown()) keys |= KeyLeftButton;
    if (m.RightIsDown()) keys |= KeyRightButton;
    if (m.MiddleIsDown()) keys |= KeyMiddleButton;
    if (m.ShiftDown()) keys |= KeyShift;
    if (m.ControlDown()) keys |= KeyControl;
    return keys;
}
} // namespace

wxWindow* MainFrameWindow() { return current; }

int ToVirtualKey(int key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key;
    // Both cases of a letter give one number: 'a' and 'A' are both 0x41.
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    // Relies on the toolkit's function keys being consecutive: F5 is 0x70 + 4 = 0x74.
    if (key >= WXK_F1 && key <= WXK_F24)
        return 0x70 + (key - WXK_F1);
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return 0x60 + (key - WXK_NUMPAD0);
    struct Pair { int toolkit, virtualKey; };
    // Several toolkit keys may share a number, as the two Enter keys do, so the table cannot be
    // read backwards.
    static const Pair pairs[] = {
        {WXK_BACK, 0x08},     {WXK_TAB, 0x09},       {WXK_RETURN, 0x0D},    {WXK_NUMPAD_ENTER, 0x0D},
        {WXK_ESCAPE, 0x1B},   {WXK_SPACE, 0x20},     {WXK_PAGEUP, 0x21},    {WXK_PAGEDOWN, 0x22},
        {WXK_END, 0x23},      {WXK_HOME, 0x24},      {WXK_LEFT, 0x25},      {WXK_UP, 0x26},
        {WXK_RIGHT, 0x27},    {WXK_DOWN, 0x28},      {WXK_INSERT, 0x2D},    {WXK_DELETE, 0x2E},
        {WXK_NUMPAD_ADD, 0x6B}, {WXK_ADD, 0x6B},     {WXK_NUMPAD_SUBTRACT, 0x6D}, {WXK_SUBTRACT, 0x6D},
        {'+', 0xBB},          {'=', 0xBB},           {'-', 0xBD},           {WXK_SHIFT, 0x10},
        {WXK_CONTROL, 0x11},  {WXK_ALT, 0x12},       {'\'', 0xDE},
    };
    for (const Pair& p : pairs)
        if (p.toolkit == key)
            return p.virtualKey;
    return 0;
}

MainFrame::MainFrame(const wxString& title, bool borderless, Dispatcher dispatch)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              borderless ? (wxBORDER_NONE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxSYSTEM_MENU |
                            wxCLIP_CHILDREN)
                         : (wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN)),
      dispatch_(std::move(dispatch)), borderless_(borderless)
{
    // Set before Create is dispatched, so a box opened by that handler already finds its owner.
    current = this;
    map_ = new BitmapWindow(this, wxID_ANY);
    // Without this style the toolkit may use Tab, Enter and the arrows for navigation before
    // OnKeyDown sees them.
    map_->SetWindowStyleFlag(map_->GetWindowStyleFlag() | wxWANTS_CHARS);
    timers_ = std::make_unique<ToolkitTimers>([this](int id) {
        UiMessage m;
        m.kind = MessageKind::Timer;
        m.id = id;
        Dispatch(m);
    });
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(wxEVT_SIZE, &MainFrame::OnSize, this);
    Bind(wxEVT_MOVE, &MainFrame::OnMove, this);
    Bind(wxEVT_ICONIZE, &MainFrame::OnIconize, this);
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& e) {
        ApplyMinimumSize();
        e.Skip();
    });
    map_->Bind(wxEVT_KEY_DOWN, &MainFrame::OnKeyDown, this);
    // A capture taken away (another window, a menu) ends like a release.
    map_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    for (auto type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_MOUSEWHEEL})
        map_->Bind(type, &MainFrame::OnMouse, this);
    // Sent once the map, timers and bindings exist. The dispatcher runs inside the constructor
    // here, before the caller has the frame's pointer.
    UiMessage create;
    create.kind = MessageKind::Create;
    Dispatch(create);
    ApplyMinimumSize();
}

MainFrame::~MainFrame()
{
    // The timer callback holds this frame's pointer, so the timers go before the members it uses.
    timers_.reset();
    if (current == this)
        current = nullptr;
}

std::intptr_t MainFrame::Dispatch(const UiMessage& message)
{
    // With no dispatcher, events get the toolkit's own handling.
    return dispatch_ ? dispatch_(message) : DefaultProcessing;
}

void MainFrame::ApplyMinimumSize()
{
    MinMaxInfo info;
    UiMessage m;
    m.kind = MessageKind::GetMinMaxInfo;
    m.minMax = &info;
    Dispatch(m);
    // Unless both sizes are positive, the minimum set before stays.
    if (info.minTrackWidth > 0 && info.minTrackHeight > 0) {
        const double scale = GetContentScaleFactor();  // the toolkit's sizes are logical pixels
        // A minimum of 1000 device pixels at scale 2 becomes 500 logical ones.
        SetMinSize(wxSize(int(info.minTrackWidth / scale), int(info.minTrackHeight / scale)));
    }
}

void MainFrame::Present()
{
    // Marks the map for painting without erasing it; Update then paints at once instead of waiting
    // for the event loop.
    map_->Refresh(false);
    map_->Update();
}

namespace {
bool WindowManagerHasFullScreen()
{
    GdkScreen* screen = gdk_screen_get_default();
    // The type check must come before the hint query, which accepts X11 screens only.
    return screen && GDK_IS_X11_SCREEN(screen) &&
           gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN"));
}
} // namespace

void MainFrame::FillMonitor(bool on)
{
    // A frame filled through the work area below must also come back that way, so this branch is
    // skipped while filled_ is set.
    if (!filled_ && WindowManagerHasFullScreen()) {
        ShowFullScreen(on, wxFULLSCREEN_ALL);
        return;
    }
    if (on == filled_)
        return;
    if (on) {
        // Saved before the resize, as the way back depends on it.
        restore_ = GetRect();
        const int index = wxDisplay::GetFromWindow(this);
        // Set before SetSize, so a size event it raises already finds FillsMonitor() true.
        filled_ = true;
        SetSize(wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea());
    } else {
        filled_ = false;
        SetSize(restore_);
    }
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    UiMessage m;
    m.kind = MessageKind::Close;
    // Any result but DefaultProcessing keeps the window open, unless the close cannot be vetoed;
    // then it goes on to Destroy regardless.
    if (Dispatch(m) != DefaultProcessing && event.CanVeto()) {
        event.Veto();
        return;
    }
    if (map_->HasCapture())
        map_->ReleaseMouse();  // a window going away holds no capture
    // Goes out before Destroy(), while the dispatcher can still use the frame and its map.
    UiMessage destroy;
    destroy.kind = MessageKind::Destroy;
    Dispatch(destroy);
    Destroy();
}

void MainFrame::OnSize(wxSizeEvent& event)
{
    const double scale = GetContentScaleFactor();
    const wxSize client = GetClientSize();
    // The map fills the client area before the shell lays out what it
    // draws from the map's size (the toolbar, the panels).
    map_->SetSize(0, 0, client.x, client.y);
    UiMessage m;
    m.kind = MessageKind::Size;
    // Adding a half rounds to the nearest pixel: 803 at scale 1.25 is 1003.75 and gives 1004.
    m.width = int(client.x * scale + 0.5);
    m.height = int(client.y * scale + 0.5);
    // Minimized is tested first, so a maximized frame that is iconized reports SizeMinimized.
    m.code = IsIconized() ? SizeMinimized : IsMaximized() ? SizeMaximized : SizeRestored;
    Dispatch(m);
    event.Skip();
}

void MainFrame::OnMove(wxMoveEvent& event)
{
    // Device pixels, as the placement settings hold them (the toolkit's are
    // logical ones, a half of them at scale 2).
    const double scale = GetContentScaleFactor();
    const wxPoint place = GetPosition();
    UiMessage m;
    m.kind = MessageKind::Move;
    // Positions can be negative on a monitor left of the first, so lround is needed: -101 at scale
    // 1.25 is -126.25 and gives -126, where adding a half and truncating would give -125.
    m.x = int(std::lround(place.x * scale));
    m.y = int(std::lround(place.y * scale));
    Dispatch(m);
    event.Skip();
}

void MainFrame::OnIconize(wxIconizeEvent& event)
{
    UiMessage m;
    m.kind = MessageKind::SysCommand;
    // The toolkit's event tells of a change of state, so this message reports it rather than
    // requests it.
    m.id = event.IsIconized() ? SysCommandMinimize : SysCommandRestore;
    Dispatch(m);
    event.Skip();
}

void MainFrame::AppendSystemMenuItem(int id, const std::wstring& text) { systemMenu_.AppendItem(id, text); }

bool MainFrame::SetSystemMenuText(int id, const std::wstring& text)
{
    // Only commands are compared, and the first one with the id is renamed.
    for (MenuEntry& e : systemMenu_.items)
        if (e.kind == MenuEntry::Kind::Command && e.id == id) {
            e.text = text;
            return true;
        }
    return false;
}

void MainFrame::OnKeyDown(wxKeyEvent& event)
{
    // Alt must be the only modifier; while the system menu is empty, the key is handled like the
    // others below.
    if (event.GetKeyCode() == WXK_SPACE && event.GetModifiers() == wxMOD_ALT && !systemMenu_.Empty()) {
        UiMessage m;
        m.kind = MessageKind::SysCommand;
        m.id = ShowPopupMenu(map_, systemMenu_, 0, 0);
        // An id of 0 is not dispatched, so an item needs another id to be noticed.
        if (m.id != 0)
            Dispatch(m);
        return;
    }
    UiMessage m;
    m.kind = MessageKind::KeyDown;
    m.id = ToVirtualKey(event.GetKeyCode());
    m.repeat = 1;
    m.keys = (event.ShiftDown() ? unsigned(KeyShift) : 0u) | (event.ControlDown() ? unsigned(KeyControl) : 0u);
    // A key without a number skips the dispatcher; that key, or one the dispatcher declines, goes
    // on to the toolkit.
    if (m.id == 0 || Dispatch(m) == DefaultProcessing)
        event.Skip();
}

namespace {

// The window manager's edge of a hit code; false for the client area.
bool ResizeEdge(int code, GdkWindowEdge& edge, wxStockCursor& cursor)
{
    switch (code) {
    case HitLeft: edge = GDK_WINDOW_EDGE_WEST; cursor = wxCURSOR_SIZEWE; return true;
    case HitRight: edge = GDK_WINDOW_EDGE_EAST; cursor = wxCURSOR_SIZEWE; return true;
    case HitTop: edge = GDK_WINDOW_EDGE_NORTH; cursor = wxCURSOR_SIZENS; return true;
    case HitBottom: edge = GDK_WINDOW_EDGE_SOUTH; cursor = wxCURSOR_SIZENS; return true;
    case HitTopLeft: edge = GDK_WINDOW_EDGE_NORTH_WEST; cursor = wxCURSOR_SIZENWSE; return true;
    case HitBottomRight: edge = GDK_WINDOW_EDGE_SOUTH_EAST; cursor = wxCURSOR_SIZENWSE; return true;
    case HitTopRight: edge = GDK_WINDOW_EDGE_NORTH_EAST; cursor = wxCURSOR_SIZENESW; return true;
    case HitBottomLeft: edge = GDK_WINDOW_EDGE_SOUTH_WEST; cursor = wxCURSOR_SIZENESW; return true;
    default: return false;
    }
}

} // namespace

bool MainFrame::OnBorderBand(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    // A maximized or monitor-filling frame has no edge to drag, and motion with the left button
    // down belongs to a drag already under way in the map.
    if (!borderless_ || IsMaximized() || FillsMonitor() || (type != wxEVT_MOTION && type != wxEVT_LEFT_DOWN) ||
        (type == wxEVT_MOTION && event.LeftIsDown()))
        return false;
    // Toolkit (logical) pixels throughout: the band is 8 of them.
    const wxPoint point = map_->ClientToScreen(event.GetPosition());
    const wxRect r = GetScreenRect();
    const int band = BorderBand(1.0f);
    const int code = MainWindowHitTest(point.x, point.y, ScreenRect{r.x, r.y, r.x + r.width, r.y + r.height}, band,
                                       band);
    GdkWindowEdge edge;
    wxStockCursor cursor;
    if (!ResizeEdge(code, edge, cursor))
        return false;
    if (type == wxEVT_MOTION) {
        map_->SetCursor(wxCursor(cursor));
        return true;
    }
    // The window manager takes over the pointer for the resize, so the map must not keep it
    // captured.
    if (map_->HasCapture())
        map_->ReleaseMouse();
    // The 1 is the left button; the position is in screen coordinates, and the press's own
    // timestamp goes with the request.
    gtk_window_begin_resize_drag(GTK_WINDOW(GetHandle()), edge, 1, point.x, point.y, guint32(event.GetTimestamp()));
    return true;
}

void MainFrame::OnMouse(wxMouseEvent& event)
{
    if (OnBorderBand(event)) {
        event.Skip();
        return;
    }
    const double scale = GetContentScaleFactor();
    UiMessage m;
    m.x = int(event.GetX() * scale);
    m.y = int(event.GetY() * scale);
    m.keys = HeldKeys(event);
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION)
        m.kind = MessageKind::MouseMove;
    else if (type == wxEVT_LEFT_DOWN) {
        m.kind = MessageKind::LeftButtonDown;
        // Key events are bound on the map, so a click has to give it the focus.
        map_->SetFocus();
    } else if (type == wxEVT_LEFT_UP)
        m.kind = MessageKind::LeftButtonUp;
    else if (type == wxEVT_LEFT_DCLICK)
        m.kind = MessageKind::LeftButtonDoubleClick;
    else if (type == wxEVT_RIGHT_DOWN)
        m.kind = MessageKind::RightButtonDown;
    else {
        // The wheel is the one bound event type left here.
        m.kind = MessageKind::MouseWheel;
        const wxPoint screen = map_->ClientToScreen(event.GetPosition());
        // Wheel positions are relative to the screen, unlike the other mouse messages, which are
        // relative to the map.
        m.x = int(screen.x * scale);
        m.y = int(screen.y * scale);
        m.delta = event.GetWheelRotation();
    }
    Dispatch(m);
    event.Skip();
}

} // namespace ui
