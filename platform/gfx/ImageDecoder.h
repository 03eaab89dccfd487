#pragma once
#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <span>

// Picture decoding (PNG, JPEG, BMP and the other formats gdk-pixbuf reads;
// the format is taken from the content, not the name) into premultiplied
// 32-bit bitmaps at 96 DPI, and cubic scaling.
namespace gfx {

// The first frame of the picture. NotFound for a missing file, BadData for
// content that no decoder reads, TooLarge beyond kMaxBitmapSide or
// kMaxBitmapPixels (for BMP, PNG and JPEG told from the header, before a
// decoder sees the bytes: platform/gfx/ImageHeader.h).
Status DecodeImageFile(const std::filesystem::path& path, Bitmap& out);
Status DecodeImageData(std::span<const uint8_t> bytes, Bitmap& out);

// A copy of source at exactly width x height pixels, cubic interpolation,
// edges clamped. InvalidArgument for a zero size.
Status ScaleBitmap(const Bitmap& source, uint32_t width, uint32_t height, Bitmap& out);

} // namespace gfx
