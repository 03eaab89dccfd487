/*
 * Opens the fields of GRIB records and hands out their values as rows of floats, row 0 being the
 * southernmost. Open reads the message again by its recorded place and checks that it still fits
 * the record. Simply packed fields stored row by row stay in the file, and Rows reads and unpacks
 * just the lines asked for. Other fields are decoded whole into plane_ at opening, and Rows then
 * only points into it.
 */
#include "weather/GribRecordReader.h"

#include "weather/GribRecord.h"
#include "weather/GribScanRows.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Sources are reused: used_ advances only on success, so a source that failed to open serves the
// next call. Growing sources_ moves the pointers, not the sources, so those handed out earlier
// stay valid.
GribFieldRows* GribRecordReader::Open(const GribRecord& record)
{
    if (used_ == sources_.size())
        sources_.push_back(std::make_unique<GribFieldRows>());
    GribFieldRows* source = sources_[used_].get();
    if (!source->Open(fd_, record, whole_, error_))
        return nullptr;
    ++used_;
    return source;
}

bool GribFieldRows::Open(int fd, const GribRecord& r, Whole& whole, std::string& error)
{
    fd_ = fd;
    offset_ = r.offset;
    nx_ = r.grid.nx;
    ny_ = r.grid.ny;
    direct_ = false;
    return r.edition == 2 ? OpenGrib2(r, whole, error) : OpenGrib1(r, whole, error);
}

bool GribFieldRows::OpenGrib1(const GribRecord& r, Whole& whole, std::string& error)
{
    const std::string where = "message " + std::to_string(r.message);
    Grib1Span span;
    span.offset = r.offset;
    span.length = uint32_t(r.length);
    Grib1Message& m = grib1_;
    if (ReadGrib1HeadAt(fd_, span, m, false) != kGrib1Decoded) {
        error = "the file ends inside " + where;
        return false;
    }
    if (!DecodeGrib1Pds(m) || m.edition != 1 || !m.hasGds || !DecodeGrib1Gds(m) ||
        !DecodeGrib1Data(m, false)) {
        error = where + ": " + (m.error.empty() ? "no longer the field it was" : m.error);
        return false;
    }
    if (m.ni != nx_ || m.nj != ny_ || m.pointCount != r.grid.PointCount()) {
        error = where + ": grid size mismatch";
        return false;
    }
    if ((m.scanningMode & 0x20) == 0) {
        // The bytes are filled in by Rows. The scale is 2^binaryScale / 10^decimalScale: with -2
        // and 1 it is 0.25 / 10 = 0.025 per packed unit.
        packing_ = GribSimplePacking{nullptr, 0, m.dataBit, m.bitsPerValue, m.reference,
                                     std::ldexp(1.0, m.binaryScale) / std::pow(10.0, m.decimalScale)};
        Direct(m.hasBms ? m.bytes.data() + m.bitmapOctet : nullptr, m.scanningMode);
        return true;
    }
    // Points column by column: the whole message, into the plane.
    Grib1Message& w = whole.grib1;
    if (ReadGrib1MessageAt(fd_, span, w, false) != kGrib1Decoded || !DecodeGrib1Pds(w) ||
        !DecodeGrib1Gds(w) || !DecodeGrib1Data(w, false) || w.pointCount != r.grid.PointCount()) {
        error = where + ": no longer the field it was";
        return false;
    }
    // The values go into this source's own plane, so the shared whole message can be overwritten
    // by the next field.
    plane_.resize(r.grid.PointCount());
    GribGridSink sink(plane_.data(), nx_);
    GribScanRows rows(nx_, ny_, w.scanningMode, sink);
    DecodeGrib1Rows(w, rows);
    return true;
}

bool GribFieldRows::OpenGrib2(const GribRecord& r, Whole& whole, std::string& error)
{
    Grib2Span span;
    span.offset = r.offset;
    span.length = r.length;
    span.number = r.message;
    Grib2Message& m = grib2_;
    Grib2Field field;
    m.SelectField(r.field);
    if (!ReadGrib2HeadAt(fd_, span, m, field)) {
        error = m.Error();
        return false;
    }
    // Bit 0x20 marks points stored column by column, 0x10 rows that alternate in direction; Rows
    // handles neither, so such fields are decoded whole.
    if (m.SimplePacked(field) && (field.scanningMode & 0x30) == 0) {
        int scanningMode = 0;
        const uint8_t* bitmap = nullptr;
        if (!m.SimpleRows(nx_, ny_, packing_, bitmap, scanningMode)) {
            error = m.Error().empty() ? "message " + std::to_string(r.message) + ": no longer the field it was"
                                      : m.Error();
            return false;
        }
        Direct(bitmap, scanningMode);
        return true;
    }
    Grib2Message& w = whole.grib2;
    w.SelectField(r.field);
    if (!ReadGrib2MessageAt(fd_, span, w)) {
        error = w.Error();
        return false;
    }
    plane_.resize(r.grid.PointCount());
    GribGridSink sink(plane_.data(), nx_);
    if (!w.DecodeRows(nx_, ny_, sink)) {
        error = w.Error();
        return false;
    }
    return true;
}

