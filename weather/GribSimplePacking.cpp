/*
 * Unpacks fixed-width integers into floats and feeds them to the scan rows. Unpack advances
 * bitOffset past what it read, so successive calls continue through the data, and PutSimpleValues
 * relies on this to work by line or by chunk. Fields without a bit map go straight into the line
 * buffer; the others pass through GribPointValues, which inserts the missing points.
 */
#include "weather/GribSimplePacking.h"
#include "weather/CpuClones.h"

#include "weather/GribScanRows.h"

#include <algorithm>
#include <cstring>

namespace {

// The first octet ends up as the top byte on a little-endian processor; memcpy permits any
// alignment.
uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

}  // namespace

// Eight lanes wide where the processor has AVX2.
CORVANE_AVX2_CLONES
void GribSimplePacking::Unpack(size_t count, float* out)
{
    // No bits are stored at width 0, so bitOffset stays where it is.
    if (width == 0) {
        std::fill(out, out + count, float(reference));
        return;
    }
    const double r = reference, s = scale;
    // With a scale and reference that single precision holds (no decimal
    // scaling), packed x scale of up to 16 bits is exact in it and the sum
    // rounds once: the float the double sum rounds to.
    const float rf = float(r), sf = float(s);
    const bool single = double(rf) == r && double(sf) == s;
    if (width == 16 && bitOffset % 8 == 0) {
        const uint8_t* p = bytes + bitOffset / 8;
        if (single) {
            for (size_t k = 0; k < count; ++k, p += 2)
                out[k] = rf + float(int((uint32_t(p[0]) << 8) | p[1])) * sf;
        } else {
            for (size_t k = 0; k < count; ++k, p += 2)
                out[k] = float(r + double((uint32_t(p[0]) << 8) | p[1]) * s);
        }
        bitOffset += uint64_t(count) * 16;
        return;
    }
    if (width == 8 && bitOffset % 8 == 0) {
        const uint8_t* p = bytes + bitOffset / 8;
        if (single) {
            for (size_t k = 0; k < count; ++k)
                out[k] = rf + float(int(p[k])) * sf;
        } else {
            for (size_t k = 0; k < count; ++k)
                out[k] = float(r + double(p[k]) * s);
        }
        bitOffset += uint64_t(count) * 8;
        return;
    }
    const uint64_t mask = width == 32 ? 0xFFFFFFFFull : ((uint64_t(1) << width) - 1);
    size_t k = 0;
    // Eight octets are read at a time while they lie within the bytes.
    for (; k < count && bitOffset / 8 + 8 <= size; ++k, bitOffset += uint64_t(width)) {
        const uint64_t word = Load64(bytes + bitOffset / 8);
        // At most 7 leading bits and 32 value bits are needed, so one word is enough. At bit
        // offset 13 with width 12, the word starts at byte 1 and is shifted right by 64 - 5 - 12 =
        // 47.
        const uint64_t packed = (word >> (64 - int(bitOffset % 8) - width)) & mask;
        out[k] = float(r + double(packed) * s);
    }
    // The last values, where an eight-octet load would pass the end of the bytes, are gathered bit
    // by bit.
    for (; k < count; ++k) {
        uint64_t packed = 0;
        for (int b = 0; b < width; ++b, ++bitOffset)
            packed = (packed << 1) | ((bytes[bitOffset / 8] >> (7 - bitOffset % 8)) & 1u);
        out[k] = float(r + double(packed) * s);
    }
}

void PutSimpleValues(GribSimplePacking& packing, const uint8_t* bitmap, uint64_t points,
                     float missing, GribScanRows& rows)
{
    if (!bitmap && points == uint64_t(rows.Lines()) * rows.LineLength()) {
        for (size_t line = 0; line < rows.Lines(); ++line) {
            packing.Unpack(rows.LineLength(), rows.Line());
            rows.EndLine();
        }
        rows.Finish();
        return;
    }
    GribPointValues spread(rows, bitmap, points, missing);
    // Only present points have packed values: 10 points with 7 bits set unpack 7, and the spread
    // adds 3 missing.
    uint64_t left = bitmap ? CountSetBits(bitmap, points) : points;
    float chunk[1024];
    while (left > 0) {
        const size_t n = size_t(std::min<uint64_t>(left, std::size(chunk)));
        packing.Unpack(n, chunk);
        spread.Put(chunk, n);
        left -= n;
    }
    // Needed even when no value was unpacked: it fills the remaining points and completes the
    // rows.
    spread.Finish();
}
