/*
 * Draws AIS targets on the map and prepares their list: sorting, finding the selected row and
 * making the cell texts. DrawAisTargetSet sends plain vessel symbols through DrawPlainSymbol,
 * which shows pictures from the cache in TheSprites and collects course lines and names in a
 * batch. Other targets go to DrawTarget, which also serves Draw and DrawTracked and draws its
 * shapes directly. Both ways have to give the same look, so a change to the tests, sizes or
 * colours of one belongs in the other too.
 */
#include "nmea/AisTargetDrawing.h"

#include "core/NavMath.h"
#include "core/TextConversions.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

using gfx::PointF;

// The alpha of the target's colour is not used; transparency comes from `opacity` alone.
gfx::Brush SolidOf(const AisColour& c, float opacity)
{
    return gfx::Brush::Solid(gfx::Color{c.red, c.green, c.blue, 1.0f}, opacity);
}

// The end of a line of `length` pixels from p along a bearing (degrees clockwise from north).
PointF Along(PointF p, double bearing, double length)
{
    // Screen y grows downwards, so a quarter turn is taken off: bearing 0 gives (0, -1), straight
    // up, and bearing 90 gives (1, 0), to the right.
    const double a = bearing * nav::DegToRad - nav::HalfPi;
    return {float(p.x + length * std::cos(a)), float(p.y + length * std::sin(a))};
}

bool GroupShown(const AisTarget& t, const AisView& v)
{
    // Tested first, so that a station follows its own switch whatever its ship type says.
    if (t.fixedStation) return v.ShowNavigationTargets;
    const int s = t.shipType;
    if (s >= 70 && s <= 79) return v.ShowCargoTargets;
    if (s >= 80 && s <= 89) return v.ShowTankerTargets;
    if (s >= 60 && s <= 69) return v.ShowPassengerTargets;
    if (s >= 50 && s <= 59) return v.ShowTugsTargets;
    if (s >= 40 && s <= 49) return v.ShowHighSpeedTargets;
    if (s == 30) return v.ShowFishingTargets;
    if (s == 36 || s == 37) return v.ShowPleasureTargets;
    if (s == 0) return v.ShowUnspecifiedTargets;
    // Types without a switch, such as 35 or 90, are always shown.
    return true;
}

void DrawSelectionMarks(RenderContext& rc, PointF p)
{
    gfx::Canvas& c = rc.Target;
    const auto mode = c.GetAntialiasMode();
    c.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    // Half the side of the marked square and the distance from its middle at which the arms end:
    // each arm runs from 6.67 to 20, so the middle third of each side stays open.
    const float h = 20.0f, k = 6.666667f;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const PointF corner{p.x + sx * h, p.y + sy * h};
            c.DrawLine({corner.x, p.y + sy * k}, corner, rc.Red, 4, rc.StrokeRound);
            c.DrawLine(corner, {p.x + sx * k, corner.y}, rc.Red, 4, rc.StrokeRound);
        }
    // The canvas is shared with the rest of the map, so the mode found on entry is put back.
    c.SetAntialiasMode(mode);
}

void DrawLabel(const AisTarget& t, RenderContext& rc, PointF p)
{
    // The two parts are joined without a separator; Update keeps the blank at the end of aidName
    // when an extension follows.
    const std::string text = t.fixedStation ? t.aidName + t.aidNameExtension : t.name;
    if (text.empty()) return;
    // NameSprite uses the same 200 by 20 box and the same offset of (10, 5); the two must change
    // together.
    rc.Target.DrawText(std::string_view(text), rc.TextConsole14Bold, {p.x + 10, p.y + 5, p.x + 210, p.y + 25},
                       rc.Black);
}

void DrawDiamond(RenderContext& rc, PointF p, float r, const gfx::Brush& fill, const gfx::Brush& outline,
                 float width)
{
    // `r` is the distance from the centre to each corner, so the diamond is 2r wide and high.
    const PointF pts[] = {{p.x, p.y + r}, {p.x - r, p.y}, {p.x, p.y - r}, {p.x + r, p.y}};
    const auto g = gfx::PathGeometry::Polygon(pts);
    rc.Target.FillGeometry(g, fill);
    rc.Target.DrawGeometry(g, outline, width);
}

