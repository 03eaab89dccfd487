/*
 * Storage for the S-57 globals; S57CellDriver is a plain pointer, so nothing here frees it.
 */
#include "charts/S57Database.h"

std::unique_ptr<ChartDatabase> S57Database;
int S57ChartCount = 0;
ChartCellDriver* S57CellDriver = nullptr;
