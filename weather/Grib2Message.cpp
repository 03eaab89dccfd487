#include "weather/Grib2Message.h"

#include "weather/GribForecastTime.h"
#include "weather/GribGrid.h"
#include "weather/GribLimits.h"

extern "C" {
#include <grib2.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

uint32_t U16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t U32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint64_t U64(const uint8_t* p) { return (uint64_t(U32(p)) << 32) | U32(p + 4); }
// Sign bit, then magnitude.
long long S32(const uint8_t* p)
{
    const long long magnitude = U32(p) & 0x7FFFFFFFu;
    return (p[0] & 0x80) ? -magnitude : magnitude;
}
float Ieee32(const uint8_t* p)
{
    const uint32_t bits = U32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Reads bit fields from a byte range and notes when a read would leave it.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t bytes) : data_(data), bits_(uint64_t(bytes) * 8) {}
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
        for (int k = 0; k < width; ++k, ++position_)
            value = (value << 1) | ((data_[position_ / 8] >> (7 - position_ % 8)) & 1u);
        return uint32_t(value);
    }
    void AlignToByte() { position_ = (position_ + 7) / 8 * 8; }
    void Skip(uint64_t bits)
    {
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
    if (::fstat(::fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "not a regular file";
        return false;
    }
    fileSize_ = info.st_size;
    return true;
}

Grib2File::Status Grib2File::Skip(Grib2Span& span)
{
    error_.clear();
    if (!file_)
        return kEnd;
    // Find the next "GRIB" from the current position: most often right there.
    uint8_t chunk[4096 + 16];
    long long start = -1;
    size_t got = 0;
    while (position_ < fileSize_ && start < 0) {
        if (std::fseek(file_, position_, SEEK_SET) != 0)
            return kEnd;
        got = std::fread(chunk, 1, sizeof chunk, file_);
        if (got == 0)
            break;
        size_t k = 0;
        for (; k < got; ++k) {
            if (chunk[k] != 'G')
                continue;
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
    if (size_t(start - position_) + 16 <= got) {
        std::memcpy(head, chunk + (start - position_), 16);
    } else if (std::fseek(file_, start, SEEK_SET) != 0 || std::fread(head, 1, 16, file_) != 16) {
        error_ = "message " + std::to_string(messageNumber_) + " is cut short";
        return kDamaged;
    }
    if (head[7] != 2) {
        error_ = "message " + std::to_string(messageNumber_) + " is not of GRIB edition 2";
        return kDamaged;
    }
    const uint64_t length = U64(head + 8);
    if (length < 16 + 21 + 4 || length > uint64_t(fileSize_ - start)) {
        error_ = "message " + std::to_string(messageNumber_) + " of " + std::to_string(length) +
                 " octets is cut short or its length is wrong";
        return kDamaged;
    }
    span.offset = start;
    span.length = length;
    span.number = messageNumber_;
    position_ = start + (long long)length;
    return kMessage;
}

Grib2File::Status Grib2File::Next(Grib2Field& field)
{
    Grib2Span span;
    const Status status = Skip(span);
    if (status != kMessage)
        return status;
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

bool ReadGrib2MessageAt(int fd, const Grib2Span& span, Grib2Message& message)
{
    message.number = span.number;
    message.bytes.resize(size_t(span.length));
    size_t done = 0;
    while (done < span.length) {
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

bool Grib2Message::Parse(Grib2Field& field)
{
    const uint8_t* m = bytes.data();
    const size_t end = bytes.size();
    field = Grib2Field();
    if (end < 16 + 4 || std::memcmp(m, "GRIB", 4) != 0 || m[7] != 2) {
        error_ = "not a GRIB edition 2 message";
        return false;
    }
    field.discipline = m[6];
    if (std::memcmp(m + end - 4, "7777", 4) != 0) {
        error_ = "no end section";
        return false;
    }
    size_t offset = 16;
    int last = 0;
    bool haveField = false;
    sec3_ = sec4_ = sec5_ = sec6_ = sec7_ = 0;
    // Walk every section up to the end section: g2c reads them all.
    while (offset < end - 4) {
        if (offset + 5 > end - 4) {
            error_ = "sections run into the end section";
            return false;
        }
        const uint32_t length = U32(m + offset);
        const int number = m[offset + 4];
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
        if (!inOrder) {
            error_ = "section " + std::to_string(number) + " out of order";
            return false;
        }
        if (haveField) {
            last = number;
            offset += length;
            continue;
        }
        switch (number) {
        case 1: {
            if (length < 21) {
                error_ = "identification section too short";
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
        case 3: sec3_ = offset; len3_ = length; break;
        case 4: sec4_ = offset; len4_ = length; break;
        case 5: sec5_ = offset; len5_ = length; break;
        case 6: sec6_ = offset; len6_ = length; break;
        case 7: sec7_ = offset; len7_ = length; haveField = true; break;
        default: break;
        }
        last = number;
        offset += length;
    }
    if (!haveField || last != 7 || offset != end - 4) {
        error_ = "no complete field";
        return false;
    }

    // Section 3, the grid; its values are read as template 3.0 lays them out.
    const uint8_t* s3 = m + sec3_;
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
        field.ni = int(U32(s3 + 30) & 0x7FFFFFFF);
        field.nj = int(U32(s3 + 34) & 0x7FFFFFFF);
        const uint32_t basic = U32(s3 + 38);
        const uint32_t subdivisions = U32(s3 + 42);
        // A basic angle of 0 or missing means microdegrees.
        const double unit = (basic != 0 && basic != 0xFFFFFFFFu && subdivisions != 0 &&
                             subdivisions != 0xFFFFFFFFu)
                                ? double(basic) / double(subdivisions)
                                : 1e-6;
        field.la1 = double(S32(s3 + 46)) * unit;
        field.lo1 = double(S32(s3 + 50)) * unit;
        field.la2 = double(S32(s3 + 55)) * unit;
        field.lo2 = double(S32(s3 + 59)) * unit;
        field.scanningMode = s3[71];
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
    int endUnitAt = -1;  // where a statistical template keeps the length of its period
    switch (field.productTemplate) {
    case 0: case 1: case 2: field.productKnown = true; break;
    case 8: field.productKnown = true; endUnitAt = 48; break;
    case 11: field.productKnown = true; endUnitAt = 51; break;
    case 12: field.productKnown = true; endUnitAt = 50; break;
    default: break;
    }
    // No hybrid coordinates, and the template (with its time ranges) within the section.
    if (field.productKnown && (len4_ < 34 || U16(s4 + 5) != 0))
        field.productKnown = false;
    if (field.productKnown && endUnitAt >= 0) {
        const size_t ranges = s4[endUnitAt - 7];
        if (ranges < 1 || len4_ < size_t(endUnitAt) - 2 + 12 * ranges)
            field.productKnown = false;
    }
    if (field.productKnown) {
        field.category = s4[9];
        field.number = s4[10];
        field.surfaceType = s4[22];
        field.surfaceValue = S32(s4 + 24);
        field.forecastHours = Grib2ForecastHours(s4[17], S32(s4 + 18));
        if (endUnitAt >= 0 && field.forecastHours) {
            const auto period = Grib2ForecastHours(s4[endUnitAt], S32(s4 + endUnitAt + 1));
            field.forecastHours = period ? std::optional<int>(*field.forecastHours + *period)
                                         : std::nullopt;
        }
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

bool Grib2Message::CheckData(const Grib2Field& field)
{
    const uint8_t* m = bytes.data();
    if (field.gridTemplate != 0) {
        error_ = "grid template 3." + std::to_string(field.gridTemplate) +
                 " is not supported (only regular latitude/longitude grids are)";
        return false;
    }
    const uint64_t points = uint64_t(field.ni) * uint64_t(field.nj);
    if (uint64_t(field.gridPoints) != points) {
        error_ = "the grid has " + std::to_string(field.gridPoints) + " points, not " +
                 std::to_string(field.ni) + " x " + std::to_string(field.nj);
        return false;
    }
    if (points > kGribMaxGridPoints || points * 2 * sizeof(float) > GribMemoryBudget()) {
        error_ = "a grid of " + std::to_string(points) + " points does not fit in memory";
        return false;
    }
    const uint64_t packed = uint64_t(field.packedPoints);

    // Section 6: the bit map must hold one flag per point and as many set
    // flags as there are packed values.
    if (sec6_ == 0 || len6_ < 6) {
        error_ = "bit map section missing";
        return false;
    }
    const int indicator = m[sec6_ + 5];
    if (indicator == 0) {
        if (len6_ < 6 + (points + 7) / 8) {
            error_ = "bit map shorter than the grid";
            return false;
        }
        const uint8_t* bits = m + sec6_ + 6;
        uint64_t set = 0;
        for (uint64_t k = 0; k < points / 8; ++k)
            set += uint64_t(__builtin_popcount(bits[k]));
        for (uint64_t k = points / 8 * 8; k < points; ++k)
            set += (bits[k / 8] >> (7 - k % 8)) & 1u;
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
        error_ = "bit map " + std::to_string(indicator) + " (predefined or from an earlier field)"
                 " is not supported";
        return false;
    }

    // Section 5 and 7: enough packed bits for every value.
    const uint8_t* s5 = m + sec5_;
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
        if (packed == 0)
            return true;
        if (groups == 0 || groups > packed) {
            error_ = std::to_string(groups) + " groups for " + std::to_string(packed) + " values";
            return false;
        }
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
            const uint64_t scaled = lengths.Read(lengthBits);
            const uint64_t count = g + 1 < groups ? lengthReference + lengthIncrement * scaled
                                                  : lastLength;
            if (width > 32) {
                error_ = "complex packing group of " + std::to_string(width) + " bits";
                return false;
            }
            total += count;
            bits += width * count;
            if (total > packed)
                break;
        }
        if (widths.Overrun() || lengths.Overrun() || total != packed) {
            error_ = "complex packing groups hold " + std::to_string(total) + " values, not " +
                     std::to_string(packed);
            return false;
        }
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
        if (U32(data + 8) < U32(data + 16) || U32(data + 12) < U32(data + 20) ||
            width * height != packed || components != 1) {
            error_ = "JPEG 2000 image does not hold the packed values";
            return false;
        }
        // One unsigned component of at most 30 bits at full resolution: g2c
        // asserts on anything else (a failed assertion would end the program).
        const int depth = (data[42] & 0x7F) + 1;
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
        // The pixel layout must be the one the packing names: grey of the
        // value's width, or 8-bit RGB or RGBA for 24 and 32 bits.
        const int nbits = s5[19], depth = data[24], colour = data[25], interlace = data[28];
        const bool layout = (colour == 0 && depth == nbits && (nbits == 1 || nbits == 2 || nbits == 4 ||
                                                               nbits == 8 || nbits == 16)) ||
                            (colour == 2 && depth == 8 && nbits == 24) ||
                            (colour == 6 && depth == 8 && nbits == 32);
        if (!layout || interlace != 0) {
            error_ = "PNG image of a kind GRIB data do not use";
            return false;
        }
        // g2c hands libpng the bytes without bounds: every chunk must lie
        // inside the data section, up to and with IEND.
        size_t at = 8;
        bool end = false;
        while (!end) {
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

bool Grib2Message::DecodeValues(const GribGrid& grid, GribValues& values)
{
    // Describe again from the message: the caller's field record may be stale.
    Grib2Field field;
    if (!Parse(field) || !CheckData(field)) {
        error_ = "message " + std::to_string(number) + ": " + error_;
        return false;
    }
    if (size_t(grid.nx) * size_t(grid.ny) != size_t(field.gridPoints)) {
        error_ = "message " + std::to_string(number) + ": grid size mismatch";
        return false;
    }
    g2int listsec0[3], listsec1[13], numfields = 0, numlocal = 0;
    g2int result = g2_info(bytes.data(), listsec0, listsec1, &numfields, &numlocal);
    if (result != 0 || numfields < 1) {
        error_ = "message " + std::to_string(number) + " cannot be read (g2_info error " +
                 std::to_string(result) + ")";
        return false;
    }
    gribfield* gfld = nullptr;
    result = g2_getfld(bytes.data(), 1, 1, 1, &gfld);
    if (result != 0 || !gfld || !gfld->fld || !gfld->expanded ||
        gfld->ngrdpts != g2int(field.gridPoints)) {
        error_ = "message " + std::to_string(number) + " cannot be unpacked (g2_getfld error " +
                 std::to_string(result) + ")";
        if (gfld)
            g2_free(gfld);
        return false;
    }
    float* fld = gfld->fld;
    const size_t points = size_t(gfld->ngrdpts);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (gfld->ibmap == 0 && gfld->bmap) {
        for (size_t k = 0; k < points; ++k) {
            if (!gfld->bmap[k])
                fld[k] = nan;
        }
    }
    // Complex packing may mark points missing by substitute values.
    if ((field.packingTemplate == 2 || field.packingTemplate == 3) && len5_ >= 31) {
        const uint8_t* s5 = bytes.data() + sec5_;
        const int management = s5[22];
        if (management == 1 || management == 2) {
            const float primary = Ieee32(s5 + 23);
            const float secondary = management == 2 ? Ieee32(s5 + 27) : primary;
            for (size_t k = 0; k < points; ++k) {
                if (fld[k] == primary || fld[k] == secondary)
                    fld[k] = nan;
            }
        }
    }
    values.resize(points);
    ReorderToGrid(fld, values.data(), grid.nx, grid.ny, field.scanningMode);
    g2_free(gfld);
    return true;
}
