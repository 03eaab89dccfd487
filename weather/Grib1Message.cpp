/*
 * Finds GRIB edition 1 messages, checks that their sections fit, and unpacks their values.
 * ReadGrib1Message does this in one pass over a stream. Otherwise SkipGrib1Message records where
 * each message lies, and the functions that take a span read it later, whole or only its head. The
 * decoders then run in the order product, grid (if flagged), data, because each starts at the
 * bitCursor the one before it left. A refused message carries its reason in the error text, and
 * the return codes keep it apart from a truncated file and from the end.
 */
#include "weather/Grib1Message.h"

#include "weather/GribLimits.h"
#include "weather/GribScanRows.h"
#include "weather/GribSimplePacking.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kPadding = 8;  // zeros behind the message for the 64-bit bit reader

uint32_t U8(const uint8_t* p) { return p[0]; }
uint32_t U16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t U24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
// Sign bit, then magnitude.
int32_t S16(const uint8_t* p)
{
    // Not two's complement: 0x8003 is -3 here, where a plain 16-bit cast would give -32765.
    const int32_t magnitude = int32_t(U16(p) & 0x7FFF);
    return (p[0] & 0x80) ? -magnitude : magnitude;
}
// A sign bit and a 23-bit magnitude in thousandths: octets 80 C3 50 hold 50000 with the sign set,
// which is -50.0.
double S24Milli(const uint8_t* p)
{
    const double magnitude = double(U24(p) & 0x7FFFFF) * 0.001;
    return (p[0] & 0x80) ? -magnitude : magnitude;
}

// Gives false so that a decoder can record the reason and leave in a single return statement.
bool Refuse(Grib1Message& message, std::string why)
{
    message.error = std::move(why);
    return false;
}

// Bytes left in the file behind the current position, or -1 when unknown.
long long BytesLeft(std::FILE* file)
{
    struct stat info;
    const long position = std::ftell(file);
    // Only a regular file has a size that can be compared with a position. For a pipe the answer
    // is -1, and FindMessage leaves it to the read to notice a short message.
    if (position < 0 || ::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return (long long)info.st_size - position;
}

// For these types the two level octets form one 16-bit number: 03 52 is 850. For other types they
// are two separate values, such as the bounds of a layer.
bool IsLevelOfOneNumber(int levelType)
{
    switch (levelType) {
    case 100: case 103: case 105: case 107: case 109: case 111: case 113:
    case 115: case 125: case 160: case 200: case 201:
        return true;
    default:
        return false;
    }
}

bool HasNumberAveraged(int timeRange)
{
    return timeRange == 3 || timeRange == 4 || timeRange == 51 ||
           (timeRange >= 113 && timeRange <= 117) || timeRange == 123 || timeRange == 124;
}

// These are the types for which DecodeGrib1Gds fills ni and nj, so their product is the point
// count. For other types DecodeGrib1Data has to derive the count from the bit map or the packed
// data.
bool IsGridOfNiNj(int gridType)
{
    return gridType == 0 || gridType == 1 || gridType == 3 || gridType == 4 ||
           gridType == 5 || gridType == 10;
}

}  // namespace

// Reads bits with the highest of each octet first: from A5 (10100101), offset 2 and count 3 give
// 100, which is 4. A count of zero or outside 1 to 32 leaves out unchanged, so callers set it
// beforehand.
void GetBits(const uint8_t* bytes, uint32_t& out, uint64_t bitOffset, int count)
{
    if (count == 0)
        return;
    if (count < 0 || count > 32) {
        std::fprintf(stderr, "Error: unpacking %d bits into a %d-bit field\n", count, 32);
        return;
    }
    uint64_t result = 0;
    for (int k = 0; k < count; ++k, ++bitOffset)
        result = (result << 1) | ((bytes[bitOffset / 8] >> (7 - bitOffset % 8)) & 1u);
    out = uint32_t(result);
}

