/*
 * Finds GRIB messages in a file, describes one field of an edition 2 message and unpacks its
 * values row by row. A span found by Skip goes to a reader that fills the message's bytes; Parse
 * then walks the sections and keeps the offsets of the selected field's sections, which the checks
 * and decoders use. Decoding parses and checks again before it unpacks, so neither stale offsets
 * nor a stale field record is relied on. Failures return false or a status, with the reason in
 * error_. Simple packing, constant fields and PNG are unpacked without g2c; complex packing and
 * JPEG 2000 go through it.
 */
#include "weather/Grib2Message.h"

#include "weather/Grib1Message.h"
#include "weather/GribForecastTime.h"
#include "weather/GribGrid.h"
#include "weather/GribLimits.h"
#include "weather/GribScanRows.h"
#include "weather/GribSimplePacking.h"
#include "weather/Grib2Png.h"

extern "C" {
#include <grib2.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// These helpers read big-endian numbers and know nothing of the buffer's size: the caller must
// have checked that the octets are there.
uint32_t U16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t U32(const uint8_t* p)
{
    // Each octet is widened to uint32_t before its shift; as a plain int, an octet of 0x80 or more
    // shifted by 24 would reach the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint64_t U64(const uint8_t* p) { return (uint64_t(U32(p)) << 32) | U32(p + 4); }
// Sign bit, then magnitude.
long long S32(const uint8_t* p)
{
    // GRIB does not use two's complement: 0x80000005 is -5 here, and 0x80000000 is simply 0. The
    // magnitude fits 31 bits, so negating it cannot overflow.
    const long long magnitude = U32(p) & 0x7FFFFFFFu;
    return (p[0] & 0x80) ? -magnitude : magnitude;
}
// Sign bit, then magnitude.
int S16(const uint8_t* p)
{
    // The same rule in 16 bits, as used for the scale factors: 0x8002 is -2, where a two's
    // complement reading would give -32766.
    const int magnitude = int(U16(p) & 0x7FFF);
    return (p[0] & 0x80) ? -magnitude : magnitude;
}
float Ieee32(const uint8_t* p)
{
    // The octets are put in order as an integer first and the bits then copied, which gives the
    // right float on a host of either byte order and avoids reading through a misaligned pointer.
    const uint32_t bits = U32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Reads bit fields from a byte range and notes when a read would leave it.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t bytes) : data_(data), bits_(uint64_t(bytes) * 8) {}
    // Width may be 0 to 32, most significant bit first. A read that would leave the range returns
    // 0, moves to the end and sets a flag that stays set, so a loop can read many fields and test
    // Overrun() once afterwards.
    uint32_t Read(int width)
    {
        if (width == 0)
            return 0;
        if (position_ + uint64_t(width) > bits_) {
            overrun_ = true;
            position_ = bits_;
            return 0;
        }
        uint64_t value = 0;
        // The bit at position 10 is in octet 1, shifted down by 7 - 2 = 5, the third bit from the
        // top.
        for (int k = 0; k < width; ++k, ++position_)
            value = (value << 1) | ((data_[position_ / 8] >> (7 - position_ % 8)) & 1u);
        return uint32_t(value);
    }
    // Position 13 moves to 16, and 16 stays. The range is a whole number of octets, so rounding up
    // cannot pass its end and Left() cannot go below zero.
    void AlignToByte() { position_ = (position_ + 7) / 8 * 8; }
    void Skip(uint64_t bits)
    {
        // Too long a skip ends like a failed read: at the end of the range with the flag set, and
        // no later call clears it.
        if (position_ + bits > bits_) {
            overrun_ = true;
            position_ = bits_;
        } else {
            position_ += bits;
        }
    }
    uint64_t Left() const { return bits_ - position_; }
    bool Overrun() const { return overrun_; }

private:
    const uint8_t* data_;
    uint64_t bits_;
    uint64_t position_ = 0;
    bool overrun_ = false;
};

}  // namespace

Grib2File::~Grib2File()
{
    if (file_)
        std::fclose(file_);
}

bool Grib2File::Open(const std::string& path)
{
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error_ = "the file cannot be opened";
        return false;
    }
    struct stat info;
    // The size taken from here bounds every search and length check in Skip, and messages are read
    // by offset, so a pipe or device will not do. On this failure file_ stays open until the
    // destructor closes it.
    if (::fstat(::fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "not a regular file";
        return false;
    }
    fileSize_ = info.st_size;
    return true;
}

