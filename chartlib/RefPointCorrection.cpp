// Corrections built from a chart's reference points: a homography through
// the four corner points, then interpolated residuals of every point.
#include "chartlib/GeoRef.h"

#include <algorithm>
#include <cmath>

namespace {

// In pixels. Unless some point is off by more than this in x or y, SetRefPoints keeps no residuals
// at all.
constexpr double kResidualThreshold = 3;
// The first entry in list order that is nearer than this many pixels gives its residual alone,
// without blending.
constexpr float kExactRadius = 2;

int CountBits(int mask)
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += (mask >> i) & 1;
    return n;
}

// Fourth corner of a parallelogram, from the missing corner's two neighbours and the one opposite
// it: neighbours at x 0 and 110 with the opposite at 100 give x 10.
GeoRefPoint Completion(const GeoRefPoint& a, const GeoRefPoint& b, const GeoRefPoint& opposite)
{
    return {a.lon + b.lon - opposite.lon, a.lat + b.lat - opposite.lat, a.x + b.x - opposite.x,
            a.y + b.y - opposite.y};
}

// Degrees from -90 to 270. atan covers only the right half-plane, so 180 is added for dx < 0: dx =
// -1, dy = 1 gives -45 + 180 = 135.
float PixelDirection(const GeoRefPoint& from, const GeoRefPoint& to)
{
    const float dx = static_cast<float>(to.x) - static_cast<float>(from.x);
    const float dy = static_cast<float>(to.y) - static_cast<float>(from.y);
    float direction;
    if (dx == 0)
        direction = dy < 0 ? -90.0f : 90.0f;
    else
        direction = static_cast<float>(std::atan(dy / dx) * 57.29577951308232);
    if (dx < 0)
        direction += 180;
    return direction;
}

} // namespace

// Fills one slot per quadrant around the centroid with the point farthest from it; bit i of the
// returned mask tells that slots[i] is set. Slots go round the quadrilateral, 0 opposite 2. They
// point into *list, so the vector must not be resized while they are used. A point level with the
// centroid in x or y gets no slot.
int SelectCorners(std::vector<GeoRefPoint>* list, GeoRefPoint* slots[4])
{
    for (int i = 0; i < 4; ++i)
        slots[i] = nullptr;
    if (!list || list->empty())
        return 0;
    double sx = 0, sy = 0;
    for (const GeoRefPoint& p : *list) {
        sx += p.x;
        sy += p.y;
    }
    const double cx = sx / list->size(), cy = sy / list->size();
    const float fcx = static_cast<float>(cx), fcy = static_cast<float>(cy);
    struct Ranked {
        GeoRefPoint* point;
        float distance;
    };
    std::vector<Ranked> ranked;
    for (GeoRefPoint& p : *list) {
        const float ddx = fcx - static_cast<float>(p.x), ddy = fcy - static_cast<float>(p.y);
        ranked.push_back({&p, ddy * ddy + ddx * ddx});
    }
    // Farthest first; equal distances keep their list order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.distance > b.distance; });
    int mask = 0;
    for (const Ranked& r : ranked) {
        if (mask == 15)
            break;
        const GeoRefPoint& p = *r.point;
        int slot = -1;
        if (p.x < cx && p.y < cy)
            slot = 0;
        else if (p.x < cx && p.y > cy)
            slot = 1;
        else if (p.x > cx && p.y > cy)
            slot = 2;
        else if (p.x > cx && p.y < cy)
            slot = 3;
        if (slot >= 0 && !(mask & (1 << slot))) {
            slots[slot] = r.point;
            mask |= 1 << slot;
        }
    }
    return mask;
}

// True if the path i, j, k turns by less than 10 degrees at j, in pixels or, failing that, in
// rhumb course. The three slots must be set.
bool CornersInLine(GeoRefPoint* const slots[4], int i, int j, int k)
{
    const GeoRefPoint& a = *slots[i];
    const GeoRefPoint& b = *slots[j];
    const GeoRefPoint& c = *slots[k];
    const float e = std::fabs(PixelDirection(a, b) - PixelDirection(b, c));
    if (e > 10) {
        const float c1 = static_cast<float>(RhumbCourse(static_cast<float>(a.lon), static_cast<float>(a.lat),
                                                        static_cast<float>(b.lon), static_cast<float>(b.lat)));
        const float c2 = static_cast<float>(RhumbCourse(static_cast<float>(b.lon), static_cast<float>(b.lat),
                                                        static_cast<float>(c.lon), static_cast<float>(c.lat)));
        return std::fabs(c1 - c2) < 10;
    }
    return e < 10;
}

