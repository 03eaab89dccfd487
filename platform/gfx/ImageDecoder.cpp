/*
 * Turns encoded pictures into premultiplied bitmaps and resamples bitmaps to a given pixel size. A
 * file is read whole into memory and takes the same path as a byte span: the header is checked,
 * the bytes go through a gdk-pixbuf loader, and the loader's pixels are converted into a new
 * bitmap. Scaling is separate and done by cairo. The output bitmap is assigned only on success, so
 * a failure leaves it unchanged.
 */
#include "platform/gfx/ImageDecoder.h"

#include "platform/gfx/ImageHeader.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fstream>
#include <vector>

namespace gfx {
namespace {

// Rounded c * a / 255, as cairo premultiplies.
inline uint8_t Premultiply(uint8_t c, uint8_t a)
{
    // Divides by 255 without a division. For c = a = 255, t is 65153 and t >> 8 is 254; adding
    // that to t gives 65407, whose high byte is 255. A plain shift would have stopped at 254.
    const unsigned t = unsigned(c) * a + 0x80;
    return uint8_t(((t >> 8) + t) >> 8);
}

Status FromPixbuf(GdkPixbuf* pixbuf, Bitmap& out)
{
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        (channels != 3 && channels != 4) || w < 0 || h < 0)
        return Status::BadData;
    // The header check saw the announced size; this one tests the size the decoder really
    // produced.
    if (!FitsBitmap(uint64_t(w), uint64_t(h)))
        return Status::TooLarge;
    Bitmap bitmap = Bitmap::Create({uint32_t(w), uint32_t(h)});
    if (!bitmap)
        return Status::OutOfMemory;
    const uint8_t* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    {
        // The inner scope ends the lock before the bitmap is moved out.
        PixelLock lock(bitmap);
        for (int y = 0; y < h; ++y) {
            // Rows may be padded, so the step is the stride and not w * channels. The offset is
            // widened first because the product could overflow an int.
            const uint8_t* s = pixels + std::ptrdiff_t(y) * rowstride;
            uint8_t* d = lock.Row(uint32_t(y));
            for (int x = 0; x < w; ++x, s += channels, d += 4) {
                const uint8_t a = channels == 4 ? s[3] : 0xFF;
                // The source order is R, G, B, A; the target bytes are B, G, R, A. An alpha of 255
                // leaves the colours unchanged.
                d[0] = Premultiply(s[2], a);
                d[1] = Premultiply(s[1], a);
                d[2] = Premultiply(s[0], a);
                d[3] = a;
            }
        }
    }
    out = std::move(bitmap);
    return Status::Ok;
}

// Pictures of the other formats too large: flagged when their size is
// known (their decoder may still allocate it).
void CheckSize(GdkPixbufLoader* loader, int width, int height, gpointer flag)
{
    if (width < 0 || height < 0 || !FitsBitmap(uint64_t(width), uint64_t(height))) {
        *static_cast<bool*>(flag) = true;
        // The picture is dropped once the flag is set, so the smallest output will do.
        gdk_pixbuf_loader_set_size(loader, 1, 1);
    }
}

} // namespace

Status DecodeImageData(std::span<const uint8_t> bytes, Bitmap& out)
{
    if (bytes.empty())
        return Status::BadData;
    // The decoders allocate what the header announces before they read a
    // pixel: a header is checked here first.
    ImageHeader header;
    if (const Status s = ReadImageHeader(bytes, header); !Succeeded(s))
        return s;
    // Only the formats whose headers are checked reach the decoders (the
    // others, TGA among them, allocate from their header unchecked).
    if (header.format == ImageFormat::Other)
        return Status::BadData;
    if (!FitsBitmap(header.width, header.height))
        return Status::TooLarge;
    // A file shorter than its header implies is refused before decoding. A 10 x 10 BMP of 24 bits
    // with its pixels at offset 54 has rows of 32 bytes, so it needs 54 + 320 = 374 bytes.
    if (header.pixelsEnd > bytes.size() || header.leastBytes > bytes.size())
        return Status::BadData;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool tooLarge = false;
    // Connected before the first write, because the signal is raised while the bytes are being fed
    // in.
    g_signal_connect(loader, "size-prepared", G_CALLBACK(CheckSize), &tooLarge);
    GError* error = nullptr;
    bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
    if (ok)
        ok = gdk_pixbuf_loader_close(loader, &error);
    else
        gdk_pixbuf_loader_close(loader, nullptr);
    if (error)
        g_error_free(error);
    Status status = Status::BadData;
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // Tested first, because an oversized picture may still have yielded a pixbuf at the reduced
    // size.
    if (tooLarge)
        status = Status::TooLarge;
    else if (pixbuf)
        status = FromPixbuf(pixbuf, out);
    // The pixbuf belongs to the loader, so the conversion has to be finished by now.
    g_object_unref(loader);
    return status;
}

Status DecodeImageFile(const std::filesystem::path& path, Bitmap& out)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Status::NotFound;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Status::NotFound;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImageData(bytes, out);
}

Status ScaleBitmap(const Bitmap& source, uint32_t width, uint32_t height, Bitmap& out)
{
    if (!source || width == 0 || height == 0)
        return Status::InvalidArgument;
    const SizeU from = source.PixelSize();
    if (from.width == 0 || from.height == 0)
        return Status::InvalidArgument;
    Bitmap scaled = Bitmap::Create({width, height}, 1.0f, source.Mode());
    if (!scaled)
        return Status::TooLarge;
    cairo_t* cr = cairo_create(scaled.Native());
    // Work in pixels of both: the source's own device scale is undone.
    const double sourceScale = source.DeviceScale();
    // A source 200 pixels wide at device scale 2 measures 100 units in cairo; for a width of 50
    // the factor is 50 / 200 * 2 = 0.5, and 100 units become 50 pixels.
    cairo_scale(cr, double(width) / from.width * sourceScale, double(height) / from.height * sourceScale);
    cairo_set_source_surface(cr, source.Native(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BEST);
    // Filter samples beyond the border repeat the edge pixels; transparent ones would fade the
    // rim.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // Errors stick to a cairo context, so one look after the last call covers them all, but it
    // must come before the context is destroyed.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok)
        return Status::OutOfMemory;
    cairo_surface_flush(scaled.Native());
    out = std::move(scaled);
    return Status::Ok;
}

} // namespace gfx