// Finds the next message of edition 0, 1 or 2 and reports its place without decoding it. position_
// passes a message once its length has been accepted; octets before a "GRIB" are stepped over.
// messageNumber_ counts each "GRIB" met, also one that is then refused, so error texts can name
// it.
Grib2File::Status Grib2File::Skip(Grib2Span& span)
{
    error_.clear();
    unsupported_ = false;
    if (!file_)
        return kEnd;
    // Find the next "GRIB" from the current position: most often right there.
    uint8_t chunk[4096 + 16];
    long long start = -1;
    size_t got = 0;
    while (position_ < fileSize_ && start < 0) {
        if (std::fseek(file_, position_, SEEK_SET) != 0)
            return kEnd;
        // The 16 octets beyond 4096 let one read serve both the search and the header: a "GRIB" at
        // chunk offset 0 to 4096 has its whole 16-octet header in a full chunk.
        got = std::fread(chunk, 1, sizeof chunk, file_);
        if (got == 0)
            break;
        size_t k = 0;
        for (; k < got; ++k) {
            if (chunk[k] != 'G')
                continue;
            // Near the end of the chunk fewer than four octets may be left. Then just those are
            // compared, so a "GRIB" split between two chunks is noticed rather than missed.
            const size_t have = std::min<size_t>(4, got - k);
            if (std::memcmp(chunk + k, "GRIB", have) != 0)
                continue;
            if (have == 4) {
                start = position_ + (long long)k;
                break;
            }
            // "G", "GR" or "GRI" at the very end: a message cut short.
            if (position_ + (long long)got == fileSize_) {
                ++messageNumber_;
                error_ = "message " + std::to_string(messageNumber_) + " is cut short";
                return kDamaged;
            }
            break;  // read on from here
        }
        // After a chunk without a match k equals got and the whole chunk is passed; after a
        // partial match k is where its "G" stands, and the next read begins there. The minimum of
        // 1 makes the loop advance even when that "G" is the first octet read.
        if (start < 0)
            position_ += (long long)std::max<size_t>(k, 1);
    }
    if (start < 0)
        return kEnd;
    ++messageNumber_;
    uint8_t head[16];
    if (start + 16 > fileSize_) {
        error_ = "message " + std::to_string(messageNumber_) + " is cut short";
        return kDamaged;
    }
    // Takes the header from the chunk if all of it is there. A "GRIB" at offset 4100 of a full
    // chunk of 4112 octets would need 4116, so its header is read from the file instead.
    if (size_t(start - position_) + 16 <= got) {
        std::memcpy(head, chunk + (start - position_), 16);
    } else if (std::fseek(file_, start, SEEK_SET) != 0 || std::fread(head, 1, 16, file_) != 16) {
        error_ = "message " + std::to_string(messageNumber_) + " is cut short";
        return kDamaged;
    }
    // Octets 5 to 7 are read as one number: 0, 0, 24 there marks edition 0, whatever octet 8
    // holds. Otherwise octet 8 is the edition.
    const int edition = (uint32_t(head[4]) << 16 | uint32_t(head[5]) << 8 | head[6]) == 24 ? 0 : head[7];
    if (edition == 0 || edition == 1) {
        // Edition 1 (and 0, its first sections alike): that reader knows their lengths.
        Grib1Span found;
        std::string why;
        // SkipGrib1Message searches from the file's current position, which the chunk read has
        // left further on, so the file must first be set back to the message's start. A failed
        // seek is reported like a message cut short.
        const int result = std::fseek(file_, start, SEEK_SET) == 0 ? SkipGrib1Message(file_, found, why)
                                                                   : int(kGrib1Truncated);
        if (result != kGrib1Decoded) {
            error_ = "message " + std::to_string(messageNumber_) +
                     (result == kGrib1Refused ? ": " + why : std::string(" is cut short"));
            return kDamaged;
        }
        span.offset = start;
        span.length = found.length;
        span.number = messageNumber_;
        span.edition = edition;
        position_ = start + (long long)found.length;
        return kMessage;
    }
    if (edition != 2) {
        error_ = "GRIB edition " + std::to_string(edition) + " is not supported";
        unsupported_ = true;
        return kDamaged;
    }
    const uint64_t length = U64(head + 8);
    // The least length is the indicator section (16), the identification section (21) and the end
    // section (4), 41 octets. The length is compared with what the file has left, not added to
    // start, since a huge 64-bit length could overflow the sum.
    if (length < 16 + 21 + 4 || length > uint64_t(fileSize_ - start)) {
        error_ = "message " + std::to_string(messageNumber_) + " of " + std::to_string(length) +
                 " octets is cut short or its length is wrong";
        return kDamaged;
    }
    span.offset = start;
    span.length = length;
    span.number = messageNumber_;
    span.edition = 2;
    position_ = start + (long long)length;
    return kMessage;
}

Grib2File::Status Grib2File::Next(Grib2Field& field)
{
    Grib2Span span;
    Status status;
    // Messages of edition 0 and 1 are passed over without a word; a damaged message of any edition
    // ends the loop and is reported.
    while ((status = Skip(span)) == kMessage && span.edition != 2) {
    }
    if (status != kMessage)
        return status;
    current_.SelectField(1);
    // current_ is used again for each message, so its octets and section offsets last until the
    // next call. The read is by offset and does not depend on where Skip left the file position.
    if (!ReadGrib2MessageAt(::fileno(file_), span, current_)) {
        error_ = current_.Error();
        return kDamaged;
    }
    if (!current_.Parse(field)) {
        error_ = "message " + std::to_string(span.number) + ": " + current_.Error();
        return kDamaged;
    }
    return kMessage;
}

// Reads the whole message into bytes but does not parse it. pread leaves the descriptor's own
// position alone, so several threads may share fd as long as each has its own message.
bool ReadGrib2MessageAt(int fd, const Grib2Span& span, Grib2Message& message)
{
    message.number = span.number;
    message.length_ = span.length;
    message.bytes.resize(size_t(span.length));
    size_t done = 0;
    while (done < span.length) {
        // pread may return fewer octets than asked for, so the loop goes on from what has arrived.
        // An end of file or an error stops it; without that test a shortened file would loop for
        // ever.
        const ssize_t got = ::pread(fd, message.bytes.data() + done, size_t(span.length) - done,
                                    off_t(span.offset + (long long)done));
        if (got <= 0) {
            message.error_ = "message " + std::to_string(span.number) + " is cut short";
            return false;
        }
        done += size_t(got);
    }
    return true;
}

