#pragma once
#include <string>

class wxWindow;

// The time zone, busy cursor and night display page (template 730).
wxWindow* MakeNightPage(wxWindow* parent);

// "+ 2 h", "- 5 h": the sign, the hours and the hour word (HourSuffix).
std::wstring TimeZoneText(int hours);

// The cursor chosen in the list: loaded from the cursor folder as the busy
// cursor and its name written; a file that is missing or does not load
// leaves the system wait cursor and the stored name.
void ChooseBusyCursor(const std::wstring& name);
