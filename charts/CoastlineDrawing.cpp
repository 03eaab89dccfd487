// Drawing the land of the visible cells: filled, outlined, or as the land
// mask on the offscreen target.

#include "charts/CoastlineReader.h"

#include "core/DrawingWorkers.h"
#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double DegToRad = 0.017453292519943295;
constexpr double RadToDeg = 57.29577951308232;
constexpr double QuarterPi = 0.7853981633974483;

// Window position of a stored vertex (0..360 frame).
gfx::PointF ScreenOf(const CoastlineView& view, LonLat v)
{
    float x = v.lon;
    if (view.wrapLongitudes && x >= 180.0f) x -= 360.0f;
    const double X = double(x) * view.zoom + view.transX;
    const double Y = std::log(std::tan(QuarterPi - (double(v.lat) * DegToRad) * 0.5)) * RadToDeg * view.zoom +
                     view.transY;
    return {float(X), float(Y)};
}

// Appends the rings of a list to the path; rings of fewer than three
// vertices are not filled, and vertices falling on the point before them
// are dropped. False when none was added.
bool AddRings(gfx::PathGeometry& path, const CoastlineView& view, const CoastlineRingList& rings)
{
    std::vector<gfx::PointF> points;
    bool any = false;
    for (const CoastlineRing& ring : rings) {
        if (ring.size() < 3) continue;
        const gfx::PointF start = ScreenOf(view, ring[0]);
        points.clear();
        gfx::PointF last = start;
        for (std::size_t k = 1; k < ring.size(); ++k) {
            const gfx::PointF p = ScreenOf(view, ring[k]);
            if (p.x == last.x && p.y == last.y) continue;
            points.push_back(p);
            last = p;
        }
        path.BeginFigure(start, gfx::FigureBegin::Filled);
        path.AddLines(points);
        path.EndFigure(gfx::FigureEnd::Closed);
        any = true;
    }
    return any;
}

// One line per ring edge that is not a cell-border edge.
void DrawRings(gfx::Canvas& target, const CoastlineView& view, const CoastlineCell& cell,
               const CoastlineRingList& rings, const gfx::Brush& brush)
{
    cell.ForEachCoastEdge(rings, [&](const LonLat& a, const LonLat& b) {
        target.DrawLine(ScreenOf(view, a), ScreenOf(view, b), brush, 1.0f);
        return false;
    });
}

}  // namespace

CoastlineView CoastlineViewOf(const Viewport& view)
{
    CoastlineView v;
    v.west = view.West;
    v.east = view.East;
    v.south = view.South;
    v.north = view.North;
    v.zoom = view.Zoom;
    v.transX = view.TransX;
    v.transY = view.TransY;
    v.showLakes = view.ShowLakes;
    // Stored longitudes from 180 to 360 are drawn west of 180 when the view
    // holds longitude 0, or lies west of it.
    const float w = view.West > 180.0f ? view.West - 360.0f : view.West;
    const float e = view.East > 180.0f ? view.East - 360.0f : view.East;
    if (w < 0.0f && e > 0.0f)
        v.wrapLongitudes = true;
    else if (w > 0.0f && e < 180.0f)
        v.wrapLongitudes = false;
    else
        v.wrapLongitudes = w >= -180.0f;
    return v;
}

template <class Visit>
void CoastlineReader::ForEachVisibleCell(const CoastlineView& view, Visit&& visit)
{
    if (!file_ || !(view.east - view.west < 720.0f) || !(view.north >= view.south)) return;
    const int i0 = int(std::floor(view.west)), i1 = int(std::ceil(view.east));
    const int j0 = std::max(-90, int(std::floor(view.south))), j1 = std::min(90, int(std::ceil(view.north)));
    for (int i = i0; i < i1; ++i)
        for (int j = j0; j < j1; ++j)
            if (const CoastlineCell* cell = GetCell(WrapCellLonIndex(i), j)) visit(*cell);
}

void CoastlineReader::DrawCoastline(gfx::Canvas& target, const CoastlineView& view, const gfx::Brush& coast)
{
    ForEachVisibleCell(view, [&](const CoastlineCell& cell) {
        DrawRings(target, view, cell, cell.LandRings(), coast);
        if (view.showLakes) DrawRings(target, view, cell, cell.LakeRings(), coast);
    });
}