// The exponent is a power of 16 with a bias of 64, and the 24-bit fraction lies behind the point,
// hence the -24. For 41100000 the exponent is 65 and the fraction 2^20, so ldexp(2^20, -20) gives
// 1; C1100000 is -1. A double holds the 24 bits exactly.
double IbmFloatToDouble(const uint8_t* bytes, uint64_t bitOffset)
{
    uint32_t word = 0;
    GetBits(bytes, word, bitOffset, 32);
    const int exponent = int((word >> 24) & 0x7F);
    const double fraction = double(word & 0xFFFFFF);
    const double value = std::ldexp(fraction, 4 * (exponent - 64) - 24);
    return (word & 0x80000000u) ? -value : value;
}

namespace {

// Messages over 2^24 - 1 octets keep their length in 120-octet units with
// the top bit of the length set; their data section's length then holds a
// number below 120, the units' excess less 4 (an encoding of ECMWF's that
// ecCodes writes). A message of 8 to 16 MB may set the top bit with its
// plain length: only a data section length below 120 tells the two apart.
bool IsLargeLength(uint32_t coded, uint32_t dataSectionLength)
{
    return (coded & 0x800000u) != 0 && dataSectionLength < 120;
}

uint64_t LargeLength(uint32_t coded, uint32_t dataSectionLength)
{
    // 150000 units with a data section length of 14 give 18000000 - 14 + 4 = 17999990 octets.
    return uint64_t(coded & 0x7FFFFFu) * 120 - dataSectionLength + 4;
}

// The data section's length field of the message whose octet 9 the stream
// is at, found by reading the lengths of the sections before it; the stream
// is left where it was. False when they cannot be read.
bool ReadDataSectionLength(std::FILE* file, uint32_t& length)
{
    const long start = std::ftell(file);
    // The stream stands 8 octets into the message, so a smaller position cannot be right; this
    // also catches the -1 of a stream that cannot tell its position.
    if (start < 8)
        return false;
    const auto at = [&](long long offset, uint8_t* out, size_t n) {
        return std::fseek(file, long(start - 8 + offset), SEEK_SET) == 0 &&
               std::fread(out, 1, n, file) == n;
    };
    uint8_t pds[8], length3[3];
    bool ok = at(8, pds, 8);
    long long offset = 8 + U24(pds);
    // The two flag bits say whether a grid description and a bit map come before the data section.
    // Each starts with its own 3-octet length, so the walk needs only those lengths.
    if (ok && (pds[7] & 128)) {
        ok = at(offset, length3, 3);
        offset += U24(length3);
    }
    if (ok && (pds[7] & 64)) {
        ok = at(offset, length3, 3);
        offset += U24(length3);
    }
    ok = ok && at(offset, length3, 3);
    if (ok)
        length = U24(length3);
    std::fseek(file, start, SEEK_SET);
    return ok;
}

// Finds the next "GRIB" and reads the 4 octets behind it; the stream is left
// behind them. Sets the message's edition and length (31 for edition 0).
int FindMessage(std::FILE* file, uint8_t head[4], Grib1Message& message, uint32_t& length)
{
    uint8_t window[4];
    size_t got = std::fread(window, 1, 4, file);
    if (got == 0)
        return kGrib1End;
    if (got < 4)
        return kGrib1Truncated;
    while (std::memcmp(window, "GRIB", 4) != 0) {
        // Moves the first 'G' behind the window's start to its front, so that a marker lying
        // across two reads is not missed. For "7GRI" keep is 3: one octet is dropped and one is
        // read. Without a 'G' all four are replaced.
        int keep = 0;
        for (int k = 1; k < 4; ++k) {
            if (window[k] == 'G') {
                keep = 4 - k;
                break;
            }
        }
        std::memmove(window, window + 4 - keep, size_t(keep));
        const size_t want = size_t(4 - keep);
        const size_t read = std::fread(window + keep, 1, want, file);
        if (read != want) {
            // "G", "GR" or "GRI" at the very end: a message cut short.
            const size_t have = size_t(keep) + read;
            for (size_t k = 0; k < have; ++k) {
                if (window[k] == 'G' && std::memcmp(window + k, "GRIB", have - k) == 0)
                    return kGrib1Truncated;
            }
            return kGrib1End;
        }
    }
    got = std::fread(head, 1, 4, file);
    if (got < 4)
        return kGrib1Truncated;

    // A message object may be used again, so the former error and grid size are cleared; a message
    // without a known grid would otherwise keep the earlier ni and nj.
    message.error.clear();
    message.ni = 0;
    message.nj = 0;
    length = U24(head);
    // This cannot be mistaken for a short edition 1 message, which needs at least 47 octets: 8 of
    // Section 0, 28 of product definition and 11 of data section header.
    if (length == 24) {
        // Edition 0: Section 0 is "GRIB" alone and a 24-octet Section 1 follows.
        message.edition = 0;
        message.pdsLength = 24;
        length = 31;
    } else {
        message.edition = 1;
        if (head[3] != 1) {
            message.error = "not a GRIB edition 1 message (edition " + std::to_string(head[3]) + ")";
            return kGrib1Refused;
        }
        if (length < 8 + 28 + 11) {
            message.error = "message length " + std::to_string(length) + " is too short";
            return kGrib1Refused;
        }
        uint32_t dataLength = 0;
        // The top bit is tested first, so that ordinary messages are spared the extra seeks.
        if ((length & 0x800000u) && ReadDataSectionLength(file, dataLength) &&
            IsLargeLength(length, dataLength)) {
            const uint64_t large = LargeLength(length, dataLength);
            // Zero units need their own test: the unsigned subtraction can then wrap to a huge
            // number that would pass the minimum. One unit with 119 gives only 5 and fails the
            // minimum.
            if ((length & 0x7FFFFFu) == 0 || large < 8 + 28 + 11) {
                message.error = "large message length " + std::to_string(large) + " is wrong";
                return kGrib1Refused;
            }
            // Fits: the largest coded value is 8388607 * 120 + 4, about 1.007e9, below the limit
            // of a signed 32-bit integer too.
            length = uint32_t(large);
        }
    }
    // Checked before the callers allocate length octets, so a false length in a short file costs
    // no memory. The 8 octets already read are not counted. After the seek to the end, the next
    // call reports the end of the file.
    const long long left = BytesLeft(file);
    if (left >= 0 && (long long)length - 8 > left) {
        std::fseek(file, 0, SEEK_END);
        return kGrib1Truncated;
    }
    message.messageLength = int32_t(length);
    return kGrib1Decoded;
}

void FinishBytes(Grib1Message& message, uint32_t length, bool warn = true)
{
    // The buffer must have been sized to length + 4 + kPadding. A missing end marker gives a
    // warning only, and the message is still decoded.
    std::memset(message.bytes.data() + length, 0, 4 + kPadding);
    if (warn && message.edition == 1 && std::memcmp(message.bytes.data() + length - 4, "7777", 4) != 0)
        std::fprintf(stderr, "Warning: no end section found\n");
}

}  // namespace

