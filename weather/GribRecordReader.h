#pragma once
// Reads the values of records from their messages again, for the grid
// builders: the loaders keep what identifies each field, and the builders
// pull its values a few rows at a time into the steps, so that each step is
// written once and no copy of the whole file's data is made on the way.
//
//   GribRecordReader reader(fd);           // one a thread
//   GribFieldRows* u = reader.Open(recordU);
//   const float* rows = u->Rows(first, count);   // count x nx values
//   reader.Reset();                        // before the next step

#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribSimplePacking.h"
#include "weather/GribValues.h"

#include <memory>
#include <string>
#include <vector>

struct GribRecord;

// One record's values, by rows of its grid (rows from the south, each from
// west to east), NaN where the file has no value.
class GribFieldRows {
public:
    // Rows first .. first + count - 1: count x nx values, valid until the
    // next call; null when the file can no longer be read.
    const float* Rows(int first, int count);

private:
    friend class GribRecordReader;
    // A field decoded whole reads its message into `whole`, which the
    // reader's sources share: only the plane stays.
    struct Whole {
        Grib1Message grib1;
        Grib2Message grib2;
    };
    bool Open(int fd, const GribRecord& record, Whole& whole, std::string& error);
    bool OpenGrib1(const GribRecord& record, Whole& whole, std::string& error);
    bool OpenGrib2(const GribRecord& record, Whole& whole, std::string& error);
    // Simple packing: the packed octets of the rows asked are read from the
    // file as they are asked for, and unpacked at once.
    void Direct(const uint8_t* bitmap, int scanningMode);
    uint64_t FirstValueOfLine(uint64_t line) const
    {
        return bitmap_ ? lineStart_[line] : line * uint64_t(nx_);
    }

    int fd_ = -1;
    long long offset_ = 0;  // of the message in the file
    int nx_ = 0, ny_ = 0;
    Grib1Message grib1_;  // the first sections of a field read row by row
    Grib2Message grib2_;
    bool direct_ = false;
    GribSimplePacking packing_;
    uint64_t dataBit_ = 0;  // of the first packed value, from the message's start
    bool eastToWest_ = false, southToNorth_ = false;
    const uint8_t* bitmap_ = nullptr;
    std::vector<uint64_t> lineStart_;  // packed values before each line of the file
    std::vector<uint8_t> block_;       // the packed octets of the rows asked
    std::vector<float> rows_, packed_;
    GribValues plane_;  // the whole field in grid order, for every other packing
};

class GribRecordReader {
public:
    explicit GribRecordReader(int fd) : fd_(fd) {}
    GribRecordReader(const GribRecordReader& other) : fd_(other.fd_) {}

    // The record's values; null, with Error(), when its message cannot be
    // read again, no longer has the record's grid, or cannot be decoded.
    // Valid until Reset.
    GribFieldRows* Open(const GribRecord& record);
    void Reset() { used_ = 0; }
    const std::string& Error() const { return error_; }

private:
    int fd_;
    GribFieldRows::Whole whole_;
    std::vector<std::unique_ptr<GribFieldRows>> sources_;
    size_t used_ = 0;
    std::string error_;
};
