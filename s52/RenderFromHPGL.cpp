/*
 * Interprets drawing commands separated by semicolons, each two letters followed by parameters, in
 * two ways. Render works with a pen and a brush on the canvas set beforehand and resets both at
 * the start. RenderOnTarget draws on the canvas it is given with one brush, tracks the drawn
 * extent, and begins with the brush, width and transparency left by earlier calls. Both share
 * ToPixel, the polygon list and the units per pixel. In both, PM collects a polygon that a later
 * FP fills.
 */
#include "s52/RenderFromHPGL.h"

#include "core/ProgramLog.h"
#include "s52/S52plib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

float ValidPixelsPerMillimetre(float ppmm) { return std::isfinite(ppmm) && ppmm > 0 ? ppmm : 3.0f; }

int32_t HpglUnitsFor(float ppmm)
{
    // At 3 px/mm this is 33.3, so 33 units per pixel. The result is used as a divisor, hence the
    // minimum of 1 at 200 px/mm, where the quotient is 0.5; the upper cap keeps the cast in range
    // for tiny resolutions.
    const float units = 100.0f / ValidPixelsPerMillimetre(ppmm);
    return units >= 1.0f ? int32_t(std::min(units, 1.0e6f)) : 1;
}

namespace {

// Reads up to the first character that is no digit, so "12,34" gives 12 and empty text gives 0.
// The copy supplies the terminator strtol needs, and the clamp keeps later coordinate arithmetic
// within range.
int32_t Integer(std::string_view text)
{
    const std::string s(text);
    const long v = std::strtol(s.c_str(), nullptr, 10);
    return int32_t(std::clamp<long>(v, -10000000, 10000000));
}

gfx::Color ToColor(const S52Colour& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}; }

} // namespace

// Render calls this at PU and FP, which is where a colour from SP and a width from SW take effect.
// Without a canvas just the scale is refreshed.
void RenderFromHPGL::SetPenAndBrush()
{
    HpglUnitsPerPixel = HpglUnitsFor(owner_.PixelsPerMillimetre);
    if (target_) {
        pen_ = gfx::Brush::Solid(ToColor(penColour_));
        brush_ = gfx::Brush::Solid(ToColor(penColour_));
        selectedWidth_ = std::max(1, penWidth_);
    }
}

// Offsets from the pivot are rotated in HPGL units, then scaled, then moved to the pivot's pixel.
// With y pointing down, 90 degrees takes (100, 0) to (0, 100), a clockwise turn.
RenderFromHPGL::Pixel RenderFromHPGL::ToPixel(int32_t x, int32_t y) const
{
    double dx = double(x) - pivotX_, dy = double(y) - pivotY_;
    if (rotation_ != 0) {
        const double a = rotation_ * std::numbers::pi / 180;
        const double rx = std::trunc(dx * std::cos(a) - dy * std::sin(a));
        const double ry = std::trunc(dx * std::sin(a) + dy * std::cos(a));
        dx = rx, dy = ry;
    }
    const long long u = HpglUnitsPerPixel;
    // The division truncates toward zero before the pivot pixel is added, so shapes stay symmetric
    // about the pivot: at 33 units per pixel, 100 gives 3 and -100 gives -3.
    return {int32_t(std::llround(dx) / u + pivotPixelX_), int32_t(std::llround(dy) / u + pivotPixelY_)};
}

void RenderFromHPGL::SelectPen(std::string_view parameters, std::string_view colourRefs)
{
    // Each entry is a letter and a five-character colour token.
    const std::size_t entries = colourRefs.size() / 6;
    std::size_t chosen = 0;
    if (!parameters.empty() && entries > 0)
        for (std::size_t i = 0; i < entries; ++i)
            if (parameters[0] == char(colourRefs[0] + char(i))) {
                chosen = i;
                break;
            }
    const std::string_view token = entries > 0 ? colourRefs.substr(chosen * 6 + 1, 5) : std::string_view();
    const S52RgbColour& c = owner_.store.GetRgbColour(token, owner_.ColourTableIndex);
    penColour_ = brushColour_ = S52Colour{c.r, c.g, c.b, 255, true};
}

void RenderFromHPGL::DrawCircle(int32_t radius, bool filled)
{
    // Truncated to whole pixels, so a circle smaller than one pixel in radius draws nothing.
    const int32_t r = radius / HpglUnitsPerPixel;
    if (!target_ || r <= 0)
        return;
    // A polygon fine enough to pass for the circle, so every rasteriser of
    // the same definition sets the same pixels.
    const int n = std::min(4096, std::max(16, 4 * r));
    const gfx::PointF c = At(position_);
    std::vector<gfx::PointF> points;
    points.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        points.push_back({float(c.x + r * std::cos(a)), float(c.y + r * std::sin(a))});
    }
    if (filled)
        target_->FillPolygon(points, brush_, gfx::FillMode::Winding);
    target_->DrawPolyline(points, pen_, float(selectedWidth_), {}, gfx::FigureEnd::Closed);
}

