#pragma once
// GRIB edition 1 messages, read one after another from an open file.
//
// One call finds the next "GRIB", reads the whole message into the record's
// buffer and decodes its product definition, grid description, bit map and
// simple-packed grid-point data. Every count and length is checked against
// the bytes of the message before it is used; a message the decoder cannot
// read safely is refused with a reason in `error`, never by ending the
// program.

#include "weather/GribValues.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class GribScanRows;

struct Grib1Message {
    int32_t messageLength = 0;
    int32_t pdsLength = 0;
    int32_t pdsExtensionLength = 0;
    int32_t gdsLength = 0;
    int32_t bdsLength = 0;
    int32_t edition = 0;
    int32_t tableVersion = 0;
    int32_t centre = 0;
    int32_t process = 0;
    int32_t gridIdentifier = 0;
    int32_t parameter = 0;
    int32_t levelType = 0;
    int32_t levelValue1 = 0;
    int32_t levelValue2 = 0;
    int32_t timeUnit = 0;
    int32_t p1 = 0;
    int32_t p2 = 0;
    int32_t timeRangeIndicator = 0;
    int32_t numberAveraged = 0;
    int32_t numberMissing = 0;
    int32_t subCentre = 0;
    int32_t dataFlags = 0;  // 8 spherical harmonics, 4 complex packing, 2 integers, 1 more flags
    int32_t bitsPerValue = 0;
    int32_t hasGds = 0;
    int32_t hasBms = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    int64_t bitCursor = 0;  // bits from the start of the message to the next section
    int32_t binaryScale = 0;
    int32_t decimalScale = 0;
    int32_t gridType = 0;
    int32_t ni = 0, nj = 0;
    int32_t resolutionFlags = 0;
    int32_t scanningMode = 0;
    int32_t projectionCentreFlag = 0;
    double la1 = 0, lo1 = 0, la2 = 0, lo2 = 0;
    double djOrN = 0;
    double di = 0;
    double lov = 0;
    double latin1 = 0, latin2 = 0;
    int32_t dx = 0, dy = 0;

    std::vector<uint8_t> bytes;         // the message as read, padded with zeros
    std::vector<uint8_t> pdsExtension;  // Section 1 beyond its standard octets
    std::vector<uint8_t> bitmap;        // one byte per bit of Section 3: 1 present, 0 absent
    double reference = 0;               // R / 10^D
    // The grid in file order; a point the bit map marks absent holds
    // kGrib1Missing. Kept as 32-bit floats, the precision the grids store.
    GribValues values;

    std::string error;  // why the last message was refused (result 2)

    // Where DecodeGrib1Data found the values, for DecodeGrib1Rows.
    uint64_t pointCount = 0;     // values of the grid
    uint64_t bitmapOctet = 0;    // first octet of the bit map's flags, 0 without one
    uint64_t dataBit = 0;        // first packed value
};

inline constexpr float kGrib1Missing = 1e30f;

// Results of ReadGrib1Message and ReadGrib1MessageBytes.
enum Grib1Read : int {
    kGrib1Decoded = 0,
    kGrib1End = -1,        // no further "GRIB" in the file
    kGrib1Truncated = 1,   // the file ends inside a message
    kGrib1Refused = 2,     // a message the decoder cannot read; see Grib1Message::error
};

// Finds, reads and decodes the next message. With decodeValues false the
// data section's header is read but no value is unpacked (header scans).
int ReadGrib1Message(std::FILE* file, Grib1Message& message, bool decodeValues = true);
int ReadGrib1MessageBytes(std::FILE* file, Grib1Message& message);

// Where a message lies in its file.
struct Grib1Span {
    long long offset = 0;  // of its "GRIB"
    uint32_t length = 0;
};
// Finds the next message as ReadGrib1MessageBytes does, notes where it lies
// and skips it unread (results as ReadGrib1MessageBytes; the reason of a
// refusal in error).
int SkipGrib1Message(std::FILE* file, Grib1Span& span, std::string& error);
// Reads a message found by SkipGrib1Message through a file descriptor, at
// its offset: several threads may read one file at once. With warn false a
// message without its end section is read without the warning (a message
// read a second time).
int ReadGrib1MessageAt(int fd, const Grib1Span& span, Grib1Message& message, bool warn = true);
// The same for the octets before the first packed value alone (every
// section but the data, and the data section's header): enough for
// DecodeGrib1Pds, DecodeGrib1Gds and DecodeGrib1Data without values. A
// message whose section lengths do not lead there is read whole.
int ReadGrib1HeadAt(int fd, const Grib1Span& span, Grib1Message& message, bool warn = true);
bool DecodeGrib1Pds(Grib1Message& message);
bool DecodeGrib1Gds(Grib1Message& message);
bool DecodeGrib1Data(Grib1Message& message, bool decodeValues = true);
// After DecodeGrib1Data (values or not): the values in the file's order into
// rows (their lines as the message's grid and scanning mode lay them out),
// NaN where the bit map marks a point absent.
void DecodeGrib1Rows(const Grib1Message& message, GribScanRows& rows);

// Reads count bits (1 to 32) from bit offset (bit 0 is the top bit of byte 0),
// most significant first. A count of 0 or above 32 leaves out unchanged.
void GetBits(const uint8_t* bytes, uint32_t& out, uint64_t bitOffset, int count);
// Four octets at a bit offset read as an IBM System/360 single-precision number.
double IbmFloatToDouble(const uint8_t* bytes, uint64_t bitOffset);
