#pragma once
#include "platform/gfx/GfxTypes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// How the fourth byte of a pixel is used. Premultiplied: blue, green, red,
// alpha with the colour already multiplied by alpha (the bytes of 32bppPBGRA
// on a little-endian machine). Ignore: the alpha byte is unused and every
// pixel counts as opaque.
enum class AlphaMode { Premultiplied, Ignore };

// A picture in memory: 32 bits a pixel, rows top to bottom. Its size in DIP
// is its size in pixels divided by its device scale (DPI / 96), so a bitmap
// made for a 144 DPI surface covers 2/3 of its pixels in DIP.
// Copies share the same pixels (like a counted reference); Clone() copies them.
class Bitmap {
public:
    Bitmap() = default;
    ~Bitmap();
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;

    // A zero-filled (transparent black) bitmap; empty when the size is refused.
    static Bitmap Create(SizeU pixels, float deviceScale = 1.0f, AlphaMode mode = AlphaMode::Premultiplied);

    explicit operator bool() const { return surface_ != nullptr; }
    void Reset();

    SizeU PixelSize() const;
    SizeF Size() const;  // DIP
    float DeviceScale() const;
    AlphaMode Mode() const;
    Bitmap Clone() const;

    // One pixel as 0xAARRGGBB, premultiplied; 0 outside the bitmap. An
    // Ignore bitmap reports alpha 0xFF.
    uint32_t PixelAt(uint32_t x, uint32_t y) const;

    // Runs fn(index, thread) for every index below count, perhaps several
    // at once on other threads, and returns when all are done.
    using ForEach = std::function<void(std::size_t, const std::function<void(std::size_t, std::size_t)>&)>;
    // Copies pixels from another bitmap (or a canvas's target bitmap) into
    // this one: source rectangle in the source's pixels, destination point in
    // this one's. The rectangle is clipped to both bitmaps. With `bands`, the
    // rows of two different bitmaps go in that many bands through forEach.
    Status CopyFromBitmap(PointU destination, const Bitmap& source, std::optional<RectU> sourceRect = {},
                          std::size_t bands = 1, const ForEach* forEach = nullptr);
    // Composes pixels of another bitmap over this one's (premultiplied
    // over, as a paint at one pixel a pixel does), clipped and in bands as
    // CopyFromBitmap.
    Status ComposeFromBitmap(PointU destination, const Bitmap& source, std::optional<RectU> sourceRect = {},
                             std::size_t bands = 1, const ForEach* forEach = nullptr);
    // Moves the pixels by (dx, dy); what they leave becomes transparent
    // black.
    void Scroll(int dx, int dy);
    // Sets the pixels of the rectangle (clipped to the bitmap) to the value
    // (0xAARRGGBB, premultiplied).
    void FillPixels(RectU rect, uint32_t value);

    // Writes a PNG (straight alpha) through a temporary file and a rename.
    Status WritePng(const std::filesystem::path& path) const;

    cairo_surface_t* Native() const { return surface_; }
    static Bitmap Adopt(cairo_surface_t* surface);  // takes the reference

private:
    cairo_surface_t* surface_ = nullptr;
};

// Write access to a bitmap's pixels for the length of one scope.
class PixelLock {
public:
    explicit PixelLock(Bitmap& bitmap);
    ~PixelLock();
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

    uint8_t* Data() const { return data_; }
    std::ptrdiff_t Stride() const { return stride_; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    uint8_t* Row(uint32_t y) const { return data_ + y * stride_; }

private:
    Bitmap& bitmap_;
    uint8_t* data_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    uint32_t width_ = 0, height_ = 0;
};

// Sizes beyond these are refused before anything is allocated.
constexpr uint32_t kMaxBitmapSide = 32768;
constexpr uint64_t kMaxBitmapPixels = uint64_t(1) << 28;

} // namespace gfx
