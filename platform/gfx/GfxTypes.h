#pragma once
#include <cmath>
#include <cstdint>

// Plain value types of the drawing layer. Coordinates are device-independent
// pixels (DIP, 1/96 inch) unless a name says pixels; y grows downwards.
namespace gfx {

// Outcome of a drawing-layer operation that can fail.
enum class Status {
    Ok,
    InvalidArgument,  // a size of 0, a bad key, a call out of order
    NotFound,         // a missing file, resource or font
    BadData,          // a file that cannot be decoded or parsed
    TooLarge,         // a picture beyond the sizes the layer accepts
    OutOfMemory,
    NoTarget,         // no surface to draw on
    RecreateTarget,   // the target was lost: release and create it again
    WriteFailed,
};

inline bool Succeeded(Status s) { return s == Status::Ok; }
const char* StatusText(Status s);

struct PointF {
    float x = 0, y = 0;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct PointU {
    uint32_t x = 0, y = 0;
};

struct SizeF {
    float width = 0, height = 0;
    friend bool operator==(const SizeF&, const SizeF&) = default;
};

struct SizeU {
    uint32_t width = 0, height = 0;
    friend bool operator==(const SizeU&, const SizeU&) = default;
};

struct RectF {
    float left = 0, top = 0, right = 0, bottom = 0;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    friend bool operator==(const RectF&, const RectF&) = default;
};

// Pixel rectangle, right and bottom exclusive.
struct RectU {
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    uint32_t Width() const { return right > left ? right - left : 0; }
    uint32_t Height() const { return bottom > top ? bottom - top : 0; }
};

struct RoundedRect {
    RectF rect;
    float radiusX = 0, radiusY = 0;
};

struct EllipseF {
    PointF center;
    float radiusX = 0, radiusY = 0;
};

// Colour with straight (not premultiplied) components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    // 0xRRGGBB, as the named colours are written.
    static Color FromRgb(uint32_t rgb, float alpha = 1.0f)
    {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    // 0x00BBGGRR, red in the low byte, as settings hold colours.
    static Color FromColorRef(uint32_t bgr, float alpha = 1.0f)
    {
        return {(bgr & 0xFF) / 255.0f, ((bgr >> 8) & 0xFF) / 255.0f, ((bgr >> 16) & 0xFF) / 255.0f, alpha};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

// Affine transform in row-vector form: x' = x*m11 + y*m21 + dx,
// y' = x*m12 + y*m22 + dy. A * B applies A first, then B.
struct Matrix3x2 {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    static Matrix3x2 Identity() { return {}; }
    static Matrix3x2 Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Matrix3x2 Scale(float sx, float sy, PointF centre = {})
    {
        return {sx, 0, 0, sy, centre.x - sx * centre.x, centre.y - sy * centre.y};
    }
    // Clockwise on screen (y down) for positive degrees.
    static Matrix3x2 Rotation(float degrees, PointF centre = {})
    {
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
        return {c, s, -s, c, centre.x - c * centre.x + s * centre.y, centre.y - s * centre.x - c * centre.y};
    }

    PointF TransformPoint(PointF p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
    bool IsIdentity() const { return *this == Matrix3x2{}; }

    friend Matrix3x2 operator*(const Matrix3x2& a, const Matrix3x2& b)
    {
        return {a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,
                a.m21 * b.m11 + a.m22 * b.m21, a.m21 * b.m12 + a.m22 * b.m22,
                a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
    }
    friend bool operator==(const Matrix3x2&, const Matrix3x2&) = default;
};

// Fast: antialiased with fewer samples an edge, for layers of many lines.
enum class AntialiasMode { PerPrimitive, Aliased, Fast };
enum class Interpolation { NearestNeighbor, Linear, Cubic };

} // namespace gfx
