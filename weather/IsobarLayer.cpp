// Isobars: every whole hPa, cell by cell on the grid of the step in force,
// the pressure interpolated in time between it and the next step.
#include "core/Viewport.h"
#include "platform/gfx/StrokeRecord.h"
#include "render/RenderContext.h"
#include "weather/ParallelFor.h"
#include "weather/WindGrib.h"

#include <cmath>
#include <vector>

namespace {

// The high side of a level holds the values that reach it.
bool AtOrAbove(double value, int level) { return value >= level; }

}  // namespace

bool WindGrib::IsobarSegments(const Viewport& view, double time, std::vector<IsobarSegment>& out)
{
    out.clear();
    const int k = TimeStepIndex(time);
    if (!flags[kPressure] || k < 0 || slot_[kFieldPressure] < 0)
        return false;
    SelectTimeStep(k);
    const bool last = size_t(k) + 1 >= steps.size();
    const bool samePoints = !last && steps[size_t(k)].PointCount() == steps[size_t(k) + 1].PointCount();
    double w = 0;
    if (!last) {
        const double span = stepTimes[size_t(k) + 1] - stepTimes[size_t(k)];
        w = span > 0 ? (time - stepTimes[size_t(k)]) / span : 0.0;
    }
    // Cells of step k, or of step k + 1 when the two grids differ.
    const int cellStep = last || samePoints ? k : k + 1;
    const GribGrid grid = steps[size_t(cellStep)].grid;
    if (!samePoints && !last)
        SelectTimeStep(cellStep);
    const size_t slot = size_t(slot_[kFieldPressure]);
    const auto valueAt = [&](size_t point, float lon, float lat, double& v) {
        if (last || samePoints) {
            const double a = PointRecord(k, point)[slot];
            if (std::isnan(a))
                return false;
            if (last || w == 0.0) {
                v = a;
                return true;
            }
            const double b = PointRecord(k + 1, point)[slot];
            if (std::isnan(b))
                return false;
            v = a + (b - a) * w;
            return true;
        }
        double a = 0, b = 0;
        if (!PressureAtStep(lon, lat, k, a) || !PressureAtStep(lon, lat, k + 1, b))
            return false;
        v = a + (b - a) * w;
        return true;
    };
    const size_t nx = size_t(grid.nx);
    // A cell is drawn when a corner is in view; the test is one of latitude
    // and one of longitude, so each row and column is tested once.
    std::vector<float> lons(nx);
    std::vector<char> lonInView(nx);
    for (size_t j = 0; j < nx; ++j) {
        lons[j] = float(grid.LongitudeOf(int(j)));
        lonInView[j] = view.IsLonLatInView(lons[j], view.South);
    }
    const auto latInView = [&](float lat) { return lat >= view.South && lat <= view.North; };
    for (int i = 0; i + 1 < grid.ny; ++i) {
        const float south = float(grid.LatitudeOf(i)), north = float(grid.LatitudeOf(i + 1));
        if (!latInView(south) && !latInView(north))
            continue;
        // A grid round the earth has a last cell over its seam, east of the last column.
        const size_t cells = nx < 2 ? 0 : grid.wraps ? nx : nx - 1;
        for (size_t j = 0; j < cells; ++j) {
            const size_t j1 = (j + 1) % nx;
            const float west = lons[j], east = lons[j1];
            if (!lonInView[j] && !lonInView[j1])
                continue;
            const size_t sw = size_t(i) * nx + j, se = size_t(i) * nx + j1, nw = sw + nx, ne = se + nx;
            double pSW = 0, pSE = 0, pNW = 0, pNE = 0;
            if (!valueAt(sw, west, south, pSW) || !valueAt(se, east, south, pSE) ||
                !valueAt(nw, west, north, pNW) || !valueAt(ne, east, north, pNE))
                continue;
            isobarCrossings.clear();
            AddIsobarCrossings(cellStep, sw, se, pSW, pSE, true);
            AddIsobarCrossings(cellStep, se, ne, pSE, pNE, false);
            AddIsobarCrossings(cellStep, nw, ne, pNW, pNE, true);
            AddIsobarCrossings(cellStep, sw, nw, pSW, pNW, false);
            const std::vector<IsobarCrossing>& c = isobarCrossings;
            const auto join = [&](size_t a, size_t b, bool saddle) {
                out.push_back({{c[a].longitude, c[a].latitude}, {c[b].longitude, c[b].latitude}, c[a].level, saddle});
            };
            if (c.size() == 4 && c[0].level == c[1].level && c[0].level == c[2].level && c[0].level == c[3].level) {
                // Four crossings of one level, one an edge: the side of the
                // level the middle lies on tells which corners it joins.
                const int level = c[0].level;
                const float midLon = (c[0].longitude + c[2].longitude) / 2, midLat = (c[0].latitude + c[2].latitude) / 2;
                double m = (pSW + pSE + pNW + pNE) / 4;
                double a = 0, b = 0;
                if (PressureAtStep(midLon, midLat, k, a)) {
                    m = a;
                    if (!last && w != 0.0 && PressureAtStep(midLon, midLat, k + 1, b))
                        m = a + (b - a) * w;
                }
                if (AtOrAbove(m, level) == AtOrAbove(pSE, level)) {
                    join(0, 3, true);  // south to west, north to east
                    join(2, 1, true);
                } else {
                    join(0, 1, true);  // south to east, north to west
                    join(2, 3, true);
                }
                continue;
            }
            for (size_t a = 0; a < c.size(); ++a)
                for (size_t b = a + 1; b < c.size(); ++b)
                    if (c[a].level == c[b].level)
                        join(a, b, false);
        }
    }
    return true;
}

