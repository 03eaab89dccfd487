#pragma once
// Simple packing of grid-point values, the same in both editions: each value
// is reference + packed x scale, packed an unsigned integer of `width` bits,
// one after another from a bit offset (bit 0 is the top bit of byte 0).
// Edition 1: reference R / 10^D and scale 2^E / 10^D; edition 2 the same with
// its IEEE reference.

#include <cstddef>
#include <cstdint>

class GribScanRows;

struct GribSimplePacking {
    const uint8_t* bytes = nullptr;  // the message
    size_t size = 0;                 // its readable octets
    uint64_t bitOffset = 0;          // of the next packed value
    int width = 0;                   // bits per value, 0 to 32; 0: every value is the reference
    double reference = 0;
    double scale = 0;

    // The next count values into out. The caller has checked that they lie
    // within the bytes.
    void Unpack(size_t count, float* out);
};

// Hands `points` point values in the file's order to rows: a point that the
// bit map (bits, most significant first; null when every point has a value)
// marks absent takes `missing` and uses no packed value.
void PutSimpleValues(GribSimplePacking& packing, const uint8_t* bitmap, uint64_t points,
                     float missing, GribScanRows& rows);
