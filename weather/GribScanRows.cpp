/*
 * Puts field values that arrive in the file's scanning order into grid rows from the south, each
 * from west to east. GribPointValues fills absent points and passes single values on, while a
 * caller with whole lines writes them into Line() and calls EndLine. Lines that are rows go to the
 * sink at once; lines that are columns wait in plane_ until Finish, so Finish has to come last.
 */
#include "weather/GribScanRows.h"

#include <algorithm>
#include <cstring>

void GribGridSink::Row(int row, const float* values)
{
    std::memcpy(out_ + size_t(row) * nx_, values, nx_ * sizeof(float));
}

GribScanRows::GribScanRows(int nx, int ny, int scanningMode, GribRowSink& sink)
    : nx_(nx), ny_(ny), eastToWest_((scanningMode & 0x80) != 0),
      southToNorth_((scanningMode & 0x40) != 0), byColumns_((scanningMode & 0x20) != 0),
      alternate_((scanningMode & 0x10) != 0), sink_(sink)
{
    lineLength_ = size_t(byColumns_ ? ny : nx);
    lines_ = size_t(byColumns_ ? nx : ny);
    line_.resize(std::max<size_t>(lineLength_, 1));
    if (byColumns_)
        plane_.resize(size_t(nx) * size_t(ny));
}

void GribScanRows::EndLine()
{
    // The count runs on past the grid, so surplus lines are dropped instead of written outside it.
    const size_t b = nextLine_++;
    if (b >= lines_)
        return;
    const bool reversed = alternate_ && (b % 2 == 1);
    if (byColumns_) {
        // Kept in the file's order until the last column is in.
        float* dst = plane_.data() + b * lineLength_;
        if (reversed)
            std::reverse_copy(line_.begin(), line_.begin() + long(lineLength_), dst);
        else
            std::memcpy(dst, line_.data(), lineLength_ * sizeof(float));
        return;
    }
    // Two reversals cancel: an odd line of an alternating field that scans east to west already
    // runs west to east.
    if (reversed != eastToWest_)
        std::reverse(line_.begin(), line_.begin() + long(lineLength_));
    const int row = southToNorth_ ? int(b) : ny_ - 1 - int(b);
    sink_.Row(row, line_.data());
}

void GribScanRows::Finish()
{
    if (!byColumns_)
        return;
    // Column a of the file holds the points of one grid column, in rows from
    // the first the file gives.
    std::vector<float> row(static_cast<size_t>(nx_));
    for (int r = 0; r < ny_; ++r) {
        const size_t q = size_t(southToNorth_ ? r : ny_ - 1 - r);
        for (int c = 0; c < nx_; ++c) {
            const size_t a = size_t(eastToWest_ ? nx_ - 1 - c : c);
            row[size_t(c)] = plane_[a * lineLength_ + q];
        }
        sink_.Row(r, row.data());
    }
}

void GribPointValues::Put(const float* packed, size_t count)
{
    if (!bitmap_) {
        for (size_t k = 0; k < count && point_ < points_; ++k, ++point_)
            rows_.Put(packed[k]);
        return;
    }
    // k moves only at present points; absent points behind the last value wait for the next Put or
    // Finish.
    size_t k = 0;
    while (k < count && point_ < points_) {
        if (Present(point_))
            rows_.Put(packed[k++]);
        else
            rows_.Put(missing_);
        ++point_;
    }
}

void GribPointValues::Finish()
{
    for (; point_ < points_; ++point_)
        rows_.Put(missing_);
    rows_.Finish();
}

uint64_t CountSetBits(const uint8_t* bits, uint64_t count)
{
    uint64_t set = 0;
    uint64_t k = 0;
    // A population count doesn't depend on bit or byte order, so the word needs no swap.
    for (; k + 64 <= count; k += 64) {
        uint64_t word;
        std::memcpy(&word, bits + k / 8, 8);
        set += uint64_t(__builtin_popcountll(word));
    }
    for (; k < count; ++k)
        set += (bits[k / 8] >> (7 - k % 8)) & 1u;
    return set;
}
