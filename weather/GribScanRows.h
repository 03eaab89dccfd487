#pragma once
// Decoded GRIB values handed on row by row, so that a field goes straight
// into the place where it is kept, without a copy of the whole grid on the
// way.
//
// A decoder puts the values of a field in the file's scanning order into a
// GribScanRows; it turns the file's lines into grid rows (rows from the
// south, each from west to east) and hands each row to a GribRowSink.
// GribPointValues spreads the packed values of a bit-mapped field over its
// points first.

#include "weather/GribValues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Receives the rows of one field in grid order.
class GribRowSink {
public:
    virtual ~GribRowSink() = default;
    // nx values of grid row `row` (0 is the southern row), west to east.
    virtual void Row(int row, const float* values) = 0;
};

// The rows of a field into a contiguous array (rows from the south).
class GribGridSink : public GribRowSink {
public:
    GribGridSink(float* out, int nx) : out_(out), nx_(size_t(nx)) {}
    void Row(int row, const float* values) override;

private:
    float* out_;
    size_t nx_;
};

class GribScanRows {
public:
    // A field of nx x ny points in a scanning mode of edition 2's flags
    // (0x80 columns east to west, 0x40 rows south to north, 0x20 points
    // column by column, 0x10 every other line reversed; edition 1 uses the
    // top three alike).
    GribScanRows(int nx, int ny, int scanningMode, GribRowSink& sink);

    // Values of one line of the file (a row, or a column when the points
    // run column by column).
    size_t LineLength() const { return lineLength_; }
    size_t Lines() const { return lines_; }
    // The buffer of the next whole line; EndLine hands it on.
    float* Line() { return line_.data(); }
    void EndLine();
    // One value at a time, in the file's order.
    void Put(float value)
    {
        line_[fill_] = value;
        if (++fill_ == lineLength_) {
            fill_ = 0;
            EndLine();
        }
    }
    // After the last value: fields given column by column are handed on now.
    void Finish();

private:
    int nx_, ny_;
    bool eastToWest_, southToNorth_, byColumns_, alternate_;
    size_t lineLength_, lines_;
    size_t fill_ = 0;
    size_t nextLine_ = 0;
    std::vector<float> line_;
    GribValues plane_;  // a field given column by column, until Finish
    GribRowSink& sink_;
};

// Spreads the packed values of a field over its points: a point that the bit
// map (one bit a point, most significant first) marks absent takes the
// missing value and no packed value. Without a bit map every point takes one.
class GribPointValues {
public:
    GribPointValues(GribScanRows& rows, const uint8_t* bitmap, uint64_t points, float missing)
        : rows_(rows), bitmap_(bitmap), points_(points), missing_(missing)
    {
    }
    void Put(const float* packed, size_t count);
    // The absent points after the last packed value, then the rows' Finish.
    void Finish();

private:
    bool Present(uint64_t point) const
    {
        return !bitmap_ || ((bitmap_[point / 8] >> (7 - point % 8)) & 1u);
    }
    GribScanRows& rows_;
    const uint8_t* bitmap_;
    uint64_t points_;
    uint64_t point_ = 0;
    float missing_;
};

// Set bits among the first `count` bits of a bit map.
uint64_t CountSetBits(const uint8_t* bits, uint64_t count);
