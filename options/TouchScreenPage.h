#pragma once

class wxWindow;

// The touch screen page (template 731): the touch-mode switch on the map
// and the button size of the touch mode.
wxWindow* MakeTouchScreenPage(wxWindow* parent);
