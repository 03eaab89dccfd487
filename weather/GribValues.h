#pragma once
// The buffer type of decoded GRIB values. Grids of a megabyte and more are
// mapped straight from the kernel, with huge pages asked for, and given back
// as soon as they are freed: filling hundreds of megabytes then costs a few
// hundred page faults, not a hundred thousand. Elements are not zeroed on
// resize; every writer of these buffers fills all of them.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

void* AllocateGribValues(size_t bytes);
void FreeGribValues(void* p, size_t bytes);

template <class T>
struct GribAllocator {
    using value_type = T;
    GribAllocator() = default;
    template <class U>
    GribAllocator(const GribAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateGribValues(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreeGribValues(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
    template <class U>
    bool operator==(const GribAllocator<U>&) const noexcept { return true; }
};

using GribValues = std::vector<float, GribAllocator<float>>;
