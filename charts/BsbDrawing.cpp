// Drawing a BSB/KAP chart: the raster scaled into a view-size pixel buffer
// that is kept between frames (a pan moves it and decodes only the strips
// that came into view), drawn through the chart's part of the view; and the
// chart's outline with its title.
#include "charts/Bsb.h"

#include "charts/LatLonBox.h"
#include "core/NavMath.h"
#include "core/PolygonTests.h"
#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kColourBits = 0x00FFFFFF;

// Blue, green and red written, the fourth byte kept.
inline void PutColour(std::uint32_t& pixel, std::uint32_t colour)
{
    pixel = (pixel & ~kColourBits) | (colour & kColourBits);
}

// The raster column or row under a position, far outside the raster for
// positions that are not numbers.
std::int64_t FloorToIndex(double v)
{
    // Written as a negated test so that NaN, which fails every comparison, also takes this branch;
    // the limits keep the conversion to a 64-bit integer defined.
    if (!(v > -1e12)) return std::int64_t(-1e12);
    return std::int64_t(std::floor(std::min(v, 1e12)));
}

// The factor must be whole within 1e-4 and also agree with the integer quotient: 39999 / 20000 =
// 1.99995 rounds to 2, but the quotient is 1, so it is refused. The width test stands before the
// division to keep out zero.
bool WholeFactor(double f, int sourceWidth, int destinationWidth)
{
    return std::fabs(f - std::round(f)) <= 1e-4 && destinationWidth > 0 &&
           std::lround(f) == sourceWidth / destinationWidth;
}

}  // namespace

bool Bsb::MakeViewBuffer(int width, int height)
{
    // A bitmap of the right size is kept with its pixels, which UpdateViewBuffer needs in order to
    // move them on a pan. A size of 0 leaves an empty bitmap and gives false.
    if (viewBuffer && viewBuffer.PixelSize() == gfx::SizeU{std::uint32_t(width), std::uint32_t(height)}) return true;
    viewBuffer = width > 0 && height > 0
                     ? gfx::Bitmap::Create({std::uint32_t(width), std::uint32_t(height)}, 1.0f, gfx::AlphaMode::Ignore)
                     : gfx::Bitmap();
    return bool(viewBuffer);
}

int Bsb::RenderRegion(RenderContext& rc, const ChartViewPort& vp, const Viewport& view, const VOSKRegion& region)
{
    return RenderRegion(rc.Target, vp, view, region);
}

// Takes the first way that fits the frame: the kept buffer drawn again, the pixel-by-pixel warp,
// the whole buffer brought up to date through UpdateViewBuffer, or the region's rectangles filled
// one at a time.
int Bsb::RenderRegion(gfx::Canvas& target, const ChartViewPort& vp, const Viewport& view, const VOSKRegion& region)
{
    PrepareView(vp);
    const RegionRect source = sourceRect;
    const RegionRect whole{0, 0, vp.pixWidth, vp.pixHeight};
    if (std::fabs(vp.viewScalePpm - cachedViewScale) > 1e-9 || vp.pixWidth != cachedWidth ||
        vp.pixHeight != cachedHeight)
        cacheValid = false;
    cachedViewScale = vp.viewScalePpm;
    cachedWidth = vp.pixWidth;
    cachedHeight = vp.pixHeight;

    // The part of the region this chart is given (all of it for a chart
    // that belongs to no set).
    VOSKRegion part = region;
    if (clipRegion.IsOk() && part.IsOk()) part.ODoIntersect(clipRegion);

    if (cacheValid && part.ODoEquals(cachedRegion) && source == cachedSource) {
        DrawViewBuffer(target, vp, view.OpacityRaster, part);
        return 0;
    }
    if (NeedsWarp(vp, view)) return RenderWarped(target, vp, view, part);
    // The ways below fill the buffer from the source rectangle, so the state kept for warped
    // pixels no longer holds.
    warpValid = false;
    cachedRegion = part;
    const int n = part.BoxCount();
    const double f = whole.width > 0 ? double(source.width) / whole.width : 0.0;
    // With 5 to 19 rectangles at a factor such as 2.5, each is filled by itself; at a whole factor
    // such as 2 the full buffer is kept instead, since a later pan can move it. Magnification goes
    // by rectangle whatever their number.
    const bool perRectangle =
        (n >= 5 && n <= 19 && (f <= 1.0 || !WholeFactor(f, source.width, whole.width))) || rasterScaleFactor < 1.0;
    if (!readyToRender && !BuildRowIndex()) return 0;

    if (!perRectangle) {
        if (!MakeViewBuffer(whole.width, whole.height)) return 0;
        // A ratio of 0.2 is five raster pixels per view pixel; beyond that the box filter, whose
        // cost grows with the square of the factor, is not used.
        const bool smoothing = vp.viewScalePpm / rasterPixelsPerMetre >= 0.2;
        const int result = UpdateViewBuffer(source, whole, part, smoothing);
        DrawViewBuffer(target, vp, view.OpacityRaster, part);
        return result;
    }

    // Rectangle by rectangle, at the raster scale factor, without smoothing.
    RegionBox bounds{0, 0, whole.width, whole.height};
    for (const RegionBox& b : part.Boxes()) {
        bounds.x2 = std::max(bounds.x2, b.x2);
        bounds.y2 = std::max(bounds.y2, b.y2);
    }
    if (!MakeViewBuffer(bounds.x2, bounds.y2)) return 0;
    {
        gfx::PixelLock lock(viewBuffer);
        const int rowLength = int(lock.Stride() / 4);
        const std::size_t size = std::size_t(rowLength) * lock.Height();
        for (VOSKRegionIterator it(part); it.HaveRects(); it.Next()) {
            const RegionRect r = it.GetRect();
            ScaleIntoBuffer(reinterpret_cast<std::uint32_t*>(lock.Data()), size, source,
                            {std::max(r.x, 0), std::max(r.y, 0), r.width, r.height}, rowLength, rasterScaleFactor,
                            false);
        }
    }
    cachedSource = source;
    cachedSmoothing = false;
    // Only the region's rectangles were filled, so the rest of the buffer does not show this view
    // and must not be reused.
    cacheValid = false;
    DrawViewBuffer(target, vp, view.OpacityRaster, part);
    return 1;
}

