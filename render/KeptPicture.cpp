#include "render/KeptPicture.h"

#include "render/RenderContext.h"

#include <utility>

void KeptPicture::Draw(RenderContext& rc, std::uint64_t key, const std::function<void(RenderContext&)>& draw)
{
    const gfx::SizeU size = rc.Target.PixelSize();
    const float scale = rc.Target.DeviceScale();
    PictureKey full;
    full.Add(key);
    full.Add(size.width);
    full.Add(size.height);
    full.Add(scale);
    full.Add(rc.Target.GetTransform());
    const std::uint64_t k = full.Value();
    if (!bitmap_ || key_ != k) {
        bitmap_ = gfx::Bitmap::Create(size, scale);
        key_ = k;
        if (!bitmap_) {
            draw(rc);
            return;
        }
        gfx::Canvas canvas(bitmap_);
        std::swap(rc.Target, canvas);
        rc.Target.BeginDraw();
        rc.Target.SetTransform(canvas.GetTransform());
        draw(rc);
        rc.Target.EndDraw();
        std::swap(rc.Target, canvas);
    }
    const gfx::Matrix3x2 transform = rc.Target.GetTransform();
    rc.Target.SetTransform(gfx::Matrix3x2::Identity());
    rc.Target.DrawBitmap(bitmap_, {0, 0, rc.Target.Size().width, rc.Target.Size().height}, 1.0f,
                         gfx::Interpolation::NearestNeighbor);
    rc.Target.SetTransform(transform);
}
