/*
 * Holds one chart of the Plexa library: Open copies its header, outline, extent and tile list, and
 * later calls turn outline pixels into positions and screen points. Close drops the library handle
 * alone; EnsureOpen gets it back from the stored path, so the copied data must not point into the
 * handle. Open has to read the outline before ComputeExtent, which may reorder it for
 * four-cornered charts, an order OutlineScreenPolygon relies on.
 */
#include "charts/PlexaChartItem.h"

#include "charts/ChartViewPort.h"
#include "charts/PlexaLibrary.h"
#include "core/FileNames.h"
#include "core/Viewport.h"

#include <cmath>

namespace {

// Bounds on the counts the library reports, before anything is allocated.
constexpr std::int32_t kMaxOutlinePoints = 1 << 20;
constexpr std::int32_t kMaxTiles = 1 << 20;

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

} // namespace

PlexaChartItem::~PlexaChartItem() { Close(); }

bool PlexaChartItem::EnsureOpen()
{
    // A failed open leaves the handle null, so the next call tries again.
    if (!handle)
        handle = PlexaLibOpenChart(path.c_str());
    return handle != nullptr;
}

void PlexaChartItem::Close()
{
    if (handle) {
        PlexaLibCloseChart(handle);
        handle = nullptr;
    }
}

bool PlexaChartItem::Open(const std::string& chartPath)
{
    path = chartPath;
    title = FileTitle(path);
    handle = PlexaLibOpenChart(path.c_str());
    if (!handle)
        return false;
    // From here on a false return leaves the handle open until Close or the destructor.
    if (!PlexaLibGetChartInfo(handle, &info))
        return false;
    mapName = TextOf(info.mapName);
    comment = TextOf(info.comment);
    scanDate = TextOf(info.scanDate);
    // The texts belong to the handle, which is closed between renders.
    info.path = info.mapName = info.comment = info.scanDate = info.revisionDate = nullptr;
    // The two world charts are drawn without the outline clip; the second
    // counts one step coarser than its header says.
    if (title == "GB4000-0")
        noClip = true;
    else if (title == "GB4000-1") {
        ++info.origScale;
        noClip = true;
    }
    if (!PlexaLibGetDatumInfo(handle, &datum))
        return false;

    // The first call, without a buffer, asks for the count. The second may deliver fewer points,
    // which shortens the list; a result of zero or less empties it.
    const std::int32_t n = PlexaLibGetOutline(handle, nullptr, 0);
    if (n > 0 && n <= kMaxOutlinePoints) {
        outline.assign(std::size_t(n), PlexaOutlinePoint{0, 0});
        const std::int32_t got = PlexaLibGetOutline(handle, outline.data(), n);
        outline.resize(std::size_t(got > 0 && got < n ? got : (got <= 0 ? 0 : n)));
    }
    // Copied before ComputeExtent can reorder outline: GetCoverageRegion takes the points in the
    // library's order.
    libraryOutline = outline;
    ComputeExtent();
    if (!outline.empty() && !extent.valid)
        return false;  // not one outline point has a position

    const std::int32_t count = PlexaLibGetTileCount(handle);
    tileCount = count > 0 && count <= kMaxTiles ? count : 0;
    tiles.assign(std::size_t(tileCount), PlexaTileInfo{});
    for (std::int32_t i = 0; i < tileCount; ++i) {
        PlexaTileInfo& t = tiles[std::size_t(i)];
        if (!PlexaLibGetTileInfo(handle, i, &t))
            t = PlexaTileInfo{};  // zero size: never placed
        // Not kept, since RenderTile decodes into a PlexaTileInfo of its own.
        t.bitmapInfo = t.pixels = nullptr;
    }
    return true;
}

bool PlexaChartItem::PixelToGeo(double x, double y, double& lon, double& lat)
{
    EnsureOpen();
    double lo = 0.0, la = 0.0;
    if (!PlexaLibPixelToGeo(handle, x, y, &lo, &la) || !std::isfinite(lo) || !std::isfinite(la))
        return false;
    lon = lo;
    lat = la;
    return true;
}

void PlexaChartItem::ComputeExtent()
{
    if (!EnsureOpen())
        return;
    // Starts inside out so that the first position sets the limits.
    west = 360.0f;
    east = -360.0f;
    south = 90.0f;
    north = -90.0f;
    if (outline.empty())
        return;
    bool any = false;
    for (const PlexaOutlinePoint& p : outline) {
        double lon = 0.0, lat = 0.0;
        if (!PixelToGeo(p.x, p.y, lon, lat))
            continue;
        any = true;
        if (west > lon) west = float(lon);
        if (lon > east) east = float(lon);
        if (south > lat) south = float(lat);
        if (lat > north) north = float(lat);
    }
    if (!any)
        return;
    // A chart wholly west of -180 is written a turn further east: -200..-185 becomes 160..175.
    if (east < -180.0f && west < -180.0f) {
        west += 360.0f;
        east += 360.0f;
    }
    extent.Set(south, west, north, east);

    // Small-scale charts with four corners get them sorted by their side of the mean point.
    // Corners (0,0), (100,0), (100,80), (0,80) have the mean (50,40) and end up as (0,0), (0,80),
    // (100,80), (100,0).
    if (NativeScale() > 1000000 && outline.size() == 4) {
        fourCorner = true;
        long long sx = 0, sy = 0;
        for (const PlexaOutlinePoint& p : outline) {
            sx += p.x;
            sy += p.y;
        }
        const long long mx = sx / 4, my = sy / 4;  // toward zero
        const std::vector<PlexaOutlinePoint> given = outline;
        // Rows grow downward: upper left, lower left, lower right, upper right.
        for (const PlexaOutlinePoint& p : given) {
            int slot = -1;
            if (p.x < mx && p.y < my) slot = 0;
            else if (p.x < mx && p.y > my) slot = 1;
            else if (p.x > mx && p.y > my) slot = 2;
            else if (p.x > mx && p.y < my) slot = 3;
            if (slot >= 0)
                outline[std::size_t(slot)] = p;
        }
    }
}

