#pragma once

// Where the options dialog goes on the screen, in screen pixels. A
// position stored from an earlier session may lie off every screen now (a
// monitor removed): the dialog is kept inside the work area on all four
// sides, never only at the right and bottom.

struct ScreenArea {
    int left = 0, top = 0, width = 0, height = 0;
};

struct ScreenPlace {
    int x = 0, y = 0;
};

// (x, y) moved so that a width x height window lies inside the area; a
// window larger than the area sits at its left or top edge.
ScreenPlace KeepInsideArea(int x, int y, int width, int height, const ScreenArea& area);

// ControlX / ControlY (DIP) at the DPI factors, truncated into the int range.
ScreenPlace ScaledDialogPlace(int controlX, int controlY, float dpiX, float dpiY);

// The place from the stored ControlX / ControlY (DIP) at the DPI factors.
ScreenPlace StoredDialogPlace(int controlX, int controlY, float dpiX, float dpiY, int width, int height,
                              const ScreenArea& workArea);

// Centred on the owner's rectangle (integer halves truncated towards zero),
// then kept inside the work area of the owner's monitor.
ScreenPlace CentredOnOwner(const ScreenArea& owner, int width, int height, const ScreenArea& workArea);

// ControlX / ControlY of a dialog whose top-left corner is at (left, top):
// divided by the DPI factors and truncated.
void StoredDialogPosition(int left, int top, float dpiX, float dpiY, int& controlX, int& controlY);
