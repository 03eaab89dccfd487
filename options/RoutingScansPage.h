#pragma once

class wxWindow;

// The routing scans page (template 740): which one parameter a scan runs
// over, its minimum, maximum and step, the current value of each and the
// iterations each range gives; filled again each time it shows.
wxWindow* MakeRoutingScansPage(wxWindow* parent);
// One arrow (delta -1 up) of the page's up-down `spinId`.
void SpinScanPage(wxWindow* page, int spinId, int delta);

// One scan switched on or off: on, the other five and ScanBoats go off;
// then the seven switches are written in their order.
void SetScanSwitch(int row, bool on);
// Every scan of the six rows off and ScanBoats on, then the seven switches
// written (the polar set page's "Polars").
void ScanOverPolarSet();
