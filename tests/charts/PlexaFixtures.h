#pragma once
// Plexa charts over the fake chart library (tests/charts/fakeplexa): chart
// files in the fake's text form, and the fake's own counters.
#include "charts/PlexaLibrary.h"
#include "support/TempFolder.h"

#include <dlfcn.h>
#include <string>

namespace plexafix {

// Binds the fake (or another build) afresh.
inline void UseLibrary(const char* path = FAKE_PLEXA_LIBRARY) { PlexaLibRebindForTests(path); }

// A counter exported by the fake.
inline int FakeCount(const char* name)
{
    void* handle = dlopen(FAKE_PLEXA_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    auto* f = handle ? reinterpret_cast<int (*)()>(dlsym(handle, name)) : nullptr;
    const int value = f ? f() : -1;
    if (handle)
        dlclose(handle);
    return value;
}

// A square chart of size x size pixels from (lon, lat) at `step` degrees a
// pixel, cut into n x n tiles of one colour each (`colours`, row by row), of
// native scale `scale`.
inline std::string SquareChart(int scale, double lon, double lat, double step, int size, int n,
                               const std::vector<std::string>& colours, int bits = 24)
{
    std::string text = "scale " + std::to_string(scale) + "\n";
    text += "georef " + std::to_string(lon) + " " + std::to_string(lat) + " " + std::to_string(step) + " " +
            std::to_string(step) + "\n";
    text += "outline 0 0 " + std::to_string(size) + " 0 " + std::to_string(size) + " " + std::to_string(size) +
            " 0 " + std::to_string(size) + "\n";
    const int t = size / n;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            text += "tile " + std::to_string(c * t) + " " + std::to_string(r * t) + " " + std::to_string(t) + " " +
                    std::to_string(t) + " " + std::to_string(bits) + " " +
                    colours[std::size_t(r * n + c) % colours.size()] + "\n";
    return text;
}

} // namespace plexafix
