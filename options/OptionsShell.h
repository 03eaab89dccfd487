#pragma once
#include <filesystem>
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
    // The bars laid out again for the button size in force (icons, both
    // toolbars, both time bars, the film buttons).
    std::function<void()> relayoutBars;
    // The main toolbar's icons from IconFolder.
    std::function<void()> loadParameterToolbarIcons;
    // The shell's texts in the new language (menus, toolbar, time bars,
    // date), a redraw and the status bar.
    std::function<void()> applyLanguageChange;
    // RefreshDisplay of the shell (kind 2: the time stays, the bars follow).
    std::function<void(int kind)> refreshDisplay;
    // After another time zone: the shown routings take it, the date and the
    // bars follow.
    std::function<void()> timeZoneChanged;
    std::function<void()> setBusyCursor;
    // What is read from the GRIB folder (winds, currents, waves) and the
    // current boat's polar from the polar folder, read again.
    std::function<void()> reloadGribLibraries;
    std::function<void()> loadDefaultPolar;
    // A document opened with its default application (the help page).
    std::function<void(const std::wstring& path)> openDocument;
    // The folder browser; empty: the toolkit's (ui::BrowseForFolder).
    std::function<bool(std::filesystem::path& folder)> browseForFolder;
};

extern OptionsShellServices OptionsShell;
