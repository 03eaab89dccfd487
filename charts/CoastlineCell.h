#pragma once
// One one-degree cell of a coastline file: its land rings and lake rings,
// vertices as stored (longitudes in the 0..360 frame), and the indexes that
// make the land and crossing tests cheap on fine levels.

#include "charts/CoastlineFile.h"
#include "core/Bearings.h"
#include "core/LonLat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

using CoastlineRing = std::vector<LonLat>;  // implicitly closed
using CoastlineRingList = std::vector<CoastlineRing>;

// The leg of a crossing test, from the previous position (x0, y0) to the
// position: its longitude difference wrapped, its latitude difference in
// single precision, both widened to double.
struct CoastLeg {
    float x0 = 0, y0 = 0;
    double legDx = 0, legDy = 0;

    CoastLeg() = default;
    CoastLeg(LonLat previous, LonLat position)
        : x0(previous.lon), y0(previous.lat),
          legDx(WrapHalfTurn(double(position.lon) - double(previous.lon))),
          legDy(double(float(position.lat - previous.lat)))
    {
    }
};

// A ring edge as the crossing test sees it: the start with a longitude
// above 180 taken minus 360, its wrapped longitude difference and its
// single-precision latitude difference.
struct CoastEdge {
    float ex = 0, ey = 0;
    double du = 0, dv = 0;

    static CoastEdge From(LonLat a, LonLat b)
    {
        const float ax = a.lon > 180.0f ? a.lon - 360.0f : a.lon;
        const float bx = b.lon > 180.0f ? b.lon - 360.0f : b.lon;
        return {ax, a.lat, WrapHalfTurn(double(bx) - double(ax)), double(float(b.lat - a.lat))};
    }
};

// Both bounds inclusive: a leg ending on an edge, or touching a vertex,
// meets it; a parallel (or degenerate) edge never does.
inline bool EdgeMeetsLeg(const CoastLeg& leg, const CoastEdge& e)
{
    const double dx = WrapHalfTurn(double(e.ex) - double(leg.x0));
    const double dy = double(float(e.ey - leg.y0));
    const double denom = leg.legDy * e.du - leg.legDx * e.dv;
    if (denom == 0.0) return false;
    const double t = (dy * leg.legDx - leg.legDy * dx) / denom;
    const double s = (dy * e.du - dx * e.dv) / denom;
    return t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0;
}

// One step of the even-odd rule: the edge from vertex m to vertex k flips
// the point (x, y) when exactly one end lies strictly north of it and the
// crossing lies strictly east of it.
inline bool EdgeFlips(float x, float y, float xk, float yk, float xm, float ym)
{
    if ((ym > y) == (yk > y)) return false;
    const float xc = (y - yk) * (xm - xk) / (ym - yk) + xk;
    return xc > x;
}

class CoastlineCell {
public:
    CoastlineCell(int lonIndex, int latIndex, const CoastlineFileHeader& header, CoastlineRingList land,
                  CoastlineRingList lakes);

    int LonIndex() const { return lonIndex_; }
    int LatIndex() const { return latIndex_; }
    const CoastlineRingList& LandRings() const { return land_; }
    const CoastlineRingList& LakeRings() const { return lakes_; }
    const CoastlineFileHeader& Header() const { return header_; }

    // Even-odd test of (x, y), x in the cell's own longitude frame, against
    // all land rings together: a land ring inside another makes a hole.
    bool ContainsPoint(float x, float y) const;
    // The leg meets a land-ring edge that is not a cell-border edge.
    bool LegCrossesLand(LonLat previous, LonLat position) const;

    // The same answers by walking every ring edge; the indexed forms above
    // must agree with these exactly.
    bool ContainsPointPlain(float x, float y) const;
    bool SegmentCrossesRings(const CoastlineRingList& rings, LonLat previous, LonLat position) const;

    // An edge whose two ends lie on one border line of the cell: closing
    // work of the builder, not coastline.
    bool IsBorderEdge(LonLat a, LonLat b) const
    {
        return (a.lon == b.lon && (a.lon == west_ || a.lon == east_)) ||
               (a.lat == b.lat && (a.lat == south_ || a.lat == north_));
    }
    // Calls visit(a, b) for every edge of the rings (the last vertex joins
    // the first) that is not a cell-border edge, in ring order, until a
    // visit returns true; true then.
    template <class Visit>
    bool ForEachCoastEdge(const CoastlineRingList& rings, Visit&& visit) const
    {
        for (const CoastlineRing& ring : rings) {
            const std::size_t n = ring.size();
            for (std::size_t k = 0; k < n; ++k) {
                const LonLat& a = ring[k];
                const LonLat& b = ring[k + 1 < n ? k + 1 : 0];
                if (!IsBorderEdge(a, b) && visit(a, b)) return true;
            }
        }
        return false;
    }

private:
    void BuildBands();
    void BuildGrid();
    // Bin column and row of a position in the cell's frame, clamped.
    int Column(double x) const
    {
        const double c = std::floor((x - gridWest_) / binWidth_);
        return c < 0 ? 0 : (c >= gridColumns_ ? gridColumns_ - 1 : int(c));
    }
    int Row(double y) const
    {
        const double r = std::floor((y - gridSouth_) / binHeight_);
        return r < 0 ? 0 : (r >= gridRows_ ? gridRows_ - 1 : int(r));
    }

    int lonIndex_, latIndex_;
    const CoastlineFileHeader& header_;
    CoastlineRingList land_, lakes_;
    float west_, east_, south_, north_;

    // Land test: the non-horizontal edges of every land ring sorted into
    // latitude bands; each edge is listed in every band its latitudes touch,
    // so a point's band holds every edge that can flip it, each once.
    struct BandEdge {
        float xk, yk, xm, ym;
    };
    float bandSouth_ = 0, bandNorth_ = 0, bandHeight_ = 1;
    int bandCount_ = 0;
    std::vector<std::uint32_t> bandStart_;
    std::vector<BandEdge> bandEdges_;

    // Crossing test: the non-border land edges with their boxes in the
    // cell's frame centred on its middle longitude, binned on a grid over
    // the cell; edges reaching well outside the cell are tested always.
    struct GridEdge {
        CoastEdge edge;
        float minX, maxX, minY, maxY;
    };
    double centre_ = 0;  // middle longitude of the cell in -180..180
    double gridWest_ = 0, gridSouth_ = 0, binWidth_ = 1, binHeight_ = 1;
    int gridColumns_ = 0, gridRows_ = 0;
    std::vector<GridEdge> gridEdges_;
    std::vector<std::uint32_t> binStart_, binEdges_, wideEdges_;
};
