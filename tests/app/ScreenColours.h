#pragma once
// Colour tests of the program runs' screenshots (0xRRGGBB pixels).
#include <cstdint>
#include <cstdlib>

namespace programrun {

// Every channel within the tolerance.
inline bool Close(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Straight 0xAARRGGBB at opacity over 0xRRGGBB.
inline uint32_t Over(uint32_t c, double opacity, uint32_t background)
{
    const double a = (c >> 24) / 255.0 * opacity;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= uint32_t(((c >> shift) & 0xFF) * a + ((background >> shift) & 0xFF) * (1 - a) + 0.5) << shift;
    return out;
}

}  // namespace programrun
