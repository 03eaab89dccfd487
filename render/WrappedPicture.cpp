/*
 * Scrolls a kept picture by shifting an origin instead of its pixels. ForEachWrappedPart cuts a
 * window rectangle into at most four pieces where the bitmap wraps, and storing, painting and
 * unwrapping all go through it, so they agree that window pixel p lies at (p + origin) modulo the
 * size. After WrapOrigin::Move the uncovered strips still hold the pixels that left the window,
 * until StoreWrapped replaces them.
 */
#include "render/WrappedPicture.h"

#include "core/DrawingWorkers.h"

#include <algorithm>
#include <utility>

namespace {

// Four bands a thread: a thread the system holds back keeps the others
// waiting for a short band only.
std::size_t Bands() { return 4 * DrawingWorkerCount(); }

const gfx::Bitmap::ForEach Workers = [](std::size_t count, const std::function<void(std::size_t, std::size_t)>& fn) {
    RunOnDrawingWorkers(count, fn);
};

}  // namespace

void WrapOrigin::Move(int dx, int dy, gfx::SizeU size)
{
    // The window's pixel (u, v) shows what was at (u - dx, v - dy).
    const auto wrap = [](std::int64_t v, std::uint32_t n) { return std::uint32_t(((v % n) + n) % n); };
    // Content moving right moves the origin left: width 100, x 10 and dx 30 give -20, wrapped to
    // 80. The second modulo is needed because % keeps the sign of a negative value. The size must
    // not be zero.
    x = wrap(std::int64_t(x) - dx, size.width);
    y = wrap(std::int64_t(y) - dy, size.height);
}

void ForEachWrappedPart(gfx::RectU window, WrapOrigin origin, gfx::SizeU size,
                        const std::function<void(gfx::RectU, gfx::PointU)>& fn)
{
    if (size.width == 0 || size.height == 0)
        return;
    window.right = std::min(window.right, size.width);
    window.bottom = std::min(window.bottom, size.height);
    if (window.left >= window.right || window.top >= window.bottom)
        return;
    // Window columns below `splitX` are kept from origin.x on, the others from 0.
    const std::uint32_t splitX = size.width - origin.x % size.width, splitY = size.height - origin.y % size.height;
    // With origin 80 in a width of 100, splitX is 20: window columns 0 to 19 are kept at 80 to 99,
    // and 20 to 99 at 0 to 79. Clamping turns a side outside the window into an empty range,
    // skipped below.
    const std::uint32_t xs[3] = {window.left, std::clamp(splitX, window.left, window.right), window.right};
    const std::uint32_t ys[3] = {window.top, std::clamp(splitY, window.top, window.bottom), window.bottom};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const gfx::RectU part{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            if (part.left >= part.right || part.top >= part.bottom)
                continue;
            fn(part, {(part.left + origin.x) % size.width, (part.top + origin.y) % size.height});
        }
}

void StoreWrapped(gfx::Bitmap& kept, WrapOrigin origin, const gfx::Bitmap& drawn, gfx::RectU window)
{
    ForEachWrappedPart(window, origin, kept.PixelSize(),
                       [&](gfx::RectU part, gfx::PointU at) { kept.CopyFromBitmap(at, drawn, part); });
}

void PaintWrapped(gfx::Canvas& target, const gfx::Bitmap& kept, WrapOrigin origin, gfx::RectU window,
                  WrappedPaint how)
{
    // Earlier canvas drawing is flushed before the pixels are written directly, so that it ends up
    // beneath the picture.
    target.Flush();
    gfx::Bitmap pixels = target.TargetBitmap();  // the same pixels
    ForEachWrappedPart(window, origin, kept.PixelSize(), [&](gfx::RectU part, gfx::PointU at) {
        const gfx::RectU from{at.x, at.y, at.x + part.Width(), at.y + part.Height()};
        if (how == WrappedPaint::Copy)
            pixels.CopyFromBitmap({part.left, part.top}, kept, from, Bands(), &Workers);
        else
            pixels.ComposeFromBitmap({part.left, part.top}, kept, from, Bands(), &Workers);
    });
}

void CopyInBands(gfx::Bitmap& into, const gfx::Bitmap& source, gfx::RectU rect)
{
    into.CopyFromBitmap({rect.left, rect.top}, source, rect, Bands(), &Workers);
}

bool Unwrap(gfx::Bitmap& kept, WrapOrigin& origin, gfx::Bitmap& spare)
{
    if (origin.x == 0 && origin.y == 0)
        return true;
    const gfx::SizeU size = kept.PixelSize();
    if (!spare || spare.PixelSize().width != size.width || spare.PixelSize().height != size.height ||
        spare.DeviceScale() != kept.DeviceScale() || spare.Mode() != kept.Mode())
        spare = gfx::Bitmap::Create(size, kept.DeviceScale(), kept.Mode());
    // Neither the kept picture nor its origin has been touched yet, so the caller can go on using
    // them wrapped.
    if (!spare)
        return false;
    // A second bitmap is needed because the pieces trade places: written within one bitmap, the
    // first would overwrite pixels still to be read.
    ForEachWrappedPart({0, 0, size.width, size.height}, origin, size, [&](gfx::RectU part, gfx::PointU at) {
        spare.CopyFromBitmap({part.left, part.top}, kept, gfx::RectU{at.x, at.y, at.x + part.Width(), at.y + part.Height()});
    });
    kept.CopyFromBitmap({0, 0}, spare);
    origin = {};
    return true;
}
