// Drawing a BSB/KAP chart pixel by pixel through its georeference: each
// view pixel takes the raster pixel under its centre. Used where the
// raster is no axis-aligned picture of the view's Mercator plane (a skewed
// chart, another projection, or the chart's ellipsoidal Mercator departing
// from the view's spherical one by more than half a view pixel). The buffer
// is kept between frames: a pan by whole pixels moves it and maps only the
// strips that came into view.
#include "charts/Bsb.h"

#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Exact positions every this many columns, straight lines between.
constexpr int kExactStep = 16;
// The pixels are written in blocks of this many rows and columns.
constexpr int kBandRows = 16, kBlockColumns = 64;

double LonOfColumn(const WarpView& w, int px) { return ((px + 0.5) / w.dpiX - w.transX) / w.zoom; }

double LatOfRow(const WarpView& w, int py) { return InverseMercatorY((w.transY - (py + 0.5) / w.dpiY) / w.zoom); }

// Longitudes folded into -180 .. 180, as the chart's georeference takes them.
double Folded(double lon) { return lon - 360.0 * std::floor((lon + 180.0) / 360.0); }

int Turn(double lon) { return int(std::floor((lon + 180.0) / 360.0)); }

// The raster index under a position, -1 outside 0 .. limit - 1 (and for
// positions that are not numbers).
std::int32_t Index(double v, int limit)
{
    if (!(v >= 0.0) || !(v < double(limit))) return -1;
    return std::int32_t(v);
}

}  // namespace

bool WarpView::SameScale(const WarpView& o) const
{
    return zoom == o.zoom && dpiX == o.dpiX && dpiY == o.dpiY && width == o.width && height == o.height;
}

WarpView MakeWarpView(const ChartViewPort& vp, const Viewport& view)
{
    WarpView w;
    w.zoom = view.Zoom;
    w.transX = view.TransX;
    w.transY = view.TransY;
    w.dpiX = vp.dpiX > 0.0f ? vp.dpiX : 1.0;
    w.dpiY = vp.dpiY > 0.0f ? vp.dpiY : 1.0;
    w.width = vp.pixWidth;
    w.height = vp.pixHeight;
    return w;
}

bool Bsb::NeedsWarp(const ChartViewPort& vp, const Viewport& view) const
{
    if (!(view.Zoom > 0.0) || vp.pixWidth <= 0 || vp.pixHeight <= 0) return false;
    const WarpView w = MakeWarpView(vp, view);
    const double r = rasterScaleFactor;
    // The raster pixel of the view's middle; the source rectangle's rounding
    // adds up to half a raster pixel.
    double cx, cy;
    LatLonToRasterPixel(ViewCentreLatitude(vp), vp.centreLon, cx, cy);
    const double tolerance = 0.5 * r + 0.5;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) {
            const int px = std::min(w.width - 1, i * w.width / 2), py = std::min(w.height - 1, j * w.height / 2);
            double x, y;
            LatLonToRasterPixel(LatOfRow(w, py), Folded(LonOfColumn(w, px)), x, y);
            const double ax = cx + (px + 0.5 - w.width / 2.0) * r, ay = cy + (py + 0.5 - w.height / 2.0) * r;
            if (!(std::fabs(x - ax) <= tolerance && std::fabs(y - ay) <= tolerance)) return true;
        }
    return false;
}

