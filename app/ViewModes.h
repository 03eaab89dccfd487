#pragma once

// Small operations of the view that keys, clicks, the options dialog and
// the dialogs call.

// The window fills its monitor without a frame, or comes back to its
// placement; then a redraw.
void ToggleFullScreen();
// Touch-screen sizes (buttons, pick radius) and full screen, or back to
// the sizes of Config.ini and the window.
void ToggleTouchScreenMode();

// The bars laid out again for the button size in force: the toolbar
// icons, both toolbars, both time bars, and the film buttons right of the
// time bar (at r + 10..30, 34..54, 58..78).
void RelayoutBars();

// One zoom factor c about the DIP point (x, y), limited to MaxZoom and then
// to MinZoom; the point under (x, y) stays there. ViewChanged, a redraw and
// the stored routings projected again.
void ZoomAboutPoint(double c, double x, double y);
// [Map] ZoomFactor, with Shift (ZoomFactor - 1) * 0.1 + 1, inverted to
// zoom out.
double ZoomStepFactor(bool zoomIn, bool shift);
// One step about the window centre; shift from the key record's bits.
void ZoomStep(bool zoomIn, bool shift);

// The S-52 object class "LIGHTS" shown or hidden, and the soundings
// (written as [S57] ShowSoundg); nothing while the S-52 library does not
// exist (its owner fills the hooks).
void ToggleLightsDisplay();
void ToggleSoundings();

// The tooltip of main-toolbar button 18 from [TileMap] Type and ByInternet.
void TileSourceName();
// TouchPadRadius and TouchPadEdge from the pad centre, the button size and
// the client size.
void UpdateTouchPadPlacement();