void DrawCpaLines(const AisTarget& t, RenderContext& rc, const AisView& v)
{
    // Stopped, anchored (1) and moored (5) vessels and stations get no lines, as they have no
    // motion worth extending.
    if (t.speedOverGround == 0.0f || t.navigationalStatus == 1 || t.navigationalStatus == 5 || t.fixedStation)
        return;
    if (std::fabs(t.targetLongitudeAtTcpa) > 180.0 || std::fabs(t.targetLatitudeAtTcpa) > 90.0) return;
    if (std::fabs(t.ownLatitude) <= 0.1 && std::fabs(t.ownLongitude) <= 0.1) return;  // never computed
    auto segment = [&](double lat1, double lon1, double lat2, double lon2) {
        PointF a, b;
        // segmentToScreen is preferred because it sees both ends of the line together; without it
        // each end is converted alone. If either way fails, the whole line is left out.
        if (v.segmentToScreen) {
            if (!v.segmentToScreen(lat1, lon1, lat2, lon2, a, b)) return;
        } else if (!v.pointToScreen || !v.pointToScreen(lat1, lon1, a) || !v.pointToScreen(lat2, lon2, b)) {
            return;
        }
        rc.Target.DrawLine(a, b, rc.Orange, 3);
        // The dot marks the end, where the vessel will be at the closest approach.
        rc.Target.FillEllipse({b, 5, 5}, rc.Orange);
    };
    segment(t.latitude, t.longitude, t.targetLatitudeAtTcpa, t.targetLongitudeAtTcpa);
    segment(t.ownLatitude, t.ownLongitude, t.ownLatitudeAtTcpa, t.ownLongitudeAtTcpa);
}

void DrawOutline(const AisTarget& t, RenderContext& rc, const AisView& v, PointF p, bool selected)
{
    const float s = float(v.pixelsPerMetre);
    const float bow = float(t.toBow), stern = float(t.toStern), port = float(t.toPort),
                starboard = float(t.toStarboard);
    const float beam = port + starboard;
    // The hull in pixels around the reported position, bow up, so forward is negative y. With bow
    // 100, stern 20, port 5 and starboard 15 metres at one pixel a metre, the sides stand at -5
    // and 15, the tip at (5, -100), and the bow starts to narrow at -80, one beam behind the tip.
    const PointF pts[] = {{-port * s, stern * s},
                          {-port * s, -(bow - beam) * s},
                          {(starboard - port) / 2 * s, -bow * s},
                          {starboard * s, -(bow - beam) * s},
                          {starboard * s, stern * s}};
    const auto g = gfx::PathGeometry::Polygon(pts);
    gfx::Canvas& c = rc.Target;
    const gfx::Matrix3x2 saved = c.GetTransform();
    // The rotation has to come first: it turns the hull about the reported position at the origin,
    // and only then is the hull moved to p.
    c.SetTransform(gfx::Matrix3x2::Rotation(float(t.trueHeading)) * gfx::Matrix3x2::Translation(p.x, p.y) * saved);
    c.FillGeometry(g, SolidOf(t.colour, 0.5f));
    c.DrawGeometry(g, rc.Black, 1);
    // Restored before the circle and lines below, whose points are already in map coordinates.
    c.SetTransform(saved);
    c.DrawEllipse({p, 2, 2}, rc.Gray, 1);
    const double sog = t.speedOverGround;
    // The upper limit keeps out 102.3, the speed that means not available.
    if (sog > 0 && sog < 100) {
        c.DrawLine(p, Along(p, t.trueHeading, sog * v.vectorFactor), rc.Black, 1);
        if (t.courseOverGround != 0.0f)
            c.DrawLine(p, Along(p, t.courseOverGround, sog * v.vectorFactor), rc.Black, 1, rc.StrokeDash);
    }
    if (selected) DrawSelectionMarks(rc, p);
}