int ReadGrib1MessageBytes(std::FILE* file, Grib1Message& message)
{
    uint8_t head[4];
    uint32_t length = 0;
    const int found = FindMessage(file, head, message, length);
    if (found != kGrib1Decoded)
        return found;
    // FindMessage has already taken the first 8 octets from the stream, so they are put back by
    // hand and the read goes on at octet 9. The length is at least 31 here, so rest cannot wrap.
    message.bytes.resize(length + 4 + kPadding);
    std::memcpy(message.bytes.data(), "GRIB", 4);
    std::memcpy(message.bytes.data() + 4, head, 4);
    const size_t rest = length - 8;
    if (std::fread(message.bytes.data() + 8, 1, rest, file) != rest)
        return kGrib1Truncated;
    FinishBytes(message, length);
    return kGrib1Decoded;
}

int SkipGrib1Message(std::FILE* file, Grib1Span& span, std::string& error)
{
    Grib1Message header;
    uint8_t head[4];
    uint32_t length = 0;
    const int found = FindMessage(file, head, header, length);
    if (found != kGrib1Decoded) {
        error = header.error;
        return found;
    }
    // The stream stands behind "GRIB" and the 4 octets after it, so going back 8 gives the start
    // of the message that the span readers expect.
    span.offset = std::ftell(file) - 8;
    span.length = length;
    // A seek beyond the end of a file can succeed, so a message cut short is recognised by
    // FindMessage's length check and not here.
    if (std::fseek(file, long(length) - 8, SEEK_CUR) != 0)
        return kGrib1Truncated;
    return kGrib1Decoded;
}