// Clears the bit of a corner lying almost on the line between its two neighbours. drop changes the
// mask that has reads, so once 1 or 3 is gone the second block is skipped and 0 and 2 both stay.
int ValidateCorners(GeoRefPoint* const slots[4], int mask)
{
    auto has = [&](int slot) { return (mask & (1 << slot)) != 0; };
    auto drop = [&](int slot) { mask &= ~(1 << slot); };
    if (has(0) && has(2)) {
        if (has(3) && CornersInLine(slots, 0, 3, 2))
            drop(3);
        if (has(1) && CornersInLine(slots, 0, 1, 2))
            drop(1);
    }
    if (has(1) && has(3)) {
        if (has(0) && CornersInLine(slots, 3, 0, 1))
            drop(0);
        if (has(2) && CornersInLine(slots, 3, 2, 1))
            drop(2);
    }
    return mask;
}

// Returns 1 with both matrices set, or 0 with them untouched when fewer than three corners survive
// or the mapping is bad.
int GeoRef::ComputeProjectiveCorrection(GeoRefPoint* slots[4], int mask)
{
    mask = ValidateCorners(slots, mask);
    const int count = CountBits(mask);
    if (count < 3)
        return 0;
    GeoRefPoint corner[4];
    for (int i = 0; i < 4; ++i)
        if (mask & (1 << i))
            corner[i] = *slots[i];
    if (count == 3) {
        // Mask 13 lacks bit 1: corner 1 is then built from neighbours 2 and 0 and opposite corner
        // 3.
        const int missing = (mask & 1) == 0 ? 0 : (mask & 2) == 0 ? 1 : (mask & 4) == 0 ? 2 : 3;
        corner[missing] = Completion(corner[(missing + 1) % 4], corner[(missing + 3) % 4], corner[(missing + 2) % 4]);
    }
    Poly poly{};
    poly.n = 4;
    {
        const bool saved = CorrectionEnabled;
        // CorrectPixel does nothing while this is false, which keeps an earlier correction out of
        // the model pixels.
        CorrectionEnabled = false;
        for (int i = 0; i < 4; ++i) {
            double px = 0, py = 0;
            GeoToPixel(corner[i].lon, corner[i].lat, px, py, true);
            // MapPolygon maps x, y to s, t, so the model pixel goes in as x, y and the measured
            // one as s, t.
            poly.vert[i] = {corner[i].x, corner[i].y, px, py};
        }
        CorrectionEnabled = saved;
    }
    Matrix3 pixelFromModel;
    if (MapPolygon(poly, pixelFromModel) == PMAP_BAD)
        return 0; // a degenerate quadrilateral gives no projective step
    pixelFromModel_ = pixelFromModel;
    Matrix3::Adjoint(pixelFromModel_, modelFromPixel_);
    projective_ = true;
    return 1;
}

// Replaces the points and rebuilds the correction in stages: a two-point fit, the homography, then
// the residuals left over after it. A null list clears the old points and leaves no correction.
void GeoRef::SetRefPoints(const std::vector<GeoRefPoint>* list, double width, double height)
{
    points_.clear();
    residuals_.clear();
    width_ = width;
    height_ = height;
    const bool saved = CorrectionEnabled;
    CorrectionEnabled = false;

    std::vector<GeoRefPoint> given;
    if (list) {
        given = *list;
        for (GeoRefPoint& p : given) {
            double lon = 0, lat = 0;
            PixelToGeo(p.x, p.y, lon, lat, false);
            // Brings the longitude onto the same turn as the model's: with 181 from the model and
            // -179 given, the difference is 360 and p.lon becomes 181.
            if (lon - p.lon > 180)
                p.lon += 360;
            else if (lon - p.lon < -180)
                p.lon -= 360;
            points_.push_back(p);
            // CorrectPixel skips residuals outside width_ and height_, so both grow to take in
            // each point.
            width_ = std::max(width_, p.x);
            height_ = std::max(height_, -p.y); // y is the negated row
        }
    }

    GeoRefPoint* slots[4];
    // The slots point into given, whose longitudes are already adjusted; given must keep its size
    // from here on.
    const int mask = SelectCorners(list ? &given : nullptr, slots);
    // Masks 5 and 10 are the diagonals 0-2 and 1-3. With all four corners the longer one is
    // fitted, as an error in one point weighs less over it; without a full diagonal there is no
    // fit.
    if (mask == 15) {
        auto diagonal = [](const GeoRefPoint* a, const GeoRefPoint* b) {
            const float dx = static_cast<float>(a->x - b->x), dy = static_cast<float>(a->y - b->y);
            return dx * dx + dy * dy;
        };
        if (diagonal(slots[0], slots[2]) > diagonal(slots[3], slots[1]))
            FitTwoPoints(*slots[0], *slots[2]);
        else
            FitTwoPoints(*slots[3], *slots[1]);
    } else if ((mask & 5) == 5)
        FitTwoPoints(*slots[0], *slots[2]);
    else if ((mask & 10) == 10)
        FitTwoPoints(*slots[3], *slots[1]);

    // ComputeProjectiveCorrection sets this only on success, so without clearing it an old
    // homography would stay in use.
    projective_ = false;
    const GeorefSettings& s = GetGeorefSettings();
    if (s.projective)
        ComputeProjectiveCorrection(slots, mask);

    if (s.multipoint && list) {
        bool beyond = false;
        std::vector<ScalePtRef> residuals;
        for (const GeoRefPoint& p : given) {
            double x = 0, y = 0;
            GeoToPixel(p.lon, p.lat, x, y, true);
            if (projective_) {
                const double in[3] = {x, y, 1};
                double out[3];
                Matrix3::TransformRow(in, pixelFromModel_, out);
                x = out[0] / out[2];
                y = out[1] / out[2];
            }
            // Given minus modelled: a point at x 500 that the model puts at 495 has rx = 5, which
            // is added going to pixels and subtracted going back.
            const ScalePtRef r{p.x, p.y, p.lat, p.lon, p.x - x, p.y - y};
            beyond = beyond || std::fabs(r.rx) > kResidualThreshold || std::fabs(r.ry) > kResidualThreshold;
            residuals.push_back(r);
        }
        if (beyond)
            residuals_ = std::move(residuals);
    }
    CorrectionEnabled = saved;
}