// `tracked`: a target of a replayed log, outlined in the routing's colour.
void DrawTarget(const AisTarget& t, RenderContext& rc, const AisView& v, bool selected, const gfx::Brush* tracked)
{
    // 0, 0 is the position a target has before its first usable report.
    if (t.latitude == 0.0f && t.longitude == 0.0f) return;
    PointF p;
    // pointToScreen may be unset, which has to be tested before the call; a point it can't convert
    // is not drawn.
    if (!v.pointToScreen || !v.pointToScreen(t.latitude, t.longitude, p)) return;
    if (!GroupShown(t, v)) return;
    gfx::Canvas& c = rc.Target;

    if (t.navigationalStatus == 14) {  // distress beacons, SAR aircraft
        DrawDiamond(rc, p, 8, rc.Red, rc.Yellow, 3);
        if (selected) DrawSelectionMarks(rc, p);
        // Named even when ShowNames is off, unlike the other targets.
        DrawLabel(t, rc, p);
        return;
    }
    if (t.fixedStation) {
        DrawDiamond(rc, p, 10, SolidOf(t.colour, 1.0f), rc.Black, 1);
        if (selected) DrawSelectionMarks(rc, p);
        if (v.ShowNames) DrawLabel(t, rc, p);
        return;
    }
    // Close in, the hull is drawn at its real size, which needs both the dimensions and a heading;
    // 511 means no heading.
    if (v.scaleDenominator < v.CirclesIfScale && t.hasDimensions && t.trueHeading != 511) {
        DrawOutline(t, rc, v, p, selected);
        if (v.ShowNames) DrawLabel(t, rc, p);
        return;
    }
    const double sog = t.speedOverGround;
    // A vessel reporting itself at anchor is a circle only while it is nearly still; above 0.2
    // knots it gets the vessel symbol below.
    if (t.navigationalStatus == 1 && sog <= 0.2) {
        c.FillEllipse({p, 6, 6}, SolidOf(t.colour, 1.0f));
        c.DrawEllipse({p, 6, 6}, rc.Black, 1);
        if (selected) DrawSelectionMarks(rc, p);
        if (v.ShowNames) DrawLabel(t, rc, p);
        return;
    }

    // Without a heading the symbol points along the course.
    const float angle = t.trueHeading != 511 ? float(t.trueHeading) : t.courseOverGround;
    const gfx::Matrix3x2 saved = c.GetTransform();
    c.SetTransform(gfx::Matrix3x2::Rotation(angle) * gfx::Matrix3x2::Translation(p.x, p.y) * saved);
    const gfx::Brush fill = SolidOf(t.colour, 0.75f);
    // The choice yields a temporary here, which the const reference keeps alive to the end of the
    // function.
    const gfx::StrokeStyle& finalStroke = tracked ? rc.StrokeDot : gfx::StrokeStyle{};
    // Drawn before the symbol, so that the fill and the thin outline lie over its inner half and
    // the rest shows as a border.
    if (tracked)
        c.DrawGeometry(rc.AisTargetPlainGeometry, *tracked, 2);
    else
        c.DrawGeometry(rc.AisTargetPlainGeometry, rc.Yellow, 4);
    // The under way shape needs a speed above 0.2 and below 100 knots; a stopped vessel or one
    // without a speed gets the plain shape.
    const gfx::PathGeometry& shape = sog > 0.2 && sog < 100 ? rc.AisTargetGeometry : rc.AisTargetPlainGeometry;
    c.FillGeometry(shape, fill);
    c.DrawGeometry(shape, rc.Black, 1, finalStroke);
    c.SetTransform(saved);

    if (t.courseOverGround != 0.0f && sog > 0 && sog < 100)
        c.DrawLine(p, Along(p, t.courseOverGround, sog * v.vectorFactor), rc.Black, 1, rc.StrokeDash);
    if (selected) {
        // Reached only by vessels drawn with this symbol; beacons, stations, hulls at real size
        // and anchored circles have returned above.
        DrawCpaLines(t, rc, v);
        DrawSelectionMarks(rc, p);
    }
    if (v.ShowNames) DrawLabel(t, rc, p);
}

