#pragma once
#include "platform/ui/FileChooser.h"

#include <filesystem>
#include <functional>
#include <string>

class wxButton;
class wxSizer;
class wxWindow;

// What the pages with commands of their own share: the shell's calls that
// may be missing, the user route saved, the frame's Start the routing.

inline void CallIfSet(const std::function<void()>& f)
{
    if (f)
        f();
}

void RedrawMainWindowNow();
// A message box over the main window (kind 0 error, 1 information).
void PageMessage(const std::wstring& text, int kind);
// The user route's legs from the routing configuration, then
// Config/Route.gpx.
void SaveUserRouteLegs();
// Button 1111 of the open options dialog.
void EnableStartRouting(bool enable);
// A push button with the language entry's caption (else the template's),
// added to the sizer; the handler runs on each press.
wxButton* AddPageButton(wxWindow* parent, wxSizer* sizer, int id, int entry, const wchar_t* caption,
                        std::function<void()> pressed);
// An open or save box of one filter with the language entry's title.
ui::FileChoice PageFileChoice(bool save, int titleEntry, const wchar_t* filterName, const wchar_t* pattern,
                              const wchar_t* extension, const std::filesystem::path& folder);
// `fill` runs each time the page is shown or hidden.
void RefillOnShow(wxWindow* page, std::function<void()> fill);
