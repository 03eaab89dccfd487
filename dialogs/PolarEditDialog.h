#pragma once
#include "dialogs/PolarEditing.h"

#include <functional>

class Polar;
class wxWindow;

// The speed figures of the polar editor for a TWA (0-180) and a TWS (0-60)
// into its five controls: boat speed (1785), VMG (1790), apparent wind
// speed (1783) and angle (1782), best VMG (1784). A null window is skipped.
void ShowPolarSpeedText(const Polar& polar, double twa, double tws, wxWindow* boatSpeed, wxWindow* vmg,
                        wxWindow* aws, wxWindow* awa, wxWindow* bestVmg);

// The modal Polar Edit window (619) over the polar view: the factor on the
// whole table (0.8 to 1.2), one wind-speed column by a factor, one cell,
// back to the table as loaded, the spline box, the speed figures, and the
// working table saved as a new .pol file. Every edit is made at once.
void RunPolarEditDialog(wxWindow* owner, Polar& polar, PolarEditor::Services services);
