/*
 * Each factory starts from a default brush and sets only the fields its kind uses, so the others,
 * such as the transform, keep their defaults.
 */
#include "platform/gfx/Brush.h"

namespace gfx {

Brush Brush::Solid(Color color, float opacity)
{
    Brush b;
    b.kind_ = Kind::Solid;
    b.color_ = color;
    b.opacity_ = opacity;
    return b;
}

Brush Brush::LinearGradient(PointF start, PointF end, std::vector<GradientStop> stops, float opacity,
                            ExtendMode extend)
{
    Brush b;
    b.kind_ = Kind::LinearGradient;
    b.start_ = start;
    b.end_ = end;
    b.stops_ = std::move(stops);
    b.opacity_ = opacity;
    b.extendX_ = b.extendY_ = extend;
    return b;
}

Brush Brush::Pattern(const gfx::Bitmap& bitmap, ExtendMode extendX, ExtendMode extendY, Interpolation interpolation,
                     float opacity)
{
    Brush b;
    // An empty bitmap gives a brush of kind None, for which SetSource reports nothing to paint
    // before it asks for a surface.
    if (!bitmap)
        return b;
    b.kind_ = Kind::Bitmap;
    b.bitmap_ = bitmap;
    b.extendX_ = extendX;
    b.extendY_ = extendY;
    b.interpolation_ = interpolation;
    b.opacity_ = opacity;
    return b;
}

} // namespace gfx
