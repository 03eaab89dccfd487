/*
 * Sets a memory budget for decoded data and supplies the buffers for it. Small buffers come from
 * malloc; large ones are mapped on a huge-page boundary. The byte count alone tells the two apart,
 * so FreeGribValues must get the count given to AllocateGribValues.
 */
#include "weather/GribLimits.h"

#include <unistd.h>

uint64_t GribMemoryBudget()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure; the budget is then 2 GiB.
    if (pages <= 0 || pageSize <= 0)
        return uint64_t(1) << 31;
    return uint64_t(pages) * uint64_t(pageSize) / 2;
}

#include "weather/GribValues.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kMapped = size_t(1) << 20;  // from here on, buffers are mapped
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;

}  // namespace

void* AllocateGribValues(size_t bytes)
{
    if (bytes < kMapped) {
        // malloc(0) may return null, which would pass for a failure.
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    // Mapped a huge page larger, then trimmed to start on a huge-page boundary.
    const size_t span = bytes + kHugePage;
    void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    // In MiB: 5 bytes mapped at 3 span 3 to 10; aligned is 4, end 9, and both outer parts are
    // unmapped.
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t end = (aligned + bytes + kPage - 1) & ~uintptr_t(kPage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (start + span > end)
        ::munmap(reinterpret_cast<void*>(end), start + span - end);
    void* p = reinterpret_cast<void*>(aligned);
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

void FreeGribValues(void* p, size_t bytes)
{
    if (!p)
        return;
    if (bytes < kMapped)
        std::free(p);
    else
        ::munmap(p, bytes);
}
