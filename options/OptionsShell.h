#pragma once
#include <functional>
#include <string>

class wxWindow;

// What the options dialog needs of the shell and of subsystems that sit
// above it or have not landed: the shell fills these in at start-up. An
// empty entry does nothing (or answers "no").
struct OptionsShellServices {
    std::function<wxWindow*()> owner;    // the main window, owner of the dialog and its boxes
    std::function<void()> redrawMainWindow;
    std::function<void()> updateStatusBar;
    // A message box of kind 0 error, 1 information, 2 question (Yes 6, No 7).
    std::function<int(const std::wstring& caption, const std::wstring& text, int kind)> showMessage;
    // The routing command, and whether it runs (the flag ToggleRouting holds).
    std::function<void()> toggleRouting;
    std::function<bool()> routingRunning;
    // The colour picker on a 0x00BBGGRR colour: true and the new colour on OK.
    std::function<bool(int& colour)> pickColor;
    // Both NMEA monitors emptied, texts and identifier sets.
    std::function<void()> clearNmeaMonitors;
};

extern OptionsShellServices OptionsShell;
