/*
 * Wraps cairo image surfaces as bitmaps and works on their pixels directly, at four bytes a pixel.
 * Copying a Bitmap only adds a reference, so both objects show the same pixels; Clone makes
 * separate ones. Code that touches the memory flushes the surface first and marks it dirty after
 * writing, so that cairo and the direct access agree. Copying and composing clip their rectangles
 * first, then may split the rows into bands that a caller's ForEach can run in parallel.
 * Coordinates in these operations are pixels, whatever the device scale.
 */
#include "platform/gfx/Bitmap.h"

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <sys/mman.h>
#include <unistd.h>

namespace gfx {

const char* StatusText(Status s)
{
    switch (s) {
    case Status::Ok: return "ok";
    case Status::InvalidArgument: return "invalid argument";
    case Status::NotFound: return "not found";
    case Status::BadData: return "cannot be decoded";
    case Status::TooLarge: return "too large";
    case Status::OutOfMemory: return "out of memory";
    case Status::NoTarget: return "no target";
    case Status::RecreateTarget: return "target lost";
    case Status::WriteFailed: return "cannot be written";
    }
    // Reached only by a value outside the cases above.
    return "unknown";
}

Bitmap::~Bitmap() { Reset(); }

// Shares the surface: a later write through either bitmap shows in both.
Bitmap::Bitmap(const Bitmap& other) : surface_(other.surface_ ? cairo_surface_reference(other.surface_) : nullptr) {}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this != &other) {
        cairo_surface_t* s = other.surface_ ? cairo_surface_reference(other.surface_) : nullptr;
        Reset();
        surface_ = s;
    }
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this != &other) {
        Reset();
        surface_ = other.surface_;
        other.surface_ = nullptr;
    }
    return *this;
}

void Bitmap::Reset()
{
    if (surface_)
        cairo_surface_destroy(surface_);
    surface_ = nullptr;
}

// Takes over the caller's reference. Cairo reports failure with a non-null surface in an error
// state, so that one is released here and the result is a null bitmap, as it is for a null
// pointer.
Bitmap Bitmap::Adopt(cairo_surface_t* surface)
{
    Bitmap b;
    if (surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        b.surface_ = surface;
    else if (surface)
        cairo_surface_destroy(surface);
    return b;
}

namespace {

// The pixels of an image surface on their own pages. Two surfaces that the
// allocator placed a few bytes more than a multiple of 4096 apart copy and
// composite several times slower (the loads wait on the stores of the same
// page offsets); surfaces that all start a page apart never do. A picture
// of a window or more goes on huge pages where the system gives them: a
// column of it (a strip of a pan, a meridian of the grid) then crosses a
// few pages instead of one a row, and its rows wait far less on the
// translation of their addresses.
cairo_surface_t* CreatePageAlignedSurface(cairo_format_t format, int width, int height)
{
    const int stride = cairo_format_stride_for_width(format, width);
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    // Small pictures are left to cairo's own allocation. At four bytes a pixel, 128 by 128 is
    // exactly 65536 bytes and takes the aligned path; 127 by 128 does not.
    if (stride <= 0 || bytes < 65536)
        return cairo_image_surface_create(format, width, height);
    constexpr std::size_t huge = std::size_t(2) << 20;
    const bool large = bytes >= 2 * huge;
    // Rounded up to whole huge pages of 2 MiB: a 1920 by 1080 picture needs 8294400 bytes and gets
    // four pages, 8388608 bytes.
    const std::size_t allocated = large ? (bytes + huge - 1) / huge * huge : bytes;
    void* data = nullptr;
    if (::posix_memalign(&data, large ? huge : 4096, allocated) != 0)
        return cairo_image_surface_create(format, 0, 0);  // an error surface: no memory
#if defined(MADV_HUGEPAGE)
    if (large)
        ::madvise(data, allocated, MADV_HUGEPAGE);  // a hint: refused, the pages stay small
#endif
    // posix_memalign leaves the memory unset, while surfaces made by cairo itself start zeroed;
    // this gives both paths the same blank start.
    std::memset(data, 0, bytes);
    // Cairo does not take ownership of pixels passed in this way. Attaching them as user data with
    // std::free ties their release to the end of the surface's last reference.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data), format, width,
                                                                   height, stride);
    // Cairo tells user data apart by the key's address, not its content, hence one static object.
    static const cairo_user_data_key_t key{};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &key, data, std::free) != CAIRO_STATUS_SUCCESS)
        std::free(data);
    return surface;
}

}  // namespace