int Bsb::RefillViewBuffer(const RegionRect& source, const RegionRect& destination, bool smoothing)
{
    if (!viewBuffer || destination.width <= 0) return 0;
    bool filled;
    {
        gfx::PixelLock lock(viewBuffer);
        const int rowLength = int(lock.Stride() / 4);
        // The whole destination is filled, not just the region, so later pans have complete pixels
        // to move.
        filled = ScaleIntoBuffer(reinterpret_cast<std::uint32_t*>(lock.Data()), std::size_t(rowLength) * lock.Height(),
                                 source, destination, rowLength, double(source.width) / destination.width, smoothing);
    }
    cachedSource = source;
    cachedDestination = destination;
    cachedSmoothing = smoothing;
    cacheValid = true;
    return filled ? 1 : 0;
}

int Bsb::UpdateViewBuffer(const RegionRect& source, const RegionRect& destination, const VOSKRegion& region,
                          bool smoothing)
{
    if (source == cachedSource && cacheValid) return 0;
    if (destination.width <= 0 || destination.height <= 0) return 0;
    const double f = double(source.width) / destination.width;
    if (f > maxSmoothingFactor) smoothing = false;
    // k is 0 when the source is narrower than the destination; reuse tests k >= 1 before taking
    // remainders by it.
    const int k = source.width / destination.width;
    const int dx = source.x - cachedSource.x, dy = source.y - cachedSource.y;
    const bool sameBuffer = viewBuffer && viewBuffer.PixelSize() == gfx::SizeU{std::uint32_t(destination.width),
                                                                                  std::uint32_t(destination.height)};
    // The kept pixels move by whole buffer pixels only at a whole reduction
    // factor, by a pan of whole multiples of it, at the same scale.
    const bool reuse = WholeFactor(f, source.width, destination.width) && cacheValid && f >= 1.0 && k >= 1 &&
                       dx % k == 0 && dy % k == 0 && sameBuffer && smoothing == cachedSmoothing &&
                       source.width == cachedSource.width && source.height == cachedSource.height;
    if (!reuse) return RefillViewBuffer(source, destination, smoothing);
    const int dxFar = (source.x + source.width) - (cachedSource.x + cachedSource.width);
    const int dyFar = (source.y + source.height) - (cachedSource.y + cachedSource.height);
    // A pan of a full view or more leaves no pixels to keep; past this test the shifts below stay
    // smaller than the buffer.
    if (std::abs(dyFar) >= source.height || std::abs(dxFar) >= source.width)
        return RefillViewBuffer(source, destination, smoothing);

    // Buffer pixels moved: with a 1600 pixel source in an 800 pixel view f is 2, and a pan of 20
    // raster pixels to the right gives tx = 10, so the picture moves 10 to the left.
    const int tx = int(dxFar / f), ty = int(dyFar / f);
    gfx::PixelLock lock(viewBuffer);
    const int w = int(lock.Width()), h = int(lock.Height());
    const int rowLength = int(lock.Stride() / 4);
    std::uint32_t* pixels = reinterpret_cast<std::uint32_t*>(lock.Data());
    const std::size_t size = std::size_t(rowLength) * h;
    // The picture moves by -tx, -ty: rows are copied in the order that never
    // overwrites a row before it is read.
    const int keptWidth = w - std::abs(tx), keptRows = h - std::abs(ty);
    // Fills row y from row y + ty; memmove is needed because with ty = 0 both are the same row and
    // the spans can overlap.
    auto copyRow = [&](int y) {
        std::uint32_t* to = pixels + std::size_t(y) * rowLength;
        const std::uint32_t* from = pixels + std::size_t(y + ty) * rowLength;
        if (tx >= 0)
            std::memmove(to, from + tx, std::size_t(keptWidth) * 4);
        else
            std::memmove(to - tx, from, std::size_t(keptWidth) * 4);
    };
    // With ty = -10 in 600 rows the copy runs from row 599, read from 589, down to row 10, read
    // from 0.
    if (ty > 0)
        for (int y = 0; y < keptRows; ++y) copyRow(y);
    else
        for (int y = h - 1; y >= -ty; --y) copyRow(y);

    // The strip that came into view is at the bottom for a pan down and at the top for a pan up.
    // It is filled by its place in the full source rectangle, so its samples line up with the kept
    // rows.
    if (source.y != cachedSource.y) {
        const RegionRect strip{destination.x, destination.y + (dyFar <= 0 ? 0 : h - std::abs(ty)), destination.width,
                               std::abs(ty)};
        if (region.ODoRectIn(strip) != VOSKRegion::Out)
            ScaleIntoBuffer(pixels, size, source, strip, rowLength, k, smoothing);
        cachedSource.y = source.y;
        cacheValid = true;
    }
    if (source.x == cachedSource.x) return 1;
    const RegionRect strip{destination.x + (dxFar <= 0 ? 0 : w - std::abs(tx)), destination.y, std::abs(tx),
                           destination.height};
    if (region.ODoRectIn(strip) != VOSKRegion::Out)
        ScaleIntoBuffer(pixels, size, source, strip, rowLength, k, smoothing);
    cachedSource = source;
    cachedDestination = destination;
    cacheValid = true;
    return 1;
}

