#pragma once
#include <string>

class SailSet;

// The Add a sail window (625). A sail's name heads a column of the .sail
// file's first line, which TABs separate: a name with a TAB, CR or LF, or
// an empty one, would split that line at the next save.
bool AcceptableSailName(const std::wstring& name);
// The sail added to the set; false (nothing added) for a refused name or
// one the set already holds (a second legend row of that name would keep
// a colour its cells no longer show).
bool AddSailNamed(SailSet& set, const std::wstring& name);
