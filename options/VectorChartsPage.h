#pragma once
#include "options/PageRows.h"

class wxWindow;

// Page 716 of the chart category: the S-52 display of the vector charts,
// the mariner's contours, CM93 details, the object classes shown, and the
// S-57 and CM93 folder lists with their rebuilds.
PageDescription VectorChartsRows();
wxWindow* MakeVectorChartsPage(wxWindow* parent);

// The choices of the page's drop lists and the codes they stand for.
inline constexpr int SymbolStyleCodes[] = {'R', 'L'};
inline constexpr int BoundaryStyleCodes[] = {'N', 'O'};
inline constexpr int DisplayCategoryCodes[] = {'D', 'S', 'M', 'O'};
// The item of a code, -1 for any other.
int VectorListItem(const int* codes, int count, int code);
