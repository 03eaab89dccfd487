/*
 * Keeps an area of pixels as a list of boxes and combines such areas. The boxes lie in bands:
 * those of one band share top and bottom and run from left to right, and the bands run downwards
 * without overlapping. Union, intersection and subtraction share one sweep, RegionOp, which
 * differs only in the handlers it is given; polygons become boxes through ScanConvert and
 * PairsToBoxes. Regions share a body through a shared_ptr, so a body is replaced or copied rather
 * than changed under another region. A region without a body is invalid, which differs from one
 * with no boxes.
 */
#include "charts/VOSKRegion.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {
using Box = RegionBox;
using Boxes = std::vector<Box>;

// The caller error of a data-less other operand, reported as the region
// interface reports failed checks; the operation then does nothing.
void ReportInvalidRegion(const char* function)
{
    std::fprintf(stderr, "VOSKRegion: %s: check \"region.Ok()\" failed: invalid region\n", function);
}

// Right and bottom edges are exclusive, so boxes that only touch do not overlap: with x from 0 to
// 10 and from 10 to 20, the test 10 < 10 fails.
bool ExtentsOverlap(const Box& a, const Box& b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

bool ExtentsContain(const Box& outer, const Box& inner)
{
    return outer.x1 <= inner.x1 && outer.x2 >= inner.x2 && outer.y1 <= inner.y1 && outer.y2 >= inner.y2;
}

// Needs the boxes in band order: the top comes from the first box and the bottom from the last.
// Left and right need the full scan, since any band may reach furthest.
void SetExtents(VOSKRegion::Body& body)
{
    if (body.boxes.empty()) {
        body.extents = {};
        return;
    }
    Box e{body.boxes.front().x1, body.boxes.front().y1, body.boxes.front().x2, body.boxes.back().y2};
    for (const Box& b : body.boxes) {
        e.x1 = std::min(e.x1, b.x1);
        e.x2 = std::max(e.x2, b.x2);
    }
    body.extents = e;
}

// Merges the first band added at curStart into the band at prevStart when
// they touch vertically and hold the same x spans. Returns where the last
// band now starts.
std::size_t Coalesce(Boxes& out, std::size_t prevStart, std::size_t curStart)
{
    // The main loop of RegionOp adds one band at a time, but its tail may add several, so the end
    // of the first new band has to be looked for.
    std::size_t curEnd = curStart;
    while (curEnd < out.size() && out[curEnd].y1 == out[curStart].y1) ++curEnd;
    std::size_t lastStart = curStart;
    if (curEnd < out.size()) {
        // Several bands were added: only the first can join the older one.
        lastStart = out.size() - 1;
        while (lastStart > curEnd && out[lastStart - 1].y1 == out[lastStart].y1) --lastStart;
    }
    const std::size_t prevCount = curStart - prevStart;
    const std::size_t curCount = curEnd - curStart;
    // For the very first band prevStart equals curStart, so prevCount is 0 and nothing is merged.
    if (prevCount != curCount || curCount == 0 || out[prevStart].y2 != out[curStart].y1)
        return lastStart;
    for (std::size_t i = 0; i < curCount; ++i) {
        if (out[prevStart + i].x1 != out[curStart + i].x1 || out[prevStart + i].x2 != out[curStart + i].x2)
            return lastStart;
    }
    const int y2 = out[curStart].y2;
    for (std::size_t i = 0; i < curCount; ++i) out[prevStart + i].y2 = y2;
    out.erase(out.begin() + long(curStart), out.begin() + long(curEnd));
    // With one box for rows 0 to 5 at index 0 and the same span for rows 5 to 9 at index 1, the
    // first box now ends at 9 and index 1 is gone, so the last band starts at 0. If later bands
    // followed, they have moved down by curCount.
    return curEnd == out.size() + curCount ? prevStart : lastStart - curCount;
}

using Band = std::pair<const Box*, const Box*>;  // [first, end) of one band
using OverlapFn = void (*)(Boxes&, Band, Band, int top, int bottom);
using NonOverlapFn = void (*)(Boxes&, Band, int top, int bottom);

const Box* BandEnd(const Box* r, const Box* end)
{
    const Box* e = r;
    while (e != end && e->y1 == r->y1) ++e;
    return e;
}

// Sweeps both lists downwards, cutting them into strips where either one or both have a band. A
// strip held by one list goes to that list's nonOverlap handler, or is dropped when the handler is
// null; a strip held by both goes to overlap. Only dest.boxes is written, so the caller must set
// the extents.
void RegionOp(VOSKRegion::Body& dest, const Boxes& a, const Boxes& b, const Box& extA, const Box& extB,
              OverlapFn overlap, NonOverlapFn nonOverlap1, NonOverlapFn nonOverlap2)
{
    Boxes out;
    out.reserve(2 * std::max(a.size(), b.size()));
    const Box* r1 = a.data();
    const Box* r1End = r1 + a.size();
    const Box* r2 = b.data();
    const Box* r2End = r2 + b.size();
    int ybot = std::min(extA.y1, extB.y1);
    std::size_t prevBand = 0;
    while (r1 != r1End && r2 != r2End) {
        const Box* r1BandEnd = BandEnd(r1, r1End);
        const Box* r2BandEnd = BandEnd(r2, r2End);
        std::size_t curBand = out.size();
        int ytop;
        // Take a band of rows 0 to 10 in a and one of 4 to 6 in b: rows 0 to 4 go to nonOverlap1,
        // rows 4 to 6 to overlap, and the tail below hands rows 6 to 10 to nonOverlap1.
        if (r1->y1 < r2->y1) {
            const int top = std::max(r1->y1, ybot);
            const int bot = std::min(r1->y2, r2->y1);
            // ybot is where the last strip ended, so top skips rows already handled. top equals
            // bot when b's next band starts right there, and no empty boxes may be added.
            if (top != bot && nonOverlap1) nonOverlap1(out, {r1, r1BandEnd}, top, bot);
            ytop = r2->y1;
        } else if (r2->y1 < r1->y1) {
            const int top = std::max(r2->y1, ybot);
            const int bot = std::min(r2->y2, r1->y1);
            if (top != bot && nonOverlap2) nonOverlap2(out, {r2, r2BandEnd}, top, bot);
            ytop = r1->y1;
        } else {
            ytop = r1->y1;
        }
        if (out.size() != curBand) prevBand = Coalesce(out, prevBand, curBand);
        ybot = std::min(r1->y2, r2->y2);
        curBand = out.size();
        // When the upper band ends before the other begins, ybot is not below ytop and there is no
        // shared strip.
        if (ybot > ytop) overlap(out, {r1, r1BandEnd}, {r2, r2BandEnd}, ytop, ybot);
        if (out.size() != curBand) prevBand = Coalesce(out, prevBand, curBand);
        // A band is left only when the sweep has reached its bottom; the taller one stays for the
        // next round with ybot as its new top.
        if (r1->y2 == ybot) r1 = r1BandEnd;
        if (r2->y2 == ybot) r2 = r2BandEnd;
    }
    const std::size_t curBand = out.size();
    // At most one list still has bands. The first may be partly used up, hence the max with ybot.
    // One Coalesce afterwards is enough for input whose own bands are already merged, as only the
    // first can join what was written before.
    if (r1 != r1End && nonOverlap1) {
        while (r1 != r1End) {
            const Box* e = BandEnd(r1, r1End);
            nonOverlap1(out, {r1, e}, std::max(r1->y1, ybot), r1->y2);
            r1 = e;
        }
    } else if (r2 != r2End && nonOverlap2) {
        while (r2 != r2End) {
            const Box* e = BandEnd(r2, r2End);
            nonOverlap2(out, {r2, e}, std::max(r2->y1, ybot), r2->y2);
            r2 = e;
        }
    }
    if (out.size() != curBand) Coalesce(out, prevBand, curBand);
    if (out.size() < out.capacity() / 2) out.shrink_to_fit();
    dest.boxes = std::move(out);
}

// Walks the spans of both bands together and moves past whichever ends first, since the other may
// still meet the next one. Spans 0 to 10 against 3 to 5 and 8 to 12 give 3 to 5 and 8 to 10.
void IntersectOverlap(Boxes& out, Band b1, Band b2, int top, int bottom)
{
    const Box* r1 = b1.first;
    const Box* r2 = b2.first;
    while (r1 != b1.second && r2 != b2.second) {
        const int x1 = std::max(r1->x1, r2->x1);
        const int x2 = std::min(r1->x2, r2->x2);
        if (x1 < x2) out.push_back({x1, top, x2, bottom});
        if (r1->x2 < r2->x2)
            ++r1;
        else if (r2->x2 < r1->x2)
            ++r2;
        else {
            ++r1;
            ++r2;
        }
    }
}

void CopyBand(Boxes& out, Band band, int top, int bottom)
{
    for (const Box* r = band.first; r != band.second; ++r) out.push_back({r->x1, top, r->x2, bottom});
}

void UnionOverlap(Boxes& out, Band b1, Band b2, int top, int bottom)
{
    const std::size_t bandStart = out.size();
    // Expects spans in order of x1. A span that overlaps or touches the last box widens it, so 0
    // to 5 and 5 to 9 give 0 to 9; bandStart keeps it from widening a box of the band above.
    auto merge = [&](const Box* r) {
        if (out.size() > bandStart && out.back().x2 >= r->x1) {
            if (out.back().x2 < r->x2) out.back().x2 = r->x2;
        } else {
            out.push_back({r->x1, top, r->x2, bottom});
        }
    };
    const Box* r1 = b1.first;
    const Box* r2 = b2.first;
    while (r1 != b1.second && r2 != b2.second) {
        if (r1->x1 < r2->x1)
            merge(r1++);
        else
            merge(r2++);
    }
    while (r1 != b1.second) merge(r1++);
    while (r2 != b2.second) merge(r2++);
}

// x1 is the left end of what remains of the current span of b1. Taking 3 to 5 and 8 to 12 from 0
// to 10 writes 0 to 3 and moves x1 to 5, then writes 5 to 8 and moves x1 to 12, past the end, so
// the span is finished.
void SubtractOverlap(Boxes& out, Band b1, Band b2, int top, int bottom)
{
    const Box* r1 = b1.first;
    const Box* r2 = b2.first;
    int x1 = r1->x1;
    auto nextMinuend = [&] {
        ++r1;
        if (r1 != b1.second) x1 = r1->x1;
    };
    while (r1 != b1.second && r2 != b2.second) {
        if (r2->x2 <= x1) {
            ++r2;  // subtrahend wholly to the left
        } else if (r2->x1 <= x1) {
            x1 = r2->x2;  // it covers the left edge
            // When the span is used up, r2 stays where it is, because the same subtrahend may
            // reach into the next span.
            if (x1 >= r1->x2)
                nextMinuend();
            else
                ++r2;
        } else if (r2->x1 < r1->x2) {
            out.push_back({x1, top, r2->x1, bottom});  // the part left of it survives
            x1 = r2->x2;
            if (x1 >= r1->x2)
                nextMinuend();
            else
                ++r2;
        } else {
            if (r1->x2 > x1) out.push_back({x1, top, r1->x2, bottom});
            nextMinuend();
        }
    }
    // No subtrahends are left. The first span starts at x1, which may lie inside it; the later
    // ones are copied whole.
    while (r1 != b1.second) {
        out.push_back({x1, top, r1->x2, bottom});
        nextMinuend();
    }
}

Box UnionOfExtents(const Box& a, const Box& b)
{
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

// ----- Polygon scan conversion -------------------------------------------

// One non-horizontal edge, stepped from scanline to scanline with the
// integer error term of the X polygon code.
struct Edge {
    int ymax;  // last scanline covered
    // x is the column on the current scanline and d the error term that picks the next step. m is
    // dx / dy cut towards zero, m1 is one further from zero, and incr1 and incr2 are the changes
    // to d that go with m1 and m.
    long long x, d, m, m1, incr1, incr2;
    bool clockwise;

    void Step()
    {
        // For an edge 5 right and 3 down, m is 1, m1 is 2 and d starts at 4. The steps give x = 2
        // with d = 2, then x = 4 with d = 0: the ceilings of 1.67 and 3.33. Leftward edges also
        // take the long step at d = 0.
        if ((m1 > 0 && d > 0) || (m1 <= 0 && d >= 0)) {
            x += m1;
            d += incr1;
        } else {
            x += m;
            d += incr2;
        }
    }
};

// The edge stepped k rows down, computed at once: the stepping keeps x at
// the ceiling of the exact x, so the count of long steps is known.
void AdvanceEdge(Edge& e, VOSKRegion::Point top, VOSKRegion::Point bottom, long long k)
{
    const long long dy = bottom.y - top.y;
    const long long dx = (long long)bottom.x - top.x;
    if (dx >= 0) {
        // r is what the short steps miss over the full height, and c the long steps among k,
        // rounded up. For 5 right and 3 down with k = 2, r = 2 and c = (4 + 2) / 3 = 2, so x = 2 +
        // 2 = 4 and d = 0, as two calls of Step give.
        const long long r = dx - e.m * dy;
        const long long c = (r * k + dy - 1) / dy;
        e.x = top.x + e.m * k + c;
        e.d = 2 * (r * (k + 1) - dy * c);
    } else {
        const long long s = -(dx - e.m * dy);
        // Rounded down here: going left, the ceiling of x means fewer long steps.
        const long long c = (s * k) / dy;
        e.x = top.x + e.m * k - c;
        e.d = 2 * (s * (k + 1) - dy * (c + 1));
    }
}

Edge MakeEdge(VOSKRegion::Point top, VOSKRegion::Point bottom, bool clockwise)
{
    Edge e{};
    // The bottom row is left out, so two edges meeting at a vertex do not both count on its row.
    // dy must be above 0 for the division below; ScanConvert passes no horizontal edges.
    e.ymax = bottom.y - 1;
    e.clockwise = clockwise;
    const long long dy = bottom.y - top.y;
    const long long dx = (long long)bottom.x - top.x;
    e.x = top.x;
    e.m = dx / dy;
    if (dx < 0) {
        e.m1 = e.m - 1;
        e.incr1 = -2 * dx + 2 * dy * e.m1;
        e.incr2 = -2 * dx + 2 * dy * e.m;
        e.d = 2 * e.m * dy - 2 * dx - 2 * dy;
    } else {
        e.m1 = e.m + 1;
        e.incr1 = 2 * dx - 2 * dy * e.m1;
        e.incr2 = 2 * dx - 2 * dy * e.m;
        e.d = -2 * e.m * dy + 2 * dx;
    }
    return e;
}

// Where an edge meets a scanline. Two in a row form a span, from the first x up to but not
// including the second.
struct Crossing {
    int x, y;
};

// The boxes of the span pairs, merging a pair into the box above it under the
// X code's rule (blocks of 100 pairs, the last of a block never merges).
void PairsToBoxes(const std::vector<Crossing>& pts, VOSKRegion::Body& body)
{
    constexpr std::size_t kPairsPerBlock = 100;
    Boxes& rects = body.boxes;
    rects.clear();
    const std::size_t pairs = pts.size() / 2;
    int xmin = 1000000, xmax = -1000000;
    for (std::size_t p = 0; p < pairs; ++p) {
        const Crossing& a = pts[2 * p];
        const Crossing& b = pts[2 * p + 1];
        if (a.x == b.x) continue;
        // p counts empty spans too, so they use up places in a block. The test for the final pair
        // also keeps the look-ahead at pts[2 * p + 2] inside the vector.
        const bool lastOfBlock = p % kPairsPerBlock == kPairsPerBlock - 1 || p + 1 == pairs;
        if (!rects.empty()) {
            Box& prev = rects.back();
            const bool aloneInBand = rects.size() == 1 || rects[rects.size() - 2].y1 != prev.y1;
            // The box above grows only if both it and this span are alone in their rows; otherwise
            // the boxes of one band would end at different rows. A span from 2 to 9 on rows 0, 1
            // and 2 gives a box for rows 0 and 1 and a second for row 2, the final pair.
            if (a.x == prev.x1 && a.y == prev.y2 && b.x == prev.x2 && aloneInBand && !lastOfBlock &&
                pts[2 * p + 2].y > b.y) {
                prev.y2 = b.y + 1;
                continue;
            }
        }
        rects.push_back({a.x, a.y, b.x, b.y + 1});
        xmin = std::min(xmin, a.x);
        xmax = std::max(xmax, b.x);
    }
    if (rects.empty())
        body.extents = {};
    else
        body.extents = {xmin, rects.front().y1, xmax, rects.back().y2};
}

// Fills the rows from rowFrom up to but not including rowTo. Edges enter an active list on their
// first row, each row writes its crossings in x order, and PairsToBoxes turns these into boxes at
// the end.
void ScanConvert(int n, const VOSKRegion::Point* p, VOSKRegion::FillRule rule, VOSKRegion::Body& body,
                 int rowFrom, int rowTo)
{
    // Edge table: the edges starting on each scanline, sorted by start x.
    std::vector<Edge> edges;
    edges.reserve(n);
    std::vector<std::pair<int, int>> starts;  // (scanline, edge index)
    int ymin = 1000000, ymax = -1000000;
    // Starting from the last point adds the closing edge, so the outline need not repeat its first
    // point.
    VOSKRegion::Point prev = p[n - 1];
    for (int i = 0; i < n; ++i) {
        const VOSKRegion::Point cur = p[i];
        if (prev.y != cur.y) {
            const bool clockwise = prev.y <= cur.y;  // runs downwards from the earlier point
            const VOSKRegion::Point top = clockwise ? prev : cur;
            const VOSKRegion::Point bottom = clockwise ? cur : prev;
            if (bottom.y > rowFrom && top.y < rowTo) {
                edges.push_back(MakeEdge(top, bottom, clockwise));
                int start = top.y;
                // An edge that begins above the range enters at rowFrom with x already moved
                // there, because the sort below compares x on the starting row.
                if (start < rowFrom) {
                    AdvanceEdge(edges.back(), top, bottom, (long long)rowFrom - top.y);
                    start = rowFrom;
                }
                starts.emplace_back(start, int(edges.size()) - 1);
                ymin = std::min(ymin, start);
                ymax = std::max(ymax, std::min(bottom.y, rowTo));
            }
        }
        prev = cur;
    }
    // Per scanline the edges run by start x; an edge goes before the edges
    // inserted earlier at the same x.
    std::vector<std::pair<int, int>> table = std::move(starts);  // (scanline, edge index)
    std::sort(table.begin(), table.end(), [&](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        if (a.first != b.first) return a.first < b.first;
        if (edges[a.second].x != edges[b.second].x) return edges[a.second].x < edges[b.second].x;
        return a.second > b.second;
    });

    std::vector<Crossing> pts;
    std::vector<int> active;  // edge indices sorted by current x
    std::vector<int> winding; // the edges that count under the winding rule
    std::size_t next = 0;
    // Keeps only the edges where the count leaves zero or returns to it, so the kept ones pair up
    // as spans. Counts of 1, 2, 1, 0 keep the first and the fourth edge. Here inside being true
    // means that the next kept edge opens a span.
    auto computeWinding = [&] {
        winding.clear();
        int count = 0;
        bool inside = true;
        for (int e : active) {
            count += edges[e].clockwise ? 1 : -1;
            if ((!inside && count == 0) || (inside && count != 0)) {
                winding.push_back(e);
                inside = !inside;
            }
        }
    };
    for (int y = ymin; y < ymax; ++y) {
        bool changed = false;
        if (next < table.size() && table[next].first == y) {
            // Merge the new edges, already in x order, into the active list.
            std::size_t pos = 0;
            for (; next < table.size() && table[next].first == y; ++next) {
                const int e = table[next].second;
                while (pos < active.size() && edges[active[pos]].x < edges[e].x) ++pos;
                active.insert(active.begin() + long(pos), e);
                ++pos;
            }
            changed = true;
        }
        if (rule == VOSKRegion::FillRule::EvenOdd) {
            // A closed outline crosses each row an even number of times, so consecutive crossings
            // pair up.
            for (int e : active) pts.push_back({int(edges[e].x), y});
        } else {
            if (changed) computeWinding();
            for (int e : winding) pts.push_back({int(edges[e].x), y});
        }
        bool removed = false;
        std::size_t w = 0;
        for (std::size_t i = 0; i < active.size(); ++i) {
            Edge& e = edges[active[i]];
            // The crossing for this last row was written above, so the edge can go now. The others
            // are stepped to the next row and packed in place, keeping their order.
            if (e.ymax == y) {
                removed = true;
                continue;
            }
            e.Step();
            active[w++] = active[i];
        }
        active.resize(w);
        // Insertion sort by x; it reports whether anything moved.
        bool moved = false;
        for (std::size_t i = 1; i < active.size(); ++i) {
            const int e = active[i];
            std::size_t j = i;
            while (j > 0 && edges[active[j - 1]].x > edges[e].x) {
                active[j] = active[j - 1];
                --j;
            }
            if (j != i) {
                active[j] = e;
                moved = true;
            }
        }
        // The kept edges depend on the order and membership of active, so both kinds of change
        // need a new list before the next row.
        if (rule == VOSKRegion::FillRule::Winding && (moved || removed)) computeWinding();
    }
    PairsToBoxes(pts, body);
}

// Accepts four corners, or five when the last repeats the first, with the first side either
// horizontal or vertical. Rectangles of zero width or height pass too, so the constructors test
// for them.
bool IsAxisRectangle(int n, const VOSKRegion::Point* p)
{
    if (!(n == 4 || (n == 5 && p[4].x == p[0].x && p[4].y == p[0].y)))
        return false;
    return (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
           (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
}
}  // namespace

// ----- VOSKRegion ------------------------------------------------------------

VOSKRegion::VOSKRegion(int x, int y, int width, int height) : body_(std::make_shared<Body>())
{
    // A size of zero or less still leaves a body, so the region is valid but empty.
    if (width > 0 && height > 0) {
        body_->extents = {x, y, x + width, y + height};
        body_->boxes.push_back(body_->extents);
    }
}

VOSKRegion::VOSKRegion(int n, const Point* points, FillRule rule) : body_(std::make_shared<Body>())
{
    if (n <= 0 || points == nullptr)
        return;
    const std::vector<Point> p(points, points + n);  // the caller's points stay untouched
    if (IsAxisRectangle(n, p.data())) {
        const Box e{std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x),
                    std::max(p[0].y, p[2].y)};
        body_->extents = e;
        if (e.x1 != e.x2 && e.y1 != e.y2) body_->boxes.push_back(e);
        return;
    }
    ScanConvert(n, p.data(), rule, *body_, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

VOSKRegion::VOSKRegion(int n, const Point* points, FillRule rule, int rowFrom, int rowTo)
    : body_(std::make_shared<Body>())
{
    if (n <= 0 || points == nullptr || rowFrom >= rowTo)
        return;
    const std::vector<Point> p(points, points + n);
    if (IsAxisRectangle(n, p.data())) {
        Box e{std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x),
              std::max(p[0].y, p[2].y)};
        // Clipping may leave no rows; then the body keeps zero extents and no box.
        e.y1 = std::max(e.y1, rowFrom);
        e.y2 = std::min(e.y2, rowTo);
        if (e.x1 != e.x2 && e.y1 < e.y2) {
            body_->extents = e;
            body_->boxes.push_back(e);
        }
        return;
    }
    ScanConvert(n, p.data(), rule, *body_, rowFrom, rowTo);
}

// Takes the boxes as they stand, without sorting or merging, so they must already be in band
// order. The zero-sized region only supplies a fresh body to fill.
VOSKRegion VOSKRegion::FromBoxes(const std::vector<RegionBox>& boxes)
{
    VOSKRegion r(0, 0, 0, 0);
    r.body_->boxes = boxes;
    SetExtents(*r.body_);
    return r;
}

// Gives a body that no other region shares, cloning it if need be. Changes in place, such as those
// of ODoTranslate, must go through here, or they would show in every region sharing the body.
VOSKRegion::Body& VOSKRegion::Exclusive()
{
    if (!body_)
        body_ = std::make_shared<Body>();
    else if (body_.use_count() > 1)
        body_ = std::make_shared<Body>(*body_);
    return *body_;
}

// Drops only this region's hold on the body; the region becomes invalid, not merely empty.
void VOSKRegion::Clear() { body_.reset(); }

bool VOSKRegion::IsEmpty() const { return !body_ || body_->boxes.empty(); }

const std::vector<RegionBox>& VOSKRegion::Boxes() const
{
    static const std::vector<RegionBox> none;
    return body_ ? body_->boxes : none;
}

RegionBox VOSKRegion::Extents() const { return body_ ? body_->extents : RegionBox{}; }

// A region without a body equals nothing, not even another such region, while two empty ones with
// bodies are equal. Otherwise the box lists are compared, so the same area cut into different
// boxes counts as different.
bool VOSKRegion::ODoEquals(const VOSKRegion& other) const
{
    if (!body_ || !other.body_)
        return false;
    if (body_ == other.body_)
        return true;
    if (body_->boxes.size() != other.body_->boxes.size())
        return false;
    if (body_->boxes.empty())
        return true;
    return body_->extents == other.body_->extents && body_->boxes == other.body_->boxes;
}

bool VOSKRegion::ODoGetExtents(int& x, int& y, int& width, int& height) const
{
    if (!body_) {
        x = y = 0;
        width = height = -1;
        return false;
    }
    const Box& e = body_->extents;
    x = e.x1;
    y = e.y1;
    width = e.x2 - e.x1;
    height = e.y2 - e.y1;
    return true;
}

VOSKRegion::Containment VOSKRegion::ODoPointIn(int x, int y) const
{
    if (IsEmpty())
        return Out;
    const Box& e = body_->extents;
    if (!(x >= e.x1 && x < e.x2 && y >= e.y1 && y < e.y2))
        return Out;
    // Bands run downwards without overlapping: the first box that ends below
    // y starts the only band that can hold the point.
    const auto& boxes = body_->boxes;
    // The search relies on y2 never decreasing along the list. With bands of rows 0 to 5 and 5 to
    // 9, y = 5 skips the first, whose bottom is exclusive.
    auto it = std::partition_point(boxes.begin(), boxes.end(), [y](const Box& b) { return b.y2 <= y; });
    for (; it != boxes.end() && it->y1 <= y; ++it)
        if (x >= it->x1 && x < it->x2) return In;
    return Out;
}

// ry is the first row of the rectangle not yet accounted for, and it moves down band by band. For
// rows 2 to 8 and bands 0 to 5 and 5 to 10 that both span its width, ry goes 2, 5, 10 and the
// answer is In.
VOSKRegion::Containment VOSKRegion::ODoRectIn(const RegionRect& rect) const
{
    const int rx1 = rect.x, ry1 = rect.y, rx2 = rect.x + rect.width, ry2 = rect.y + rect.height;
    if (IsEmpty())
        return Out;
    const Box& e = body_->extents;
    if (e.x2 <= rx1 || e.x1 >= rx2 || e.y2 <= ry1 || e.y1 >= ry2)
        return Out;
    bool partIn = false, partOut = false;
    int ry = ry1;
    for (const Box& b : body_->boxes) {
        if (b.y2 <= ry) continue;  // not yet reached the rectangle's current row
        if (b.y1 > ry) {
            partOut = true;  // a gap above this band
            if (partIn || b.y1 >= ry2) break;
            ry = b.y1;
        }
        if (b.x2 <= rx1) continue;  // left of the rectangle
        if (b.x1 > rx1) {
            partOut = true;  // a gap on the left
            if (partIn) break;
        }
        if (b.x1 < rx2) {
            partIn = true;
            if (partOut) break;
        }
        if (b.x2 >= rx2) {
            ry = b.y2;  // this band covers the row to the right edge
            if (ry >= ry2) break;
        } else {
            break;  // a gap on the right: partly out
        }
    }
    if (!partIn) return Out;
    // Stops made after finding both an inside and an outside part, or a gap on the right, leave ry
    // above ry2, which is what tells PartIn from In.
    return ry < ry2 ? PartIn : In;
}

bool VOSKRegion::ODoTranslate(int dx, int dy)
{
    if (!body_)
        return false;
    Body& b = Exclusive();
    for (Box& box : b.boxes) box = {box.x1 + dx, box.y1 + dy, box.x2 + dx, box.y2 + dy};
    b.extents = {b.extents.x1 + dx, b.extents.y1 + dy, b.extents.x2 + dx, b.extents.y2 + dy};
    return true;
}

bool VOSKRegion::ODoUnionRect(const RegionRect& rect)
{
    if (rect.width <= 0 || rect.height <= 0)
        return true;
    if (!body_) {
        *this = VOSKRegion(rect);
        return true;
    }
    return ODoUnionWithRegion(VOSKRegion(rect));
}

bool VOSKRegion::ODoUnionWithRegion(const VOSKRegion& region)
{
    // Tested before the bodies are compared, or two regions without one would count as the same
    // and return true.
    if (!region.body_) {
        ReportInvalidRegion("VOSKRegion::ODoUnionWithRegion");
        return false;
    }
    if (body_ == region.body_)
        return true;
    const Body& b2 = *region.body_;
    if (b2.boxes.empty())
        return true;
    if (!body_ || body_->boxes.empty()) {
        body_ = region.body_;  // a shared copy of the other
        return true;
    }
    const Body& b1 = *body_;
    // If one region is a single box around the other, the union is that region and no sweep is
    // needed.
    if (b1.boxes.size() == 1 && ExtentsContain(b1.extents, b2.extents))
        return true;
    if (b2.boxes.size() == 1 && ExtentsContain(b2.extents, b1.extents)) {
        body_ = region.body_;
        return true;
    }
    const std::shared_ptr<Body> keep1 = body_, keep2 = region.body_;
    auto result = std::make_shared<Body>();
    // Rows found in only one region are copied, whichever it is.
    RegionOp(*result, keep1->boxes, keep2->boxes, keep1->extents, keep2->extents, UnionOverlap, CopyBand,
             CopyBand);
    result->extents = UnionOfExtents(keep1->extents, keep2->extents);
    body_ = std::move(result);
    return true;
}

bool VOSKRegion::ODoIntersect(const VOSKRegion& region)
{
    if (!region.body_) {
        ReportInvalidRegion("VOSKRegion::ODoIntersect");
        return false;
    }
    if (!body_)
        return false;
    // The result is built apart and swapped in last, so the inputs stay whole even when region is
    // this object.
    const std::shared_ptr<Body> keep1 = body_, keep2 = region.body_;
    auto result = std::make_shared<Body>();
    // With no handlers for rows in only one region, those rows vanish. Regions that do not meet
    // give a valid body with no boxes.
    if (!keep1->boxes.empty() && !keep2->boxes.empty() && ExtentsOverlap(keep1->extents, keep2->extents))
        RegionOp(*result, keep1->boxes, keep2->boxes, keep1->extents, keep2->extents, IntersectOverlap,
                 nullptr, nullptr);
    SetExtents(*result);
    body_ = std::move(result);
    return true;
}

bool VOSKRegion::ODoSubtract(const VOSKRegion& region)
{
    if (!region.body_) {
        ReportInvalidRegion("VOSKRegion::ODoSubtract");
        return false;
    }
    if (!body_)
        return false;
    const std::shared_ptr<Body> keep1 = body_, keep2 = region.body_;
    if (keep1->boxes.empty() || keep2->boxes.empty() || !ExtentsOverlap(keep1->extents, keep2->extents))
        return true;
    auto result = std::make_shared<Body>();
    // Rows found only in this region are kept, and rows found only in the other are dropped.
    RegionOp(*result, keep1->boxes, keep2->boxes, keep1->extents, keep2->extents, SubtractOverlap, CopyBand,
             nullptr);
    SetExtents(*result);
    body_ = std::move(result);
    return true;
}

// ----- VOSKRegionIterator ----------------------------------------------------

VOSKRegionIterator::VOSKRegionIterator(const VOSKRegion& region) : region_(region)
{
    const auto& boxes = region_.Boxes();
    rects_.reserve(boxes.size());
    // Turns corners into position and size, in band order: x from 2 to 9 becomes x 2 with width 7.
    for (const RegionBox& b : boxes) rects_.push_back({b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1});
}
