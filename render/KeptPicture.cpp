/*
 * Keeps a layer's picture between frames and redraws it when the caller's key or the target's
 * size, scale or transform changes. Draw and DrawMoving choose between reusing, patching and
 * redrawing, DrawInto runs the layer's callback on a bitmap in place of the frame's target, and
 * Paint puts the result on the frame. After a move bitmap_ is stored wrapped round, so its pixels
 * make sense only together with wrap_.
 */
#include "render/KeptPicture.h"

#include "render/RenderContext.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

std::uint64_t TargetKey(RenderContext& rc, std::uint64_t key)
{
    const gfx::SizeU size = rc.Target.PixelSize();
    PictureKey full;
    full.Add(key);
    full.Add(size.width);
    full.Add(size.height);
    full.Add(rc.Target.DeviceScale());
    full.Add(rc.Target.GetTransform());
    return full.Value();
}

}  // namespace

// A spare that already fits keeps its old pixels, so the strips have to be cleared before a layer
// is drawn over them.
bool KeptPicture::MakeSpare()
{
    if (!spare_ || spare_.PixelSize().width != bitmap_.PixelSize().width ||
        spare_.PixelSize().height != bitmap_.PixelSize().height || spare_.DeviceScale() != bitmap_.DeviceScale())
        spare_ = gfx::Bitmap::Create(bitmap_.PixelSize(), bitmap_.DeviceScale());
    return bool(spare_);
}

// Scrolling by the full width pushes every old pixel out. The wrap origin starts afresh because
// the next drawing is stored unwrapped.
bool KeptPicture::Renew(gfx::SizeU size, float scale)
{
    // The picture before, emptied, when it fits: a new one costs its pages.
    if (bitmap_ && bitmap_.PixelSize().width == size.width && bitmap_.PixelSize().height == size.height &&
        bitmap_.DeviceScale() == scale)
        bitmap_.Scroll(int(size.width), 0);
    else
        bitmap_ = gfx::Bitmap::Create(size, scale);
    wrap_ = {};
    return bool(bitmap_);
}

void KeptPicture::DrawInto(gfx::Bitmap& into, RenderContext& rc, const std::function<void(RenderContext&)>& draw,
                           std::initializer_list<gfx::RectF> clips)
{
    gfx::Canvas canvas(into);
    std::swap(rc.Target, canvas);
    rc.Target.BeginDraw();
    // Since the swap, `canvas` holds the frame's target, so this copies the frame's transform and
    // the layer lands where it would on the frame.
    rc.Target.SetTransform(canvas.GetTransform());
    if (clips.size() == 0)
        draw(rc);
    for (const gfx::RectF& clip : clips) {
        if (!(clip.left < clip.right && clip.top < clip.bottom))
            continue;
        // The clip is in DIPs of the surface, not in the layer's coordinates, so it is pushed
        // under the identity.
        const gfx::Matrix3x2 transform = rc.Target.GetTransform();
        rc.Target.SetTransform(gfx::Matrix3x2::Identity());
        rc.Target.PushAxisAlignedClip(clip, gfx::AntialiasMode::Aliased);
        rc.Target.SetTransform(transform);
        draw(rc);
        rc.Target.PopAxisAlignedClip();
    }
    rc.Target.EndDraw();
    std::swap(rc.Target, canvas);
}

void KeptPicture::Paint(RenderContext& rc)
{
    const gfx::SizeU size = bitmap_.PixelSize();
    if (rc.Target.Unrestricted() && rc.Target.PixelSize().width == size.width &&
        rc.Target.PixelSize().height == size.height) {
        PaintWrapped(rc.Target, bitmap_, wrap_, {0, 0, size.width, size.height}, WrappedPaint::Over);
        return;
    }
    if (!Unwrap(bitmap_, wrap_, spare_)) {
        key_ = 0;  // drawn again next time
        return;
    }
    // The transform is already in the kept pixels; painting under it would apply it twice.
    const gfx::Matrix3x2 transform = rc.Target.GetTransform();
    rc.Target.SetTransform(gfx::Matrix3x2::Identity());
    rc.Target.DrawBitmap(bitmap_, {0, 0, rc.Target.Size().width, rc.Target.Size().height}, 1.0f,
                         gfx::Interpolation::NearestNeighbor);
    rc.Target.SetTransform(transform);
}

void KeptPicture::Draw(RenderContext& rc, std::uint64_t key, const std::function<void(RenderContext&)>& draw)
{
    const std::uint64_t k = TargetKey(rc, key);
    if (!bitmap_ || key_ != k) {
        // If Renew fails, bitmap_ is empty, and that alone brings the next call back here although
        // the key then matches.
        key_ = k;
        if (!Renew(rc.Target.PixelSize(), rc.Target.DeviceScale())) {
            draw(rc);
            return;
        }
        DrawInto(bitmap_, rc, draw, {});
    }
    Paint(rc);
}

void KeptPicture::DrawMoving(RenderContext& rc, std::uint64_t key, double x, double y, bool movable,
                             const std::function<void(RenderContext&)>& draw)
{
    const std::uint64_t k = TargetKey(rc, key);
    const float scale = rc.Target.DeviceScale();
    x *= scale, y *= scale;
    const double dx = x - originX_, dy = y - originY_;
    const gfx::SizeU size = rc.Target.PixelSize();
    const bool moved = bitmap_ && key_ == k && (dx != 0 || dy != 0);
    // At scale 1.5 a move of 2 DIP is 3 pixels and can be patched, while 1 DIP is 1.5 pixels and
    // redraws the layer. MakeSpare stands last so that a spare is made only for a move that can
    // use it.
    if (moved && movable && dx == std::round(dx) && dy == std::round(dy) && std::fabs(dx) < size.width &&
        std::fabs(dy) < size.height && MakeSpare()) {
        originX_ = x, originY_ = y;
        // The uncovered columns over the whole height, then the uncovered
        // rows beside them, drawn on the spare picture at their places in
        // the window and stored where the moved picture keeps them.
        const int ix = int(dx), iy = int(dy);
        const std::uint32_t w = size.width, h = size.height, ax = std::uint32_t(std::abs(ix)),
                            ay = std::uint32_t(std::abs(iy));
        // On 800 x 600 with ix = 10 and iy = -5, columns is (0, 0, 10, 600) and rows is (10, 595,
        // 800, 600), so the shared corner is drawn once. A zero shift gives an empty strip, which
        // DrawInto skips.
        const gfx::RectU columns = ix > 0 ? gfx::RectU{0, 0, ax, h} : gfx::RectU{w - ax, 0, w, h};
        const gfx::RectU rows{ix > 0 ? ax : 0, iy > 0 ? 0 : h - ay, ix > 0 ? w : w - ax, iy > 0 ? ay : h};
        const auto dips = [scale](gfx::RectU r) {
            return gfx::RectF{float(r.left) / scale, float(r.top) / scale, float(r.right) / scale,
                              float(r.bottom) / scale};
        };
        for (const gfx::RectU& strip : {columns, rows})
            spare_.FillPixels(strip, 0);
        DrawInto(spare_, rc, draw, {dips(columns), dips(rows)});
        wrap_.Move(ix, iy, size);
        for (const gfx::RectU& strip : {columns, rows})
            StoreWrapped(bitmap_, wrap_, spare_, strip);
    } else if (!bitmap_ || key_ != k || moved) {
        key_ = k;
        originX_ = x, originY_ = y;
        if (!Renew(size, scale)) {
            draw(rc);
            return;
        }
        DrawInto(bitmap_, rc, draw, {});
    }
    Paint(rc);
}
