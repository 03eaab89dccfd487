#pragma once
#include <string>

class wxWindow;

// The windows and toolbars page (template 728): language, theme, icon set,
// the toolbars' look, size and colours, the panels' colour and layout
// reset, the window frame, the scale, the coordinate format and the zoom
// step.
wxWindow* MakeWindowsPage(wxWindow* parent);

// The language chosen in the list: nothing when it is the one in use;
// false, with the name and the texts kept, when its file cannot be loaded;
// else the name and the table are the new language's, the key is written
// and the dialog reopens on the same page in it.
bool ChooseLanguage(const std::wstring& name);

// The window-frame button: on Yes, [Windows] Borderless written inverted
// (the frame in memory stays until the next start) and the dialog ended.
void AskForWindowFrameChange();
