// The area pass fills: triangles of the tessellation scan-converted span by
// span straight into the pixel buffer, in one colour or a tiled pattern.
#include "s52/S52plib.h"

#include "core/PolygonTests.h"
#include "vector/S57Obj.h"
#include "vector/TrapezoidGeo.h"
#include "core/DrawingWorkers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// One turn of the projection sphere, 2 pi x 6375585.7452 metres.
constexpr double kTurnMetres = 40058986.67890426;

uint32_t ColourWord(const S52RgbColour& c, bool swap)
{
    const uint32_t r = swap ? c.b : c.r, b = swap ? c.r : c.b;
    return (255u << 24) | (r << 16) | (uint32_t(c.g) << 8) | b;
}

// Writes the x of an edge at the middle of each of its rows inside the
// table's rows, in 24.8 fixed point (stepped in 64-bit 16.16, so large
// coordinates keep their precision).
void EdgeInto(std::vector<int32_t>& table, int32_t firstRow, S52Pixel from, S52Pixel to)
{
    const int32_t rows = int32_t(table.size());
    const int32_t y0 = std::max(from.y, firstRow), y1 = std::min(to.y, firstRow + rows - 1);
    if (y0 > y1) return;
    constexpr int64_t limit = int64_t(1) << 30;  // far beyond any buffer, inside 32 bits
    if (to.y == from.y) {
        table[std::size_t(y0 - firstRow)] = int32_t(std::clamp(int64_t(from.x) << 8, -limit, limit));
        return;
    }
    const int64_t step = (int64_t(to.x - from.x) << 16) / (to.y - from.y);
    const int64_t start = (int64_t(from.x) << 16) + step / 2;
    for (int32_t y = y0; y <= y1; ++y)
        table[std::size_t(y - firstRow)] = int32_t(std::clamp((start + step * (y - from.y)) >> 8, -limit, limit));
}

// The columns whose middles lie between two edge x in 24.8 fixed point,
// the left one included: a pixel on an edge shared by two triangles is
// filled by one of them.
bool SpanColumns(int32_t a, int32_t b, int32_t& first, int32_t& last)
{
    if (a > b) std::swap(a, b);
    first = (a - 128 + 255) >> 8;
    last = ((b - 128 + 255) >> 8) - 1;
    return first <= last;
}

bool PointInRect(S52Pixel p, int32_t l, int32_t t, int32_t r, int32_t b)
{
    return p.x >= l && p.x <= r && p.y >= t && p.y <= b;
}

} // namespace

bool TriangleMeetsRect(S52Pixel a, S52Pixel b, S52Pixel c, const PixelBuffer& buffer)
{
    const int32_t l = buffer.left, r = buffer.right, t = buffer.originY, btm = buffer.originY + buffer.height;
    // Wholly beside the rectangle: no point, corner or crossing can meet it.
    if (std::max({a.x, b.x, c.x}) < l || std::min({a.x, b.x, c.x}) > r || std::max({a.y, b.y, c.y}) < t ||
        std::min({a.y, b.y, c.y}) > btm)
        return false;
    if (PointInRect(a, l, t, r, btm) || PointInRect(b, l, t, r, btm) || PointInRect(c, l, t, r, btm)) return true;
    const DoublePair tri[3] = {{double(a.x), double(a.y)}, {double(b.x), double(b.y)}, {double(c.x), double(c.y)}};
    const S52Pixel corners[4] = {{l, t}, {r, t}, {r, btm}, {l, btm}};
    for (const S52Pixel& k : corners)
        if (PointInPolygon(tri, 3, float(k.x), float(k.y))) return true;
    const S52Pixel v[3] = {a, b, c};
    auto ll = [](S52Pixel p) { return LonLat{float(p.x), float(p.y)}; };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            LonLat out;
            if (SegmentIntersectionBounded(ll(v[i]), ll(v[(i + 1) % 3]), ll(corners[j]), ll(corners[(j + 1) % 4]),
                                           out) == 1)
                return true;
        }
    return false;
}

