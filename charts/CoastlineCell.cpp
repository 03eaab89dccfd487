/*
 * Answers two questions about one coastline cell: whether a point is on land, and whether a leg
 * crosses the land's edges. The constructor builds two indexes from land_, and the queries only
 * read them. ContainsPoint counts edge flips within one latitude band, while LegCrossesLand tests
 * the edges listed in the grid bins the leg can reach. ContainsPointPlain and SegmentCrossesRings
 * use no index and walk the rings; the latter also serves very long legs. Both indexes hold copies
 * of the edges, so a change to land_ would need them rebuilt.
 */
#include "charts/CoastlineCell.h"

#include <algorithm>
#include <cmath>

namespace {

// Leg boxes are widened by this much (degrees) before the grid look-up, so
// rounding in the crossing arithmetic can never reach an edge left out.
constexpr double LegMargin = 1e-4;
// Edges reaching further than this outside the cell skip the grid.
constexpr double WideEdgeSlack = 0.01;

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

CoastlineCell::CoastlineCell(int lonIndex, int latIndex, const CoastlineFileHeader& header, CoastlineRingList land,
                             CoastlineRingList lakes)
    : lonIndex_(lonIndex), latIndex_(latIndex), header_(header), land_(std::move(land)), lakes_(std::move(lakes)),
      west_(float(lonIndex)), east_(float(lonIndex + header.lonStep)), south_(float(latIndex)),
      north_(float(latIndex + header.latStep))
{
    BuildBands();
    BuildGrid();
}

bool CoastlineCell::ContainsPointPlain(float x, float y) const
{
    // The flips of all rings go into one state, so an odd total means inside, and a ring lying
    // within another turns land off again.
    bool inside = false;
    for (const CoastlineRing& ring : land_) {
        const std::size_t n = ring.size();
        for (std::size_t k = 0; k < n; ++k) {
            const LonLat& vk = ring[k];
            // The first vertex is paired with the last, so a ring is closed whether or not it
            // repeats its first point.
            const LonLat& vm = ring[k == 0 ? n - 1 : k - 1];
            if (EdgeFlips(x, y, vk.lon, vk.lat, vm.lon, vm.lat)) inside = !inside;
        }
    }
    return inside;
}

bool CoastlineCell::SegmentCrossesRings(const CoastlineRingList& rings, LonLat previous, LonLat position) const
{
    const CoastLeg leg(previous, position);
    return ForEachCoastEdge(rings, [&](const LonLat& a, const LonLat& b) {
        return EdgeMeetsLeg(leg, CoastEdge::From(a, b));
    });
}

void CoastlineCell::BuildBands()
{
    float lo = INFINITY, hi = -INFINITY;
    std::size_t edges = 0;
    for (const CoastlineRing& ring : land_)
        for (const LonLat& v : ring) {
            lo = std::min(lo, v.lat);
            hi = std::max(hi, v.lat);
            ++edges;
        }
    if (edges == 0 || !(hi > lo)) return;  // no edge can straddle any latitude
    bandSouth_ = lo;
    bandNorth_ = hi;
    // Aims at about eight edges per band, within 1 to 512: 100 edges give 12 bands and 10000 give
    // 512.
    bandCount_ = int(std::clamp<std::size_t>(edges / 8, 1, 512));
    bandHeight_ = (hi - lo) / float(bandCount_);
    // Over a tiny span the division can round to zero, which bandOf would then divide by.
    if (!(bandHeight_ > 0.0f)) bandCount_ = 1, bandHeight_ = hi - lo;

    // ContainsPoint repeats this formula, and the two must stay alike, or a point would search a
    // band its edges were not put in. The clamp brings the northern limit, which works out as
    // bandCount_, into the last band.
    auto bandOf = [&](float y) { return ClampInt(int((y - bandSouth_) / bandHeight_), 0, bandCount_ - 1); };
    // Edges are counted one place above their band, so the running sum gives each band's start:
    // bands with 2, 0 and 3 edges give 0, 2, 2, 5.
    std::vector<std::uint32_t> counts(std::size_t(bandCount_) + 1, 0);
    auto forEachEdge = [&](auto&& visit) {
        for (const CoastlineRing& ring : land_) {
            const std::size_t n = ring.size();
            for (std::size_t k = 0; k < n; ++k) {
                const LonLat& vk = ring[k];
                const LonLat& vm = ring[k == 0 ? n - 1 : k - 1];
                if (vk.lat == vm.lat) continue;  // never straddles
                // bandOf is monotone, so an edge straddling y is in y's band.
                const int b0 = bandOf(std::min(vk.lat, vm.lat));
                const int b1 = bandOf(std::max(vk.lat, vm.lat));
                visit(BandEdge{vk.lon, vk.lat, vm.lon, vm.lat}, b0, b1);
            }
        }
    };
    forEachEdge([&](const BandEdge&, int b0, int b1) {
        for (int b = b0; b <= b1; ++b) ++counts[std::size_t(b) + 1];
    });
    for (int b = 0; b < bandCount_; ++b) counts[std::size_t(b) + 1] += counts[std::size_t(b)];
    // Saved before the second pass, which uses counts as write positions and moves them on.
    bandStart_ = counts;
    bandEdges_.resize(counts.back());
    forEachEdge([&](const BandEdge& e, int b0, int b1) {
        for (int b = b0; b <= b1; ++b) bandEdges_[counts[std::size_t(b)]++] = e;
    });
}

bool CoastlineCell::ContainsPoint(float x, float y) const
{
    // Outside [south, north) no edge has one end strictly north and one not.
    if (bandCount_ == 0 || !(y >= bandSouth_ && y < bandNorth_)) return false;
    // An edge reaching over several bands is stored in each of them, so this one band holds every
    // edge that can flip for y, and holds it once.
    const int b = ClampInt(int((y - bandSouth_) / bandHeight_), 0, bandCount_ - 1);
    bool inside = false;
    const BandEdge* e = bandEdges_.data() + bandStart_[std::size_t(b)];
    const BandEdge* end = bandEdges_.data() + bandStart_[std::size_t(b) + 1];
    for (; e != end; ++e)
        if (EdgeFlips(x, y, e->xk, e->yk, e->xm, e->ym)) inside = !inside;
    return inside;
}

void CoastlineCell::BuildGrid()
{
    // The cell's frame: longitudes near its middle, in -180..180.
    centre_ = lonIndex_ + 0.5 * header_.lonStep;
    if (centre_ > 180.0) centre_ -= 360.0;
    gridWest_ = centre_ - 0.5 * header_.lonStep;
    gridSouth_ = latIndex_;
    const double gridEast = gridWest_ + header_.lonStep, gridNorth = gridSouth_ + header_.latStep;

    std::size_t edges = 0;
    for (const CoastlineRing& ring : land_) edges += ring.size();
    gridEdges_.reserve(edges);
    ForEachCoastEdge(land_, [&](const LonLat& a, const LonLat& b) {
        const CoastEdge e = CoastEdge::From(a, b);
        // The start is brought near the cell's middle and the end follows by the edge's own
        // difference, so an edge across the 180th meridian stays in one piece.
        const double x1 = centre_ + WrapHalfTurn(double(e.ex) - centre_), x2 = x1 + e.du;
        const double y1 = e.ey, y2 = y1 + e.dv;
        gridEdges_.push_back({e, float(std::min(x1, x2)), float(std::max(x1, x2)), float(std::min(y1, y2)),
                              float(std::max(y1, y2))});
        return false;
    });
    if (gridEdges_.empty()) return;
    // Aims at about two edges per bin: 200 edges give a 10 by 10 grid, and from 32768 edges on the
    // side stays at 128.
    const int side = int(std::clamp(std::sqrt(double(gridEdges_.size()) / 2.0), 1.0, 128.0));
    gridColumns_ = gridRows_ = side;
    binWidth_ = double(header_.lonStep) / side;
    binHeight_ = double(header_.latStep) / side;

    struct Span {
        int c0, c1, r0, r1;
    };
    auto spanOf = [&](const GridEdge& g, Span& s) {
        // A NaN bound is unequal to itself, so such an edge also goes to the wide list instead of
        // being turned into a bin number.
        if (g.minX < gridWest_ - WideEdgeSlack || g.maxX > gridEast + WideEdgeSlack ||
            g.minY < gridSouth_ - WideEdgeSlack || g.maxY > gridNorth + WideEdgeSlack || !(g.minX == g.minX) ||
            !(g.minY == g.minY))
            return false;
        // The same monotone bin functions as the look-up, over the box
        // widened by the float rounding of its bounds and more.
        s.c0 = Column(g.minX - LegMargin);
        s.c1 = Column(g.maxX + LegMargin);
        s.r0 = Row(g.minY - LegMargin);
        s.r1 = Row(g.maxY + LegMargin);
        return true;
    };
    std::vector<std::uint32_t> counts(std::size_t(side) * side + 1, 0);
    std::vector<Span> spans(gridEdges_.size());
    for (std::uint32_t index = 0; index < gridEdges_.size(); ++index) {
        Span& s = spans[index];
        if (!spanOf(gridEdges_[index], s)) {
            // Marks the edge as held in wideEdges_, so the filling pass below skips it.
            s.c0 = -1;
            wideEdges_.push_back(index);
            continue;
        }
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c) ++counts[std::size_t(r) * side + c + 1];
    }
    for (std::size_t b = 1; b < counts.size(); ++b) counts[b] += counts[b - 1];
    // The same layout as the bands, with bin r * side + c; the copy keeps the starts while counts
    // moves on.
    binStart_ = counts;
    binEdges_.resize(counts.back());
    for (std::uint32_t index = 0; index < gridEdges_.size(); ++index) {
        const Span& s = spans[index];
        if (s.c0 < 0) continue;
        for (int r = s.r0; r <= s.r1; ++r)
            for (int c = s.c0; c <= s.c1; ++c) binEdges_[counts[std::size_t(r) * side + c]++] = index;
    }
}