// In busy waters thousands of symbols are drawn, which cairo's stroker
// takes far too long over: a plain vessel symbol is drawn once per colour
// and whole degree of heading into a small picture that each target then
// shows at its whole pixel, its name likewise once per text, and the
// dashed course lines are one-pixel dashes written straight into the
// pixels.
constexpr float SymbolHalf = 34;  // DIPs: the heading line and the 4 px halo

// A picture and where its top-left corner lies from the point it shows, in DIPs.
struct Sprite {
    // Empty when nothing was drawn or the picture could not be made, so it is tested before use.
    gfx::Bitmap bitmap;
    PointF offset;
};

// Pictures of one device scale only; another scale needs them all drawn anew.
struct Sprites {
    std::map<std::uint64_t, Sprite> symbols;
    std::map<std::string, Sprite> names;
    float scale = 0;
};
Sprites& TheSprites(float scale)
{
    static Sprites sprites;
    constexpr std::size_t Capacity = 8192;  // emptied when full
    // Emptying destroys the sprites that earlier calls returned by reference, so such a reference
    // must not be held across another call. The check runs before an entry is added, so a new
    // entry is not lost at once.
    if (sprites.scale != scale || sprites.symbols.size() > Capacity || sprites.names.size() > Capacity) {
        sprites = {};
        sprites.scale = scale;
    }
    return sprites;
}

// The part of a drawing that holds something, in whole DIPs, its corner
// `origin` DIPs from the point it shows.
Sprite Cropped(const gfx::Bitmap& full, float scale, PointF origin)
{
    const gfx::SizeU size = full.PixelSize();
    // The bounds start inside out and close in on the drawn pixels; right and bottom are one past
    // the last. If no pixel has any alpha, right stays 0 and the empty sprite is returned.
    std::uint32_t left = size.width, top = size.height, right = 0, bottom = 0;
    for (std::uint32_t y = 0; y < size.height; ++y)
        for (std::uint32_t x = 0; x < size.width; ++x)
            if (full.PixelAt(x, y) >> 24) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    if (right <= left) return {};
    // Rounded outwards to whole DIPs, so nothing is cut off. At scale 1.5 a left edge at pixel 10
    // is 6.67 DIPs, becomes 6 and starts the copy at pixel 9; a right edge at 31 becomes 21 DIPs
    // and ends it at pixel 32.
    const float l = std::floor(float(left) / scale), t = std::floor(float(top) / scale);
    const float r = std::ceil(float(right) / scale), b = std::ceil(float(bottom) / scale);
    const gfx::RectU pixels{std::uint32_t(std::lround(l * scale)), std::uint32_t(std::lround(t * scale)),
                            std::min(size.width, std::uint32_t(std::ceil(r * scale))),
                            std::min(size.height, std::uint32_t(std::ceil(b * scale)))};
    Sprite sprite{gfx::Bitmap::Create({pixels.Width(), pixels.Height()}, scale), {origin.x + l, origin.y + t}};
    if (sprite.bitmap) sprite.bitmap.CopyFromBitmap({0, 0}, full, pixels);
    return sprite;
}