void GribFieldRows::Direct(const uint8_t* bitmap, int scanningMode)
{
    direct_ = true;
    dataBit_ = packing_.bitOffset;
    eastToWest_ = (scanningMode & 0x80) != 0;
    southToNorth_ = (scanningMode & 0x40) != 0;
    bitmap_ = bitmap;
    lineStart_.clear();
    if (bitmap_) {
        lineStart_.resize(size_t(ny_) + 1);
        uint64_t set = 0;
        const uint64_t nx = uint64_t(nx_);
        // Points with a clear bit have no packed value, so a line's start depends on the bits
        // before it. With nx 4 and bits 1011 0110, lineStart_ becomes 0, 3, 5; the extra last
        // element gives the end of the last line.
        for (int b = 0; b < ny_; ++b) {
            lineStart_[size_t(b)] = set;
            for (uint64_t k = uint64_t(b) * nx; k < uint64_t(b + 1) * nx; ++k)
                set += (bitmap_[k / 8] >> (7 - k % 8)) & 1u;
        }
        lineStart_[size_t(ny_)] = set;
        packed_.resize(size_t(nx_));
    }
}

// The rows asked for must lie within the grid; this is not checked here. Null means that the read
// failed. In direct mode the next call overwrites the returned rows.
const float* GribFieldRows::Rows(int first, int count)
{
    const size_t nx = size_t(nx_);
    if (!direct_)
        return plane_.data() + size_t(first) * nx;
    rows_.resize(size_t(count) * nx);
    // The lines of the file these rows are, one run of them.
    const uint64_t low = uint64_t(southToNorth_ ? first : ny_ - first - count);
    const uint64_t width = uint64_t(packing_.width);
    const uint64_t from = dataBit_ + FirstValueOfLine(low) * width;
    const uint64_t to = dataBit_ + FirstValueOfLine(low + uint64_t(count)) * width;
    const uint64_t octet = from / 8;
    // Bits 36 to 60 lie in octets 4 to 7: four are read, and the first value starts 4 bits into
    // the block.
    const size_t octets = size_t((to + 7) / 8 - octet);
    constexpr size_t kPadding = 8;  // for the eight-octet loads of the unpacking
    block_.resize(octets + kPadding);
    for (size_t done = 0; done < octets;) {
        const ssize_t got = ::pread(fd_, block_.data() + done, octets - done,
                                    off_t(offset_ + (long long)(octet + done)));
        // pread may return fewer octets than asked, hence the loop; 0 is the end of the file.
        if (got <= 0)
            return nullptr;
        done += size_t(got);
    }
    // block_ is reused, so the padding may hold octets of an earlier read.
    std::fill(block_.begin() + long(octets), block_.end(), uint8_t(0));
    packing_.bytes = block_.data();
    packing_.size = block_.size();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int k = 0; k < count; ++k) {
        const int row = first + k;
        const uint64_t line = uint64_t(southToNorth_ ? row : ny_ - 1 - row);
        float* out = rows_.data() + size_t(k) * nx;
        packing_.bitOffset = dataBit_ + FirstValueOfLine(line) * width - octet * 8;
        if (!bitmap_) {
            packing_.Unpack(nx, out);
        } else {
            packing_.Unpack(size_t(lineStart_[line + 1] - lineStart_[line]), packed_.data());
            size_t next = 0;
            for (uint64_t i = 0, p = line * nx; i < nx; ++i, ++p)
                out[i] = ((bitmap_[p / 8] >> (7 - p % 8)) & 1u) ? packed_[next++] : nan;
        }
        // Done after the bitmap is applied, since its bits follow the order of the file.
        if (eastToWest_)
            std::reverse(out, out + nx);
    }
    return rows_.data();
}
