#pragma once
// GRIB edition 2 messages of a file, one after another, decoded through g2c.
//
// The reader finds each message itself and checks the chain of its sections
// against the bytes present; the first field's identification, time and grid
// come from that walk. Only a field the caller keeps is unpacked: its data
// sections are checked first (point counts, bit map, group layout of complex
// packing, image size of JPEG 2000 and PNG) so that g2c is never handed
// counts that the message cannot back.

#include "weather/GribValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct GribGrid;
class GribRowSink;
class GribScanRows;
struct GribSimplePacking;

// Identification of the first field of a message.
struct Grib2Field {
    int discipline = 0;
    int category = 0;
    int number = 0;
    int productTemplate = 0;
    bool productKnown = false;        // a template whose first values lie where 4.0 has them
    int surfaceType = 0;              // type of the first fixed surface
    long long surfaceValue = 0;       // its scaled value, the scale factor not applied
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    std::optional<int> forecastHours;  // the end of the period for a statistical field
    std::optional<int> forecastMinutes;  // the same in minutes, also from seconds
    std::optional<int> periodStartHours;  // the start of a statistical field's period
    int gridTemplate = 0;
    int ni = 0, nj = 0;
    double la1 = 0, lo1 = 0, la2 = 0, lo2 = 0;  // degrees
    int scanningMode = 0;
    long long gridPoints = 0;   // Section 3 number of data points
    long long packedPoints = 0; // Section 5 number of data values
    int packingTemplate = 0;
};

// Where a message lies in its file.
struct Grib2Span {
    long long offset = 0;
    uint64_t length = 0;
    int number = 0;   // from 1
    int edition = 2;  // 0, 1 or 2: a file may mix them
};

class Grib2Message;
// Reads a message found by Grib2File::Skip through a file descriptor at its
// offset: several threads may read one file at once.
bool ReadGrib2MessageAt(int fd, const Grib2Span& span, Grib2Message& message);
// Reads only as much of it as describes its first field (its sections up to
// the data section's header, and its end section) and parses that. What the
// data section holds is checked for simple packing and constant fields
// alone; a message of any other packing is read whole to be decoded.
bool ReadGrib2HeadAt(int fd, const Grib2Span& span, Grib2Message& message, Grib2Field& field);

// One message read whole, with the places of its first field's sections.
class Grib2Message {
public:
    std::vector<uint8_t> bytes;
    int number = 0;  // from 1, in its file

    // Walks the chain of sections to the end section and describes the
    // selected field; false, with Error() telling why, when they do not fit.
    bool Parse(Grib2Field& field);
    // The field (from 1) that Parse describes and the decoders unpack: a
    // message may hold several, its sections 2 to 7 repeated.
    void SelectField(int field) { fieldNumber_ = field; }
    int SelectedField() const { return fieldNumber_; }
    // Fields of the message, after a Parse.
    int FieldCount() const { return fieldCount_; }
    // Checks the first field's data sections before anything is unpacked:
    // point counts, bit map, the group layout of complex packing, the image
    // size of JPEG 2000 and PNG. False, with Error() telling why, for a
    // field that its message cannot back.
    bool CheckData(const Grib2Field& field);
    // Unpacks the first field into rows from the south, west to east, on the
    // grid made from its description; points that a bit map masks, or that
    // complex packing marks missing, are NaN. Messages may be decoded on
    // several threads at once, one thread a message.
    bool DecodeValues(const GribGrid& grid, GribValues& values);
    // The same, row by row into a sink, for a field of nx x ny points.
    bool DecodeRows(int nx, int ny, GribRowSink& sink);
    // For a simple-packed or constant field whose points run row by row:
    // its packing, bit map (null when every point has a value) and scanning
    // mode, for reading rows straight from the message. False with Error()
    // empty for any other field, or with Error() telling why it cannot be read.
    bool SimpleRows(int nx, int ny, GribSimplePacking& packing, const uint8_t*& bitmap,
                    int& scanningMode);
    const std::string& Error() const { return error_; }
    // Simple packing, or a constant field of any packing.
    bool SimplePacked(const Grib2Field& field) const;
    // Whether the whole message is read (not its first sections alone).
    bool Whole() const { return bytes.size() >= length_; }

private:
    friend bool ReadGrib2MessageAt(int fd, const Grib2Span& span, Grib2Message& message);
    friend bool ReadGrib2HeadAt(int fd, const Grib2Span& span, Grib2Message& message, Grib2Field& field);
    bool CheckPacking(const Grib2Field& field, uint64_t points, uint64_t packed);
    bool UnpackWithG2c(const Grib2Field& field, GribScanRows& rows);
    // Parses and checks the message for a field of nx x ny points; the
    // field's simple packing (the reference and scale of every template).
    bool Prepare(int nx, int ny, Grib2Field& field, GribSimplePacking& packing);
    bool IsConstant(const Grib2Field& field) const;
    void TakeConstant(GribSimplePacking& packing) const;

    // The bit map's flags, null when every point has a value.
    const uint8_t* Bitmap() const
    {
        const int indicator = bytes[sec6_ + 5];
        return indicator == 0 || indicator == 254 ? bytes.data() + bitmap6_ + 6 : nullptr;
    }

    int fieldNumber_ = 1;  // the field described, from 1
    int fieldCount_ = 0;
    size_t sec3_ = 0, sec4_ = 0, sec5_ = 0, sec6_ = 0, sec7_ = 0;
    size_t len3_ = 0, len4_ = 0, len5_ = 0, len6_ = 0, len7_ = 0;
    size_t bitmap6_ = 0, bitmapLen6_ = 0;  // the bit map section that applies (an earlier one for 254)
    long long productOctets_ = -1;  // of the product template, -1 when its layout is unknown
    uint64_t length_ = 0;           // of the message, when only its first octets are read
    uint8_t tail_[4] = {};          // then its last four
    size_t needed_ = 0;             // octets Parse needs read when it stops short
    std::string error_;
};

class Grib2File {
public:
    enum Status { kMessage, kEnd, kDamaged };

    Grib2File() = default;
    ~Grib2File();
    Grib2File(const Grib2File&) = delete;
    Grib2File& operator=(const Grib2File&) = delete;

    bool Open(const std::string& path);
    // Reads the next edition 2 message and describes its selected field (the
    // first unless the caller selects another and parses again). kDamaged, with
    // Error() telling why, for a message cut short or whose sections do not
    // fit together.
    Status Next(Grib2Field& field);
    // Finds the next message of any edition by its "GRIB" mark (bulletin
    // headings and other octets between messages are passed over) and
    // notes where it lies without reading it.
    Status Skip(Grib2Span& span);
    // Whether the last kDamaged was a message of an edition not read here.
    bool Unsupported() const { return unsupported_; }
    int Descriptor() const { return file_ ? ::fileno(file_) : -1; }
    // The message just read (its bytes move to the caller).
    Grib2Message TakeMessage() { return std::move(current_); }
    // Unpacks the first field of the message just read (see Grib2Message).
    bool DecodeValues(const GribGrid& grid, GribValues& values)
    {
        const bool ok = current_.DecodeValues(grid, values);
        error_ = current_.Error();
        return ok;
    }
    const std::string& Error() const { return error_; }
    int MessageNumber() const { return messageNumber_; }

private:
    std::FILE* file_ = nullptr;
    long long fileSize_ = 0;
    long long position_ = 0;
    int messageNumber_ = 0;
    bool unsupported_ = false;
    Grib2Message current_;
    std::string error_;
};