const Sprite& SymbolSprite(RenderContext& rc, const AisColour& colour, int degrees, bool underWay)
{
    const float scale = rc.Target.DeviceScale();
    Sprites& sprites = TheSprites(scale);
    const auto byte = [](float v) { return std::uint64_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Three colour bytes from bit 24 up, the heading from bit 1 and the under way flag in bit 0:
    // heading 90 under way gives 181 in the low bits. Headings must be 0 to 359 to stay in their
    // own field.
    const std::uint64_t key = byte(colour.red) << 40 | byte(colour.green) << 32 | byte(colour.blue) << 24 |
                              std::uint64_t(degrees) << 1 | (underWay ? 1 : 0);
    // The empty entry goes in before the drawing. If the canvas can't be made it stays empty, and
    // later calls return it without trying again until the cache is emptied.
    auto [it, added] = sprites.symbols.try_emplace(key);
    if (!added) return it->second;
    // 68 DIPs a side, 102 pixels at scale 1.5.
    const auto side = std::uint32_t(std::ceil(2 * SymbolHalf * scale));
    gfx::Canvas c(gfx::Bitmap::Create({side, side}, scale));
    if (!c) return it->second;
    c.BeginDraw();
    c.SetTransform(gfx::Matrix3x2::Rotation(float(degrees)) * gfx::Matrix3x2::Translation(SymbolHalf, SymbolHalf));
    // The same order, widths and opacity as the untracked symbol in DrawTarget: border, fill,
    // outline.
    c.DrawGeometry(rc.AisTargetPlainGeometry, rc.Yellow, 4);
    const gfx::PathGeometry& shape = underWay ? rc.AisTargetGeometry : rc.AisTargetPlainGeometry;
    c.FillGeometry(shape, SolidOf(colour, 0.75f));
    c.DrawGeometry(shape, rc.Black, 1);
    c.EndDraw();
    // The vessel's point is the middle of the picture, so its corner lies 34 DIPs left of and
    // above it.
    it->second = Cropped(c.TargetBitmap(), scale, {-SymbolHalf, -SymbolHalf});
    return it->second;
}

// The name as DrawLabel draws it, at (10, 5) DIPs from the point.
const Sprite& NameSprite(RenderContext& rc, const std::string& text)
{
    const float scale = rc.Target.DeviceScale();
    Sprites& sprites = TheSprites(scale);
    auto [it, added] = sprites.names.try_emplace(text);
    if (!added) return it->second;
    const gfx::SizeU size{std::uint32_t(std::ceil(200 * scale)), std::uint32_t(std::ceil(20 * scale))};
    gfx::Canvas c(gfx::Bitmap::Create(size, scale));
    if (!c) return it->second;
    c.BeginDraw();
    c.DrawText(std::string_view(text), rc.TextConsole14Bold, {0, 0, 200, 20}, rc.Black);
    c.EndDraw();
    // The text was drawn from the picture's own corner; this origin puts back the offset from the
    // vessel's point.
    it->second = Cropped(c.TargetBitmap(), scale, {10, 5});
    return it->second;
}

PointF WholePixel(PointF p, float scale)
{
    // Rounds in pixels and returns DIPs: at scale 1.5, 10.2 is pixel 15.3, becomes 15 and comes
    // back as 10.0.
    return {std::round(p.x * scale) / scale, std::round(p.y * scale) / scale};
}

// The dashes of a course line as the dashed stroke lays them (2 px on, 2
// off, round caps half a pixel), each a one-pixel segment between whole
// pixels.
void AddDashes(PointF from, PointF to, float scale, std::vector<PointF>& dashes)
{
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    // Written so that a NaN length stops here too; a zero length would divide by zero below.
    if (!(length > 0)) return;
    const float ux = (to.x - from.x) / length, uy = (to.y - from.y) / length;
    // A length of 10 gives three dashes: 0 to 2.5, 3.5 to 6.5 and 7.5 to 10. The first and last
    // are held within the line.
    for (float at = 0; at < length; at += 4) {
        const float a = std::max(0.0f, at - 0.5f), b = std::min(length, at + 2.5f);
        const PointF p = WholePixel({from.x + ux * a, from.y + uy * a}, scale);
        const PointF q = WholePixel({from.x + ux * b, from.y + uy * b}, scale);
        // A dash whose ends round to the same pixel has no length left and is dropped.
        if (p.x == q.x && p.y == q.y) continue;
        dashes.push_back(p);
        dashes.push_back(q);
    }
}

// What DrawTarget draws for an unselected moving vessel that is neither
// special nor outlined at real size, drawn from the sprites into the
// batch's lists; false for any other target, which DrawTarget draws alone.
struct SymbolBatch {
    std::vector<PointF> dashes;  // from, to pairs
    // Points into the caller's targets, so the batch must not outlive them; it is used up within
    // one DrawAisTargetSet call.
    std::vector<std::pair<const AisTarget*, PointF>> labels;
};

bool DrawPlainSymbol(const AisTarget& t, RenderContext& rc, const AisView& v, SymbolBatch& batch)
{
    // These three tests match the special cases of DrawTarget and come first, so that false is
    // returned only for targets it has to draw.
    if (t.navigationalStatus == 14 || t.fixedStation) return false;
    if (v.scaleDenominator < v.CirclesIfScale && t.hasDimensions && t.trueHeading != 511) return false;
    const double sog = t.speedOverGround;
    if (t.navigationalStatus == 1 && sog <= 0.2) return false;
    // True from here on also covers a target that is not to be seen: it is dealt with, and
    // DrawTarget need not look at it.
    if (t.latitude == 0.0f && t.longitude == 0.0f) return true;
    PointF p;
    if (!v.pointToScreen || !v.pointToScreen(t.latitude, t.longitude, p)) return true;
    if (!GroupShown(t, v)) return true;

    const float scale = rc.Target.DeviceScale();
    const float angle = t.trueHeading != 511 ? float(t.trueHeading) : t.courseOverGround;
    // The remainder brings 359.6, rounded to 360, back to 0, so that north has a single picture. A
    // negative result is lifted by 360 below, as the key needs.
    const int degrees = int(std::lround(angle)) % 360;
    const PointF at = WholePixel(p, scale);
    const Sprite& symbol = SymbolSprite(rc, t.colour, degrees < 0 ? degrees + 360 : degrees, sog > 0.2 && sog < 100);
    if (symbol.bitmap) rc.Target.DrawBitmap(symbol.bitmap, PointF{at.x + symbol.offset.x, at.y + symbol.offset.y});
    // Only the symbol is drawn at once; dashes and names wait in the batch, so that they lie over
    // all its symbols.
    if (t.courseOverGround != 0.0f && sog > 0 && sog < 100)
        AddDashes(p, Along(p, t.courseOverGround, sog * v.vectorFactor), scale, batch.dashes);
    if (v.ShowNames) batch.labels.emplace_back(&t, p);
    return true;
}

void DrawPlainLabel(const AisTarget& t, RenderContext& rc, PointF p)
{
    // Only the name is needed, since stations never enter the batch; an empty one makes no cache
    // entry.
    if (t.name.empty()) return;
    const Sprite& name = NameSprite(rc, t.name);
    const PointF at = WholePixel(p, rc.Target.DeviceScale());
    if (name.bitmap) rc.Target.DrawBitmap(name.bitmap, PointF{at.x + name.offset.x, at.y + name.offset.y});
}

template <class Key>
void SortBy(std::vector<AisTarget>& v, bool ascending, Key key)
{
    // Descending order swaps the operands instead of negating the result, because std::sort needs
    // equal elements to compare false both ways. Equal keys may come out in any order.
    std::sort(v.begin(), v.end(), [&](const AisTarget& a, const AisTarget& b) {
        return ascending ? key(a) < key(b) : key(b) < key(a);
    });
}

std::wstring Printf(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return ToWide(buf);
}

}  // namespace

