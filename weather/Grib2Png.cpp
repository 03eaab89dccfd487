/*
 * Decodes a PNG image held in memory into field values, one image row at a time.
 * ReadGrib2PngValues sets up libpng around a PngSource, which serves as the input cursor and also
 * carries the place for the error text, and ReadRows then drives the decoding into the caller's
 * GribPointValues. A libpng error leaves through OnPngError, which jumps back to the mark in
 * ReadRows and makes it return false. Rows decoded before an error have already been handed on, so
 * the output counts only when the result is true.
 */
#include "weather/Grib2Png.h"

#include "weather/GribScanRows.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at;
    std::string* error;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The cursor never passes size, so the subtraction cannot wrap, while at + count could
    // overflow for a huge count.
    if (count > source->size - source->at)
        png_error(png, "image cut short");
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

// libpng requires that its error handler does not return, so the text is stored first and the jump
// ends the call.
void OnPngError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    *source->error = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

namespace {

// What the reading changes lives here, outside the frame that setjmp marks.
struct PngJob {
    int nbits;
    double reference, scale;
    GribPointValues* out;
    std::vector<png_byte> row;
    std::vector<float> values;
};

bool ReadRows(png_structp png, png_infop info, PngJob& job)
{
    // The mark must be set before the first reading call, since each of them may jump back here
    // with a non-zero result.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) < 8)
        png_set_packing(png);  // one octet a pixel, its value unscaled
    // Row size and depth are asked for only after this update, so that they describe the unpacked
    // rows.
    png_read_update_info(png, info);
    job.row.resize(png_get_rowbytes(png, info));
    job.values.resize(width);
    // Each pixel is one value, whatever the width the packing gives it: an
    // image's depth may exceed it (ecCodes writes 16-bit grey for 9 to 16 bits).
    const int depth = png_get_bit_depth(png, info);
    const int octets = std::max(1, depth / 8) * int(png_get_channels(png, info));
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, job.row.data(), nullptr);
        const png_byte* p = job.row.data();
        for (png_uint_32 x = 0; x < width; ++x, p += octets) {
            uint32_t pixel = 0;
            // The first octet weighs most: octets 1 and 2 give 258, which with reference 10 and
            // scale 0.5 becomes 139. RGBA takes four octets and just fills the 32 bits.
            for (int b = 0; b < octets; ++b)
                pixel = (pixel << 8) | p[b];
            job.values[x] = float(job.reference + double(pixel) * job.scale);
        }
        job.out->Put(job.values.data(), job.values.size());
    }
    // Reading on past the last row lets an error that libpng finds there fail the image too.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool ReadGrib2PngValues(const uint8_t* data, size_t size, int nbits, double reference, double scale,
                        GribPointValues& out, std::string& error)
{
    PngSource source{data, size, 0, &error};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures: png_destroy_read_struct does nothing when png itself is null.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng cannot start";
        return false;
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    PngJob job{nbits, reference, scale, &out, {}, {}};
    const bool ok = ReadRows(png, info, job);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}
