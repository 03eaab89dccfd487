#pragma once
#include <string>

class wxWindow;

// The polar set page (template 741): the scan over up to four polars, each
// slot with its use flag, polar name and rating; the set saved to and
// loaded from a file of its own in the Scans folder.
wxWindow* MakePolarSetPage(wxWindow* parent);

// A rating typed into slot k (0..3): at most 100 characters read, text that
// is not a number gives 0; stored and written.
void RatingTyped(int slot, const std::wstring& text);
