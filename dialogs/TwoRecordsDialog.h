#pragma once
#include "dialogs/RecordComparison.h"

class wxDialog;
class wxWindow;

// The modeless comparison of Record A and Record B (632) over the owner, at
// the AnalysisX and AnalysisY settings (centred on the owner while both are
// 0); closing one keeps its place there. Every call makes a new window and
// leaves the earlier ones open; LastComparisonWindow is the newest while it
// exists.
extern wxDialog* LastComparisonWindow;

wxDialog* OpenTwoRecordsDialog(wxWindow* owner, const RecordStatistics& a, const RecordStatistics& b);
