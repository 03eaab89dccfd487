/*
 * Turns chains of longitude and latitude into window points, and window lines into the outlines of
 * front marks and storm hooks. ChainShift picks one whole turn for a chain; the visibility test
 * and the conversion both use it, so they agree on where the chain lies. FrontMarks works on the
 * converted line, which keeps the spacing and size of marks the same at every zoom. Nothing is
 * kept between calls.
 */
#include "downloads/IacFleetSymbols.h"

#include "core/Viewport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The chain must not be empty; both callers check that first. A chain from 170 to 190 has its
// middle at 180; for a view from -180 to -140, centred on -160, the distance is 340 unshifted and
// 20 with -360, so -360 is returned.
float ChainShift(const Viewport& view, std::span<const LonLat> chain)
{
    float lo = chain.front().lon, hi = lo;
    for (LonLat p : chain)
        lo = std::min(lo, p.lon), hi = std::max(hi, p.lon);
    const float middle = (lo + hi) / 2, centre = (view.West + view.East) / 2;
    float best = 0;
    // The strict comparison keeps the shift of 0 when another is equally near.
    for (float shift : {360.0f, -360.0f})
        if (std::fabs(middle + shift - centre) < std::fabs(middle + best - centre))
            best = shift;
    return best;
}

}  // namespace

std::vector<gfx::PointF> ChainToScreen(const Viewport& view, std::span<const LonLat> chain)
{
    std::vector<gfx::PointF> out;
    if (chain.empty())
        return out;
    const float shift = ChainShift(view, chain);
    for (LonLat p : chain)
        out.push_back({float((p.lon + shift) * view.Zoom + view.TransX), view.LatToY(p.lat)});
    return out;
}

bool ChainMeetsView(const Viewport& view, std::span<const LonLat> chain)
{
    if (chain.empty())
        return false;
    const float shift = ChainShift(view, chain);
    float west = chain.front().lon, east = west, south = chain.front().lat, north = south;
    for (LonLat p : chain) {
        west = std::min(west, p.lon), east = std::max(east, p.lon);
        south = std::min(south, p.lat), north = std::max(north, p.lat);
    }
    // Compares boxes, not the line itself, so a chain that only passes a corner of the view can
    // still count as meeting it.
    return west + shift <= view.East && east + shift >= view.West && south <= view.North && north >= view.South;
}

// Walks the line segment by segment, with walked as the arc length at the segment's start. The
// count n runs over the whole line, so the two shapes keep alternating across corners.
std::vector<IacFrontMark> FrontMarks(std::span<const gfx::PointF> line, IacFrontMarks marks, float spacing, float size)
{
    std::vector<IacFrontMark> out;
    if (marks == IacFrontMarks::None || line.size() < 2 || spacing <= 0)
        return out;
    float next = spacing / 2;  // arc length of the next mark's middle
    float walked = 0;
    int n = 0;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const gfx::PointF a = line[k], b = line[k + 1];
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
        // A repeated point gives a segment of no length, which would divide by zero below.
        if (length <= 0)
            continue;
        const float tx = dx / length, ty = dy / length;
        // Heading right, t is (1, 0) and n is (0, -1), which is up in the window.
        const float nx = ty, ny = -tx;  // left of the direction, y down
        for (; next + size <= walked + length; next += spacing, ++n) {
            // With size 7 and a corner at 50, a mark due at 54 moves to 57 so that its base starts
            // at the corner. A segment shorter than twice the size gets no mark.
            next = std::max(next, walked + size);  // a mark does not round a corner
            if (next + size > walked + length)
                break;
            const float s = next - walked;
            const gfx::PointF m{a.x + tx * s, a.y + ty * s};
            bool triangle = marks == IacFrontMarks::Cold;
            float side = 1;
            if (marks == IacFrontMarks::Occlusion || marks == IacFrontMarks::QuasiStationary) {
                // Even marks are triangles, so the line starts with one.
                triangle = n % 2 == 0;
                if (marks == IacFrontMarks::QuasiStationary && !triangle)
                    side = -1;
            }
            IacFrontMark mark{triangle ? IacMarkShape::Triangle : IacMarkShape::Semicircle, {}};
            if (triangle) {
                mark.outline = {{m.x - tx * size, m.y - ty * size},
                                {m.x + nx * size * 1.3f, m.y + ny * size * 1.3f},
                                {m.x + tx * size, m.y + ty * size}};
            } else {
                // Thirteen points from the back end of the base over the top, at step 6, to the
                // front end.
                for (int step = 0; step <= 12; ++step) {
                    const float angle = float(std::numbers::pi) * step / 12;
                    const float c = std::cos(angle), sn = std::sin(angle);
                    mark.outline.push_back({m.x - tx * size * c + side * nx * size * sn,
                                            m.y - ty * size * c + side * ny * size * sn});
                }
            }
            out.push_back(std::move(mark));
        }
        walked += length;
    }
    return out;
}

std::vector<std::vector<gfx::PointF>> TropicalStormHooks(gfx::PointF centre, float radius)
{
    std::vector<std::vector<gfx::PointF>> hooks(2);
    for (int h = 0; h < 2; ++h) {
        const float turn = h * float(std::numbers::pi);
        for (int step = 0; step <= 8; ++step) {
            // From the disc's edge outwards, curling a quarter turn.
            const float angle = turn + float(std::numbers::pi) / 2 * step / 8;
            // The radius doubles along the hook: from 5 to 10 for a disc of 5. The second hook is
            // the first turned by 180 degrees.
            const float r = radius * (1.0f + step / 8.0f);
            hooks[std::size_t(h)].push_back({centre.x + r * std::cos(angle), centre.y - r * std::sin(angle)});
        }
    }
    return hooks;
}