namespace {

void WriteSpan(PixelBuffer& buffer, int32_t y, int32_t x0, int32_t x1, const S52RgbColour* colour,
               const PixelBuffer* pattern)
{
    uint8_t* row = buffer.pixels + std::ptrdiff_t(y - buffer.originY) * buffer.stride;
    if (colour) {
        const uint32_t word = ColourWord(*colour, buffer.swapRedBlue != 0);
        if (x1 >= x0) std::fill_n(reinterpret_cast<uint32_t*>(row) + (x0 - buffer.originX), x1 - x0 + 1, word);
        return;
    }
    if (!pattern || !pattern->pixels || pattern->width <= 0 || pattern->height <= 0) return;
    const int32_t dy = y - pattern->originY;
    const int32_t prow = std::abs(dy) % pattern->height;
    const int32_t stagger = pattern->staggered && ((dy / pattern->height) & 1) ? pattern->width / 2 : 0;
    const uint8_t* src = pattern->pixels + std::ptrdiff_t(prow) * pattern->stride;
    for (int32_t x = x0; x <= x1; ++x) {
        const int32_t pcol = std::abs(stagger + x - pattern->originX) % pattern->width;
        const uint8_t* p = src + std::ptrdiff_t(pcol) * 4;  // red, green, blue, alpha
        const unsigned a = p[3];
        if (a <= 128) continue;
        uint8_t* d = row + std::ptrdiff_t(x - buffer.originX) * 4;  // blue, green, red, alpha
        d[0] = uint8_t(p[2] * a / 256);
        d[1] = uint8_t(p[1] * a / 256);
        d[2] = uint8_t(p[0] * a / 256);
        d[3] = 255;  // opaque: over a pixel not yet filled the pattern covers, not adds
    }
}

bool PatternUsable(const PixelBuffer* pattern) { return pattern && pattern->width > 0 && pattern->height > 0; }

// The rows of a triangle that meets the buffer's rectangle.
void FillTriangleRows(S52Pixel a, S52Pixel b, S52Pixel c, const S52RgbColour* colour, PixelBuffer& buffer,
                      const PixelBuffer* pattern, EdgeRows& tables)
{
    // By rows, ties in their given order (as a stable sort would leave them).
    S52Pixel top = a, mid = b, bottom = c;
    if (mid.y < top.y) std::swap(top, mid);
    if (bottom.y < mid.y) {
        std::swap(mid, bottom);
        if (mid.y < top.y) std::swap(top, mid);
    }

    // The tables cover the buffer's rows, whatever its height; every row a
    // span is read from is written by the long edge and one short edge.
    if (tables.left.size() != std::size_t(buffer.height)) {
        tables.left.assign(std::size_t(buffer.height), -1);
        tables.right.assign(std::size_t(buffer.height), -1);
    }
    EdgeInto(tables.left, buffer.originY, top, bottom);
    EdgeInto(tables.right, buffer.originY, top, mid);
    EdgeInto(tables.right, buffer.originY, mid, bottom);

    // Rows and columns are sampled at their middles; the bottom row is left
    // out, so triangles sharing an edge row fill it once.
    const int32_t y0 = std::max(top.y, buffer.originY);
    const int32_t y1 = std::min(bottom.y, buffer.originY + buffer.height);
    for (int32_t y = y0; y < y1; ++y) {
        int32_t l, r;
        if (!SpanColumns(tables.left[std::size_t(y - buffer.originY)], tables.right[std::size_t(y - buffer.originY)],
                         l, r))
            continue;
        if (r < buffer.left || l > buffer.right) continue;
        WriteSpan(buffer, y, std::max(l, buffer.left), std::min(r, buffer.right), colour, pattern);
    }
}

void FillTrapezoidRows(const S52Pixel* vertices, int count, int leftSegment, int rightSegment, int32_t top,
                       int32_t bottom, const S52RgbColour* colour, PixelBuffer& buffer, const PixelBuffer* pattern,
                       EdgeRows& tables)
{
    if (!vertices || !buffer.pixels || buffer.height <= 0) return;
    if (leftSegment < 0 || rightSegment < 0 || leftSegment + 1 >= count || rightSegment + 1 >= count) return;
    if (!colour && !PatternUsable(pattern)) return;
    const int32_t y0 = std::max(top, buffer.originY);
    const int32_t y1 = std::min(bottom, buffer.originY + buffer.height);
    if (y0 >= y1) return;
    constexpr int32_t unset = std::numeric_limits<int32_t>::min();
    std::vector<int32_t>& left = tables.left;
    std::vector<int32_t>& right = tables.right;
    if (left.size() != std::size_t(buffer.height)) {
        left.assign(std::size_t(buffer.height), -1);
        right.assign(std::size_t(buffer.height), -1);
    }
    for (int32_t y = y0; y < y1; ++y) left[std::size_t(y - buffer.originY)] = right[std::size_t(y - buffer.originY)] = unset;
    // A segment wholly beside the buffer stands just outside it.
    auto segment = [&](int k, std::vector<int32_t>& table, int32_t outsideLeft) {
        S52Pixel a = vertices[k], b = vertices[k + 1];
        if (a.y > b.y) std::swap(a, b);
        const bool wholeRight = a.x > buffer.right && b.x > buffer.right;
        const bool wholeLeft = a.x < buffer.left && b.x < buffer.left;
        const int32_t from = std::max(a.y, y0), to = std::min(b.y, y1);
        for (int32_t y = from; y < to; ++y) {
            int32_t x;
            if (wholeRight)
                x = buffer.right + 1;
            else if (wholeLeft)
                x = buffer.left - outsideLeft;
            else
                x = int32_t(a.x + (int64_t(y - a.y) * (b.x - a.x)) / (b.y - a.y));
            table[std::size_t(y - buffer.originY)] = x;
        }
    };
    segment(leftSegment, left, 2);
    segment(rightSegment, right, 1);
    for (int32_t y = y0; y < y1; ++y) {
        int32_t l = left[std::size_t(y - buffer.originY)], r = right[std::size_t(y - buffer.originY)];
        if (l == unset || r == unset) continue;
        if (l > r) std::swap(l, r);
        if (r < buffer.left || l > buffer.right) continue;
        WriteSpan(buffer, y, std::max(l, buffer.left), std::min(r, buffer.right), colour, pattern);
    }
}

bool PrimitiveMeetsView(const TrianglePrimitive& p, const LatLonBox& view)
{
    constexpr double tol = 1e-6;
    if (!view.valid) return false;
    if (p.maxy < view.minLat - tol || p.miny > view.maxLat + tol) return false;
    double west = view.minLon, east = view.maxLon;
    if (east < p.minx) {
        west += 360.0;
        east += 360.0;
    } else if (west > p.maxx) {
        west -= 360.0;
        east -= 360.0;
    }
    return !(p.maxx < west - tol || p.minx > east + tol);
}

// The triangles of a primitive, three pixels each: lists, strips and fans.
template <typename Fn>
void ForEachTriangle(int type, const std::vector<S52Pixel>& pixels, Fn&& fn)
{
    const int n = int(pixels.size());
    switch (type) {
    case 4:
        for (int i = 0; i + 2 < n; i += 3) fn(pixels[i], pixels[i + 1], pixels[i + 2]);
        break;
    case 5:
        for (int i = 0; i + 2 < n; ++i) fn(pixels[i], pixels[i + 1], pixels[i + 2]);
        break;
    case 6:
        for (int i = 0; i + 2 < n; ++i) fn(pixels[0], pixels[i + 1], pixels[i + 2]);
        break;
    default:
        break;
    }
}

} // namespace

