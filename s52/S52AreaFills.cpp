// The area pass fills: triangles of the tessellation scan-converted span by
// span straight into the pixel buffer, in one colour or a tiled pattern.
#include "s52/S52plib.h"

#include "core/PolygonTests.h"
#include "vector/S57Obj.h"
#include "vector/TrapezoidGeo.h"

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

// Writes the x of an edge for each of its rows inside the table's rows, in
// 16.16 fixed point (64-bit, so large coordinates keep their precision).
void EdgeInto(std::vector<int32_t>& table, int32_t firstRow, S52Pixel from, S52Pixel to)
{
    const int32_t rows = int32_t(table.size());
    const int32_t y0 = std::max(from.y, firstRow), y1 = std::min(to.y, firstRow + rows - 1);
    if (y0 > y1) return;
    if (to.y == from.y) {
        table[std::size_t(y0 - firstRow)] = from.x;
        return;
    }
    const int64_t step = (int64_t(to.x - from.x) << 16) / (to.y - from.y);
    const int64_t start = int64_t(from.x) << 16;
    for (int32_t y = y0; y <= y1; ++y)
        table[std::size_t(y - firstRow)] = int32_t((start + step * (y - from.y)) >> 16);
}

bool PointInRect(S52Pixel p, int32_t l, int32_t t, int32_t r, int32_t b)
{
    return p.x >= l && p.x <= r && p.y >= t && p.y <= b;
}

} // namespace

bool TriangleMeetsRect(S52Pixel a, S52Pixel b, S52Pixel c, const PixelBuffer& buffer)
{
    const int32_t l = buffer.left, r = buffer.right, t = buffer.originY, btm = buffer.originY + buffer.height;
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

void S52plib::FillSpan(PixelBuffer& buffer, int32_t y, int32_t x0, int32_t x1, const S52RgbColour* colour,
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
    }
}

int S52plib::FillTriangle(S52Pixel a, S52Pixel b, S52Pixel c, const S52RgbColour* colour, PixelBuffer& buffer,
                          const PixelBuffer* pattern)
{
    // The bottom row is left out: a triangle on one row fills nothing.
    if (a.y == b.y && b.y == c.y) return 0;
    if (!buffer.pixels || buffer.height <= 0 || !TriangleMeetsRect(a, b, c, buffer)) return 0;
    if (!colour && (!pattern || pattern->width <= 0 || pattern->height <= 0)) return 0;
    // By rows, ties in their given order (as a stable sort would leave them).
    S52Pixel top = a, mid = b, bottom = c;
    if (mid.y < top.y) std::swap(top, mid);
    if (bottom.y < mid.y) {
        std::swap(mid, bottom);
        if (mid.y < top.y) std::swap(top, mid);
    }

    // The tables cover the buffer's rows, whatever its height; every row a
    // span is read from is written by the long edge and one short edge.
    if (EdgeTables.left.size() != std::size_t(buffer.height)) {
        EdgeTables.left.assign(std::size_t(buffer.height), -1);
        EdgeTables.right.assign(std::size_t(buffer.height), -1);
    }
    EdgeInto(EdgeTables.left, buffer.originY, top, bottom);
    EdgeInto(EdgeTables.right, buffer.originY, top, mid);
    EdgeInto(EdgeTables.right, buffer.originY, mid, bottom);

    // The bottom row is left out, so triangles sharing an edge row fill it once.
    const int32_t y0 = std::max(top.y, buffer.originY);
    const int32_t y1 = std::min(bottom.y, buffer.originY + buffer.height);
    for (int32_t y = y0; y < y1; ++y) {
        int32_t l = EdgeTables.left[std::size_t(y - buffer.originY)];
        int32_t r = EdgeTables.right[std::size_t(y - buffer.originY)];
        if (l > r) std::swap(l, r);
        if (r < buffer.left || l > buffer.right) continue;
        FillSpan(buffer, y, std::max(l, buffer.left), std::min(r, buffer.right), colour, pattern);
    }
    return 1;
}

void S52plib::FillTrapezoid(const S52Pixel* vertices, int count, int leftSegment, int rightSegment, int32_t top,
                            int32_t bottom, const S52RgbColour* colour, PixelBuffer& buffer, const PixelBuffer* pattern)
{
    if (!vertices || !buffer.pixels || buffer.height <= 0) return;
    if (leftSegment < 0 || rightSegment < 0 || leftSegment + 1 >= count || rightSegment + 1 >= count) return;
    if (!colour && (!pattern || pattern->width <= 0 || pattern->height <= 0)) return;
    const int32_t y0 = std::max(top, buffer.originY);
    const int32_t y1 = std::min(bottom, buffer.originY + buffer.height);
    if (y0 >= y1) return;
    constexpr int32_t unset = std::numeric_limits<int32_t>::min();
    std::vector<int32_t>& left = EdgeTables.left;
    std::vector<int32_t>& right = EdgeTables.right;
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
        FillSpan(buffer, y, std::max(l, buffer.left), std::min(r, buffer.right), colour, pattern);
    }
}

namespace {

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

} // namespace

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
        const int n = p.vertex_count;
        switch (p.type) {
        case 4:
            for (int i = 0; i + 2 < n; i += 3) FillTriangle(pixels[i], pixels[i + 1], pixels[i + 2], colour, buffer, pattern);
            break;
        case 5:
            for (int i = 0; i + 2 < n; ++i) FillTriangle(pixels[i], pixels[i + 1], pixels[i + 2], colour, buffer, pattern);
            break;
        case 6:
            for (int i = 0; i + 2 < n; ++i) FillTriangle(pixels[0], pixels[i + 1], pixels[i + 2], colour, buffer, pattern);
            break;
        default:
            break;
        }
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

int S52plib::FillAreaColour(ObjRazRules& rules, std::string_view token, const ChartViewPort& vp, PixelBuffer& buffer)
{
    const S52RgbColour& colour = store.GetRgbColour(token, ColourTableIndex);
    FillAreaPolygon(rules, &colour, vp.box, buffer, nullptr, vp, 0.0);
    const S57Obj* obj = rules.obj;
    // A small-scale view whose west edge lies in the area and whose east
    // edge lies in the same area one turn further east shows it twice.
    if (obj && vp.chartScale > 50000000.0f && vp.box.minLon > obj->bbox.minLon &&
        vp.box.minLon < obj->bbox.maxLon && vp.box.maxLon > obj->bbox.minLon + 360.0 &&
        vp.box.maxLon < obj->bbox.maxLon + 360.0) {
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
