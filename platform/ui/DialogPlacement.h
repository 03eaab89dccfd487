#pragma once
#include <string>

class wxToolTip;
class wxWindow;

// Placing a dialog over its owner, and the tooltip of one of its controls.
namespace ui {

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The top-left corner of a width x height dialog centred on the owner's
// rectangle (halves truncated towards zero), then kept inside the work
// area: a dialog larger than the area sits at its left or top edge.
void CentredInWorkArea(const ScreenRect& owner, int width, int height, const ScreenRect& workArea, int& x, int& y);

// Moves the dialog (keeping its size) over its parent, on the work area of
// the parent's monitor. False when it has no parent or the monitor cannot
// be read.
bool CenterDialogOnOwner(wxWindow* dialog);

// The control's tooltip with this text (the dialog owns it through the
// control); null when an argument is missing.
wxToolTip* CreateBalloonTooltip(wxWindow* dialog, wxWindow* control, const std::wstring& text);

} // namespace ui
