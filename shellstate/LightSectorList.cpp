/*
 * Defines the one shared sector list, which starts out empty.
 */
#include "shellstate/LightSectorList.h"

std::vector<LightSector> LightSectorsAtCursor;
