/*
 * Draws an HPGL symbol definition on a canvas by running its ';'-separated commands in order.
 * RenderOnTarget stores origin, pivot, rotation and scale in the fields that Place reads, then
 * keeps a pen position that PU and PD move. SelectPen turns a pen letter into the brush shared by
 * strokes, circles and polygons. Points met between PM0 and the next PM gather in polygon_ until
 * FP fills them. Pen width, transparency and brush carry over from one call to the next.
 */
#include "s52/HpglTargetRenderer.h"

#include "s52/RenderFromHPGL.h"
#include "s52/S52plib.h"

#include <cmath>
#include <cstdlib>

namespace {

int UnitsPerPixel(const S52plib& lib) { return int(HpglUnitsFor(lib.PixelsPerMillimetre)); }

// Integer pairs of a parameter list "x,y,x,y...".
std::vector<long> Numbers(std::string_view text)
{
    std::vector<long> out;
    std::string s(text);
    const char* p = s.c_str();
    while (*p) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) {
            // strtol took no digits here, so one character is stepped over; without this step a
            // comma would hold the loop in place for good. "10,-20" gives 10 and -20.
            ++p;
            continue;
        }
        out.push_back(v);
        p = end;
    }
    return out;
}

float OpacityOf(int transparency)
{
    switch (transparency) {
    case 1: return 0.75f;
    case 2: return 0.5f;
    case 3: return 0.25f;
    default: return 1.0f;
    }
}

} // namespace

S52Pixel HpglTargetRenderer::Place(long x, long y) const
{
    // Moves the point relative to the pivot, turns it, then scales it, truncating toward zero.
    // With pivot (300,300), origin (100,50) and 33 units per pixel, (630,300) lands on (110,50),
    // or on (100,60) when turned by 90 degrees.
    long dx = x - pivot_.x, dy = y - pivot_.y;
    if (rotation_ != 0.0) {
        const double a = rotation_ * M_PI / 180.0;
        const long rx = long(dx * std::cos(a) - dy * std::sin(a));
        const long ry = long(dy * std::cos(a) + dx * std::sin(a));
        dx = rx;
        dy = ry;
    }
    return {int32_t(dx / unitsPerPixel_ + origin_.x), int32_t(dy / unitsPerPixel_ + origin_.y)};
}

void HpglTargetRenderer::SelectPen(char letter, std::string_view refs)
{
    // Each entry is one pen letter and a five-character colour token, with letters taken as
    // consecutive. In "ACHBLKBCHGRD" pen B gives k = 1 and the token CHGRD. A letter outside the
    // table takes the first entry; an empty table leaves the brush as it was.
    const std::size_t entries = refs.size() / 6;
    if (entries == 0) return;
    long k = long(letter) - long(refs[0]);
    if (k < 0 || std::size_t(k) >= entries) k = 0;
    const std::string_view token = refs.substr(std::size_t(k) * 6 + 1, 5);
    const S52RgbColour& c = lib_.store.GetRgbColour(token, lib_.ColourTableIndex);
    brush_ = gfx::Brush::Solid({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}, OpacityOf(transparency_));
}

bool HpglTargetRenderer::RenderOnTarget(gfx::Canvas& target, std::string_view hpgl, std::string_view colourRefs,
                                        S52Pixel origin, S52Pixel pivot, double rotation)
{
    target_ = &target;
    origin_ = origin;
    pivot_ = pivot;
    rotation_ = rotation;
    unitsPerPixel_ = UnitsPerPixel(lib_);
    S52Pixel pen{origin.x, origin.y};
    bool polygonMode = false;

    auto circle = [&](long radius, bool fill) {
        const float r = float(radius / unitsPerPixel_);
        const gfx::EllipseF e{{float(pen.x), float(pen.y)}, r, r};
        if (fill)
            target.FillEllipse(e, brush_);
        else
            target.DrawEllipse(e, brush_, float(penWidth_));
        DrawnExtent.Widen(int32_t(pen.x - r), int32_t(pen.y - r));
        DrawnExtent.Widen(int32_t(pen.x + r), int32_t(pen.y + r));
    };

    std::size_t start = 0;
    while (start <= hpgl.size()) {
        const std::size_t end = std::min(hpgl.find(';', start), hpgl.size());
        const std::string_view token = hpgl.substr(start, end - start);
        // Moving one past the separator also ends the loop: after the last token, start exceeds
        // the size.
        start = end + 1;
        if (token.size() < 2) continue;
        const std::string_view cmd = token.substr(0, 2), params = token.substr(2);
        if (polygonMode) {
            if (cmd == "PM") {
                polygonMode = false;
            } else if (cmd == "CI") {
                circle(std::strtol(std::string(params).c_str(), nullptr, 10), true);
            } else if (cmd == "PD") {
                const std::vector<long> n = Numbers(params);
                for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
                    const S52Pixel p = Place(n[i], n[i + 1]);
                    // The polygon gets placed pixels, while the pen stays where it was before PM.
                    polygon_.push_back(p);
                    DrawnExtent.Widen(p.x, p.y);
                }
            }
            continue;
        }
        if (cmd == "SP") {
            if (!params.empty()) SelectPen(params[0], colourRefs);
        } else if (cmd == "SW") {
            penWidth_ = int(std::strtol(std::string(params).c_str(), nullptr, 10));
        } else if (cmd == "ST") {
            transparency_ = int(std::strtol(std::string(params).c_str(), nullptr, 10));
            // Changes the brush in use at once; SelectPen applies the stored value to brushes made
            // later.
            if (brush_ && transparency_ >= 1 && transparency_ <= 3) brush_.SetOpacity(OpacityOf(transparency_));
        } else if (cmd == "PU") {
            unitsPerPixel_ = UnitsPerPixel(lib_);
            const std::vector<long> n = Numbers(params);
            if (n.size() >= 2) pen = Place(n[0], n[1]);
        } else if (cmd == "PD") {
            const std::vector<long> n = Numbers(params);
            if (n.size() >= 2) {
                const S52Pixel to = Place(n[0], n[1]);
                DrawLineTracked(target, pen.x, pen.y, to.x, to.y, brush_, float(penWidth_));
                pen = to;
            } else if (n.empty()) {
                // A PD without coordinates marks a dot, drawn as a line one pixel long.
                DrawLineTracked(target, pen.x, pen.y, pen.x + 1, pen.y, brush_, float(penWidth_));
            }
        } else if (cmd == "CI") {
            circle(std::strtol(std::string(params).c_str(), nullptr, 10), false);
        } else if (cmd == "PM") {
            // The current pen position is the polygon's first corner, so the PU before PM0
            // matters.
            polygon_.assign(1, pen);
            polygonMode = params == "0";
        } else if (cmd == "FP") {
            unitsPerPixel_ = UnitsPerPixel(lib_);
            // A lone starting point means that no corners followed, as when the polygon held just
            // a circle, which CI has already filled.
            if (brush_ && polygon_.size() > 1) {
                std::vector<gfx::PointF> points;
                for (const S52Pixel& p : polygon_) points.push_back({float(p.x), float(p.y)});
                target.FillPolygon(points, brush_, gfx::FillMode::Winding);
            }
        }
    }
    return true;
}
