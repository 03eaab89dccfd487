#pragma once
#include "charts/ChartDatabase.h"

#include <memory>

// The database of the user's S-57 cells, null until built or loaded, and
// the number of charts it holds.
extern std::unique_ptr<ChartDatabase> S57Database;
extern int S57ChartCount;
// What opens the cells of a new database; null while the program has no
// S-57 chart reader, and then no database is made.
extern ChartCellDriver* S57CellDriver;
