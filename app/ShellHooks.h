#pragma once
#include <functional>
#include <string>
#include <string_view>

// The main window's handlers and the services it calls that belong to work
// not in the shell's core: the command, key and mouse handlers, the live
// tick and the NMEA input. Each is filled in by the code that owns it when
// it lands; an empty one does nothing.
struct ShellHooks {
    std::function<void(int key, int repeat, unsigned flags)> OnMainKeyDown;
    std::function<void(int command, int notification)> OnMainCommand;
    std::function<void(int x, int y, unsigned keys)> OnMainMouseMove;
    std::function<void(int x, int y, unsigned keys)> OnMainLeftButtonDown;
    std::function<void(int x, int y, unsigned keys)> OnMainLeftButtonUp;
    std::function<void(int x, int y, unsigned keys)> OnMainRightButtonDown;
    std::function<void(int screenX, int screenY, int delta, unsigned keys)> OnMainMouseWheel;
    std::function<void(int x, int y)> OnMainDoubleClick;  // marks and drawing objects

    std::function<void()> LiveTick;
    std::function<int()> TrackPointCount;  // points of the routing track
    std::function<void()> AdvanceSimulatedBoat;
    std::function<void()> RefreshAisDialogs;

    // NMEA input: the handler of a received block, the monitor filter, the
    // input state after a change of the receiving flags, closing the
    // network socket, and the shut-down of the input (recording, parser,
    // serial link).
    std::function<void(const char* text, int length)> OnNmeaData;
    std::function<std::string(std::string_view block)> FilterNmeaMonitorText;
    std::function<void()> UpdateNmeaInputState;
    std::function<void()> CloseNmeaSocket;
    std::function<void()> StartNmeaInput;
    std::function<void()> StopNmeaInput;
};

extern ShellHooks Hooks;
