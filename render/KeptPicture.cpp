#include "render/KeptPicture.h"

#include "render/RenderContext.h"

#include <cmath>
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

bool KeptPicture::Renew(gfx::SizeU size, float scale)
{
    // The picture before, emptied, when it fits: a new one costs its pages.
    if (bitmap_ && bitmap_.PixelSize().width == size.width && bitmap_.PixelSize().height == size.height &&
        bitmap_.DeviceScale() == scale)
        bitmap_.Scroll(int(size.width), 0);
    else
        bitmap_ = gfx::Bitmap::Create(size, scale);
    return bool(bitmap_);
}

void KeptPicture::DrawInto(RenderContext& rc, const std::function<void(RenderContext&)>& draw,
                           std::initializer_list<gfx::RectF> clips)
{
    gfx::Canvas canvas(bitmap_);
    std::swap(rc.Target, canvas);
    rc.Target.BeginDraw();
    rc.Target.SetTransform(canvas.GetTransform());
    if (clips.size() == 0)
        draw(rc);
    for (const gfx::RectF& clip : clips) {
        if (!(clip.left < clip.right && clip.top < clip.bottom))
            continue;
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
        key_ = k;
        if (!Renew(rc.Target.PixelSize(), rc.Target.DeviceScale())) {
            draw(rc);
            return;
        }
        DrawInto(rc, draw, {});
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
    if (moved && movable && dx == std::round(dx) && dy == std::round(dy) && std::fabs(dx) < size.width &&
        std::fabs(dy) < size.height) {
        bitmap_.Scroll(int(dx), int(dy));
        originX_ = x, originY_ = y;
        // The uncovered columns over the whole height, then the uncovered
        // rows beside them, in DIP.
        const float w = float(size.width) / scale, h = float(size.height) / scale;
        const float cx = float(dx) / scale, cy = float(dy) / scale;
        const gfx::RectF columns = cx > 0 ? gfx::RectF{0, 0, cx, h} : gfx::RectF{w + cx, 0, w, h};
        const gfx::RectF rows{cx > 0 ? cx : 0, cy > 0 ? 0 : h + cy, cx > 0 ? w : w + cx, cy > 0 ? cy : h};
        DrawInto(rc, draw, {columns, rows});
    } else if (!bitmap_ || key_ != k || moved) {
        key_ = k;
        originX_ = x, originY_ = y;
        if (!Renew(size, scale)) {
            draw(rc);
            return;
        }
        DrawInto(rc, draw, {});
    }
    Paint(rc);
}