void Bsb::WarpIntoBuffer(std::uint32_t* pixels, int rowLength, const WarpView& w, const RegionRect& rect)
{
    const int x0 = std::max(rect.x, 0), x1 = std::min(rect.x + rect.width, std::min(rowLength, w.width));
    const int y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.height, w.height);
    if (x0 >= x1 || y0 >= y1) return;
    const int width = x1 - x0;
    const std::size_t band = std::size_t(std::min(kBandRows, y1 - y0)) * width;
    std::vector<std::int32_t> columns(band), rows(band);
    std::vector<double> lons(std::size_t(width) + 1);
    for (int c = 0; c <= width; ++c) lons[std::size_t(c)] = LonOfColumn(w, x0 + c);
    std::vector<const std::uint8_t*> rowIndexes;
    std::vector<std::uint8_t> asked;

    for (int top = y0; top < y1; top += kBandRows) {
        const int bottom = std::min(top + kBandRows, y1);
        std::int32_t lowest = INT_MAX, highest = -1;
        for (int py = top; py < bottom; ++py) {
            const double lat = LatOfRow(w, py);
            std::int32_t* cs = columns.data() + std::size_t(py - top) * width;
            std::int32_t* rs = rows.data() + std::size_t(py - top) * width;
            auto exact = [&](int c, std::int32_t& col, std::int32_t& row) {
                double x, y;
                LatLonToRasterPixel(lat, Folded(lons[std::size_t(c)]), x, y);
                col = Index(x, rasterWidth);
                row = col < 0 ? -1 : Index(y, rasterHeight);
            };
            double ax, ay;
            LatLonToRasterPixel(lat, Folded(lons[0]), ax, ay);
            for (int c = 0; c < width;) {
                const int next = std::min(c + kExactStep, width);
                double bx, by;
                LatLonToRasterPixel(lat, Folded(lons[std::size_t(next)]), bx, by);
                if (Turn(lons[std::size_t(c)]) != Turn(lons[std::size_t(next)]) || !std::isfinite(ax + ay + bx + by)) {
                    // Across the fold the straight line means nothing.
                    for (int k = c; k < next; ++k) exact(k, cs[k], rs[k]);
                } else {
                    const double sx = (bx - ax) / (next - c), sy = (by - ay) / (next - c);
                    for (int k = c; k < next; ++k) {
                        const double t = k - c;
                        cs[k] = Index(ax + sx * t, rasterWidth);
                        rs[k] = cs[k] < 0 ? -1 : Index(ay + sy * t, rasterHeight);
                    }
                }
                c = next;
                ax = bx;
                ay = by;
            }
            for (int k = 0; k < width; ++k)
                if (rs[k] >= 0) {
                    lowest = std::min(lowest, rs[k]);
                    highest = std::max(highest, rs[k]);
                }
        }
        // The raster rows of the band, decoded as they are first needed.
        if (highest >= lowest) {
            rowIndexes.assign(std::size_t(highest - lowest) + 1, nullptr);
            asked.assign(rowIndexes.size(), 0);
        }
        // Blocks of columns, so that the raster rows a block reads stay few
        // (a skewed chart crosses many rows along a view row). Black outside
        // the raster; a row that cannot be read leaves its pixels; a row not
        // kept as colour indexes is read from its runs.
        for (int left = 0; left < width; left += kBlockColumns) {
            const int right = std::min(left + kBlockColumns, width);
            for (int py = top; py < bottom; ++py) {
                std::uint32_t* out = pixels + std::size_t(py) * rowLength + x0;
                const std::int32_t* cs = columns.data() + std::size_t(py - top) * width;
                const std::int32_t* rs = rows.data() + std::size_t(py - top) * width;
                for (int k = left; k < right; ++k) {
                    if (rs[k] < 0) {
                        out[k] = 0;
                        continue;
                    }
                    const std::size_t i = std::size_t(rs[k] - lowest);
                    if (!asked[i]) {
                        rowIndexes[i] = RowIndexes(rs[k]);
                        asked[i] = 1;
                    }
                    if (rowIndexes[i])
                        out[k] = palette[rowIndexes[i][cs[k]]];
                    else
                        DecodeRow(out + k, rs[k], cs[k], cs[k] + 1);
                }
            }
        }
    }
}

int Bsb::RenderWarped(gfx::Canvas& target, const ChartViewPort& vp, const Viewport& view, const VOSKRegion& part)
{
    cacheValid = false;  // the source-rectangle cache does not hold these pixels
    cachedRegion = part;
    if (!readyToRender && !BuildRowIndex()) return 0;
    const WarpView w = MakeWarpView(vp, view);
    if (!MakeViewBuffer(w.width, w.height)) return 0;
    int result = 1;
    {
        gfx::PixelLock lock(viewBuffer);
        const int rowLength = int(lock.Stride() / 4);
        std::uint32_t* pixels = reinterpret_cast<std::uint32_t*>(lock.Data());
        const double sx = (w.transX - warpView.transX) * w.dpiX, sy = (w.transY - warpView.transY) * w.dpiY;
        const double dx = std::round(sx), dy = std::round(sy);
        const bool whole = std::fabs(sx - dx) < 1e-6 && std::fabs(sy - dy) < 1e-6;
        if (warpValid && w.SameScale(warpView) && whole && dx == 0.0 && dy == 0.0) {
            result = 0;
        } else if (warpValid && w.SameScale(warpView) && whole && std::fabs(dx) < w.width && std::fabs(dy) < w.height) {
            // The picture moves by (tx, ty): new (x, y) = old (x - tx, y - ty).
            const int tx = int(dx), ty = int(dy);
            const int keptWidth = w.width - std::abs(tx);
            auto moveRow = [&](int y) {
                std::uint32_t* to = pixels + std::size_t(y) * rowLength;
                const std::uint32_t* from = pixels + std::size_t(y - ty) * rowLength;
                if (tx >= 0)
                    std::memmove(to + tx, from, std::size_t(keptWidth) * 4);
                else
                    std::memmove(to, from - tx, std::size_t(keptWidth) * 4);
            };
            if (ty > 0)
                for (int y = w.height - 1; y >= ty; --y) moveRow(y);
            else
                for (int y = 0; y < w.height + ty; ++y) moveRow(y);
            if (ty != 0) WarpIntoBuffer(pixels, rowLength, w, {0, ty > 0 ? 0 : w.height + ty, w.width, std::abs(ty)});
            if (tx != 0) WarpIntoBuffer(pixels, rowLength, w, {tx > 0 ? 0 : w.width + tx, 0, std::abs(tx), w.height});
        } else {
            WarpIntoBuffer(pixels, rowLength, w, {0, 0, w.width, w.height});
        }
    }
    warpView = w;
    warpValid = true;
    DrawViewBuffer(target, vp, view.OpacityRaster, part);
    return result;
}
