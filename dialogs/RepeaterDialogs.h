#pragma once
#include <cstdint>
#include <functional>

class IniFile;
class RepeaterPanel;
class wxDialog;
class wxWindow;
struct Viewport;

// The two modeless repeater windows. Each writes its changes into the grid
// and Config.ini at once (RepeaterSettings.h) and tells the owner to redraw.

struct RepeaterWindowServices {
    RepeaterPanel* grid = nullptr;
    const IniFile* settings = nullptr;
    const Viewport* view = nullptr;
    std::function<bool(std::uint32_t& colour)> pickColour;
    std::function<void()> redraw;
    std::function<void()> closed;  // after the window went
};

// The window of one cell (620): its quantity and colour; OK applies and
// closes, Cancel closes. Its right edge and top at the screen point; a
// window already open for another cell goes first.
extern wxDialog* RepeaterCellDialog;
void OpenRepeaterCellDialog(wxWindow* owner, int column, int row, int right, int top,
                            RepeaterWindowServices services);
void CloseRepeaterCellDialog();

// The Repeaters window (621): the grid's columns, rows and background.
extern wxDialog* RepeatersDialog;
void OpenRepeatersDialog(wxWindow* owner, RepeaterWindowServices services);
void CloseRepeatersDialog();
