#pragma once
#include <cstdint>
#include <vector>

// A crop-and-stretch of a 32-bit picture (B, G, R, A per pixel, as
// BitmapPixels), averaging the source pixels under each target pixel as
// the halftone stretch of the desktop does.

struct Bitmap32 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 4 bytes, top row first, no padding
};

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The source rectangle is adjusted in place: a negative left becomes 0, and
// an all-zero rectangle becomes the whole bitmap. For the copy, top is taken
// as at least 0 and right and bottom as at most the bitmap's size. A target
// of 0 x 0 is the size of that copy. An empty source or target gives an
// empty bitmap.
Bitmap32 StretchBitmap(const Bitmap32& bitmap, PixelRect& source, int targetWidth, int targetHeight);