void S52plib::FillSpan(PixelBuffer& buffer, int32_t y, int32_t x0, int32_t x1, const S52RgbColour* colour,
                       const PixelBuffer* pattern)
{
    WriteSpan(buffer, y, x0, x1, colour, pattern);
}

int S52plib::FillTriangle(S52Pixel a, S52Pixel b, S52Pixel c, const S52RgbColour* colour, PixelBuffer& buffer,
                          const PixelBuffer* pattern)
{
    // The bottom row is left out: a triangle on one row fills nothing.
    if (a.y == b.y && b.y == c.y) return 0;
    if (!buffer.pixels || buffer.height <= 0 || !TriangleMeetsRect(a, b, c, buffer)) return 0;
    if (!colour && !PatternUsable(pattern)) return 0;
    FillTriangleRows(a, b, c, colour, buffer, pattern, EdgeTables);
    return 1;
}

void S52plib::FillTrapezoid(const S52Pixel* vertices, int count, int leftSegment, int rightSegment, int32_t top,
                            int32_t bottom, const S52RgbColour* colour, PixelBuffer& buffer, const PixelBuffer* pattern)
{
    FillTrapezoidRows(vertices, count, leftSegment, rightSegment, top, bottom, colour, buffer, pattern, EdgeTables);
}

void S52plib::FillAreaPolygon(ObjRazRules& rules, const S52RgbColour* colour, const LatLonBox& viewBox,
                              PixelBuffer& buffer, const PixelBuffer* pattern, const ChartViewPort& vp, double xShift)
{
    S57Obj* obj = rules.obj;
    if (!obj) return;
    if (!obj->tess || !obj->tess->m_ppg_head) {
        FillAreaTrapezoids(rules, colour, buffer, pattern, vp, xShift);
        return;
    }
    std::vector<S52Pixel> pixels;
    for (const TrianglePrimitive& p : obj->tess->m_ppg_head->primitives) {
        if (p.vertex_count < 3 || !p.vertices || !PrimitiveMeetsView(p, viewBox)) continue;
        pixels.resize(std::size_t(p.vertex_count));
        for (int i = 0; i < p.vertex_count; ++i)
            pixels[std::size_t(i)] = GeoToPixel(rules, p.vertices[2 * i + 1], p.vertices[2 * i] + xShift, vp);
        ForEachTriangle(p.type, pixels, [&](S52Pixel a, S52Pixel b, S52Pixel c) {
            FillTriangle(a, b, c, colour, buffer, pattern);
        });
    }
}