void AisTarget::Draw(RenderContext& context, const AisView& view, bool selected) const
{
    DrawTarget(*this, context, view, selected, nullptr);
}

void DrawAisTargetSet(RenderContext& context, const AisView& view, const std::map<std::uint32_t, AisTarget>& targets,
                      std::uint32_t leftOut)
{
    SymbolBatch batch;
    std::vector<const AisTarget*> alone;
    // The target `leftOut` is skipped altogether. The rest go in order of MMSI, so a higher number
    // lies over a lower one within the batch.
    for (const auto& [mmsi, target] : targets)
        if (mmsi != leftOut && !DrawPlainSymbol(target, context, view, batch)) alone.push_back(&target);
    // The order sets what covers what: the symbols are already drawn, then come all dashes, all
    // names and last the targets drawn alone, each with its own name.
    context.Target.DrawHairlines(batch.dashes, context.Black);
    for (const auto& [target, p] : batch.labels) DrawPlainLabel(*target, context, p);
    for (const AisTarget* target : alone) target->Draw(context, view, false);
}

void AisTarget::DrawTracked(RenderContext& context, const AisView& view, bool selected, std::int32_t outlineColour) const
{
    const gfx::Brush outline = gfx::Brush::Solid(gfx::Color::FromColorRef(std::uint32_t(outlineColour)));
    // A non-null brush is what switches DrawTarget to the tracked look. The brush is local and
    // only needs to last for the call.
    DrawTarget(*this, context, view, selected, &outline);
}