bool CoastlineCell::LegCrossesLand(LonLat previous, LonLat position) const
{
    if (gridEdges_.empty()) return false;
    const CoastLeg leg(previous, position);
    // The grid frames the leg by its start, within half a turn of the cell's
    // middle; a leg long enough to reach the cell from beyond that half turn
    // would be looked up a turn away: walk every edge.
    if (std::fabs(leg.legDx) + 0.5 * header_.lonStep + WideEdgeSlack + LegMargin >= 180.0)
        return SegmentCrossesRings(land_, previous, position);
    // Tested before the box check below, because these edges reach outside the cell and can meet a
    // leg that stays clear of the grid.
    for (std::uint32_t index : wideEdges_)
        if (EdgeMeetsLeg(leg, gridEdges_[index].edge)) return true;

    const double x1 = centre_ + WrapHalfTurn(double(leg.x0) - centre_), x2 = x1 + leg.legDx;
    const double y1 = leg.y0, y2 = y1 + leg.legDy;
    const double minX = std::min(x1, x2) - LegMargin, maxX = std::max(x1, x2) + LegMargin;
    const double minY = std::min(y1, y2) - LegMargin, maxY = std::max(y1, y2) + LegMargin;
    const double gridEast = gridWest_ + binWidth_ * gridColumns_, gridNorth = gridSouth_ + binHeight_ * gridRows_;
    if (maxX < gridWest_ - WideEdgeSlack || minX > gridEast + WideEdgeSlack || maxY < gridSouth_ - WideEdgeSlack ||
        minY > gridNorth + WideEdgeSlack || !(minX == minX) || !(minY == minY))
        return false;
    // Row by row, the columns the leg can reach within the row's latitudes.
    const int r0 = Row(minY), r1 = Row(maxY);
    // Longitude gained per degree of latitude. A leg along a parallel has none and searches its
    // full width instead.
    const double slope = (y2 != y1) ? (x2 - x1) / (y2 - y1) : 0.0;
    for (int r = r0; r <= r1; ++r) {
        double lo = minX, hi = maxX;
        // Leaving margins aside, a leg from (0.1, 0.1) to (0.7, 0.4) has slope 2; with rows 0.25
        // high from latitude 0, the first row needs longitudes 0.1 to 0.4 and the second 0.4 to
        // 0.7.
        if (y2 != y1 && r0 != r1) {
            const double ya = std::max(minY, gridSouth_ + r * binHeight_ - LegMargin);
            const double yb = std::min(maxY, gridSouth_ + (r + 1) * binHeight_ + LegMargin);
            const double xa = x1 + (ya - y1) * slope, xb = x1 + (yb - y1) * slope;
            // The widened latitudes can lie beyond the leg's ends, so the range is held to the
            // leg's own box.
            lo = std::max(minX, std::min(xa, xb) - LegMargin);
            hi = std::min(maxX, std::max(xa, xb) + LegMargin);
        }
        const int c0 = Column(lo), c1 = Column(hi);
        for (int c = c0; c <= c1; ++c) {
            const std::size_t bin = std::size_t(r) * gridColumns_ + c;
            for (std::uint32_t k = binStart_[bin]; k < binStart_[bin + 1]; ++k) {
                const GridEdge& g = gridEdges_[binEdges_[k]];
                // A cheap box test ahead of the exact one. An edge listed in several bins may come
                // up again, which costs time but does not change the answer.
                if (g.maxX < minX || g.minX > maxX || g.maxY < minY || g.minY > maxY) continue;
                if (EdgeMeetsLeg(leg, g.edge)) return true;
            }
        }
    }
    return false;
}