void S52plib::FillAreaTrapezoids(ObjRazRules& rules, const S52RgbColour* colour, PixelBuffer& buffer,
                                 const PixelBuffer* pattern, const ChartViewPort& vp, double xShift)
{
    S57Obj* obj = rules.obj;
    if (!obj || !obj->trap_tess) return;
    if (!obj->trap_tess->IsOk()) obj->trap_tess->Tessellate();
    const TrapezoidGroup* g = obj->trap_tess->m_trapgroup.get();
    if (!g) return;
    const int count = int(g->ptrapgroup_geom.size() / 2);
    if (count < 2) return;
    std::vector<S52Pixel> pixels(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pixels[std::size_t(i)] = GeoToPixel(rules, g->ptrapgroup_geom[2 * std::size_t(i) + 1],
                                            g->ptrapgroup_geom[2 * std::size_t(i)] + xShift, vp);
    for (const TrapezoidSpan& t : g->trap_array) {
        const int32_t top = GeoToPixel(rules, t.hiy, 0.0, vp).y;
        const int32_t bottom = GeoToPixel(rules, t.loy, 0.0, vp).y;
        const int32_t h = bottom - top;
        if (top < buffer.originY - h || bottom > buffer.originY + buffer.height + h) continue;
        FillTrapezoid(pixels.data(), count, t.ileft, t.iright, top, bottom, colour, buffer, pattern);
    }
}

bool S52plib::ShowsAreaTwice(const ObjRazRules& rules, const ChartViewPort& vp) const
{
    const S57Obj* obj = rules.obj;
    // A small-scale view whose west edge lies in the area and whose east
    // edge lies in the same area one turn further east shows it twice.
    return obj && vp.chartScale > 50000000.0f && vp.box.minLon > obj->bbox.minLon && vp.box.minLon < obj->bbox.maxLon &&
           vp.box.maxLon > obj->bbox.minLon + 360.0 && vp.box.maxLon < obj->bbox.maxLon + 360.0;
}

int S52plib::FillAreaColour(ObjRazRules& rules, std::string_view token, const ChartViewPort& vp, PixelBuffer& buffer)
{
    const S52RgbColour& colour = store.GetRgbColour(token, ColourTableIndex);
    FillAreaPolygon(rules, &colour, vp.box, buffer, nullptr, vp, 0.0);
    if (ShowsAreaTwice(rules, vp)) {
        if (ConvertingChart(rules)) {
            // The chart places cell units itself: the copy a turn away comes
            // from the object's x origin, not from its points.
            const double origin = rules.obj->offset_x;
            rules.obj->offset_x = origin - kTurnMetres;
            FillAreaPolygon(rules, &colour, vp.box, buffer, nullptr, vp, 0.0);
            rules.obj->offset_x = origin;
        } else {
            FillAreaPolygon(rules, &colour, vp.box, buffer, nullptr, vp, kTurnMetres);
        }
    }
    return 1;
}

bool S52plib::FillAreaPatternRaster(ObjRazRules& rules, PixelBuffer& raster, const ChartViewPort& vp,
                                    PixelBuffer& buffer)
{
    if (!rules.obj || raster.width <= 0 || raster.height <= 0) return false;
    // Offsets from an origin far above and left of the anchor stay positive.
    const S52Pixel anchor = GeoToPixel(rules, rules.obj->pos_y, rules.obj->pos_x, vp);
    raster.originX = anchor.x - 2000000;
    raster.originY = anchor.y - 2000000;
    FillAreaPolygon(rules, nullptr, vp.box, buffer, &raster, vp, 0.0);
    return true;
}

namespace {

// A buffer's header over the same pixels, without their storage.
PixelBuffer ViewOf(const PixelBuffer& b)
{
    PixelBuffer v;
    v.pixels = b.pixels;
    v.left = b.left;
    v.right = b.right;
    v.stride = b.stride;
    v.originX = b.originX;
    v.originY = b.originY;
    v.width = b.width;
    v.height = b.height;
    v.bufferWidth = b.bufferWidth;
    v.bufferHeight = b.bufferHeight;
    v.depth = b.depth;
    v.staggered = b.staggered;
    v.swapRedBlue = b.swapRedBlue;
    return v;
}

// One fill of an area: its colour or placed pattern, and the trapezoids of
// an area without triangles.
struct AreaFill {
    ObjRazRules* rules = nullptr;
    const S52RgbColour* colour = nullptr;
    PixelBuffer pattern;  // the raster placed at the area's anchor
    bool patterned = false;
    double xShift = 0;
    bool turnOffset = false;  // a chart placing cell units: the copy a turn east moves its x origin
    struct Trapezoid {
        int32_t top, bottom;
        int left, right;
    };
    std::vector<S52Pixel> vertices;
    std::vector<Trapezoid> trapezoids;

    const PixelBuffer* Pattern() const { return patterned ? &pattern : nullptr; }
};

} // namespace

void S52plib::DrawAreaFillsInBands(std::span<ObjRazRules* const> records, const ChartViewPort& vp,
                                   PixelBuffer& buffer)
{
    // What each record fills, in order; its rules expanded, its pattern
    // rasters made and its trapezoids found here, on this thread.
    std::vector<AreaFill> fills;
    bool converting = false;
    for (ObjRazRules* r : records) {
        ForEachAreaFill(*r, vp, [&](const _Rules& rule) {
            S57Obj* obj = r->obj;
            if (!obj) return;
            if (!(obj->tess && obj->tess->m_ppg_head) && obj->trap_tess && !obj->trap_tess->IsOk())
                obj->trap_tess->Tessellate();
            converting = converting || ConvertingChart(*r);
            AreaFill& f = fills.emplace_back();
            f.rules = r;
            if (rule.kind == RuleKind::AC) {
                f.colour = &store.GetRgbColour(rule.ArgumentText(), ColourTableIndex);
                if (ShowsAreaTwice(*r, vp)) {
                    AreaFill& copy = fills.emplace_back();
                    copy.rules = r;
                    copy.colour = fills[fills.size() - 2].colour;
                    if (ConvertingChart(*r))
                        copy.turnOffset = true;
                    else
                        copy.xShift = kTurnMetres;
                }
                return;
            }
            PixelBuffer* raster = rule.razRule ? PatternRaster(*rule.razRule) : nullptr;
            if (!raster || raster->width <= 0 || raster->height <= 0) {
                fills.pop_back();
                return;
            }
            const S52Pixel anchor = GeoToPixel(*r, obj->pos_y, obj->pos_x, vp);
            raster->originX = anchor.x - 2000000;
            raster->originY = anchor.y - 2000000;
            f.pattern = ViewOf(*raster);
            f.patterned = true;
        });
    }
    if (!buffer.pixels || buffer.height <= 0 || fills.empty()) return;

    // Bands of whole rows, a few a thread, and the band of each row.
    // A small buffer (a strip a move of the view uncovers) fills on this
    // thread: waking the others would cost more than it saves.
    const bool small = std::size_t(buffer.right - buffer.left + 1) * std::size_t(buffer.height) < (std::size_t(1) << 19);
    const std::size_t bands = small ? 1 : std::clamp<std::size_t>(std::size_t(buffer.height) / 16, 1, 32);
    const auto bandStart = [&](std::size_t i) {
        return buffer.originY + int32_t(std::size_t(buffer.height) * i / bands);
    };
    std::vector<uint16_t> bandOfRow(std::size_t(buffer.height));
    for (std::size_t i = 0; i < bands; ++i)
        std::fill(bandOfRow.begin() + (bandStart(i) - buffer.originY), bandOfRow.begin() + (bandStart(i + 1) - buffer.originY),
                  uint16_t(i));
    // The bands holding rows from to to - 1, none when they miss the buffer.
    const auto bandsOf = [&](int32_t from, int32_t to) {
        from = std::max(from, buffer.originY);
        to = std::min(to, buffer.originY + buffer.height);
        if (from >= to) return std::pair<int, int>{0, -1};
        return std::pair<int, int>{bandOfRow[std::size_t(from - buffer.originY)],
                                   bandOfRow[std::size_t(to - 1 - buffer.originY)]};
    };

    // Runs of an area's primitives projected at once: their triangles that
    // meet the buffer, filed by the bands they cover (within one area the
    // order of its triangles changes no pixel: they write the same colour
    // or pattern).
    struct Piece {
        std::size_t fill, first, last;  // primitives
        std::vector<S52Pixel> triangles;
        std::vector<uint32_t> starts, order;  // per band, into order; triangle numbers
    };
    std::vector<Piece> pieces;
    constexpr int kPieceVertices = 4096;
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const S57Obj* obj = fills[i].rules->obj;
        if (!(obj->tess && obj->tess->m_ppg_head)) {
            pieces.push_back({i, 0, 0, {}, {}, {}});
            continue;
        }
        const auto& primitives = obj->tess->m_ppg_head->primitives;
        int vertices = 0;
        std::size_t first = 0;
        for (std::size_t k = 0; k < primitives.size(); ++k) {
            vertices += std::max(primitives[k].vertex_count, 0);
            if (vertices >= kPieceVertices || k + 1 == primitives.size()) {
                pieces.push_back({i, first, k + 1, {}, {}, {}});
                first = k + 1;
                vertices = 0;
            }
        }
    }
    const auto project = [&](Piece& piece) {
        AreaFill& f = fills[piece.fill];
        S57Obj* obj = f.rules->obj;
        const double origin = obj->offset_x;
        if (f.turnOffset) obj->offset_x = origin - kTurnMetres;
        if (obj->tess && obj->tess->m_ppg_head) {
            const auto& primitives = obj->tess->m_ppg_head->primitives;
            std::vector<S52Pixel> pixels;
            for (std::size_t k = piece.first; k < piece.last; ++k) {
                const TrianglePrimitive& p = primitives[k];
                if (p.vertex_count < 3 || !p.vertices || !PrimitiveMeetsView(p, vp.box)) continue;
                pixels.resize(std::size_t(p.vertex_count));
                for (int i = 0; i < p.vertex_count; ++i)
                    pixels[std::size_t(i)] =
                        GeoToPixel(*f.rules, p.vertices[2 * i + 1], p.vertices[2 * i] + f.xShift, vp);
                ForEachTriangle(p.type, pixels, [&](S52Pixel a, S52Pixel b, S52Pixel c) {
                    if ((a.y == b.y && b.y == c.y) || !TriangleMeetsRect(a, b, c, buffer)) return;
                    piece.triangles.insert(piece.triangles.end(), {a, b, c});
                });
            }
            // Counted, then filed, by band.
            piece.starts.assign(bands + 1, 0);
            const std::size_t count = piece.triangles.size() / 3;
            const auto eachBand = [&](auto&& fn) {
                for (std::size_t t = 0; t < count; ++t) {
                    const S52Pixel* v = &piece.triangles[3 * t];
                    const auto [b0, b1] = bandsOf(std::min({v[0].y, v[1].y, v[2].y}), std::max({v[0].y, v[1].y, v[2].y}));
                    for (int b = b0; b <= b1; ++b) fn(std::size_t(b), uint32_t(t));
                }
            };
            eachBand([&](std::size_t b, uint32_t) { ++piece.starts[b + 1]; });
            for (std::size_t b = 0; b < bands; ++b) piece.starts[b + 1] += piece.starts[b];
            piece.order.resize(piece.starts[bands]);
            std::vector<uint32_t> at(piece.starts.begin(), piece.starts.end() - 1);
            eachBand([&](std::size_t b, uint32_t t) { piece.order[at[b]++] = t; });
        } else if (const TrapezoidGroup* g = obj->trap_tess ? obj->trap_tess->m_trapgroup.get() : nullptr) {
            const std::size_t count = g->ptrapgroup_geom.size() / 2;
            if (count >= 2) {
                f.vertices.resize(count);
                for (std::size_t i = 0; i < count; ++i)
                    f.vertices[i] = GeoToPixel(*f.rules, g->ptrapgroup_geom[2 * i + 1],
                                               g->ptrapgroup_geom[2 * i] + f.xShift, vp);
                for (const TrapezoidSpan& t : g->trap_array) {
                    const int32_t top = GeoToPixel(*f.rules, t.hiy, 0.0, vp).y;
                    const int32_t bottom = GeoToPixel(*f.rules, t.loy, 0.0, vp).y;
                    const int32_t h = bottom - top;
                    if (top < buffer.originY - h || bottom > buffer.originY + buffer.height + h) continue;
                    f.trapezoids.push_back({top, bottom, t.ileft, t.iright});
                }
            }
        }
        if (f.turnOffset) obj->offset_x = origin;
    };
    // A chart that places cell units itself projects on this thread.
    if (converting || small)
        for (Piece& piece : pieces) project(piece);
    else
        RunOnDrawingWorkers(pieces.size(), [&](std::size_t i, std::size_t) { project(pieces[i]); });

    // Each band fills what meets its rows in the records' order.
    std::vector<EdgeRows> tables(DrawingWorkerCount());
    RunOnDrawingWorkers(bands, [&](std::size_t i, std::size_t worker) {
        const int32_t from = bandStart(i), to = bandStart(i + 1);
        PixelBuffer band = ViewOf(buffer);
        band.pixels = buffer.pixels + std::ptrdiff_t(from - buffer.originY) * buffer.stride;
        band.originY = from;
        band.height = to - from;
        EdgeRows& rows = tables[worker];
        for (const Piece& piece : pieces) {
            const AreaFill& f = fills[piece.fill];
            for (const AreaFill::Trapezoid& t : f.trapezoids)
                FillTrapezoidRows(f.vertices.data(), int(f.vertices.size()), t.left, t.right, t.top, t.bottom,
                                  f.colour, band, f.Pattern(), rows);
            if (piece.starts.empty()) continue;
            for (uint32_t k = piece.starts[i]; k < piece.starts[i + 1]; ++k) {
                const S52Pixel* v = &piece.triangles[3 * std::size_t(piece.order[k])];
                FillTriangleRows(v[0], v[1], v[2], f.colour, band, f.Pattern(), rows);
            }
        }
    });
}
