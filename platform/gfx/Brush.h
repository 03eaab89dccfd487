#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GfxTypes.h"

#include <vector>

namespace gfx {

struct GradientStop {
    float position = 0;  // 0..1 along the gradient
    Color color;
};

// How a bitmap brush continues past its bitmap, or a gradient past its ends.
enum class ExtendMode { Clamp, Wrap, Mirror };

// What a shape is painted with: one colour, a linear gradient or a bitmap
// pattern, each with an opacity. Gradient points and pattern placement are
// in the user space of the drawing call (the canvas transform applies).
// A default brush is empty and paints nothing.
class Brush {
public:
    enum class Kind { None, Solid, LinearGradient, Bitmap };

    Brush() = default;
    static Brush Solid(Color color, float opacity = 1.0f);
    static Brush LinearGradient(PointF start, PointF end, std::vector<GradientStop> stops, float opacity = 1.0f,
                                ExtendMode extend = ExtendMode::Clamp);
    // The bitmap's top-left corner lies at the user-space origin, moved by
    // the brush transform.
    static Brush Pattern(const gfx::Bitmap& bitmap, ExtendMode extendX, ExtendMode extendY,
                         Interpolation interpolation = Interpolation::Linear, float opacity = 1.0f);

    Kind GetKind() const { return kind_; }
    explicit operator bool() const { return kind_ != Kind::None; }
    void Reset() { *this = Brush(); }

    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float Opacity() const { return opacity_; }
    void SetOpacity(float o) { opacity_ = o; }

    PointF StartPoint() const { return start_; }
    PointF EndPoint() const { return end_; }
    void SetStartPoint(PointF p) { start_ = p; }
    void SetEndPoint(PointF p) { end_ = p; }
    const std::vector<GradientStop>& Stops() const { return stops_; }

    const gfx::Bitmap& PatternBitmap() const { return bitmap_; }
    ExtendMode ExtendX() const { return extendX_; }
    ExtendMode ExtendY() const { return extendY_; }
    Interpolation GetInterpolation() const { return interpolation_; }
    const Matrix3x2& Transform() const { return transform_; }
    void SetTransform(const Matrix3x2& m) { transform_ = m; }

private:
    Kind kind_ = Kind::None;
    Color color_;
    float opacity_ = 1.0f;
    PointF start_, end_;
    std::vector<GradientStop> stops_;
    gfx::Bitmap bitmap_;
    ExtendMode extendX_ = ExtendMode::Clamp, extendY_ = ExtendMode::Clamp;
    Interpolation interpolation_ = Interpolation::Linear;
    Matrix3x2 transform_;
};

enum class CapStyle { Flat, Square, Round, Triangle };
enum class LineJoin { Miter, Bevel, Round, MiterOrBevel };
// Predefined dashes are in multiples of the line width: dash 2 on 2 off,
// dot 0 on 2 off (visible with round dash caps), and so on.
enum class DashStyle { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

struct StrokeStyleProperties {
    CapStyle startCap = CapStyle::Flat;
    CapStyle endCap = CapStyle::Flat;
    CapStyle dashCap = CapStyle::Flat;
    LineJoin lineJoin = LineJoin::Miter;
    float miterLimit = 10.0f;  // miter length over line width
    DashStyle dashStyle = DashStyle::Solid;
    float dashOffset = 0;       // in line widths
    std::vector<float> dashes;  // Custom only, in line widths
};

// How lines are stroked. A default style is empty: drawing with it gives a
// plain solid line with flat caps and miter joins.
class StrokeStyle {
public:
    StrokeStyle() = default;
    explicit StrokeStyle(StrokeStyleProperties p) : props_(std::move(p)), created_(true) {}
    explicit operator bool() const { return created_; }
    void Reset() { *this = StrokeStyle(); }
    const StrokeStyleProperties& Properties() const { return props_; }

private:
    StrokeStyleProperties props_;
    bool created_ = false;
};

} // namespace gfx