Bitmap Bitmap::Create(SizeU pixels, float deviceScale, AlphaMode mode)
{
    // The product is taken in 64 bits because two 32-bit sides could wrap round. Writing the scale
    // test as a negation also refuses NaN, which fails every comparison.
    if (pixels.width > kMaxBitmapSide || pixels.height > kMaxBitmapSide ||
        uint64_t(pixels.width) * pixels.height > kMaxBitmapPixels || !(deviceScale > 0))
        return {};
    const cairo_format_t format = mode == AlphaMode::Ignore ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    Bitmap b = Adopt(CreatePageAlignedSurface(format, int(pixels.width), int(pixels.height)));
    if (b)
        cairo_surface_set_device_scale(b.surface_, deviceScale, deviceScale);
    return b;
}

SizeU Bitmap::PixelSize() const
{
    if (!surface_)
        return {};
    return {uint32_t(cairo_image_surface_get_width(surface_)), uint32_t(cairo_image_surface_get_height(surface_))};
}

float Bitmap::DeviceScale() const
{
    if (!surface_)
        return 1.0f;
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface_, &sx, &sy);
    return float(sx);
}

// Size in device-independent units: 800 pixels at scale 2 give 400. A null bitmap has scale 1, so
// the division stays valid and gives 0 by 0.
SizeF Bitmap::Size() const
{
    const SizeU p = PixelSize();
    const float s = DeviceScale();
    return {p.width / s, p.height / s};
}

// Any format other than RGB24, and a null bitmap too, counts as premultiplied.
AlphaMode Bitmap::Mode() const
{
    return surface_ && cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24 ? AlphaMode::Ignore
                                                                                     : AlphaMode::Premultiplied;
}

// The copy has pixels of its own, with the size, scale and alpha mode of this bitmap. It is null
// when the new surface cannot be made.
Bitmap Bitmap::Clone() const
{
    if (!surface_)
        return {};
    Bitmap copy = Create(PixelSize(), DeviceScale(), Mode());
    if (copy)
        copy.CopyFromBitmap({0, 0}, *this);
    return copy;
}

uint32_t Bitmap::PixelAt(uint32_t x, uint32_t y) const
{
    const SizeU size = PixelSize();
    // A null bitmap has size 0 by 0, so this test also keeps the code below from using a null
    // surface.
    if (x >= size.width || y >= size.height)
        return 0;
    cairo_surface_flush(surface_);
    const uint8_t* row = cairo_image_surface_get_data(surface_) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface_);
    uint32_t value;
    std::memcpy(&value, row + 4 * x, 4);
    // The top byte of an RGB24 pixel is unused and may hold anything, so it is reported as opaque.
    if (Mode() == AlphaMode::Ignore)
        value |= 0xFF000000u;
    return value;
}

namespace {

// Runs rows(first, last) over the h rows in bands, through forEach when given.
void InBands(uint32_t h, std::size_t bands, const Bitmap::ForEach* forEach,
             const std::function<void(uint32_t, uint32_t)>& rows)
{
    // Bands are kept to about 32 rows or more: 100 rows allow at most 3 bands, and fewer than 64
    // rows run as one on the calling thread.
    bands = std::min<std::size_t>(bands, std::max<uint32_t>(h / 32, 1));
    if (bands < 2 || !forEach) {
        rows(0, h);
        return;
    }
    (*forEach)(bands, [&](std::size_t band, std::size_t) {
        // Neighbouring bands share a boundary, so no row is skipped or done twice: 100 rows in 3
        // bands give 0-33, 33-66 and 66-100. ForEach must have finished every band when it
        // returns, since the callback refers to local variables of the callers.
        rows(uint32_t(h * band / bands), uint32_t(h * (band + 1) / bands));
    });
}

// The source rectangle clipped to both bitmaps and the size it keeps at
// the destination; false when nothing is left.
bool ClipCopy(SizeU src, SizeU dst, PointU destination, std::optional<RectU> sourceRect, RectU& r, uint32_t& w,
              uint32_t& h)
{
    r = sourceRect.value_or(RectU{0, 0, src.width, src.height});
    // Only the right and bottom need cutting, as the unsigned left and top cannot be negative. A
    // rectangle wholly outside the source then ends up with left >= right or top >= bottom and is
    // rejected below.
    r.right = std::min(r.right, src.width);
    r.bottom = std::min(r.bottom, src.height);
    if (r.left >= r.right || r.top >= r.bottom || destination.x >= dst.width || destination.y >= dst.height)
        return false;
    // The destination limits w and h but leaves r alone. With columns 80 to 100 left of the source
    // and a destination 50 wide written at x = 40, w is min(20, 10) = 10.
    w = std::min(r.Width(), dst.width - destination.x);
    h = std::min(r.Height(), dst.height - destination.y);
    return true;
}

// A view of the surface's pixels without its device scale.
cairo_surface_t* PixelView(cairo_surface_t* s)
{
    // The view borrows the pixels and holds no reference to s, so s must outlive it. A new surface
    // has device scale 1, which makes one unit one pixel.
    return cairo_image_surface_create_for_data(cairo_image_surface_get_data(s), cairo_image_surface_get_format(s),
                                               cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                                               cairo_image_surface_get_stride(s));
}

} // namespace

