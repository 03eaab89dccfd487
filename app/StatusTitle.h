#pragma once
#include <string>

// The main window's title line: the program's title and the data in use,
// fields ten blanks apart.

// What the title names.
struct StatusTitleInputs {
    std::wstring title;                 // WindowTitle
    bool manualWind = false;            // [Routing] UniqueWind
    bool weatherLoaded = false;         // the active wind file loads
    std::wstring weatherName;
    int weatherIntensity = 100;
    bool currentLoaded = false;         // the active current source loads
    std::wstring currentName;
    int currentIntensity = 100;
    std::wstring polarName;
    int power = 100;                    // percent
    std::wstring boatComment;
};

// The five cases: manual wind or a weather file, each with or without a
// current source; empty with neither.
std::wstring StatusTitleText(const StatusTitleInputs& in);

// Reads the inputs from the libraries and the boat, and sets the frame's
// title; nothing in borderless mode.
void UpdateStatusBar();
// The inputs as UpdateStatusBar reads them.
StatusTitleInputs CurrentStatusTitleInputs();
