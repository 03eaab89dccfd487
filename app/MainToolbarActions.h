#pragma once

// What a click on the main toolbar does (x, y in DIPs). Each answers true
// when the point was on a button of the shown bar; the caller then takes
// the click no further. Most buttons switch a map layer; the weather fields
// exclude each other; a button without its data opens the options dialog
// at the page that sets the data up. The click sound plays first, with
// [Toolbars] Sounds.
bool OnMainToolbarClick(int x, int y);
// The right button: a second display mode of the layer or a tool window;
// a disabled button (other than the wind arrows) only sounds.
bool OnMainToolbarRightClick(int x, int y);

// Fills the shell's hooks with both, the toolbar states' operations and
// the time bars'.
void InstallMainToolbarActions();
