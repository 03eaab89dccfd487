#include "weather/GribLimits.h"

#include <unistd.h>

uint64_t GribMemoryBudget()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return uint64_t(1) << 31;
    return uint64_t(pages) * uint64_t(pageSize) / 2;
}