bool Bsb::ScaleIntoBuffer(std::uint32_t* pixels, std::size_t size, const RegionRect& source,
                          const RegionRect& destination, int rowLength, double f, bool smoothing)
{
    if (!(f > 0.0)) return false;
    // Size of the whole source once scaled, not of the destination; the fixed-point steps below
    // divide by both, so neither may be 0.
    const int dw = RoundToInt(source.width / f), dh = RoundToInt(source.height / f);
    if (dw <= 0 || dh <= 0 || rowLength <= 0) return false;
    // The destination within the buffer.
    const int left = std::max(destination.x, 0), right = std::min(destination.x + destination.width, rowLength);
    const int top = std::max(destination.y, 0);
    const int bottom = std::min<std::int64_t>(std::int64_t(destination.y) + destination.height,
                                              std::int64_t(size / std::size_t(rowLength)));
    if (left >= right || top >= bottom) return true;

    if (f > 1.0 && smoothing) {
        // Box filter: g x g raster pixels a buffer pixel.
        const int whole = int(f), g = std::max(2, whole);
        // The columns of the destination's boxes; the last box may reach past
        // the source's width.
        const int base = int(left * f);
        // For columns 10 to 19 at f = 2.5, base is 25 and span is 50 - 25 + 2 = 27; the last box
        // starts at int(47.5) - 25 = 22 and stays inside.
        const int span = int(std::ceil(right * f)) - base + g;
        std::vector<std::uint32_t> area(std::size_t(span) * g);
        const unsigned boxArea = unsigned(g * g);
        for (int l = top; l < bottom; ++l) {
            DecodeRect({source.x + base, source.y + int(l * f), span, g}, area.data(), 1);
            std::uint32_t* out = pixels + std::size_t(l) * rowLength;
            for (int j = left; j < right; ++j) {
                std::uint32_t colour = 0;
                // j * whole never exceeds j * f, so a column that fails this test starts past the
                // raster's right edge, where DecodeRect gives 0 anyway and the sum can be skipped.
                if (std::int64_t(j) * whole < std::int64_t(rasterWidth) - source.x) {
                    const int c0 = int(j * f) - base;
                    unsigned b = 0, gr = 0, r = 0;
                    for (int y = 0; y < g; ++y) {
                        const std::uint32_t* p = area.data() + std::size_t(y) * span + c0;
                        for (int x = 0; x < g; ++x) {
                            b += p[x] & 0xFF;
                            gr += (p[x] >> 8) & 0xFF;
                            r += (p[x] >> 16) & 0xFF;
                        }
                    }
                    colour = (r / boxArea) << 16 | (gr / boxArea) << 8 | (b / boxArea);
                }
                PutColour(out[j], colour);
            }
        }
        return true;
    }

    const int n = right - left;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(n)), rows(static_cast<std::size_t>(bottom - top));
    if (f > 1.0) {
        // Nearest sample, positions in fixed point (64 bits: exact for any
        // column a raster can have).
        const int shift = source.width < 32768 ? 16 : 8;
        const std::int64_t rowStep = (std::int64_t(source.height) << shift) / dh;
        // A 1000 pixel source scaled to 400 has a step of 163840, which is 2.5 with 16 fraction
        // bits; i = 3 gives 7.5, cut to 7 columns from the origin.
        const std::int64_t columnStep = (std::int64_t(source.width) << shift) / dw;
        // Multiplied rather than shifted, because source.x may be negative when the view starts
        // left of the raster.
        const std::int64_t origin = std::int64_t(source.x) * (std::int64_t(1) << shift);
        for (int i = left; i < right; ++i) columns[std::size_t(i - left)] = (columnStep * i + origin) >> shift;
        for (int m = top; m < bottom; ++m) rows[std::size_t(m - top)] = source.y + ((rowStep * m) >> shift);
    } else {
        // Magnification: each buffer pixel takes the raster pixel under its
        // centre.
        double px, py;
        // The source rectangle lies on whole raster pixels, each several buffer pixels wide when
        // magnified, so the origin is taken from the fractional raster position of the view centre
        // instead. storedView has to be the view being drawn.
        LatLonToRasterPixel(ViewCentreLatitude(storedView), storedView.centreLon, px, py);
        // With px = 100.3, 800 view pixels and f = 0.25, fx is 0.3; buffer column 2 falls at 0.925
        // in raster column 0 and column 3 at 1.175 in raster column 1.
        const double fx = px - storedView.pixWidth * f / 2.0, fy = py - storedView.pixHeight * f / 2.0;
        for (int j = left; j < right; ++j)
            columns[std::size_t(j - left)] = FloorToIndex(fx + (j + 0.5) * f);
        for (int l = top; l < bottom; ++l)
            rows[std::size_t(l - top)] = FloorToIndex(fy + (l + 0.5) * f);
    }
    FillSampled(pixels, rowLength, left, right, top, columns, rows);
    return true;
}