void WindGrib::DrawIsobars(RenderContext& rc, const Viewport& view, double time)
{
    if (!flags[kPressure] || TimeStepIndex(time) < 0 || slot_[kFieldPressure] < 0)
        return;
    // The lines follow from the file's values and steps, the time and the view alone:
    // while those stay, the kept picture is painted without contouring the
    // grid again.
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::WindsColorIsobars);
    PictureKey key;
    key.AddBrush(brush);
    key.Add(LoadCount());
    key.Add(timeShift);  // moves the steps under the time
    key.Add(time);
    for (double d : {view.Zoom, view.TransX, view.TransY})
        key.Add(d);
    for (float f : {view.North, view.South, view.West, view.East})
        key.Add(f);
    isobarPicture_.Draw(rc, key.Value(), [&](RenderContext& target) {
        std::vector<IsobarSegment> segments;
        if (!IsobarSegments(view, time, segments))
            return;
        // Stroked a few hundred lines at a time, the 1015 hPa line apart at
        // its double width, in the fast antialiasing: a stroke per line
        // costs more than the line, and dense lines their scan conversion.
        // The strokes are drawn onto bands of the picture, a thread each.
        constexpr std::size_t BatchEnds = 512;
        std::vector<gfx::PointF> thin, thick;
        gfx::StrokeRecord strokes;
        const auto flush = [&](std::vector<gfx::PointF>& ends, float width) {
            if (ends.size() >= 2)
                strokes.AddLines(ends, brush, width, nullptr, gfx::AntialiasMode::Fast);
            ends.clear();
        };
        for (const IsobarSegment& s : segments) {
            float ax = 0, ay = 0, bx = 0, by = 0;
            if (!view.SegmentToScreen(s.a, s.b, ax, ay, bx, by))
                continue;
            std::vector<gfx::PointF>& ends = s.level == 1015 ? thick : thin;
            ends.push_back({ax, ay});
            ends.push_back({bx, by});
            if (ends.size() >= BatchEnds)
                flush(ends, s.level == 1015 ? 2.0f : 1.0f);
        }
        flush(thin, 1.0f);
        flush(thick, 2.0f);
        strokes.DrawInBands(target.Target, ParallelWorkerCount(64),
                            [](std::size_t n, const auto& fn) { ParallelFor(n, fn); });
    });
}
