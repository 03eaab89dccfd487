#pragma once
#include <functional>

class wxDialog;
class wxWindow;

// The modeless Vector Chart window (633): the S-52 display flags, the
// display category, the LIGHTS entry of the no-show list and the depth
// contours. Each change goes into the presentation library and its
// setting, renews the state hash and calls `changed` (charts composed
// again, redraw). Without a loaded library every control is disabled.
extern wxDialog* VectorChartWindow;
void OpenVectorChartDialog(wxWindow* owner, std::function<void()> changed);
void CloseVectorChartDialog();

// Enables the boxes that make sense for the library's display category
// and sets "Anchoring info" and its flag to match.
void EnableVectorChartOptions(wxWindow* window);
