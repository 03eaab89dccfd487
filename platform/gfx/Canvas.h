#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/PathGeometry.h"
#include "platform/gfx/TextFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

enum class TextOptions { None, Clip };

// Draws into one bitmap. Every coordinate is in DIP: the bitmap's device
// scale turns them into pixels, so the same calls give the same picture at
// 96 and at 144 DPI. Drawing happens between BeginDraw and EndDraw; calls
// outside that pair are ignored. Empty brushes, formats and geometries draw
// nothing; an empty stroke style is a plain solid line.
class Canvas {
public:
    Canvas() = default;
    explicit Canvas(Bitmap target);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    explicit operator bool() const { return bool(target_); }
    void Reset();

    const Bitmap& TargetBitmap() const { return target_; }
    SizeF Size() const { return target_.Size(); }
    SizeU PixelSize() const { return target_.PixelSize(); }
    float DeviceScale() const { return target_.DeviceScale(); }

    // BeginDraw resets the transform to identity and antialiasing to per
    // primitive. EndDraw closes open clips and layers and reports
    // RecreateTarget once after SimulateDeviceLoss (there is no device to
    // lose on this back end; the hook lets tests drive the recovery path).
    void BeginDraw();
    Status EndDraw();
    bool IsDrawing() const { return cr_ != nullptr; }
    void SimulateDeviceLoss() { lossPending_ = true; }
    void Flush();

    void SetTransform(const Matrix3x2& m);
    Matrix3x2 GetTransform() const { return transform_; }
    void SetAntialiasMode(AntialiasMode mode);
    AntialiasMode GetAntialiasMode() const { return antialias_; }

    // Fills the whole target (inside the current clips) with the colour,
    // replacing what is there; the transform does not apply.
    void Clear(Color color);
    // The same a band of rows a thread of the runner's, where the clip
    // leaves much of the target.
    void Clear(Color c, const Bitmap::ForEach& forEach);

    void DrawLine(PointF from, PointF to, const Brush& brush, float width = 1.0f, const StrokeStyle& style = {});
    void DrawRectangle(const RectF& rect, const Brush& brush, float width = 1.0f, const StrokeStyle& style = {});
    void FillRectangle(const RectF& rect, const Brush& brush);
    void DrawRoundedRectangle(const RoundedRect& rect, const Brush& brush, float width = 1.0f,
                              const StrokeStyle& style = {});
    void FillRoundedRectangle(const RoundedRect& rect, const Brush& brush);
    void DrawEllipse(const EllipseF& ellipse, const Brush& brush, float width = 1.0f, const StrokeStyle& style = {});
    void FillEllipse(const EllipseF& ellipse, const Brush& brush);
    void DrawGeometry(const PathGeometry& geometry, const Brush& brush, float width = 1.0f,
                      const StrokeStyle& style = {});
    void FillGeometry(const PathGeometry& geometry, const Brush& brush);
    // Lines through the points, without building a geometry.
    void DrawPolyline(std::span<const PointF> points, const Brush& brush, float width = 1.0f,
                      const StrokeStyle& style = {}, FigureEnd end = FigureEnd::Open);
    void FillPolygon(std::span<const PointF> points, const Brush& brush, FillMode mode = FillMode::Winding);
    // Separate lines, one per pair of points (from, to, from, to, ...),
    // stroked at once; each starts its own dash pattern, as DrawLine's.
    void DrawLines(std::span<const PointF> ends, const Brush& brush, float width = 1.0f,
                   const StrokeStyle& style = {});
    // Solid lines one pixel wide without antialiasing, one per pair of
    // points as DrawLines: per step along its longer axis each covers the
    // pixel whose centre lies in its one-pixel band, as the unantialiased
    // stroke does. Where the points fall on pixel corners of an unscaled,
    // ungrouped target under one clip rectangle and the colour is opaque,
    // the pixels are written straight into the target (dense outlines cost
    // the stroker about a microsecond a segment); otherwise stroked.
    void DrawHairlines(std::span<const PointF> ends, const Brush& brush);
    // Solid strokes without antialiasing, with flat ends, one after the
    // other: each of the figures (begin, end) of the points, a line or a
    // polyline whose joints are bevelled when `bevelled` (else mitred, lines
    // alone). The pixels are those the unantialiased stroke gives, written
    // straight into an image target under one clip rectangle on whole
    // pixels, the transform a move and every colour opaque, and true; else
    // nothing is drawn and false.
    struct AliasedStroke {
        std::span<const std::pair<std::size_t, std::size_t>> figures;
        const Brush* brush;
        float width;
        bool bevelled;
    };
    bool WriteAliasedStrokes(std::span<const PointF> points, std::span<const AliasedStroke> strokes);
    // Whether such a stroke may be written so.
    static bool WritesAliased(const Brush& brush, float width);