VOSKRegion PlexaChartItem::GetCoverageRegion(const VOSKRegion& clip, const Viewport& view)
{
    if (!EnsureOpen())
        return VOSKRegion(0, 0, 0, 0);
    std::vector<VOSKRegion::Point> points;
    points.reserve(libraryOutline.size());
    for (const PlexaOutlinePoint& p : libraryOutline) {
        double lon = 0.0, lat = 0.0;
        if (!PixelToGeo(p.x, p.y, lon, lat))
            continue;
        const ChartPixel q = GeoToPixel(view, lat, lon);
        points.push_back({q.x, q.y});
    }
    VOSKRegion region(int(points.size()), points.data(), VOSKRegion::FillRule::EvenOdd);
    region.ODoIntersect(clip);
    return region;
}

// A chart without a valid extent meets no view, because IntersectOut answers true for an invalid
// box.
bool PlexaChartItem::MeetsView(const ChartViewPort& vp) const { return !vp.box.IntersectOut(extent); }

// Gives 0 when the longitude is in view, -1 when it lies nearer the west edge and +1 when nearer
// the east edge or equally far, going round the earth. In a view of -10..10, longitude 20 has d1 =
// 330 and d2 = 10, hence +1.
int PlexaLonClass(const Viewport& view, double lon)
{
    const double w = view.West, e = view.East;
    if (w <= lon && lon <= e)
        return 0;
    if (e > 180.0 && w <= lon + 360.0 && lon + 360.0 <= e)
        return 0;
    const float d1 = float(std::fabs(lon < w ? w - lon : 360.0 - lon + w));
    const float d2 = float(360.0 - std::fabs(w - e) - d1);
    return d2 > d1 ? -1 : +1;
}

std::vector<gfx::PointF> PlexaChartItem::OutlineScreenPolygon(const Viewport& view)
{
    std::vector<gfx::PointF> polygon;
    std::vector<double> lons;
    polygon.reserve(outline.size());
    for (const PlexaOutlinePoint& p : outline) {
        double lon = 0.0, lat = 0.0;
        if (!PixelToGeo(p.x, p.y, lon, lat))
            continue;
        polygon.push_back({view.LonToX(float(lon)), view.LatToY(float(lat))});
        lons.push_back(lon);
    }
    // With a corner missing the indices no longer name corners, so the points stay as projected.
    if (!fourCorner || polygon.size() != 4)
        return polygon;

    const double k = view.Zoom, ox = view.TransX;
    auto shifted = [&](double lon, double turn) { return float((lon + turn) * k + ox); };
    auto place = [&](int corner, float x) { polygon[std::size_t(corner)].x = x; };
    const int lowerLeft = PlexaLonClass(view, lons[1]), lowerRight = PlexaLonClass(view, lons[2]);
    // The left side lies just past the east edge while the right is in view, so the left corners 0
    // and 1 move a turn west. The next case mirrors it for the right corners 2 and 3.
    if (lowerLeft == +1 && lowerRight == 0) {
        place(0, shifted(lons[0], -360.0));
        place(1, shifted(lons[1], -360.0));
    } else if (lowerLeft == 0 && lowerRight == -1) {
        place(2, shifted(lons[2], 360.0));
        place(3, shifted(lons[3], 360.0));
    } else if (lowerLeft == 0 && lowerRight == 0) {
        const float x1 = view.LonToX(float(lons[1])), x2 = view.LonToX(float(lons[2]));
        // Both lower corners are in view, yet the right one does not land right of the left one.
        // With a view of -180..180 and corners at 170 and -170, a is 10 and b is -350, so the left
        // side goes to -190 and the right to 190.
        if (x2 <= x1) {
            const float a = float(std::fabs(lons[2] - view.West));
            const float b = float(std::fabs(lons[1] - view.East) - 360.0);
            if (!(b > a)) {
                place(0, shifted(lons[0], -360.0));
                place(1, shifted(lons[1], -360.0));
            }
            place(2, shifted(lons[2], 360.0));
            place(3, shifted(lons[3], 360.0));
        }
    }
    return polygon;
}