void GeoRef::CorrectPixel(double& x, double& y, CorrectionDirection direction) const
{
    if (!CorrectionEnabled)
        return;
    const GeorefSettings& s = GetGeorefSettings();
    if (s.projective && projective_) {
        const double in[3] = {x, y, 1};
        double out[3];
        Matrix3::TransformRow(in, direction == CorrectionDirection::ModelToPixel ? pixelFromModel_ : modelFromPixel_,
                              out);
        x = out[0] / out[2];
        y = out[1] / out[2];
        // A projective setting above 1 means the homography alone, even with multipoint on.
        if (s.multipoint == 0 || s.projective > 1)
            return;
    } else if (s.multipoint == 0)
        return;
    // Inside the chart: 0 <= x <= width and 0 <= row <= height, row = -y.
    if (residuals_.empty() || x < 0 || -y < 0 || x > width_ || -y > height_)
        return;
    InterpolateResidual(residuals_, x, y, direction == CorrectionDirection::PixelToModel);
}

// Shifts x and y by a residual blended from the whole list; an empty list gives no shift. The
// nearest entry is paired with each other one, and the pairs are averaged.
void InterpolateResidual(const std::vector<ScalePtRef>& list, double& x, double& y, bool subtract)
{
    double rx = 0, ry = 0;
    struct Near {
        const ScalePtRef* entry;
        float distance;
    };
    // Reused between calls: conversions run on one thread at a time.
    static thread_local std::vector<Near> scratch;
    scratch.clear();
    bool exact = false;
    for (const ScalePtRef& e : list) {
        const float dx = static_cast<float>(x - e.x), dy = static_cast<float>(y - e.y);
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < kExactRadius) {
            rx = e.rx;
            ry = e.ry;
            exact = true;
            break;
        }
        scratch.push_back({&e, d});
    }
    if (!exact && !scratch.empty()) {
        std::stable_sort(scratch.begin(), scratch.end(),
                         [](const Near& a, const Near& b) { return a.distance < b.distance; });
        // A lone entry shifts every pixel alike; the average below would divide by 0.
        if (scratch.size() == 1) {
            rx = scratch[0].entry->rx;
            ry = scratch[0].entry->ry;
        } else {
            const ScalePtRef& r0 = *scratch[0].entry;
            const double c = scratch[0].distance;
            for (std::size_t i = 1; i < scratch.size(); ++i) {
                const double m = scratch[i].distance;
                // Nearest rx 4 at distance 10, other rx 0 at 30: (4 * 30 + 0 * 10) / 40 = 3. c + m
                // cannot be 0, as an entry nearer than kExactRadius has already ended the search.
                rx += (r0.rx * m + scratch[i].entry->rx * c) / (c + m);
                ry += (r0.ry * m + scratch[i].entry->ry * c) / (c + m);
            }
            rx /= static_cast<double>(scratch.size() - 1);
            ry /= static_cast<double>(scratch.size() - 1);
        }
    }
    if (subtract) {
        x -= rx;
        y -= ry;
    } else {
        x += rx;
        y += ry;
    }
}