// The land of all visible cells is one path, and their lakes another: cells
// filled one by one would let the sea show through where two of them meet
// between pixel centres, a grid of faint lines over the land.
bool CoastlineReader::AddCells(gfx::PathGeometry& landPath, gfx::PathGeometry& lakePath, const CoastlineView& view,
                               bool& anyLake)
{
    landPath.SetFillMode(gfx::FillMode::Winding);
    lakePath.SetFillMode(gfx::FillMode::Winding);
    bool anyLand = false;
    anyLake = false;
    ForEachVisibleCell(view, [&](const CoastlineCell& cell) {
        anyLand |= AddRings(landPath, view, cell.LandRings());
        if (view.showLakes) anyLake |= AddRings(lakePath, view, cell.LakeRings());
    });
    return anyLand;
}

void CoastlineReader::FillCells(gfx::Canvas& target, const CoastlineView& view, const gfx::Brush& land,
                                const gfx::Brush& lakes)
{
    gfx::PathGeometry landPath, lakePath;
    bool anyLake = false;
    if (AddCells(landPath, lakePath, view, anyLake)) target.FillGeometry(landPath, land);
    if (anyLake) target.FillGeometry(lakePath, lakes);
}

void CoastlineReader::DrawShore(gfx::Canvas& target, const CoastlineView& view, const gfx::Brush& land,
                                const gfx::Brush& sea, const gfx::Brush& coast)
{
    gfx::PathGeometry landPath, lakePath;
    bool anyLake = false;
    const bool anyLand = AddCells(landPath, lakePath, view, anyLake);
    std::vector<gfx::PointF> ends;
    const auto addEdges = [&](const CoastlineCell& cell, const CoastlineRingList& rings) {
        cell.ForEachCoastEdge(rings, [&](const LonLat& a, const LonLat& b) {
            ends.push_back(ScreenOf(view, a));
            ends.push_back(ScreenOf(view, b));
            return false;
        });
    };
    ForEachVisibleCell(view, [&](const CoastlineCell& cell) {
        addEdges(cell, cell.LandRings());
        if (view.showLakes) addEdges(cell, cell.LakeRings());
    });
    if (!anyLand && !anyLake && ends.empty()) return;
    // Each band draws what the whole would there; a line of one DIP keeps
    // within half of it beside its ends, and one beyond a band is left out.
    const bool plain = target.GetTransform() == gfx::Matrix3x2::Identity();
    // A strip (after a move of the view) is not worth waking the threads.
    const gfx::RectF clip = target.ClipBounds();
    const float scale = target.DeviceScale();
    const bool large = double(clip.right - clip.left) * double(clip.bottom - clip.top) * scale * scale >= double(1 << 19);
    gfx::CanvasBands bands(target, large ? DrawingWorkerCount() : 1);
    RunOnDrawingWorkers(bands.Count(), [&](std::size_t i, std::size_t) {
        gfx::Canvas& band = bands.Band(i);
        const gfx::RectF rows = bands.Bounds(i);
        if (anyLand) band.FillGeometry(landPath, land);
        if (anyLake) band.FillGeometry(lakePath, sea);
        for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
            const gfx::PointF a = ends[k], b = ends[k + 1];
            if (plain && (std::max(a.y, b.y) < rows.top - 2 || std::min(a.y, b.y) > rows.bottom + 2)) continue;
            band.DrawLine(a, b, coast, 1.0f);
        }
    });
}

void CoastlineReader::FillLand(gfx::Canvas& target, const CoastlineView& view, const gfx::Brush& land,
                               const gfx::Brush& sea)
{
    FillCells(target, view, land, sea);
}

void CoastlineReader::FillLandPlain(gfx::Canvas& offscreen, const CoastlineView& view, const gfx::Brush& mask)
{
    FillCells(offscreen, view, mask, mask);
}

void CoastlineReader::DrawCoastline(RenderContext& rc, const Viewport& view, const gfx::Brush& coast)
{
    DrawCoastline(rc.Target, CoastlineViewOf(view), coast);
}

void CoastlineReader::FillLand(RenderContext& rc, const Viewport& view, const gfx::Brush& land,
                               const gfx::Brush& sea)
{
    FillLand(rc.Target, CoastlineViewOf(view), land, sea);
}

void CoastlineReader::DrawShore(RenderContext& rc, const Viewport& view, const gfx::Brush& land,
                                const gfx::Brush& sea, const gfx::Brush& coast)
{
    DrawShore(rc.Target, CoastlineViewOf(view), land, sea, coast);
}

void CoastlineReader::FillLandPlain(RenderContext& rc, const Viewport& view)
{
    FillLandPlain(rc.OffscreenTarget, CoastlineViewOf(view), rc.OffscreenWhiteBrush);
}

void UpdateCoastlineLevel(CoastlineReader& reader, const Viewport& view)
{
    reader.SetResolution(view.CoastlineLevel);
}