// Buffer rows from raster rows sampled at the same columns; a row that takes
// the raster row of the row above is a copy of it.
void Bsb::FillSampled(std::uint32_t* pixels, int rowLength, int left, int right, int top,
                      const std::vector<std::int64_t>& columns, const std::vector<std::int64_t>& rows)
{
    const int n = right - left;
    const std::uint32_t* previous = nullptr;
    std::int64_t previousRow = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::uint32_t* out = pixels + (std::size_t(top) + k) * rowLength + left;
        const std::int64_t row = rows[k];
        // At f = 0.25 about four buffer rows share a raster row, which is then sampled once.
        if (previous && row == previousRow) {
            std::memcpy(out, previous, std::size_t(n) * 4);
            continue;
        }
        if (row < 0 || row >= rasterHeight)
            std::fill(out, out + n, 0u);
        else if (!SampleRow(out, int(row), columns.data(), n))
            continue;  // a row that cannot be read leaves its pixels
        // Set only for a row that was filled; after a failed read the next row must not copy
        // pixels that were never written.
        previous = out;
        previousRow = row;
    }
}

void Bsb::DrawViewBuffer(gfx::Canvas& target, const ChartViewPort& vp, float opacity, const VOSKRegion& part) const
{
    if (!viewBuffer) return;
    const float sx = vp.dpiX > 0.0f ? vp.dpiX : 1.0f, sy = vp.dpiY > 0.0f ? vp.dpiY : 1.0f;
    for (VOSKRegionIterator it(part); it.HaveRects(); it.Next()) {
        const RegionRect r = it.GetRect();
        // Region pixels are also buffer pixels: at 1.5 pixels per DIP, 300 buffer pixels go into
        // 200 DIPs and land one to one on the window.
        const gfx::RectF pixels{float(r.x), float(r.y), float(r.x + r.width), float(r.y + r.height)};
        const gfx::RectF dips{r.x / sx, r.y / sy, (r.x + r.width) / sx, (r.y + r.height) / sy};
        target.DrawBitmap(viewBuffer, dips, opacity, gfx::Interpolation::Linear, pixels);
    }
}

