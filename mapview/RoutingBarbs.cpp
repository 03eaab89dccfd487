/*
 * Turns a direction and a strength into plain line lists in screen coordinates, without drawing
 * anything. Both wind functions build a Frame from the midpoint, count the thresholds the wind has
 * reached to get a band, and let the band choose the barbs; strong winds leave that path for a
 * pennant. The two differ in unit, in their upper limit and in the pennant's shape. The current
 * arrow uses the same angle convention but needs no Frame.
 */
#include "mapview/RoutingBarbs.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Deg = Pi / 180.0;

struct Frame {
    gfx::PointF m, s, b;  // midpoint, staff vector, barb vector
    gfx::PointF At(float k) const { return {m.x + k * s.x, m.y + k * s.y}; }
    gfx::PointF Tip() const { return {m.x + s.x, m.y + s.y}; }
};

gfx::PointF Plus(gfx::PointF p, gfx::PointF v, float k = 1.0f) { return {p.x + k * v.x, p.y + k * v.y}; }

// Bearings run clockwise from north while screen angles start at the right with y downwards, hence
// the quarter turn back: direction 0 gives the staff (0, -2 x lengthArrow), straight up. The barb
// is turned 67.5 degrees further clockwise, so there it points right and slightly up.
Frame MakeFrame(gfx::PointF mid, double direction, float lengthArrow, float lengthBarb)
{
    const double theta = direction * Deg - Pi / 2;
    const double a = theta + 67.5 * Deg;
    return {mid,
            {float(2.0 * lengthArrow * std::cos(theta)), float(2.0 * lengthArrow * std::sin(theta))},
            {float(lengthBarb * std::cos(a)), float(lengthBarb * std::sin(a))}};
}

// Full barbs at the tip and then at 0.9, 0.8, 0.7 (single-precision
// factors), the last one half when `half`.
void Barbs(const Frame& f, int full, bool half, std::vector<BarbLine>& out)
{
    // Four places suffice for bands 0 to 7; band 8 would ask for a fifth, so callers must handle
    // it before coming here.
    static constexpr float At[4] = {1.0f, 0.9f, 0.8f, 0.7f};
    int i = 0;
    for (; i < full; ++i) {
        const gfx::PointF p = f.At(At[i]);
        out.push_back({p, Plus(p, f.b)});
    }
    if (half) {
        // A lone half barb sits at 0.9 instead of the tip.
        const gfx::PointF p = f.At(At[i == 0 ? 1 : i]);
        out.push_back({p, Plus(p, f.b, 0.5f)});
    }
}

// Full barbs and a half one by the strength band (7.5 .. 45 kt in 5-kt steps).
void BarbsByBand(const Frame& f, int band, std::vector<BarbLine>& out)
{
    // band 0: below 7.5 kt (a half barb at 0.9), 1: 7.5..12.5, ...
    const int full = (band + 1) / 2;
    // A full barb stands for 10 kt and a half one for 5: band 2 (12.5 to 17.5 kt) gives one full
    // and one half, band 3 two full.
    Barbs(f, full, band % 2 == 0, out);
}

}  // namespace

std::vector<BarbLine> ResultBarbLines(gfx::PointF mid, double direction, double knots, float lengthArrow,
                                      float lengthBarb)
{
    std::vector<BarbLine> out;
    // Written as a negation so that NaN also yields an empty list.
    if (!(knots > 0.0) || knots >= 62.5)
        return out;
    const Frame f = MakeFrame(mid, direction, lengthArrow, lengthBarb);
    const gfx::PointF T = f.Tip();
    out.push_back({f.m, T});
    if (knots >= 45.0) {
        out.push_back({T, Plus(T, f.b)});
        out.push_back({f.At(0.875f), Plus(T, f.b)});
        // The pennant alone covers 45 to 52.5 kt; above that a half barb and then a full one is
        // added, so 55 kt shows pennant and half.
        if (knots >= 57.5)
            out.push_back({f.At(0.8f), Plus(f.At(0.8f), f.b)});
        else if (knots >= 52.5)
            out.push_back({f.At(0.8f), Plus(f.At(0.8f), f.b, 0.5f)});
        return out;
    }
    // From 37.5 kt up to the pennant at 45 the band stays 7, four full barbs.
    static constexpr double Bands[7] = {7.5, 12.5, 17.5, 22.5, 27.5, 32.5, 37.5};
    int band = 0;
    while (band < 7 && knots >= Bands[band])
        ++band;
    BarbsByBand(f, band, out);
    return out;
}

std::vector<BarbLine> StoredBarbLines(gfx::PointF mid, double direction, double metresPerSecond, float lengthArrow,
                                      float lengthBarb)
{
    // 7.5, 12.5, ... 37.5 and 45 knots held as m/s.
    static constexpr double Bands[8] = {3.859270833333333,  6.432118055555555,  9.004965277777778,
                                        11.577812499999999, 14.15065972222222,  16.723506944444445,
                                        19.296354166666667, 23.155624999999997};
    std::vector<BarbLine> out;
    const Frame f = MakeFrame(mid, direction, lengthArrow, lengthBarb);
    const gfx::PointF T = f.Tip();
    out.push_back({f.m, T});
    int band = 0;
    // 10 m/s passes three limits, giving band 3 and two full barbs. Zero wind stays in band 0 and
    // still gets a half barb.
    while (band < 8 && metresPerSecond >= Bands[band])
        ++band;
    if (band == 8) {
        // This angle is square to the staff. P stands off 0.875, midway between the tip and 0.75,
        // so the pennant's two sides are equally long.
        const double theta = direction * Deg - Pi / 2 + Pi / 2;
        const gfx::PointF P = Plus(f.At(0.875f), {float(0.5 * lengthBarb * std::cos(theta)),
                                                  float(0.5 * lengthBarb * std::sin(theta))});
        out.push_back({T, P});
        out.push_back({f.At(0.75f), P});
        return out;
    }
    BarbsByBand(f, band, out);
    return out;
}

CurrentArrow CurrentArrowLines(gfx::PointF mid, double direction, float lengthArrow)
{
    const double theta = direction * Deg - Pi / 2;
    const gfx::PointF E{float(mid.x + 2.0 * lengthArrow * std::cos(theta)),
                        float(mid.y + 2.0 * lengthArrow * std::sin(theta))};
    const double h = 0.5 * lengthArrow;
    // The head lines are a quarter of the shaft's length and lie 22.5 degrees to either side of
    // it, pointing back from E.
    const double a1 = theta + 157.5 * Deg, a2 = theta + 22.5 * Deg;
    return {{E, {float(E.x + h * std::cos(a1)), float(E.y + h * std::sin(a1))}},
            {E, {float(E.x - h * std::cos(a2)), float(E.y - h * std::sin(a2))}},
            {mid, E}};
}