void SortAisTargets(std::vector<AisTarget>& v, int s)
{
    // The sign gives the direction: 4 sorts by range upwards, -4 downwards. 0 or a number outside
    // 1 to 10 leaves the order alone, and the test also keeps the negation below from overflowing.
    if (s == 0 || s > 10 || s < -10) return;
    const bool up = s > 0;
    switch (s < 0 ? -s : s) {
    // The case numbers are the columns of AisListRowTexts plus one, so the two must stay in step.
    // Text keys are returned by reference to spare a copy in each comparison.
    case 1: SortBy(v, up, [](const AisTarget& t) -> const std::string& { return t.name; }); break;
    case 2: SortBy(v, up, [](const AisTarget& t) { return t.MMSI; }); break;
    case 3: SortBy(v, up, [](const AisTarget& t) -> const std::string& { return t.aisClass; }); break;
    case 4: SortBy(v, up, [](const AisTarget& t) { return t.range; }); break;
    case 5: SortBy(v, up, [](const AisTarget& t) { return t.bearing; }); break;
    case 6: SortBy(v, up, [](const AisTarget& t) { return t.CPA; }); break;
    case 7: SortBy(v, up, [](const AisTarget& t) { return t.TCPA; }); break;
    case 8: SortBy(v, up, [](const AisTarget& t) { return t.courseOverGround; }); break;
    case 9: SortBy(v, up, [](const AisTarget& t) { return t.speedOverGround; }); break;
    case 10: SortBy(v, up, [](const AisTarget& t) -> const std::string& { return t.navigationalStatusText; }); break;
    }
}

int FindSelectedAisTarget(const std::vector<AisTarget>& targets, std::uint32_t selectedMmsi)
{
    // The index holds only for the present order, so it has to be found again after a sort; -1
    // means the MMSI is not in the list.
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].MMSI == selectedMmsi) return int(i);
    return -1;
}

std::array<std::wstring, 10> AisListRowTexts(const AisTarget& t)
{
    std::array<std::wstring, 10> row;
    row[0] = t.name == "ZZ" ? std::wstring() : ToWide(t.name);
    row[1] = ToWide(t.mmsiText);
    row[2] = ToWide(t.aisClass);
    row[3] = Printf("%.2f", t.range);
    row[4] = Printf("%.0f", t.bearing);
    // Without a valid result both cells stay empty instead of showing the zeros ComputeCpa leaves.
    if (t.cpaValid) {
        row[5] = Printf("%.2f", t.CPA);
        row[6] = t.TCPA < 0 ? std::wstring(L"Away") : Printf("%.1f", t.TCPA);
    }
    row[7] = Printf("%.0f", t.courseOverGround);
    row[8] = Printf("%.1f", t.speedOverGround);
    row[9] = t.navigationalStatusText.empty() ? std::wstring(L"-") : ToWide(t.navigationalStatusText);
    return row;
}
