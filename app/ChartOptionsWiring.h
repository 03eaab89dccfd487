#pragma once

// The chart pages' services (ChartPages) from the shell: the toolbar and
// chart sets, the folder dialogs and window 634, coastline and bathymetry
// operations and the browser.
void InstallChartPageServices();