Status Bitmap::CopyFromBitmap(PointU destination, const Bitmap& source, std::optional<RectU> sourceRect,
                              std::size_t bands, const ForEach* forEach)
{
    if (!surface_ || !source)
        return Status::InvalidArgument;
    RectU r;
    uint32_t w = 0, h = 0;
    // Nothing left to copy counts as success, not as an invalid argument.
    if (!ClipCopy(source.PixelSize(), PixelSize(), destination, sourceRect, r, w, h))
        return Status::Ok;

    cairo_surface_flush(source.surface_);
    cairo_surface_flush(surface_);
    const uint8_t* from = cairo_image_surface_get_data(source.surface_);
    uint8_t* to = cairo_image_surface_get_data(surface_);
    const std::ptrdiff_t fromStride = cairo_image_surface_get_stride(source.surface_);
    const std::ptrdiff_t toStride = cairo_image_surface_get_stride(surface_);
    // An ignore-alpha source becomes opaque in a premultiplied destination.
    const bool setOpaque = source.Mode() == AlphaMode::Ignore && Mode() == AlphaMode::Premultiplied;
    const bool same = source.surface_ == surface_;
    const auto rows = [&](uint32_t first, uint32_t last) {
        for (uint32_t y = first; y < last; ++y) {
            const uint8_t* s = from + (r.top + y) * fromStride + 4 * std::ptrdiff_t(r.left);
            uint8_t* d = to + (destination.y + y) * toStride + 4 * std::ptrdiff_t(destination.x);
            if (same) {
                std::memmove(d, s, 4 * std::size_t(w));
                if (setOpaque)
                    for (uint32_t x = 0; x < w; ++x)
                        d[4 * x + 3] = 0xFF;
            } else if (setOpaque) {
                // One pass: the copy and the alpha together.
                uint32_t x = 0;
#if defined(__SSE2__)
                const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
                // Four pixels at a time with unaligned loads and stores, since a rectangle may
                // start at any column. The loop below takes the rest: for w = 10, pixels 0 to 7 go
                // here and 8 and 9 there.
                for (; x + 4 <= w; x += 4)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x),
                                     _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x)), alpha));
#endif
                for (; x < w; ++x) {
                    uint32_t v;
                    std::memcpy(&v, s + 4 * x, 4);
                    v |= 0xFF000000u;
                    std::memcpy(d + 4 * x, &v, 4);
                }
            } else {
                std::memcpy(d, s, 4 * std::size_t(w));
            }
        }
    };
    // Rows of one bitmap moved within it go in order.
    InBands(h, same ? 1 : bands, forEach, rows);
    // The pixels changed behind cairo's back; this makes it drop whatever it derived from the old
    // ones.
    cairo_surface_mark_dirty(surface_);
    return Status::Ok;
}

Status Bitmap::ComposeFromBitmap(PointU destination, const Bitmap& source, std::optional<RectU> sourceRect,
                                 std::size_t bands, const ForEach* forEach)
{
    // Source and destination must differ, because the bands read one while writing the other. A
    // Bitmap copied from this one shares its surface and is refused as well.
    if (!surface_ || !source || source.surface_ == surface_)
        return Status::InvalidArgument;
    RectU r;
    uint32_t w = 0, h = 0;
    if (!ClipCopy(source.PixelSize(), PixelSize(), destination, sourceRect, r, w, h))
        return Status::Ok;
    cairo_surface_flush(source.surface_);
    cairo_surface_flush(surface_);
    // Each band through views of its own of both, without their device
    // scales: pixman's over, a pixel on a pixel.
    std::atomic<bool> failed = false;
    InBands(h, bands, forEach, [&](uint32_t first, uint32_t last) {
        cairo_surface_t* from = PixelView(source.surface_);
        cairo_surface_t* to = PixelView(surface_);
        cairo_t* cr = cairo_create(to);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The offset places source pixel (left, top) on the destination point: with destination.x
        // = 10 and left = 4 it is 6, so source column 4 lands on column 10.
        cairo_set_source_surface(cr, from, double(destination.x) - double(r.left),
                                 double(destination.y) - double(r.top));
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        // Only this band's rows are filled, so no two bands write the same pixel.
        cairo_rectangle(cr, destination.x, destination.y + first, w, last - first);
        cairo_fill(cr);
        // Errors stay with a cairo context once they occur, so one test at the end also covers
        // failed views and calls before it.
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
            failed = true;
        cairo_destroy(cr);
        cairo_surface_finish(to);
        cairo_surface_destroy(to);
        cairo_surface_destroy(from);
    });
    cairo_surface_mark_dirty(surface_);
    // A failure in one band does not undo the others, so the destination may be partly composed.
    return failed ? Status::OutOfMemory : Status::Ok;
}

