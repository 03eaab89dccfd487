/*
 * Shrinks or enlarges part of a picture by area averaging. The source rectangle is first adjusted
 * for the caller, then clipped into local bounds, and each target pixel becomes the weighted mean
 * of the source pixels its box overlaps. All four channels are averaged alike, alpha included.
 */
#include "core/StretchBitmap.h"

#include <algorithm>
#include <cmath>

Bitmap32 StretchBitmap(const Bitmap32& bitmap, PixelRect& source, int targetWidth, int targetHeight)
{
    // Done before the all-zero test, so a rectangle of -5, 0, 0, 0 also selects the whole bitmap.
    if (source.left < 0)
        source.left = 0;
    if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0) {
        source.right = bitmap.width;
        source.bottom = bitmap.height;
    }
    const int left = source.left;
    const int top = std::max(source.top, 0);
    const int right = std::min(source.right, bitmap.width);
    const int bottom = std::min(source.bottom, bitmap.height);
    // Only when both are 0; a single 0 gives an empty result below.
    if (targetWidth == 0 && targetHeight == 0) {
        targetWidth = right - left;
        targetHeight = bottom - top;
    }

    Bitmap32 out;
    if (right <= left || bottom <= top || targetWidth <= 0 || targetHeight <= 0
        || bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * bitmap.height * 4)
        return out;
    out.width = targetWidth;
    out.height = targetHeight;
    out.pixels.resize(static_cast<std::size_t>(targetWidth) * targetHeight * 4);

    // Each target pixel covers a box of the source, in source pixels; every
    // source pixel counts with the part of it inside the box.
    const double scaleX = static_cast<double>(right - left) / targetWidth;
    const double scaleY = static_cast<double>(bottom - top) / targetHeight;
    for (int ty = 0; ty < targetHeight; ++ty) {
        const double y0 = top + ty * scaleY, y1 = y0 + scaleY;
        for (int tx = 0; tx < targetWidth; ++tx) {
            const double x0 = left + tx * scaleX, x1 = x0 + scaleX;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            // Starts at the row holding y0; the test against bottom keeps a y1 rounded slightly
            // too high from reading past the clipped area.
            for (int sy = static_cast<int>(std::floor(y0)); sy < y1 && sy < bottom; ++sy) {
                // Height of this row inside the box. Stretching 3 rows to 2 gives scaleY 1.5, so
                // target row 1 covers 1.5 to 3: source row 1 weighs 0.5 and row 2 weighs 1.
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(std::floor(x0)); sx < x1 && sx < right; ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const std::uint8_t* p = &bitmap.pixels[(static_cast<std::size_t>(sy) * bitmap.width + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * p[c];
                    area += w;
                }
            }
            std::uint8_t* q = &out.pixels[(static_cast<std::size_t>(ty) * targetWidth + tx) * 4];
            for (int c = 0; c < 4; ++c)
                q[c] = static_cast<std::uint8_t>(std::lround(area > 0 ? sum[c] / area : 0));
        }
    }
    return out;
}