namespace {

// Boxes meet when both are valid and they overlap within 1e-6, the view's
// box moved by a turn towards the chart's when the chart lies wholly east or
// west of it.
bool BoxesMeet(const LatLonBox& chart, LatLonBox view)
{
    if (!chart.valid || !view.valid) return false;
    // A chart at 170 to 175 and a view at -190 to -185 meet once the view is moved by 360 to 170
    // to 175.
    if (chart.minLon > view.maxLon) {
        view.minLon += 360.0;
        view.maxLon += 360.0;
    } else if (chart.maxLon < view.minLon) {
        view.minLon -= 360.0;
        view.maxLon -= 360.0;
    }
    return chart.minLat <= view.maxLat + 1e-6 && view.minLat <= chart.maxLat + 1e-6 &&
           chart.minLon <= view.maxLon + 1e-6 && view.minLon <= chart.maxLon + 1e-6;
}

LatLonBox Moved(LatLonBox b, double turn)
{
    b.minLon += turn;
    b.maxLon += turn;
    return b;
}

}  // namespace

void Bsb::DrawOutline(RenderContext& rc, const Viewport& view, const ChartViewPort& vp) const
{
    DrawOutline(rc.Target, view, vp, rc.Green, rc.Theme(ThemeSlotId::WindsColorIsobars), rc.TextShell9);
}

void Bsb::DrawOutline(gfx::Canvas& target, const Viewport& view, const ChartViewPort& vp, const gfx::Brush& outline,
                      const gfx::Brush& label, const gfx::TextFormat& labelFormat) const
{
    if (coverage.empty() || coverage[0].size() < 2) return;
    LatLonBox box;
    box.Set(extentSouth, extentWest, extentNorth, extentEast);
    double h = 0.0;
    // h is the turn added to each longitude when drawing; it stays 0 if the boxes meet as given,
    // or after the single turn BoxesMeet tries itself.
    if (!BoxesMeet(box, vp.box)) {
        bool found = false;
        double moved = 0.0;
        if (vp.box.minLon < -180.0) {
            moved = -360.0;
            found = BoxesMeet(Moved(box, moved), vp.box);
        } else if (vp.box.maxLon > 180.0) {
            moved = 360.0;
            found = BoxesMeet(Moved(box, moved), vp.box);
        }
        const LatLonBox last = Moved(box, moved);
        if (!found && last.minLon < 180.0 && last.maxLon > 180.0 && BoxesMeet(Moved(last, -360.0), vp.box)) {
            moved -= 360.0;
            found = true;
        }
        if (!found) return;
        h = moved;
    }

    const CoveragePolygon& p = coverage[0];
    auto screen = [&](const CoveragePoint& q, int& x, int& y) {
        x = int(float(view.LonToX(float(q.lon + h))));
        y = int(view.LatToY(q.lat));
    };
    const int width = int(view.WidthDips()), height = int(view.HeightDips());
    bool anyDrawn = false;
    int labelX = 0, labelY = 0;
    auto segment = [&](const CoveragePoint& a, const CoveragePoint& b, bool greatCircleTest) {
        int x0, y0, x1, y1;
        screen(a, x0, y0);
        screen(b, x1, y1);
        if (greatCircleTest && vp.chartScale > 50000000.0f && vp.viewScalePpm > 0.0) {
            // Far out a segment may run round the back of the globe on screen.
            const double onScreen = std::hypot(double(x1) - x0, double(y1) - y0) / vp.viewScalePpm;
            const double onEarth = DistGreatCircleNm(a.lat, a.lon, b.lat, b.lon) * 1852.0;
            if (std::fabs(onScreen - onEarth) > 18520000.0) return false;
        }
        if (ClipLineInt(x0, y0, x1, y1, 0, width, 0, height) != 0) return false;
        target.DrawLine({float(x0), float(y0)}, {float(x1), float(y1)}, outline, 1.0f);
        // Each drawn segment overwrites the label position, so the title stands at the start of
        // the last one drawn; the closing edge comes last.
        labelX = x0;
        labelY = y0;
        anyDrawn = true;
        return true;
    };
    for (std::size_t i = 0; i + 1 < p.size(); ++i) segment(p[i], p[i + 1], true);
    segment(p.front(), p.back(), false);
    if (!anyDrawn) labelX = labelY = 0;
    // The text box is 300 wide and 20 high and starts 4 to the right of the label point.
    target.DrawText(name, labelFormat, {labelX + 4.0f, labelY - 14.0f, labelX + 304.0f, labelY + 6.0f}, label);
}