// Moves the picture by dx to the right and dy down, negative values going the other way, and
// zeroes the uncovered area. The move happens in place, without a second buffer.
void Bitmap::Scroll(int dx, int dy)
{
    if (!surface_)
        return;
    const SizeU size = PixelSize();
    const int w = int(size.width), h = int(size.height);
    cairo_surface_flush(surface_);
    uint8_t* data = cairo_image_surface_get_data(surface_);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface_);
    const auto row = [&](int y) { return data + y * stride; };
    // Nothing of the old picture stays in view. This also keeps w - |dx| below from going
    // negative.
    if (std::abs(dx) >= w || std::abs(dy) >= h) {
        std::memset(data, 0, std::size_t(stride) * std::size_t(h));
    } else {
        // Rows are taken in the order that reads each before it is written.
        const std::size_t moved = 4 * std::size_t(w - std::abs(dx));
        for (int i = 0; i < h; ++i) {
            // Moving down starts at the bottom row. With h = 5 and dy = 2, row 4 takes row 2
            // before row 2 takes row 0, and rows 1 and 0 have no source and are cleared.
            const int y = dy > 0 ? h - 1 - i : i, from = y - dy;
            if (from < 0 || from >= h) {
                std::memset(row(y), 0, 4 * std::size_t(w));
                continue;
            }
            // memmove is needed because with dy = 0 source and target overlap in the same row. For
            // w = 10 and dx = 3, 28 bytes move from offset 0 to offset 12 and the first 12 are
            // cleared; for dx = -3 the last 12 are.
            std::memmove(row(y) + 4 * std::max(dx, 0), row(from) + 4 * std::max(-dx, 0), moved);
            std::memset(row(y) + (dx > 0 ? 0 : moved), 0, 4 * std::size_t(std::abs(dx)));
        }
    }
    cairo_surface_mark_dirty(surface_);
}

// Stores the value as it is, without blending or premultiplying, so the caller supplies it in the
// bitmap's own pixel format. The rectangle is cut to the bitmap, and an empty one changes nothing.
void Bitmap::FillPixels(RectU rect, uint32_t value)
{
    if (!surface_)
        return;
    const SizeU size = PixelSize();
    rect.right = std::min(rect.right, size.width);
    rect.bottom = std::min(rect.bottom, size.height);
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    cairo_surface_flush(surface_);
    uint8_t* data = cairo_image_surface_get_data(surface_);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface_);
    for (uint32_t y = rect.top; y < rect.bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + std::ptrdiff_t(y) * stride);
        std::fill(row + rect.left, row + rect.right, value);
    }
    cairo_surface_mark_dirty(surface_);
}

namespace {
// Called by cairo for each piece of the encoded file; returning an error makes it give up the
// write.
cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::ofstream*>(closure);
    out->write(reinterpret_cast<const char*>(data), length);
    return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}
} // namespace

// Writes to a temporary file beside the target and renames it over the target only after a
// complete write, so a failure leaves an existing file as it was.
Status Bitmap::WritePng(const std::filesystem::path& path) const
{
    if (!surface_)
        return Status::InvalidArgument;
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    cairo_status_t st;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return Status::WriteFailed;
        st = cairo_surface_write_to_png_stream(surface_, WriteToStream, &out);
        // Closing flushes the stream's buffer, so a full disk may show up only here; the state is
        // therefore tested again before the rename.
        out.close();
        if (!out)
            st = CAIRO_STATUS_WRITE_ERROR;
    }
    std::error_code ec;
    if (st == CAIRO_STATUS_SUCCESS)
        std::filesystem::rename(temp, path, ec);
    if (st != CAIRO_STATUS_SUCCESS || ec) {
        // Reuses ec, as a failed clean-up does not change the result.
        std::filesystem::remove(temp, ec);
        return Status::WriteFailed;
    }
    return Status::Ok;
}

// Flushes pending drawing before handing out the pixel address. The destructor marks the surface
// dirty, so direct writes should be finished within the lock's lifetime.
PixelLock::PixelLock(Bitmap& bitmap) : bitmap_(bitmap)
{
    if (!bitmap)
        return;
    cairo_surface_t* s = bitmap.Native();
    cairo_surface_flush(s);
    data_ = cairo_image_surface_get_data(s);
    stride_ = cairo_image_surface_get_stride(s);
    width_ = uint32_t(cairo_image_surface_get_width(s));
    height_ = uint32_t(cairo_image_surface_get_height(s));
}

PixelLock::~PixelLock()
{
    if (bitmap_)
        cairo_surface_mark_dirty(bitmap_.Native());
}

} // namespace gfx
