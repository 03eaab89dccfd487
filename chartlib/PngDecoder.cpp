/*
 * Turns a PNG stream into a malloc'd bitmap header and pixel block. The three Decode methods open
 * or take a DataStream and pass it to PngToDib, which checks the signature and runs libpng through
 * RunPngDecode. A plain PngJob carries the settings in and the picture, resolution and error text
 * out. On success its buffers move into the decoder; on failure PngToDib frees them and leaves the
 * decoder empty.
 */
#include "chartlib/PngDecoder.h"

#include "chartlib/StreamHooks.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>

namespace {

// Everything the libpng pass touches is plain data: libpng reports errors by
// longjmp, which must cross no frame holding a C++ object.
struct PngJob {
    DataStream* stream;
    bool keepAlpha;
    png_structp png;
    png_infop info;
    // Pointers into pixels, one per row. RunPngDecode frees this array on success and failure
    // alike, but header and pixels outlive it.
    png_bytep* rows;
    BitmapInfo* header;
    unsigned char* pixels;
    int width, height, bitCount;
    std::int64_t stride;
    float dpiX, dpiY;
    char message[256];
};

void PngErrorHandler(png_structp png, png_const_charp text)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "Error while reading PNG file: %s\n", text);
    // libpng requires that an error handler does not return; this resumes at the setjmp in
    // RunPngDecode.
    png_longjmp(png, 1);
}

void PngWarningHandler(png_structp, png_const_charp) {}

void PngReadData(png_structp png, png_bytep data, png_size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (!job->stream)
        return;
    // A short read is an error: stale bytes must not decode.
    if (job->stream->Read(data, static_cast<long>(length)) != static_cast<long>(length))
        png_error(png, "Read Error");
}

// Returns 0 on failure, 2 for a source with alpha or a 32-bit result, otherwise 1. After a failure
// the caller must still free job->header and job->pixels.
int RunPngDecode(PngJob* job)
{
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngErrorHandler, PngWarningHandler);
    if (!job->png)
        return 0;
    job->info = png_create_info_struct(job->png);
    // A libpng error comes back here with setjmp nonzero. The cleanup reads only fields of job,
    // which keep their values across the jump; changed locals might not.
    if (!job->info || setjmp(png_jmpbuf(job->png))) {
        std::free(job->rows);
        job->rows = nullptr;
        png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
        return 0;
    }
    png_structp png = job->png;
    png_infop info = job->info;
    png_set_user_limits(png, PngDecoder::kMaxSide, PngDecoder::kMaxSide);
    png_set_read_fn(png, job, PngReadData);
    // PngToDib has already read the 8 signature bytes, so libpng must not look for them again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    if (w > PngDecoder::kMaxSide || h > PngDecoder::kMaxSide)
        png_error(png, "image too large");

    if (depth == 16)
        png_set_strip_16(png);
    // True for depths 2 and 16: DIBs have no 2-bit format, and 16-bit samples are cut to 8. Depths
    // 1, 4 and 8 keep their packing unless a kept tRNS widens them.
    const bool expand = depth != 1 && depth != 4 && depth != 8;
    // Grey widens without its tRNS becoming alpha: a grey DIB has no alpha.
    if (expand && (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA))
        png_set_expand_gray_1_2_4_to_8(png);
    else if (expand)
        png_set_expand(png);
    if (job->keepAlpha) {
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
    } else if (type & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    png_uint_32 ppmX = 0, ppmY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &ppmX, &ppmY, &unit) && ppmX != 0) {
        // Pixels per metre to dots per inch: 11811 * 0.0254 = 299.9994, rounded to 300.
        job->dpiX = std::round(ppmX * 0.0254f);
        job->dpiY = ppmY != 0 ? std::round(ppmY * 0.0254f) : job->dpiX;
    }
    // Blue-green-red order for what ends up RGB or RGBA.
    if (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA || (type == PNG_COLOR_TYPE_PALETTE && expand))
        png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int c = png_get_color_type(png, info);
    const int b = png_get_bit_depth(png, info) * png_get_channels(png, info);
    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (!png_get_PLTE(png, info, &palette, &paletteCount))
        paletteCount = 0;
    PngColor colors[256];
    for (int i = 0; i < paletteCount && i < 256; ++i)
        colors[i] = {palette[i].red, palette[i].green, palette[i].blue};
    const std::int64_t stride = DibRowStride(b, w);
    // libpng writes rowbytes per row, so a shorter DIB stride would let rows overlap and the last
    // one run past the block.
    if (stride < static_cast<std::int64_t>(png_get_rowbytes(png, info)))
        png_error(png, "bad depth");
    switch (DibAlloc(static_cast<int>(w), static_cast<int>(h), b, c, colors, paletteCount < 256 ? paletteCount : 256,
                     true, &job->header, &job->pixels)) {
    case DibAllocResult::Ok: break;
    case DibAllocResult::BadDepth: png_error(png, "bad depth");
    case DibAllocResult::OutOfMemory: png_error(png, "Out of Memory");
    }
    // At least one pointer, since malloc(0) may return null and would look like lack of memory.
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * (h ? h : 1)));
    if (!job->rows)
        png_error(png, "Out of Memory");
    for (png_uint_32 i = 0; i < h; ++i)
        job->rows[i] = job->pixels + static_cast<std::int64_t>(i) * stride;
    png_read_image(png, job->rows);
    png_read_end(png, nullptr);
    std::free(job->rows);
    job->rows = nullptr;
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    job->width = static_cast<int>(w);
    job->height = static_cast<int>(h);
    job->bitCount = b;
    job->stride = stride;
    return (type & PNG_COLOR_MASK_ALPHA) || b == 32 ? 2 : 1;
}

} // namespace

