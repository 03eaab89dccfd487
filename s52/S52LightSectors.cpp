// CA rules: a light's sector arc, drawn once into a cached bitmap placed
// around the light, and its two dashed legs along the sector limits.
#include "s52/S52plib.h"

#include "vector/S57Obj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct ArcCache {
    gfx::Bitmap bitmap;
    int colourTable = -1;
    // From the light's pixel to the bitmap's top left corner, so both are zero or negative.
    int32_t offsetX = 0, offsetY = 0;
};

// The eight parameters, split at ',' or ';' up to the closing parenthesis.
std::vector<std::string> SectorParams(std::string_view args)
{
    // Starts with one empty entry so that back() is valid from the first character; two separators
    // in a row give an empty parameter, which keeps the later ones in their places.
    std::vector<std::string> out(1);
    for (char c : args) {
        if (c == ')') break;
        if (c == ',' || c == ';')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

double Radians(double degrees) { return degrees * M_PI / 180.0; }

} // namespace

int S52plib::DrawLightSector(gfx::Canvas& target, ObjRazRules& rules, std::string_view args, S52Symbol& record,
                             const ChartViewPort& vp)
{
    if (!rules.obj) return 0;
    std::vector<std::string> p = SectorParams(args);
    // Pads a short list with empty strings, so the indexes below exist; a missing number then
    // reads as 0, which means no arc for the width and no legs for the leg length.
    p.resize(8);
    const std::string arcToken = p[2];
    const long arcWidth = std::strtol(p[3].c_str(), nullptr, 10);
    const double start = std::strtod(p[4].c_str(), nullptr);
    const double end = std::strtod(p[5].c_str(), nullptr);
    const long radius = std::strtol(p[6].c_str(), nullptr, 10);
    const long legLength = std::strtol(p[7].c_str(), nullptr, 10);

    auto* cache = static_cast<ArcCache*>(record.renderCache.get());
    if (!cache || cache->colourTable != ColourTableIndex) {
        // Full size up to 1:300000, then shrinking with the scale: at 1:600000 the factor is 0.5.
        const double f = vp.chartScale > 300000.0f ? 300000.0 / vp.chartScale : 1.0;
        double r = radius * PixelsPerMillimetre * f * 1.25;
        // A radius read from a chart is kept within the view's diagonal.
        const double diagonal = std::hypot(double(vp.pixWidth), double(vp.pixHeight));
        r = std::clamp(r, 0.0, std::max(diagonal, 1.0));
        // Leaves 20 pixels around the circle for the width of the stroke: a radius of 100 gives a
        // side of 240 and a centre at 120.
        const int side = int(2 * r + 40);
        const int c = side / 2;
        gfx::Bitmap full = gfx::Bitmap::Create({uint32_t(side), uint32_t(side)});
        if (!full) return 0;
        gfx::Canvas offscreen(full);
        offscreen.BeginDraw();
        offscreen.Clear({0, 0, 0, 0});
        // With a width of 0 the bitmap stays transparent but is still cached.
        if (arcWidth != 0) {
            S52Colour colour = GetColour(std::wstring(arcToken.begin(), arcToken.end()));
            if (!colour.valid) colour = GetColour(L"CHMGD");
            const gfx::Brush brush = gfx::Brush::Solid({colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f});
            // Clockwise bearings become counter-clockwise angles from east, so the sweep runs from
            // the end limit to the start limit. Limits 350 and 10 give 80 to 100, an arc of 20
            // degrees across the top; equal limits give a whole turn.
            const double a0 = 90.0 - end;
            // Limits read from a chart may lie turns apart: one turn at most.
            const double a1 = std::min(90.0 - start + (end <= start ? 360.0 : 0.0), a0 + 360.0);
            // One stroke through the points, so the pieces leave no seams.
            std::vector<gfx::PointF> points{{float(c + r * std::cos(Radians(a0))), float(c - r * std::sin(Radians(a0)))}};
            for (double a = a0 + 0.1; a <= a1; a += 1.0)
                points.push_back({float(c + r * std::cos(Radians(a))), float(c - r * std::sin(Radians(a)))});
            offscreen.DrawPolyline(points, brush, float(3 * arcWidth));
        }
        offscreen.EndDraw();
        // Keeps four pixels beyond the circle, clamped to the full bitmap. For a radius of 100, x0
        // is 16 and the crop 208, so the offset from the centre is -104; one value serves both
        // axes because the circle is centred in a square.
        const int x0 = std::max(int(c - r) - 4, 0);
        const int crop = std::min(int(c + r) - int(c - r) + 8, side - x0);
        auto made = std::make_shared<ArcCache>();
        made->bitmap = gfx::Bitmap::Create({uint32_t(crop), uint32_t(crop)});
        if (!made->bitmap) return 0;
        made->bitmap.CopyFromBitmap({0, 0}, full,
                                    gfx::RectU{uint32_t(x0), uint32_t(x0), uint32_t(x0 + crop), uint32_t(x0 + crop)});
        made->colourTable = ColourTableIndex;
        made->offsetX = made->offsetY = int32_t(x0 - c);
        record.renderCache = made;
        record.renderCacheKind = 1;
        // The record now shares ownership, so this plain pointer outlives made.
        cache = made.get();
    }

    // Worked out on each draw, since the cached bitmap holds offsets from the light and no
    // position of its own.
    const S52Pixel anchor = GeoToPixel(rules, rules.obj->pos_y, rules.obj->pos_x, vp);
    const gfx::SizeU size = cache->bitmap.PixelSize();
    const float left = float(anchor.x + cache->offsetX), top = float(anchor.y + cache->offsetY);
    // Opacity is applied here and not in the cached arc, so a change of it needs no new bitmap.
    target.DrawBitmap(cache->bitmap, {left, top, left + float(size.width), top + float(size.height)}, ViewOpacity,
                      gfx::Interpolation::Linear);

    if (legLength >= 1) {
        const int n = int(legLength * PixelsPerMillimetre);
        const S52Colour black = GetColour(L"CHBLK");
        const gfx::Brush brush =
            gfx::Brush::Solid({black.r / 255.0f, black.g / 255.0f, black.b / 255.0f, 1.0f}, ViewOpacity);
        gfx::StrokeStyleProperties dash;
        dash.startCap = dash.endCap = gfx::CapStyle::Flat;
        dash.dashCap = gfx::CapStyle::Round;
        dash.lineJoin = gfx::LineJoin::Miter;
        dash.miterLimit = 10.0f;
        dash.dashStyle = gfx::DashStyle::Custom;
        dash.dashes = {3.6f * PixelsPerMillimetre, 1.8f * PixelsPerMillimetre};
        const gfx::StrokeStyle stroke(dash);
        // Rows grow downwards, so a bearing less 90 degrees is the screen angle: bearing 0 gives a
        // sine of -1, a leg ending n pixels straight above the light.
        for (const double b : {start - 90.0, end - 90.0})
            DrawLineTracked(target, anchor.x, anchor.y, anchor.x + int(n * std::cos(Radians(b))),
                            anchor.y + int(n * std::sin(Radians(b))), brush, 1.0f, stroke);
    }
    WidenExtent(*rules.obj, int32_t(left), int32_t(top), int32_t(size.width), int32_t(size.height), vp);
    return 1;
}