    // The source rectangle is in the bitmap's DIP (its whole area when
    // omitted) and is stretched onto the destination. A small whole bitmap at
    // its own size on whole pixels of an unscaled target is composed
    // straight into it, as cairo would.
    void DrawBitmap(const Bitmap& bitmap, const RectF& destination, float opacity = 1.0f,
                    Interpolation interpolation = Interpolation::Linear, std::optional<RectF> source = {});
    // At its natural DIP size with its top-left corner at the point.
    void DrawBitmap(const Bitmap& bitmap, PointF topLeft, float opacity = 1.0f);
    // Paints the brush where the mask bitmap's alpha allows, the mask's
    // source rectangle stretched onto the destination.
    void FillOpacityMask(const Bitmap& mask, const Brush& brush, const RectF& destination,
                         std::optional<RectF> source = {});

    // Text in a box (see TextLayout); not clipped unless asked.
    void DrawText(std::wstring_view text, const TextFormat& format, const RectF& box, const Brush& brush,
                  TextOptions options = TextOptions::None);
    void DrawText(std::string_view utf8, const TextFormat& format, const RectF& box, const Brush& brush,
                  TextOptions options = TextOptions::None);
    void DrawTextLayout(PointF origin, const TextLayout& layout, const Brush& brush);

    // Clips and layers nest; each push is matched by its pop, inner first.
    // The clip rectangle is transformed and its bounding box taken.
    void PushAxisAlignedClip(const RectF& rect, AntialiasMode mode = AntialiasMode::PerPrimitive);
    void PopAxisAlignedClip();
    // The clips' bounding box in DIP, the whole target while none is pushed.
    RectF ClipBounds() const;
    // Drawing, with no clip and no layer pushed: what goes into the target
    // bitmap's pixels shows as it is.
    bool Unrestricted() const { return cr_ != nullptr && stack_.empty(); }
    // Everything drawn until PopLayer is composited through the mask (the
    // geometry under maskTransform then the transform in force now; an
    // empty geometry masks nothing) at the given opacity.
    void PushLayer(const PathGeometry& mask, float opacity = 1.0f, const Matrix3x2& maskTransform = {});
    void PopLayer();

    cairo_t* Native() const { return cr_; }

private:
    struct StackEntry {
        bool layer = false;
        PathGeometry mask;
        Matrix3x2 maskTransform;
        float opacity = 1.0f;
    };
    // The target's pixels where drawing in device pixels is plain: an
    // unscaled image, no layer, a whole-pixel translation and one clip
    // rectangle (in device pixels, inside the target).
    struct DirectPixels {
        uint32_t* pixels = nullptr;
        std::ptrdiff_t stride = 0;  // in pixels
        int64_t tx = 0, ty = 0;
        int64_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
    };
    bool WholePixelTarget(DirectPixels& out) const;
    // A solid opaque rectangle with one pair of its edges on pixel edges,
    // written as cairo's antialiased fill writes it; false where it is not one.
    bool WriteEdgeAlignedRectangle(const RectF& rect, const Brush& brush);
    void MarkWritten(const DirectPixels& d, int64_t left, int64_t top, int64_t right, int64_t bottom);
    void ApplyState();
    void FillPath(const Brush& brush, FillMode mode);
    void StrokePath(const Brush& brush, float width, const StrokeStyle& style);
    void PopEntry();

    Bitmap target_;
    cairo_t* cr_ = nullptr;
    Matrix3x2 transform_;
    AntialiasMode antialias_ = AntialiasMode::PerPrimitive;
    std::vector<StackEntry> stack_;
    bool lossPending_ = false;
};

// Canvases over horizontal bands of a canvas's target, each holding the
// canvas's transform, antialiasing and clip bounds, so that several threads
// may draw at once, a band each: what a band canvas draws there is what the
// canvas would draw there. The target takes their pixels when this goes.
// Where the canvas draws into a layer or is not drawing, there is one band,
// the canvas itself. With a weight for each row of the target's pixels, the
// bands share the weight of the rows they cover about evenly.
class CanvasBands {
public:
    CanvasBands(Canvas& canvas, std::size_t count, std::span<const float> rowWeights = {});
    ~CanvasBands();
    CanvasBands(const CanvasBands&) = delete;
    CanvasBands& operator=(const CanvasBands&) = delete;

    std::size_t Count() const { return bands_.empty() ? 1 : bands_.size(); }
    Canvas& Band(std::size_t i) { return bands_.empty() ? canvas_ : bands_[i].canvas; }
    // The band's rows (DIP, untransformed), within the clip bounds.
    RectF Bounds(std::size_t i) const;

private:
    struct Entry {
        Canvas canvas;
        RectF bounds;
    };
    Canvas& canvas_;
    RectF clip_;
    std::vector<Entry> bands_;
};

} // namespace gfx
