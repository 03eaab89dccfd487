#pragma once
#include <cstdint>

// The main window's messages as our own records. The toolkit's frame turns
// its events into these and hands them to one dispatch function, so tests
// can drive the window's logic by injecting records, without a display.
namespace ui {

enum class MessageKind {
    Create,
    Destroy,          // the window goes: the shut-down runs
    Close,            // the user asks to close; the default processing destroys
    Move,             // x, y: the window's new place, screen pixels
    Size,             // width, height: client pixels; code: the size type
    GetMinMaxInfo,    // minMax is filled in
    DisplayChange,
    Socket,           // the NMEA socket: code = SocketRead or SocketClose, error
    KeyDown,          // id: the key (ToVirtualKey), keys: Shift and Control held
    Command,          // id: the command, code: the notification
    SysCommand,       // id: the system command
    Timer,            // id: 45 to 52
    Paint,
    MouseMove,        // x, y: client pixels; keys
    LeftButtonDown,
    LeftButtonUp,
    LeftButtonDoubleClick,
    RightButtonDown,
    MouseWheel,       // x, y: screen pixels; delta: signed wheel delta; keys
};

// Size types of a Size message.
enum SizeType { SizeRestored = 0, SizeMinimized = 1, SizeMaximized = 2 };

// System commands.
enum SystemCommand { SysCommandAbout = 422, SysCommandMinimize = 0xF020, SysCommandRestore = 0xF120 };

// Socket events (the bits of the socket notification).
enum SocketEventCode { SocketRead = 1, SocketClose = 32 };

// The smallest outer size the window may be dragged to, device pixels.
struct MinMaxInfo {
    int minTrackWidth = 0;
    int minTrackHeight = 0;
};

struct UiMessage {
    MessageKind kind = MessageKind::Paint;
    int id = 0;
    int code = 0;
    int error = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int delta = 0;
    int repeat = 1;
    unsigned keys = 0;   // mouse buttons and modifier keys held
    unsigned flags = 0;
    MinMaxInfo* minMax = nullptr;
};

// Key-state bits of `keys`.
enum KeyState : unsigned { KeyLeftButton = 1, KeyRightButton = 2, KeyShift = 4, KeyControl = 8, KeyMiddleButton = 16 };

} // namespace ui