bool RenderFromHPGL::Render(std::string_view hpgl, std::string_view colourRefs, int32_t pivotPixelX,
                            int32_t pivotPixelY, int32_t pivotX, int32_t pivotY, double rotation)
{
    // The pivot and rotation have to be set before any command runs, since ToPixel reads them.
    pivotPixelX_ = pivotPixelX, pivotPixelY_ = pivotPixelY;
    pivotX_ = pivotX, pivotY_ = pivotY;
    rotation_ = std::isfinite(rotation) ? rotation : 0;
    // Each definition starts afresh: no pen of the one drawn before.
    position_ = {};
    penColour_ = brushColour_ = S52Colour{0, 0, 0, 255, true};
    penWidth_ = selectedWidth_ = 1;
    pen_.Reset();
    brush_.Reset();
    HpglUnitsPerPixel = HpglUnitsFor(owner_.PixelsPerMillimetre);

    std::vector<std::string_view> tokens;
    // A last command without a semicolon still counts, and empty text gives no tokens. An empty
    // token between two semicolons is kept and ends up logged as unknown.
    for (std::size_t at = 0; at <= hpgl.size();) {
        const std::size_t end = std::min(hpgl.find(';', at), hpgl.size());
        if (end == hpgl.size() && at == hpgl.size())
            break;  // nothing after the last separator
        tokens.push_back(hpgl.substr(at, end - at));
        at = end + 1;
    }

    // A missing y counts as 0, and numbers after the first pair are ignored.
    auto pair = [&](std::string_view p) {
        const std::size_t comma = p.find(',');
        const int32_t x = Integer(p.substr(0, comma));
        const int32_t y = comma == std::string_view::npos ? 0 : Integer(p.substr(comma + 1));
        return ToPixel(x, y);
    };
    auto unknown = [](std::string_view token) {
        ProgramLog::Line("RenderHPGL: The '" + std::string(token) + "' instruction is not implemented.");
    };

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        const std::string_view command = token.substr(0, 2), parameters = token.size() > 2 ? token.substr(2) : "";
        if (command == "SP") {
            SelectPen(parameters, colourRefs);
        } else if (command == "SW") {
            penWidth_ = std::clamp(Integer(parameters), 0, 1000);
        } else if (command == "ST") {
        } else if (command == "PU") {
            // The pen is rebuilt before the move, so lines drawn next have the colour and width
            // chosen since the last PU.
            SetPenAndBrush();
            position_ = pair(parameters);
        } else if (command == "PD") {
            // Without parameters PD draws a dash of one pixel to the right and leaves the pen at
            // its end.
            const Pixel end = parameters.empty() ? Pixel{position_.x + 1, position_.y} : pair(parameters);
            if (target_)
                target_->DrawLine(At(position_), At(end), pen_, float(selectedWidth_));
            position_ = end;
        } else if (command == "CI") {
            DrawCircle(Integer(parameters), false);
        } else if (command == "PM") {
            // The polygon starts at the pen position, so the PU before PM supplies its first
            // corner. Only PM0 goes on to collect more.
            polygon_.assign(1, position_);
            if (parameters != "0")
                continue;
            // Advances the outer index, so after the closing PM the outer loop resumes with the
            // command behind it. If no PM closes the polygon, the definition ends here.
            for (++i; i < tokens.size(); ++i) {
                const std::string_view t = tokens[i];
                const std::string_view c = t.substr(0, 2);
                if (c == "PM")
                    break;
                if (c == "AA") {
                    ProgramLog::Line("RenderHPGL: AA instruction not implemented.");
                } else if (c == "CI") {
                    // A circle is filled and outlined at once and does not join the corner list.
                    DrawCircle(Integer(t.substr(2)), true);
                } else if (c == "PD") {
                    std::vector<int32_t> numbers;
                    std::string_view rest = t.substr(2);
                    while (!rest.empty()) {
                        const std::size_t comma = rest.find(',');
                        // An empty field counts as 0 here: "1,,2" gives 1, 0, 2.
                        numbers.push_back(Integer(rest.substr(0, comma)));
                        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                    }
                    // Takes whole pairs; an odd number at the end is dropped.
                    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2)
                        polygon_.push_back(ToPixel(numbers[k], numbers[k + 1]));
                }
            }
        } else if (command == "FP") {
            SetPenAndBrush();
            if (target_ && !polygon_.empty()) {
                std::vector<gfx::PointF> points;
                for (Pixel p : polygon_)
                    points.push_back(At(p));
                // The alternate rule leaves areas enclosed twice unfilled. The closed outline
                // follows the fill, so the border gets the pen's width.
                target_->FillPolygon(points, brush_, gfx::FillMode::Alternate);
                target_->DrawPolyline(points, pen_, float(selectedWidth_), {}, gfx::FigureEnd::Closed);
            }
        } else {
            unknown(token);
        }
    }
    return true;
}

namespace {

// The integers of a parameter list "x,y,x,y...".
std::vector<long> Numbers(std::string_view text)
{
    std::vector<long> out;
    const std::string s(text);
    const char* p = s.c_str();
    while (*p) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // Nothing was read at this character, so it is skipped. Empty fields therefore vanish, and
        // "1,,2" gives 1, 2.
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(std::clamp<long>(v, -10000000, 10000000));
        p = end;
    }
    return out;
}