// Needs 4-byte pixels with no row padding, alpha last. Scales in place, rounding down: 200 at
// alpha 128 becomes 200 * 128 / 255 = 100. A second call on the same pixels would darken them
// again.
void PremultiplyAlpha(unsigned char* pixels, int width, int height)
{
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    for (std::int64_t i = 0; i < count; ++i) {
        unsigned char* p = pixels + i * 4;
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<unsigned char>(p[k] * p[3] / 255);
    }
}

void PngDecoder::Reset()
{
    std::free(header_);
    std::free(pixels_);
    header_ = nullptr;
    pixels_ = nullptr;
    scale_ = -1;
}

BitmapInfo* PngDecoder::TakeHeader()
{
    BitmapInfo* h = header_;
    header_ = nullptr;
    return h;
}

unsigned char* PngDecoder::TakePixels()
{
    unsigned char* p = pixels_;
    pixels_ = nullptr;
    return p;
}

int PngDecoder::PngToDib(DataStream& stream, float scale)
{
    Reset();
    error_.clear();
    unsigned char signature[8];
    // Too short a stream or a wrong signature fails with an empty LastError; libpng failures fill
    // it from job.message.
    if (stream.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return 0;
    PngJob job{};
    job.stream = &stream;
    job.keepAlpha = keepAlpha_;
    const int r = RunPngDecode(&job);
    if (r == 0) {
        std::free(job.header);
        std::free(job.pixels);
        error_ = job.message;
        Reset();
        return 0;
    }
    header_ = job.header;
    pixels_ = job.pixels;
    stride_ = job.stride;
    if (job.dpiX != 0) {
        dpiX_ = job.dpiX;
        dpiY_ = job.dpiY;
    }
    scale_ = static_cast<int>(scale);
    if (keepAlpha_ && job.bitCount == 32 && r == 2)
        PremultiplyAlpha(pixels_, job.width, job.height);
    return 1;
}

int PngDecoder::DecodeStream(DataStream& stream)
{
    return PngToDib(stream, 1);
}

int PngDecoder::DecodeEntry(zip_t* archive, const std::string& name)
{
    // Taking either buffer away nulls its pointer, so the next call decodes again.
    if (header_ && pixels_ && scale_ == 1 && name_ == name)
        return 1;
    DataStream stream(archive, name, "rb");
    const int r = stream.HasBackEnd() ? PngToDib(stream, 1) : 0;
    name_ = name;
    return r;
}

int PngDecoder::DecodeFile(const std::string& path)
{
    if (header_ && pixels_ && scale_ == 1 && name_ == path)
        return 1;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    int r = 0;
    if (file) {
        {
            // Through the gz layer: gzip-compressed and plain files alike.
            DataStream stream(file, "rb", true, false);
            r = stream.HasBackEnd() ? PngToDib(stream, 1) : 0;
        }
        // The inner block has destroyed the stream by now, so it cannot touch the closed FILE*.
        std::fclose(file);
    }
    name_ = path;
    return r;
}
