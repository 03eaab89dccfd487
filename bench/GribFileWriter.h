#pragma once

#include <eccodes.h>

#include <cstdio>
#include <string>
#include <vector>

// A GRIB file that a bench writes message by message with ecCodes' C API,
// from one of its samples. A key once set holds for every message after it.
// A failure exits with ecCodes' message: a bench makes its files before it
// times anything, and has nothing to time without them.
class GribFileWriter {
public:
    // A regular latitude/longitude grid: the first point north-west, the
    // last south-east, longitudes in [0, 360), increments in degrees.
    struct Grid {
        long ni, nj;
        double la1, lo1, la2, lo2;
        double di, dj;
    };

    GribFileWriter(const std::string& path, const char* sample, const Grid& grid);
    ~GribFileWriter();
    GribFileWriter(const GribFileWriter&) = delete;
    GribFileWriter& operator=(const GribFileWriter&) = delete;

    void SetLong(const char* key, long value);

    // The product of an edition 2 message; a surface of type 103 is 10 m
    // above the ground.
    void SetProduct(long discipline, long category, long number, long surface, long forecastHours);

    // Appends a message of these values, repacked with `packing` (a
    // packingType) unless it is null.
    void Write(const std::vector<double>& values, const char* packing = nullptr);

private:
    void SetDouble(const char* key, double value);

    std::FILE* out_;
    codes_handle* h_;
};