// Each step from 1 to 3 removes a quarter of the opacity; other values, 0 and negatives included,
// are opaque.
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

// Picks the entry as SelectPen does, by distance from the first letter, but builds the brush at
// once. An empty colour list leaves the current brush in use.
void RenderFromHPGL::SelectTargetPen(char letter, std::string_view refs)
{
    const std::size_t entries = refs.size() / 6;
    if (entries == 0) return;
    long k = long(letter) - long(refs[0]);
    if (k < 0 || std::size_t(k) >= entries) k = 0;
    const std::string_view token = refs.substr(std::size_t(k) * 6 + 1, 5);
    const S52RgbColour& c = owner_.store.GetRgbColour(token, owner_.ColourTableIndex);
    // A new brush takes the last ST value, so a transparency set before the colour change still
    // applies.
    brush_ = gfx::Brush::Solid({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}, OpacityOf(transparency_));
}

bool RenderFromHPGL::RenderOnTarget(gfx::Canvas& target, std::string_view hpgl, std::string_view colourRefs,
                                    S52Pixel origin, S52Pixel pivot, double rotation)
{
    target_ = &target;
    pivotPixelX_ = origin.x, pivotPixelY_ = origin.y;
    pivotX_ = pivot.x, pivotY_ = pivot.y;
    rotation_ = std::isfinite(rotation) ? rotation : 0;
    HpglUnitsPerPixel = HpglUnitsFor(owner_.PixelsPerMillimetre);
    // The pen is local and starts at the origin; position_ plays no part in this interpreter.
    Pixel pen{origin.x, origin.y};
    bool polygonMode = false;

    auto circle = [&](long radius, bool fill) {
        // The integer division drops part pixels before the conversion. The extent grows by the
        // circle's bounding box, without the line width.
        const float r = float(radius / HpglUnitsPerPixel);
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
        start = end + 1;
        // Drops the empty piece after the last semicolon and other fragments too short for a
        // command.
        if (token.size() < 2) continue;
        const std::string_view cmd = token.substr(0, 2), params = token.substr(2);
        // Until the next PM, commands other than CI and PD are ignored, so colour and width cannot
        // change inside a polygon.
        if (polygonMode) {
            if (cmd == "PM") {
                polygonMode = false;
            } else if (cmd == "CI") {
                circle(Integer(params), true);
            } else if (cmd == "PD") {
                const std::vector<long> n = Numbers(params);
                for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
                    const Pixel p = ToPixel(int32_t(n[i]), int32_t(n[i + 1]));
                    polygon_.push_back(p);
                    DrawnExtent.Widen(p.x, p.y);
                }
            }
            continue;
        }
        if (cmd == "SP") {
            if (!params.empty()) SelectTargetPen(params[0], colourRefs);
        } else if (cmd == "SW") {
            penWidth_ = std::clamp(Integer(params), 0, 1000);
        } else if (cmd == "ST") {
            transparency_ = Integer(params);
            // Values 1 to 3 change the current brush at once; other values show with the next SP.
            if (brush_ && transparency_ >= 1 && transparency_ <= 3) brush_.SetOpacity(OpacityOf(transparency_));
        } else if (cmd == "PU") {
            HpglUnitsPerPixel = HpglUnitsFor(owner_.PixelsPerMillimetre);
            const std::vector<long> n = Numbers(params);
            // PU with fewer than two numbers leaves the pen where it was.
            if (n.size() >= 2) pen = ToPixel(int32_t(n[0]), int32_t(n[1]));
        } else if (cmd == "PD") {
            const std::vector<long> n = Numbers(params);
            if (n.size() >= 2) {
                const Pixel to = ToPixel(int32_t(n[0]), int32_t(n[1]));
                DrawLineTracked(target, pen.x, pen.y, to.x, to.y, brush_, float(penWidth_));
                pen = to;
            } else if (n.empty()) {
                // A bare PD marks one pixel's length and, unlike in Render, does not move the pen.
                DrawLineTracked(target, pen.x, pen.y, pen.x + 1, pen.y, brush_, float(penWidth_));
            }
        } else if (cmd == "CI") {
            circle(Integer(params), false);
        } else if (cmd == "PM") {
            polygon_.assign(1, pen);
            polygonMode = params == "0";
        } else if (cmd == "FP") {
            HpglUnitsPerPixel = HpglUnitsFor(owner_.PixelsPerMillimetre);
            // The list begins with the pen position alone, so a polygon made just of circles,
            // which were filled when read, has nothing left to fill.
            if (brush_ && polygon_.size() > 1) {
                std::vector<gfx::PointF> points;
                for (const Pixel& p : polygon_) points.push_back({float(p.x), float(p.y)});
                // By the winding rule, parts that overlap in the same direction stay filled. No
                // outline is drawn here.
                target.FillPolygon(points, brush_, gfx::FillMode::Winding);
            }
        }
    }
    return true;
}
