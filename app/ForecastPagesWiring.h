#pragma once
// The forecast pages' services (options/ForecastShell.h) from the shell:
// the catalogue lists' cells, the time bar, the toolbar and the status.
void InstallForecastPagesServices();