// Reads just enough of a message to parse it, by trial: load a first part, parse, and load more if
// Parse says through needed_ that it ran out of octets. For a field with a large data section at
// the end this avoids reading the values.
bool ReadGrib2HeadAt(int fd, const Grib2Span& span, Grib2Message& message, Grib2Field& field)
{
    message.number = span.number;
    message.length_ = span.length;
    const auto read = [&](uint8_t* out, size_t count, uint64_t at) {
        for (size_t done = 0; done < count;) {
            const ssize_t got = ::pread(fd, out + done, count - done, off_t(span.offset + (long long)(at + done)));
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    };
    // The last four octets are fetched apart because Parse checks for "7777" before it walks the
    // sections, and the end is usually not in the part loaded. 20 octets are the indicator and end
    // sections together.
    if (span.length < 20 || !read(message.tail_, 4, span.length - 4)) {
        message.error_ = "message " + std::to_string(span.number) + " is cut short";
        return false;
    }
    size_t want = size_t(std::min<uint64_t>(span.length, 65536));
    size_t have = 0;
    for (;;) {
        message.bytes.resize(want);
        if (!read(message.bytes.data() + have, want - have, have)) {
            message.error_ = "message " + std::to_string(span.number) + " is cut short";
            return false;
        }
        have = want;
        if (message.Parse(field))
            return true;
        // needed_ stays 0 when the message itself is at fault, and more octets would not help
        // then. With the whole message loaded there is nothing more to read either.
        if (message.needed_ <= have || have == span.length) {
            message.error_ = "message " + std::to_string(span.number) + ": " + message.error_;
            return false;
        }
        // At least doubling keeps the number of parses small when sections are many. With 65536
        // octets loaded and 70000 needed, 131072 are asked for, or the whole message if it is
        // shorter. Octets already loaded are kept and not read again.
        want = size_t(std::min<uint64_t>(span.length, std::max<uint64_t>(message.needed_, have * 2)));
    }
}

// Walks all sections once, remembers where those of field number fieldNumber_ lie, then decodes
// its grid, product and packing headers into field. It works on a partly loaded message too:
// needed_ then tells how many octets the next try must have. It accepts grids and packings that
// cannot be unpacked; CheckData refuses those.
bool Grib2Message::Parse(Grib2Field& field)
{
    const uint8_t* m = bytes.data();
    // The octets read: the whole message, or its first sections (the end
    // section's octets kept apart).
    const size_t loaded = bytes.size();
    const size_t end = length_ > loaded ? size_t(length_) : loaded;
    // end is the length of the message as its span gave it, loaded what is in memory. If they
    // differ, the end section is not in bytes and the four octets read apart stand in for it.
    const uint8_t* tail = end > loaded ? tail_ : m + end - 4;
    needed_ = 0;
    field = Grib2Field();
    if (end < 16 + 4 || loaded < 16 || std::memcmp(m, "GRIB", 4) != 0 || m[7] != 2) {
        error_ = "not a GRIB edition 2 message";
        return false;
    }
    field.discipline = m[6];
    if (std::memcmp(tail, "7777", 4) != 0) {
        error_ = "no end section";
        return false;
    }
    size_t offset = 16;
    int last = 0;
    bool haveField = false;
    fieldCount_ = 0;
    sec3_ = sec4_ = sec5_ = sec6_ = sec7_ = bitmap6_ = 0;
    // The sections of the field being walked; a field takes the latest
    // grid (and local) section before it, and a bit map of 254 the latest
    // bit map defined before it.
    size_t at3 = 0, at4 = 0, at5 = 0, at6 = 0, bitmapAt = 0;
    bitmapLen6_ = 0;
    size_t length3 = 0, length4 = 0, length5 = 0, length6 = 0;
    // Walk every section up to the end section: g2c reads them all.
    while (offset < end - 4) {
        // This test is about the message's own length, a fault that more reading cannot mend; the
        // next one is about what is loaded, which sets needed_ and can be tried again.
        if (offset + 5 > end - 4) {
            error_ = "sections run into the end section";
            return false;
        }
        if (offset + 5 > loaded) {
            needed_ = offset + 5;
            error_ = "message " + std::to_string(number) + " not read far enough";
            return false;
        }
        const uint32_t length = U32(m + offset);
        const int number = m[offset + 4];
        // A section is at least its own five-octet header. A smaller length, above all 0, could
        // leave the walk standing still or land it inside the header.
        if (length < 5 || offset + length > end - 4) {
            error_ = "section " + std::to_string(number) + " length " + std::to_string(length) +
                     " does not fit the message";
            return false;
        }
        // Sections 2 to 7 may repeat after a field: 2 or 3 or 4 follow a 7.
        const bool inOrder = (number == 1 && last == 0) || (number == 2 && (last == 1 || last == 7)) ||
                             (number == 3 && (last == 1 || last == 2 || last == 7)) ||
                             (number == 4 && (last == 3 || last == 7)) ||
                             (number >= 5 && number <= 7 && last == number - 1);
        // The order rule also guarantees that sections 3, 4, 5 and 6 have been seen before any
        // section 7, so the offsets taken over there are set. A section 4 straight after a 7
        // starts a field on the same grid as the one before.
        if (!inOrder) {
            error_ = "section " + std::to_string(number) + " out of order";
            return false;
        }
        switch (number) {
        case 1: {
            if (length < 21) {
                error_ = "identification section too short";
                return false;
            }
            if (offset + 21 > loaded) {
                needed_ = offset + 21;
                error_ = "message " + std::to_string(this->number) + " not read far enough";
                return false;
            }
            const uint8_t* s = m + offset;
            field.year = int(U16(s + 12));
            field.month = s[14];
            field.day = s[15];
            field.hour = s[16];
            field.minute = s[17];
            break;
        }
        case 3: at3 = offset; length3 = length; break;
        case 4: at4 = offset; length4 = length; break;
        case 5: at5 = offset; length5 = length; break;
        case 6:
            at6 = offset;
            length6 = length;
            // Once the wanted field is found, later bit maps do not matter to it. For earlier
            // ones, the place of the latest section that carries its own flags (indicator 0) is
            // noted for a later 254.
            if (haveField)
                break;
            if (offset + 6 > loaded) {
                needed_ = offset + 6;
                error_ = "message " + std::to_string(this->number) + " not read far enough";
                return false;
            }
            if (length >= 6 && m[offset + 5] == 0)
                bitmapAt = offset;
            break;
        case 7:
            // Section 7 closes a field, so the offsets gathered so far belong to it. Counting goes
            // on after the wanted field is found, since the total appears in the error text and
            // the rest of the message must still be well formed.
            if (++fieldCount_ == fieldNumber_) {
                sec3_ = at3; len3_ = length3;
                sec4_ = at4; len4_ = length4;
                sec5_ = at5; len5_ = length5;
                sec6_ = at6; len6_ = length6;
                sec7_ = offset; len7_ = length;
                const bool earlier = length6 >= 6 && m[at6 + 5] == 254;
                // For 254 the flags lie in an earlier section 6. If there was none bitmapAt is 0,
                // an offset no section can have, and CheckPacking refuses the field by it.
                bitmap6_ = earlier ? bitmapAt : at6;
                bitmapLen6_ = earlier ? (bitmapAt ? U32(m + bitmapAt) : 0) : length6;
                haveField = true;
            }
            break;
        default: break;
        }
        last = number;
        offset += length;
    }
    if (last != 7 || offset != end - 4) {
        error_ = "no complete field";
        return false;
    }
    if (!haveField) {
        error_ = "no field " + std::to_string(fieldNumber_) + " (the message holds " +
                 std::to_string(fieldCount_) + ")";
        return false;
    }

    // Section 3, the grid; its values are read as template 3.0 lays them out.
    const uint8_t* s3 = m + sec3_;
    // The header of section 7 was loaded, so sections 3 to 6 before it are loaded whole. From here
    // only their own lengths need checking before an octet is read.
    if (len3_ < 14) {
        error_ = "grid section too short";
        return false;
    }
    field.gridPoints = U32(s3 + 6);
    field.gridTemplate = int(U16(s3 + 12));
    if (field.gridTemplate == 0) {
        if (len3_ < 72) {
            error_ = "grid section too short for template 3.0";
            return false;
        }
        // The top bit is dropped so that the value fits an int: all ones, 0xFFFFFFFF, becomes
        // 2147483647. CheckData compares ni times nj with the section's own point count.
        field.ni = int(U32(s3 + 30) & 0x7FFFFFFF);
        field.nj = int(U32(s3 + 34) & 0x7FFFFFFF);
        const uint32_t basic = U32(s3 + 38);
        const uint32_t subdivisions = U32(s3 + 42);
        // A basic angle of 0 or missing means microdegrees.
        const double unit = (basic != 0 && basic != 0xFFFFFFFFu && subdivisions != 0 &&
                             subdivisions != 0xFFFFFFFFu)
                                ? double(basic) / double(subdivisions)
                                : 1e-6;
        // With the default unit a stored 45500000 is 45.5 degrees; with a basic angle of 1 and
        // 1000 subdivisions the unit is 0.001 and 45500 gives the same.
        field.la1 = double(S32(s3 + 46)) * unit;
        field.lo1 = double(S32(s3 + 50)) * unit;
        // The last point starts at 55, not 54, because one octet of flags lies between the two
        // pairs of coordinates.
        field.la2 = double(S32(s3 + 55)) * unit;
        field.lo2 = double(S32(s3 + 59)) * unit;
        field.scanningMode = s3[71];
        // The -1 makes CheckData refuse the grid, while the description read so far is still
        // returned.
        if (s3[10] != 0 || s3[11] != 0)
            field.gridTemplate = -1;  // a list of row lengths: not a regular grid
    }

    // Section 4, the product: templates whose first values lie where 4.0 has them.
    const uint8_t* s4 = m + sec4_;
    if (len4_ < 9) {
        error_ = "product section too short";
        return false;
    }
    field.productTemplate = int(U16(s4 + 7));
    // Indexes count from the start of section 4. The templates with a period share one layout at
    // its end, shifted by the octets before it, so one index serves for the range count (7 octets
    // earlier), the unit, and the period's length right after the unit.
    int endUnitAt = -1;  // where a statistical template keeps the length of its period
    productOctets_ = -1;
    switch (field.productTemplate) {
    case 0: productOctets_ = 25; break;
    case 1: productOctets_ = 28; break;
    case 2: productOctets_ = 27; break;
    case 8: endUnitAt = 48; break;
    case 11: endUnitAt = 51; break;
    case 12: endUnitAt = 50; break;
    default: break;
    }
    if (endUnitAt >= 0 && len4_ > size_t(endUnitAt - 7)) {
        // Its time ranges, of 12 octets each, end the template.
        const long long ranges = s4[endUnitAt - 7];
        // For template 4.8 with one range: 48 - 11 + 12 = 49 octets, which with the 9 before the
        // template make a section of 58. With a count of 0 productOctets_ stays -1 and the
        // template counts as unsupported.
        if (ranges >= 1)
            productOctets_ = endUnitAt - 11 + 12 * ranges;
    }
    // No hybrid coordinates, and the template within the section.
    field.productKnown = productOctets_ >= 0 && U16(s4 + 5) == 0 &&
                         (long long)len4_ >= 9 + productOctets_;
    // The values below lie at the same offsets in each template accepted above. For any other
    // product the fields keep their defaults and Parse still succeeds.
    if (field.productKnown) {
        field.category = s4[9];
        field.number = s4[10];
        field.surfaceType = s4[22];
        field.surfaceValue = S32(s4 + 24);
        field.forecastHours = Grib2ForecastHours(s4[17], S32(s4 + 18));
        // For a period the forecast time read so far is its start, and the end is start plus
        // length: start 6 and length 6 give periodStartHours 6 and forecastHours 12. The first
        // time range alone is used. If its length cannot be converted the end is left empty,
        // though the start remains.
        if (endUnitAt >= 0 && field.forecastHours) {
            field.periodStartHours = field.forecastHours;
            const auto period = Grib2ForecastHours(s4[endUnitAt], S32(s4 + endUnitAt + 1));
            field.forecastHours = period ? std::optional<int>(*field.forecastHours + *period)
                                         : std::nullopt;
        }
        // Minutes are worked out from the message again rather than from the hours, so a time that
        // has no value in one unit does not spoil the other.
        field.forecastMinutes = Grib2ForecastMinutes(s4[17], S32(s4 + 18));
        if (endUnitAt >= 0 && field.forecastMinutes) {
            const auto period = Grib2ForecastMinutes(s4[endUnitAt], S32(s4 + endUnitAt + 1));
            field.forecastMinutes = period ? std::optional<int>(*field.forecastMinutes + *period)
                                           : std::nullopt;
        }
    }

    // Section 5, the packing.
    if (len5_ < 11) {
        error_ = "data representation section too short";
        return false;
    }
    field.packedPoints = U32(m + sec5_ + 5);
    field.packingTemplate = int(U16(m + sec5_ + 9));
    return true;
}

// Needs a successful Parse of the same bytes, whose offsets and productOctets_ it uses. It
// compares the sections with each other, so that unpacking can rely on the counts and lengths.
bool Grib2Message::CheckData(const Grib2Field& field)
{
    const uint8_t* m = bytes.data();
    if (field.gridTemplate != 0) {
        error_ = "grid template 3." + std::to_string(field.gridTemplate) +
                 " is not supported (only regular latitude/longitude grids are)";
        return false;
    }
    // g2c reads the product template and the coordinate values behind it
    // without looking at the section's length.
    if (productOctets_ < 0) {
        error_ = "product template 4." + std::to_string(field.productTemplate) + " is not supported";
        return false;
    }
    const uint64_t coordinates = U16(m + sec4_ + 5);
    // Each coordinate value takes four octets. A section 4 of 34 octets with a 25-octet template
    // has room for none; two values need 42.
    if (9 + uint64_t(productOctets_) + 4 * coordinates > len4_) {
        error_ = "the product section of " + std::to_string(len4_) + " octets cannot hold its " +
                 std::to_string(coordinates) + " coordinate values";
        return false;
    }
    // Both factors are below 2^31, so the product fits in 64 bits; in 32 bits a wrong pair could
    // wrap round to the stated point count.
    const uint64_t points = uint64_t(field.ni) * uint64_t(field.nj);
    if (uint64_t(field.gridPoints) != points) {
        error_ = "the grid has " + std::to_string(field.gridPoints) + " points, not " +
                 std::to_string(field.ni) + " x " + std::to_string(field.nj);
        return false;
    }
    const uint64_t packed = uint64_t(field.packedPoints);
    if (!CheckPacking(field, points, packed))
        return false;
    // Sizes first: a grid that its sections contradict says so, not that
    // it is too large.
    if (points > kGribMaxGridPoints) {
        error_ = "a grid of " + std::to_string(points) + " points (" + std::to_string(field.ni) +
                 " x " + std::to_string(field.nj) + ") is too large to read";
        return false;
    }
    return true;
}

// Checks that the bit map and the packed data really hold what the headers claim. points is the
// size of the grid, packed the number of values stored; they differ by the points the bit map
// marks absent.
bool Grib2Message::CheckPacking(const Grib2Field& field, uint64_t points, uint64_t packed)
{
    const uint8_t* m = bytes.data();

    // Section 6: the bit map must hold one flag per point and as many set
    // flags as there are packed values.
    if (sec6_ == 0 || len6_ < 6) {
        error_ = "bit map section missing";
        return false;
    }
    const int indicator = m[sec6_ + 5];
    if (indicator == 254 && bitmap6_ == 0) {
        error_ = "bit map of an earlier field missing";
        return false;
    }
    if (indicator == 0 || indicator == 254) {
        // The flags are rounded up to whole octets after the six of the header: 10 points need 2
        // octets, so a section of at least 8. This must come before the flags are counted, which
        // reads that many bits.
        if (bitmapLen6_ < 6 + (points + 7) / 8) {
            error_ = "bit map shorter than the grid";
            return false;
        }
        const uint64_t set = CountSetBits(m + bitmap6_ + 6, points);
        if (set != packed) {
            error_ = "bit map marks " + std::to_string(set) + " points for " +
                     std::to_string(packed) + " packed values";
            return false;
        }
    } else if (indicator == 255) {
        if (packed != points) {
            error_ = std::to_string(packed) + " packed values for " + std::to_string(points) +
                     " points";
            return false;
        }
    } else {
        error_ = "predefined bit map " + std::to_string(indicator) + " is not supported";
        return false;
    }

    // Section 5 and 7: enough packed bits for every value.
    const uint8_t* s5 = m + sec5_;
    // Simple packing is checked by lengths alone, so a message loaded without its values can pass.
    // The other packings have headers inside the data section, which the checks below read, so it
    // must be loaded in full.
    if (!SimplePacked(field) && sec7_ + len7_ > bytes.size()) {
        error_ = "message " + std::to_string(number) + " not read whole";
        return false;
    }
    const uint8_t* data = m + sec7_ + 5;
    const size_t dataBytes = len7_ - 5;
    const auto need = [&](size_t n) {
        if (len5_ < n) {
            error_ = "data representation section too short for template 5." +
                     std::to_string(field.packingTemplate);
            return false;
        }
        return true;
    };
    switch (field.packingTemplate) {
    case 0: {
        if (!need(21))
            return false;
        const int nbits = s5[19];
        if (nbits > 32) {
            error_ = std::to_string(nbits) + " bits per value are not supported";
            return false;
        }
        // 10 values of 12 bits are 120 bits, which need 15 octets. Both factors are bounded, by 32
        // bits each for the count and 32 for the width, so the product cannot overflow.
        if ((packed * uint64_t(nbits) + 7) / 8 > dataBytes) {
            error_ = "data section shorter than its packed values";
            return false;
        }
        return true;
    }
    case 2:
    case 3: {
        if (!need(field.packingTemplate == 2 ? 47 : 49))
            return false;
        const int nbits = s5[19];
        const uint64_t groups = U32(s5 + 31);
        const uint32_t widthReference = s5[35];
        const int widthBits = s5[36];
        const uint64_t lengthReference = U32(s5 + 37);
        const uint64_t lengthIncrement = s5[41];
        const uint64_t lastLength = U32(s5 + 42);
        const int lengthBits = s5[46];
        if (nbits > 32 || widthBits > 32 || lengthBits > 32) {
            error_ = "complex packing field widths out of range";
            return false;
        }
        const int management = s5[22];
        if (management > 2) {
            error_ = "missing value management " + std::to_string(management) + " is not supported";
            return false;
        }
        // A constant field: no groups, every value the reference.
        if (packed == 0 || (nbits == 0 && groups == 0))
            return true;
        // Every group must hold at least one value here. The limit also ties the length of the
        // loop below to the number of packed values.
        if (groups == 0 || groups > packed) {
            error_ = std::to_string(groups) + " groups for " + std::to_string(packed) + " values";
            return false;
        }
        // The data section holds the group references, widths, lengths and then the packed values,
        // each list starting on a whole octet. The reader steps over the lists to find where the
        // values begin and how many bits are left for them.
        BitReader reader(data, dataBytes);
        if (field.packingTemplate == 3) {
            const int order = s5[47];
            const int octets = s5[48];
            // Order 0 (no differencing, as some encoders write) has no descriptors.
            if (order < 0 || order > 2 || octets > 4 || (order > 0 && octets < 1)) {
                error_ = "spatial differencing of order " + std::to_string(order) + " with " +
                         std::to_string(octets) + " octets is not supported";
                return false;
            }
            reader.Skip(uint64_t(order + 1) * uint64_t(octets) * 8);
        }
        reader.Skip(groups * uint64_t(nbits));
        reader.AlignToByte();
        // A copy keeps its own position: this one stays at the first width and the next at the
        // first length, while the original moves on to the values. The loop can so read both lists
        // side by side.
        BitReader widths = reader;
        reader.Skip(groups * uint64_t(widthBits));
        reader.AlignToByte();
        BitReader lengths = reader;
        reader.Skip(groups * uint64_t(lengthBits));
        reader.AlignToByte();
        if (reader.Overrun()) {
            error_ = "complex packing groups run past the data section";
            return false;
        }
        uint64_t total = 0;
        uint64_t bits = 0;
        for (uint64_t g = 0; g < groups; ++g) {
            const uint64_t width = widthReference + widths.Read(widthBits);
            // Read for the last group as well, although its count comes from lastLength, so that
            // the lengths reader passes over the whole list. For the others, a reference of 10, an
            // increment of 2 and a stored 3 make 16 values.
            const uint64_t scaled = lengths.Read(lengthBits);
            const uint64_t count = g + 1 < groups ? lengthReference + lengthIncrement * scaled
                                                  : lastLength;
            if (width > 32) {
                error_ = "complex packing group of " + std::to_string(width) + " bits";
                return false;
            }
            total += count;
            bits += width * count;
            // Stopping at the first excess keeps the sums small and spares the rest of the list;
            // the test after the loop then refuses the field, as total differs from packed.
            if (total > packed)
                break;
        }
        if (widths.Overrun() || lengths.Overrun() || total != packed) {
            error_ = "complex packing groups hold " + std::to_string(total) + " values, not " +
                     std::to_string(packed);
            return false;
        }
        // The lists have been passed, so what is left is the room for the values themselves. Two
        // groups, 16 values of 5 bits and 4 of 7, need 108 bits.
        if (bits > reader.Left()) {
            error_ = "data section shorter than its packed groups";
            return false;
        }
        return true;
    }
    case 40: {
        if (!need(23))
            return false;
        if (s5[19] == 0 || packed == 0)
            return true;  // a constant field: no image
        // A JPEG 2000 code stream: SOC, then SIZ with the image size.
        if (dataBytes < 45 || U16(data) != 0xFF4F || U16(data + 2) != 0xFF51) {
            error_ = "data section is not a JPEG 2000 code stream";
            return false;
        }
        const uint64_t width = uint64_t(U32(data + 8)) - U32(data + 16);
        const uint64_t height = uint64_t(U32(data + 12)) - U32(data + 20);
        const int components = int(U16(data + 40));
        // The size is the far edge less the offset. The edges are compared first because an offset
        // beyond the edge would make the unsigned differences wrap, and their product would mean
        // nothing.
        if (U32(data + 8) < U32(data + 16) || U32(data + 12) < U32(data + 20) ||
            width * height != packed || components != 1) {
            error_ = "JPEG 2000 image does not hold the packed values";
            return false;
        }
        // One unsigned component of at most 30 bits at full resolution: g2c
        // asserts on anything else (a failed assertion would end the program).
        const int depth = (data[42] & 0x7F) + 1;
        // In this octet the top bit marks signed samples and the other seven hold the depth less
        // one: 0x0B is 12 unsigned bits. The two octets after it are the sampling steps, where 1
        // is full resolution.
        if ((data[42] & 0x80) != 0 || depth > 30 || data[43] != 1 || data[44] != 1) {
            error_ = "JPEG 2000 image of a kind GRIB data do not use";
            return false;
        }
        return true;
    }
    case 41: {
        if (!need(21))
            return false;
        if (s5[19] == 0 || packed == 0)
            return true;
        static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // The signature takes 8 octets and the IHDR chunk 25 (length, type, 13 of content,
        // checksum), 33 in all; every header octet read below lies within them.
        if (dataBytes < 33 || std::memcmp(data, signature, 8) != 0 ||
            std::memcmp(data + 12, "IHDR", 4) != 0) {
            error_ = "data section is not a PNG image";
            return false;
        }
        const uint64_t width = U32(data + 16);
        const uint64_t height = U32(data + 20);
        if (width * height != packed) {
            error_ = "PNG image does not hold the packed values";
            return false;
        }
        // A pixel must hold a value of the packing's width: grey of that
        // depth or wider (ecCodes rounds the width up to whole octets), or
        // 8-bit RGB or RGBA up to 24 and 32 bits.
        const int nbits = s5[19], depth = data[24], colour = data[25], interlace = data[28];
        const bool grey = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        // A 12-bit packing fits 16-bit grey or 8-bit RGB, but not 8-bit grey, whose pixels could
        // not hold the value.
        const bool layout = (colour == 0 && grey && nbits <= depth) ||
                            (colour == 2 && depth == 8 && nbits <= 24) ||
                            (colour == 6 && depth == 8 && nbits <= 32);
        if (!layout || interlace != 0) {
            error_ = "PNG image of a kind GRIB data do not use";
            return false;
        }
        // g2c hands libpng the bytes without bounds: every chunk must lie
        // inside the data section, up to and with IEND.
        size_t at = 8;
        bool end = false;
        while (!end) {
            // A chunk has 12 octets besides its content: length, type and checksum. Testing for
            // them first also keeps the subtraction in the next check from going below zero. IHDR
            // with 13 octets of content moves at from 8 to 33.
            if (at + 12 > dataBytes) {
                error_ = "PNG image is cut short";
                return false;
            }
            const uint64_t chunk = U32(data + at);
            if (chunk > dataBytes - at - 12) {
                error_ = "PNG chunk runs past the data section";
                return false;
            }
            end = std::memcmp(data + at + 4, "IEND", 4) == 0;
            at += 12 + size_t(chunk);
        }
        return true;
    }
    default:
        error_ = "data representation template 5." + std::to_string(field.packingTemplate) +
                 " is not supported";
        return false;
    }
}

// values takes the size of the grid before anything is decoded, so after a failure it has the new
// size but its contents must not be used.
bool Grib2Message::DecodeValues(const GribGrid& grid, GribValues& values)
{
    values.resize(grid.PointCount());
    GribGridSink sink(values.data(), grid.nx);
    return DecodeRows(grid.nx, grid.ny, sink);
}

// Both decoding routes start here: the message is parsed and checked anew, the caller's grid size
// compared, and the scaling worked out. The message number is put before the reason at this point,
// as Parse and CheckData give the bare reason.
bool Grib2Message::Prepare(int nx, int ny, Grib2Field& field, GribSimplePacking& packing)
{
    // Describe again from the message: the caller's field record may be stale.
    if (!Parse(field) || !CheckData(field)) {
        error_ = "message " + std::to_string(number) + ": " + error_;
        return false;
    }
    // The caller has laid out its rows for nx by ny, so another grid size would put values in the
    // wrong places or outside them.
    if (field.ni != nx || field.nj != ny) {
        error_ = "message " + std::to_string(number) + ": grid size mismatch";
        return false;
    }
    const uint8_t* s5 = bytes.data() + sec5_;
    // A value is (R + X * 2^E) / 10^D, split here into a reference R / 10^D and a scale 2^E /
    // 10^D. With R = 2500, E = -1 and D = 1 they are 250 and 0.05, and a packed 10 becomes 250.5.
    const double tenToD = std::pow(10.0, double(S16(s5 + 17)));
    packing = GribSimplePacking{bytes.data(), bytes.size(), uint64_t(sec7_ + 5) * 8, s5[19],
                                double(Ieee32(s5 + 11)) / tenToD,
                                std::ldexp(1.0, S16(s5 + 15)) / tenToD};
    return true;
}

void Grib2Message::TakeConstant(GribSimplePacking& packing) const
{
    // Without bits every value is the reference as it stands, whatever the
    // decimal scale: g2c writes constant fields so and reads them so in
    // every packing (ecCodes alike, but for complex packing).
    packing.width = 0;
    // Replaces the reference that Prepare divided by 10^D. With R = 5 and D = 1 the field is 5
    // everywhere, not 0.5.
    packing.reference = double(Ieee32(bytes.data() + sec5_ + 11));
}

bool Grib2Message::SimplePacked(const Grib2Field& field) const
{
    return field.packingTemplate == 0 || IsConstant(field);
}

bool Grib2Message::IsConstant(const Grib2Field& field) const
{
    // No bits per value (and no groups in complex packing): every value is the reference.
    const uint8_t* s5 = bytes.data() + sec5_;
    // In complex packing this width belongs to the group references alone. With groups present the
    // values can still vary even when it is 0, hence the test of the group count below.
    if (s5[19] != 0)
        return false;
    return field.packingTemplate == 0 || field.packingTemplate == 40 || field.packingTemplate == 41 ||
           ((field.packingTemplate == 2 || field.packingTemplate == 3) && U32(s5 + 31) == 0);
}

// Hands out what a caller needs to read simple-packed values itself. False with an empty error_
// means that the message is sound but must go through DecodeRows; false with a reason means that
// it cannot be read. Unlike DecodeRows it does not ask for the whole message, so one read by
// ReadGrib2HeadAt will do.
bool Grib2Message::SimpleRows(int nx, int ny, GribSimplePacking& packing, const uint8_t*& bitmap,
                              int& scanningMode)
{
    error_.clear();
    Grib2Field field;
    if (!Prepare(nx, ny, field, packing))
        return false;
    const bool constant = IsConstant(field);
    // The two scanning bits tested are those for points running along columns first (0x20) and for
    // alternate rows running backwards (0x10). Either one breaks the plain row after row order.
    if ((field.packingTemplate != 0 && !constant) || (field.scanningMode & 0x30) != 0)
        return false;
    if (constant)
        TakeConstant(packing);
    bitmap = Bitmap();
    scanningMode = field.scanningMode;
    return true;
}

// Decodes the field into sink, with NaN for absent points. The whole message must be loaded, since
// a head is enough to pass the checks on simple packing but does not hold the values.
bool Grib2Message::DecodeRows(int nx, int ny, GribRowSink& sink)
{
    if (!Whole()) {
        error_ = "message " + std::to_string(number) + " not read whole";
        return false;
    }
    Grib2Field field;
    GribSimplePacking packing;
    if (!Prepare(nx, ny, field, packing))
        return false;
    const uint8_t* m = bytes.data();
    const uint64_t points = uint64_t(field.gridPoints);
    const uint8_t* bitmap = Bitmap();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GribScanRows rows(nx, ny, field.scanningMode, sink);

    // Simple packing, constant fields and PNG images are read here; g2c
    // unpacks complex packing and JPEG 2000.
    if (field.packingTemplate == 0 || IsConstant(field)) {
        if (IsConstant(field))
            TakeConstant(packing);
        PutSimpleValues(packing, bitmap, points, nan, rows);
        return true;
    }
    if (field.packingTemplate == 41) {
        // The image holds the present points alone, so the packed values are spread over the grid
        // by the bit map as they arrive.
        GribPointValues spread(rows, bitmap, points, nan);
        std::string why;
        if (!ReadGrib2PngValues(m + sec7_ + 5, len7_ - 5, packing.width, packing.reference,
                                packing.scale, spread, why)) {
            error_ = "message " + std::to_string(number) + ": PNG image is damaged (" + why + ")";
            return false;
        }
        spread.Finish();
        return true;
    }
    return UnpackWithG2c(field, rows);
}

bool Grib2Message::UnpackWithG2c(const Grib2Field& field, GribScanRows& rows)
{
    // g2c frees a product template it failed to read twice over: only the
    // templates read here reach it.
    if (!field.productKnown) {
        error_ = "message " + std::to_string(number) + ": its product template is not read";
        return false;
    }
    // g2c holds the field twice over while it unpacks.
    if (uint64_t(field.gridPoints) * 2 * sizeof(float) > GribMemoryBudget()) {
        error_ = "message " + std::to_string(number) + ": a grid of " +
                 std::to_string(field.gridPoints) + " points does not fit in memory";
        return false;
    }
    g2int listsec0[3], listsec1[13], numfields = 0, numlocal = 0;
    // g2c counts the fields for itself, and its count must reach the one wanted before that number
    // is passed to g2_getfld.
    g2int result = g2_info(bytes.data(), listsec0, listsec1, &numfields, &numlocal);
    if (result != 0 || numfields < fieldNumber_) {
        error_ = "message " + std::to_string(number) + " cannot be read (g2_info error " +
                 std::to_string(result) + ")";
        return false;
    }
    gribfield* gfld = nullptr;
    // The two ones ask g2c to unpack the values and to expand them over the bit map, so that fld
    // has one entry per grid point. The test below makes sure of both, since the loop indexes fld
    // by grid point.
    result = g2_getfld(bytes.data(), fieldNumber_, 1, 1, &gfld);
    if (result != 0 || !gfld || !gfld->fld || !gfld->expanded ||
        gfld->ngrdpts != g2int(field.gridPoints)) {
        error_ = "message " + std::to_string(number) + " cannot be unpacked (g2_getfld error " +
                 std::to_string(result) + ")";
        // A field record can exist even when the result is refused, so it is released on this path
        // as well as at the end.
        if (gfld)
            g2_free(gfld);
        return false;
    }
    const float* fld = gfld->fld;
    // 254: the bit map of an earlier field of the message, which g2c hands on.
    const g2int* bmap = gfld->ibmap == 0 || gfld->ibmap == 254 ? gfld->bmap : nullptr;
    // Complex packing may mark points missing by substitute values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const uint8_t* s5 = bytes.data() + sec5_;
    // Just complex packing and JPEG 2000 come this way, and in template 5.40 this octet has
    // another meaning, so it must not be taken for missing value management there.
    const int management = field.packingTemplate == 40 ? 0 : s5[22];
    const float primary = management != 0 ? Ieee32(s5 + 23) : 0.0f;
    // With one kind of missing value the secondary substitute equals the primary, so the loop can
    // compare with both in every case.
    const float secondary = management == 2 ? Ieee32(s5 + 27) : primary;
    size_t k = 0;
    // k runs through the values in file order while rows decides where each line belongs. Each
    // line is filled completely before EndLine, and Finish comes after the last one.
    for (size_t line = 0; line < rows.Lines(); ++line) {
        float* out = rows.Line();
        for (size_t p = 0; p < rows.LineLength(); ++p, ++k) {
            const float v = fld[k];
            const bool missing = (bmap && !bmap[k]) ||
                                 (management != 0 && (v == primary || v == secondary));
            out[p] = missing ? nan : v;
        }
        rows.EndLine();
    }
    rows.Finish();
    g2_free(gfld);
    return true;
}