namespace {

// count octets of the file from offset into out; false when it ends before.
bool ReadAt(int fd, uint8_t* out, size_t count, long long offset)
{
    // pread may deliver less than asked, hence the loop. It takes its own offset and leaves the
    // file position alone, so readers sharing a descriptor do not disturb each other.
    for (size_t done = 0; done < count;) {
        const ssize_t got = ::pread(fd, out + done, count - done, off_t(offset + (long long)done));
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

// A message read at its span starts afresh: its length, and its edition from
// its length field.
void StartMessageAt(const Grib1Span& span, Grib1Message& message)
{
    // The length is taken from the span because the message's own field may be coded in units of
    // 120.
    message.messageLength = int32_t(span.length);
    if (U24(message.bytes.data() + 4) == 24 && span.length == 31) {
        message.edition = 0;
        message.pdsLength = 24;
    } else {
        message.edition = 1;
    }
}

}  // namespace

// Takes a span from SkipGrib1Message and neither searches for the marker nor needs a stream. The
// result has the same layout as after ReadGrib1MessageBytes, ready for DecodeGrib1Pds.
int ReadGrib1MessageAt(int fd, const Grib1Span& span, Grib1Message& message, bool warn)
{
    message.error.clear();
    message.ni = 0;
    message.nj = 0;
    message.bytes.resize(span.length + 4 + kPadding);
    if (!ReadAt(fd, message.bytes.data(), span.length, span.offset))
        return kGrib1Truncated;
    StartMessageAt(span, message);
    FinishBytes(message, span.length, warn);
    return kGrib1Decoded;
}

namespace {

// Octets of a message before its first packed value, from the lengths in the
// first `got` octets: larger than got when more must be read first; the
// whole length when the lengths do not lead to a data section.
size_t HeadLength(const uint8_t* b, size_t got, size_t length)
{
    // Edition 0 messages have 31 octets and are taken whole. The flags are in octet 16, so fewer
    // octets than that cannot lead any further.
    if (length <= 31 || got < 16)
        return length;
    const size_t pds = U24(b + 8);
    const uint8_t flags = b[15];
    if (pds < 28)
        return length;
    size_t offset = 8 + pds;
    for (const uint8_t flag : {uint8_t(128), uint8_t(64)}) {
        if (!(flags & flag))
            continue;
        // The next length field is not in the buffer yet, so the answer asks for just enough to
        // read it, and the caller tries again.
        if (offset + 6 > got)
            return offset + 6 <= length ? offset + 6 : length;
        const size_t section = U24(b + offset);
        if (section < 6)
            return length;
        offset += section;
    }
    // The 11 octets are the data section's header. With a 28-octet product definition, a 32-octet
    // grid description and no bit map, the head has 8 + 28 + 32 + 11 = 79 octets.
    return offset + 11 <= length ? offset + 11 : length;
}

}  // namespace

// Leaves messageLength at the full length while bytes holds only the head, bit map included. That
// is enough for the product and grid decoders and for DecodeGrib1Data without values; unpacking
// needs the whole message.
int ReadGrib1HeadAt(int fd, const Grib1Span& span, Grib1Message& message, bool warn)
{
    message.error.clear();
    message.ni = 0;
    message.nj = 0;
    size_t want = std::min<size_t>(span.length, 4096);
    size_t got = 0;
    for (;;) {
        message.bytes.resize(want + kPadding);
        if (!ReadAt(fd, message.bytes.data() + got, want - got, span.offset + (long long)got))
            return kGrib1Truncated;
        got = want;
        const size_t head = HeadLength(message.bytes.data(), got, span.length);
        if (head <= got)
            break;
        // Each round asks for more than it has and never for more than the span, so the loop ends.
        // With a bit map of 20000 octets behind the 68 octets of the earlier sections, the second
        // round reads up to 20079; the doubling keeps the rounds few when the lengths come in
        // small steps.
        want = std::max(head, std::min<size_t>(span.length, got * 2));
    }
    std::memset(message.bytes.data() + got, 0, kPadding);
    StartMessageAt(span, message);
    uint8_t end[4];
    // The end marker lies outside the head, so its four octets are read separately, and only when
    // a warning is wanted.
    if (warn && message.edition == 1 &&
        (!ReadAt(fd, end, 4, span.offset + span.length - 4) || std::memcmp(end, "7777", 4) != 0))
        std::fprintf(stderr, "Warning: no end section found\n");
    return kGrib1Decoded;
}

bool DecodeGrib1Pds(Grib1Message& m)
{
    const uint8_t* base = m.bytes.data();
    // In edition 0 the product definition follows "GRIB" directly; in edition 1 the total length
    // and the edition number come between.
    const uint32_t start = m.edition == 0 ? 4 : 8;
    const uint8_t* s = base + start;
    if (m.edition == 1) {
        m.pdsLength = int32_t(U24(s));
        if (m.pdsLength < 28 || start + uint32_t(m.pdsLength) > uint32_t(m.messageLength))
            return Refuse(m, "product definition length " + std::to_string(m.pdsLength) +
                                 " does not fit the message");
        m.tableVersion = int32_t(U8(s + 3));
    }
    m.centre = int32_t(U8(s + 4));
    m.process = int32_t(U8(s + 5));
    m.gridIdentifier = int32_t(U8(s + 6));
    m.hasGds = (s[7] & 128) ? 1 : 0;
    m.hasBms = (s[7] & 64) ? 1 : 0;
    m.parameter = int32_t(U8(s + 8));
    m.levelType = int32_t(U8(s + 9));
    if (IsLevelOfOneNumber(m.levelType)) {
        m.levelValue1 = int32_t(U16(s + 10));
        m.levelValue2 = 0;
    } else {
        m.levelValue1 = int32_t(U8(s + 10));
        m.levelValue2 = int32_t(U8(s + 11));
    }
    m.year = int32_t(U8(s + 12));
    m.month = int32_t(U8(s + 13));
    m.day = int32_t(U8(s + 14));
    m.hour = int32_t(U8(s + 15));
    m.minute = int32_t(U8(s + 16));
    m.timeUnit = int32_t(U8(s + 17));
    m.p1 = int32_t(U8(s + 18));
    m.p2 = int32_t(U8(s + 19));
    m.timeRangeIndicator = int32_t(U8(s + 20));
    m.numberAveraged = HasNumberAveraged(m.timeRangeIndicator) ? int32_t(U16(s + 21)) : 0;
    m.numberMissing = int32_t(U8(s + 23));
    m.pdsExtensionLength = 0;
    // Edition 0 has no century, sub-centre or decimal scale, so the year stays as coded within its
    // century.
    if (m.edition == 0) {
        m.subCentre = 0;
        m.decimalScale = 0;
        m.bitCursor = int64_t(start + 24) * 8;
        return true;
    }
    // The first year of a century is coded 1 and the last 100: century 21 with year 24 gives 24 +
    // 2100 - 100 = 2024, and century 20 with year 100 gives 2000.
    m.year += int32_t(U8(s + 24)) * 100 - 100;
    m.subCentre = int32_t(U8(s + 25));
    m.decimalScale = S16(s + 26);
    m.bitCursor = int64_t(start + 28) * 8;
    if (m.pdsLength > 28) {
        m.pdsExtension.clear();
        // The extension normally starts at octet 41: a length of 43 gives 3 octets. For a length
        // of 29 to 39 it is taken from octet 29 on, so 30 gives 2.
        if (m.pdsLength >= 40) {
            m.pdsExtensionLength = m.pdsLength - 40;
            m.pdsExtension.assign(s + 40, s + m.pdsLength);
        } else {
            std::fprintf(stderr, "Warning: PDS extension is in wrong location\n");
            m.pdsExtensionLength = m.pdsLength - 28;
            m.pdsExtension.assign(s + 28, s + m.pdsLength);
        }
        // The next section starts behind the whole declared length, extension included.
        m.bitCursor = int64_t(start + uint32_t(m.pdsLength)) * 8;
    }
    return true;
}

bool DecodeGrib1Gds(Grib1Message& m)
{
    const uint32_t offset = uint32_t(m.bitCursor / 8);
    if (offset + 6 > uint32_t(m.messageLength))
        return Refuse(m, "grid description lies beyond the message");
    const uint8_t* s = m.bytes.data() + offset;
    m.gdsLength = int32_t(U24(s));
    if (m.gdsLength < 6 || offset + uint32_t(m.gdsLength) > uint32_t(m.messageLength))
        return Refuse(m, "grid description length " + std::to_string(m.gdsLength) +
                             " does not fit the message");
    m.gridType = int32_t(U8(s + 5));
    // The shortest length that covers the octets read for the type below. An unknown type needs
    // nothing: it is accepted with a note on stderr, and ni and nj keep their values.
    int needed = 0;
    switch (m.gridType) {
    case 0: case 4: case 10: needed = 28; break;
    case 1: case 3: needed = 34; break;
    case 5: needed = 28; break;
    default: break;
    }
    if (m.gdsLength < needed)
        return Refuse(m, "grid description of " + std::to_string(m.gdsLength) +
                             " octets is too short for grid type " + std::to_string(m.gridType));
    switch (m.gridType) {
    case 0: case 4: case 10:
        m.ni = int32_t(U16(s + 6));
        m.nj = int32_t(U16(s + 8));
        m.la1 = S24Milli(s + 10);
        m.lo1 = S24Milli(s + 13);
        m.resolutionFlags = int32_t(U8(s + 16));
        m.la2 = S24Milli(s + 17);
        m.lo2 = S24Milli(s + 20);
        m.di = double(U16(s + 23)) * 0.001;
        // For type 4 these octets are a plain count, so they are not scaled. For the others they
        // are thousandths of a degree: 250 is 0.25.
        m.djOrN = m.gridType == 4 ? double(U16(s + 25)) : double(U16(s + 25)) * 0.001;
        m.scanningMode = int32_t(U8(s + 27));
        break;
    case 1:
        m.ni = int32_t(U16(s + 6));
        m.nj = int32_t(U16(s + 8));
        m.la1 = S24Milli(s + 10);
        m.lo1 = S24Milli(s + 13);
        m.resolutionFlags = int32_t(U8(s + 16));
        m.la2 = S24Milli(s + 17);
        m.lo2 = S24Milli(s + 20);
        m.latin1 = S24Milli(s + 23);
        m.scanningMode = int32_t(U8(s + 27));
        m.dx = int32_t(U24(s + 28));
        m.dy = int32_t(U24(s + 31));
        // Copied unscaled, so for this type di and djOrN are grid lengths and not degrees.
        m.di = m.dx;
        m.djOrN = m.dy;
        break;
    case 3: case 5:
        m.ni = int32_t(U16(s + 6));
        m.nj = int32_t(U16(s + 8));
        m.la1 = S24Milli(s + 10);
        m.lo1 = S24Milli(s + 13);
        m.resolutionFlags = int32_t(U8(s + 16));
        m.lov = S24Milli(s + 17);
        m.dx = int32_t(U24(s + 20));
        m.dy = int32_t(U24(s + 23));
        m.projectionCentreFlag = int32_t(U8(s + 26));
        m.scanningMode = int32_t(U8(s + 27));
        // These two latitudes lie in octets 29 to 34, which is why type 3 needs 34 octets and type
        // 5 only 28.
        if (m.gridType == 3) {
            m.latin1 = S24Milli(s + 28);
            m.latin2 = S24Milli(s + 31);
        }
        break;
    default:
        std::fprintf(stderr, "Grid type %d is not understood\n", m.gridType);
        break;
    }
    m.bitCursor += m.gdsLength * 8;
    return true;
}

// Checks the bit map and the data section against each other and the grid before it allocates,
// then unpacks if asked. Needs the product decoder, and the grid decoder when there is a grid
// description, to have run on the same message.
bool DecodeGrib1Data(Grib1Message& m, bool decodeValues)
{
    const uint32_t end = uint32_t(m.messageLength);
    const uint8_t* base = m.bytes.data();
    uint32_t offset = uint32_t(m.bitCursor / 8);
    m.pointCount = 0;
    m.bitmapOctet = 0;
    m.dataBit = 0;

    // Section 3, the bit map.
    size_t bitmapCount = 0;
    m.bitmap.clear();
    if (m.hasBms) {
        if (offset + 6 > end)
            return Refuse(m, "bit map lies beyond the message");
        const uint8_t* s = base + offset;
        const uint32_t length = U24(s);
        const uint32_t unused = U8(s + 3);
        const uint32_t table = U16(s + 4);
        if (table != 0)
            return Refuse(m, "unknown pre-defined bit map " + std::to_string(table));
        if (length < 6 || offset + length > end || length * 8 < unused + 48)
            return Refuse(m, "bit map length " + std::to_string(length) + " does not fit the message");
        // The 48 bits are the section's 6 header octets: a length of 20 with 4 unused bits leaves
        // 160 - 4 - 48 = 108 flags.
        bitmapCount = length * 8 - unused - 48;
        m.bitmapOctet = offset + 6;
        offset += length;
        m.bitCursor = int64_t(offset) * 8;
    }

    // Section 4, the binary data.
    if (offset + 11 > end)
        return Refuse(m, "data section lies beyond the message");
    const uint8_t* s = base + offset;
    m.bdsLength = int32_t(U24(s));
    // In a large message this field is not a length. The second condition confirms that
    // messageLength was derived from the same coding, so a plain message with a faulty data length
    // is still refused below.
    if (IsLargeLength(U24(base + 4), uint32_t(m.bdsLength)) &&
        LargeLength(U24(base + 4), uint32_t(m.bdsLength)) == uint64_t(m.messageLength))
        m.bdsLength = int32_t(end - offset - 4);  // runs to the end section
    if (m.bdsLength < 11 || offset + uint32_t(m.bdsLength) > end)
        return Refuse(m, "data section length " + std::to_string(m.bdsLength) +
                             " does not fit the message");
    // One octet holds both: four flags in the high half, the number of unused bits at the
    // section's end in the low half.
    m.dataFlags = int32_t(s[3] >> 4);
    const uint32_t unusedBits = s[3] & 0x0F;
    m.binaryScale = S16(s + 4);
    const double r = IbmFloatToDouble(s, 6 * 8);
    m.bitsPerValue = int32_t(U8(s + 10));
    const double tenToD = std::pow(10.0, m.decimalScale);
    m.reference = r / tenToD;
    if (m.dataFlags & 4)
        return Refuse(m, "complex packing is not supported");
    if (m.dataFlags & 8)
        return Refuse(m, "spherical harmonic data are not supported");
    if (m.bitsPerValue > 32)
        return Refuse(m, std::to_string(m.bitsPerValue) + " bits per value are not supported");

    uint64_t dataBit = uint64_t(offset + 11) * 8;
    const uint64_t sectionBits = uint64_t(m.bdsLength) * 8;
    // Bits of packed values the section holds.
    uint64_t available = sectionBits >= unusedBits + 88 ? sectionBits - unusedBits - 88 : 0;
    // For these grid identifiers the first packed value is not a grid point. Stepping over it
    // keeps the following values aligned with the grid and keeps the size check below from finding
    // one too many.
    if (m.bitsPerValue >= 1 && available >= uint64_t(m.bitsPerValue) &&
        (m.gridType == 0 || m.gridType == 4 || m.gridType == 10) &&
        (m.gridIdentifier == 23 || m.gridIdentifier == 24 || m.gridIdentifier == 26 ||
         m.gridIdentifier == 63 || m.gridIdentifier == 64)) {
        dataBit += uint64_t(m.bitsPerValue);
        available -= uint64_t(m.bitsPerValue);
    }
    // A section of 1012 octets with 8 unused bits holds 8096 - 8 - 88 = 8000 bits, or 800 values
    // of 10 bits. With 0 bits per value nothing is packed and the count is 0.
    const uint64_t packedCount = m.bitsPerValue >= 1 ? available / uint64_t(m.bitsPerValue) : 0;

    uint64_t count = IsGridOfNiNj(m.gridType) ? uint64_t(m.ni) * uint64_t(m.nj)
                                              : std::max<uint64_t>(bitmapCount, packedCount);
    if (m.edition == 0)
        count = 0;  // its later sections are not read
    if (m.hasBms && bitmapCount < count)
        return Refuse(m, "bit map has " + std::to_string(bitmapCount) + " flags for " +
                             std::to_string(count) + " points");
    // Only the flags of the grid's own points are counted; the map may have more flags than
    // points, but not fewer.
    const uint64_t needed = m.hasBms ? CountSetBits(base + m.bitmapOctet, count) : count;
    // The section holds the values the grid needs, bar the padding of its
    // last octets (to an even length).
    if (m.bitsPerValue >= 1) {
        // Five values of 10 bits need 50 bits: up to 65 are accepted, 66 are refused. Above 16
        // bits per value the slack stays below one value.
        const uint64_t bits = needed * uint64_t(m.bitsPerValue);
        if (bits > available || available - bits >= std::max<uint64_t>(uint64_t(m.bitsPerValue), 16))
            return Refuse(m, "data section holds " + std::to_string(packedCount) + " values for " +
                                 std::to_string(needed) + " points");
    }
    if (count > kGribMaxGridPoints)
        return Refuse(m, "a grid of " + std::to_string(count) + " points (" + std::to_string(m.ni) +
                             " x " + std::to_string(m.nj) + ") is too large to read");
    // Set only after the checks above, so a message they refuse keeps a point count of 0.
    m.pointCount = count;
    m.dataBit = dataBit;
    m.bitCursor = int64_t(offset + uint32_t(m.bdsLength)) * 8;
    // DecodeGrib1Rows can take over from here, without the full value array that the memory check
    // below is about.
    if (!decodeValues)
        return true;
    if (count * sizeof(float) > GribMemoryBudget())
        return Refuse(m, "a grid of " + std::to_string(count) + " points does not fit in memory");

    m.values.resize(size_t(count));
    float* out = m.values.data();
    // A value is (R + X * 2^E) / 10^D. With R 2700, E -1 and D 1 the reference is 270 and the step
    // 0.05, so X = 4 gives 270.2.
    GribSimplePacking packing{base, m.bytes.size(), dataBit, m.bitsPerValue, m.reference,
                              std::ldexp(1.0, m.binaryScale) / tenToD};
    if (!m.hasBms) {
        packing.Unpack(size_t(count), out);
        return true;
    }
    // With a bit map: unpack the present values, then spread them over the grid.
    m.bitmap.resize(bitmapCount);
    const uint8_t* bits = base + m.bitmapOctet;
    for (size_t k = 0; k < bitmapCount; ++k)
        m.bitmap[k] = (bits[k / 8] >> (7 - k % 8)) & 1u;
    std::vector<float> packed(static_cast<size_t>(needed));
    packing.Unpack(packed.size(), packed.data());
    // Advances on set flags only. packed has exactly as many values as there are set flags among
    // the first count, so next stays within it. Flags 1, 0, 1 with values 5 and 7 give 5, missing,
    // 7.
    size_t next = 0;
    for (size_t k = 0; k < count; ++k)
        out[k] = m.bitmap[k] ? packed[next++] : kGrib1Missing;
    return true;
}

// Runs after DecodeGrib1Data has accepted the message, and needs bytes to hold all of it, not just
// the head. Missing points come out as NaN, where the value array uses kGrib1Missing.
void DecodeGrib1Rows(const Grib1Message& m, GribScanRows& rows)
{
    const uint8_t* base = m.bytes.data();
    GribSimplePacking packing{base, m.bytes.size(), m.dataBit, m.bitsPerValue, m.reference,
                              std::ldexp(1.0, m.binaryScale) / std::pow(10.0, m.decimalScale)};
    // The flags are read straight from the message, because m.bitmap is left empty when the values
    // were not decoded.
    PutSimpleValues(packing, m.hasBms ? base + m.bitmapOctet : nullptr, m.pointCount,
                    std::numeric_limits<float>::quiet_NaN(), rows);
}

// The whole message is taken from the stream before it is decoded, so after a refusal by a decoder
// the next call goes on with the following message.
int ReadGrib1Message(std::FILE* file, Grib1Message& message, bool decodeValues)
{
    const int read = ReadGrib1MessageBytes(file, message);
    if (read != kGrib1Decoded)
        return read;
    if (!DecodeGrib1Pds(message))
        return kGrib1Refused;
    // An edition 0 message counts as decoded with its product definition alone; values left from
    // an earlier message are cleared so that they cannot pass for its own.
    if (message.edition == 0) {
        message.values.clear();
        message.bitmap.clear();
        return kGrib1Decoded;
    }
    if (message.hasGds && !DecodeGrib1Gds(message))
        return kGrib1Refused;
    if (!DecodeGrib1Data(message, decodeValues))
        return kGrib1Refused;
    return kGrib1Decoded;
}
