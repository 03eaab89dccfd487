#include "vector/SimplifyPolyline.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A bound under which a squared distance lies only for distances below
// `distance`, whatever the rounding of the square and of hypot; 0 (no
// shortcut) where the squares would leave the normal range.
double SquareClearlyBelow(double distance)
{
    if (!(distance > 1e-140 && distance < 1e140)) return 0.0;
    return distance * distance * (1.0 - 1e-9);
}

// Splits (start, end) at the point that `farthest` (s, e, distance out)
// names, -1 for none, while its distance exceeds the tolerance; depth
// first, the left part before the right one, on a stack of our own since a
// long edge may split thousands of times on one side.
template <class Farthest>
void Split(int start, int end, double tolerance, std::vector<int>& kept, Farthest farthest)
{
    std::vector<std::pair<int, int>> pending{{start, end}};
    while (!pending.empty()) {
        const auto [s, e] = pending.back();
        pending.pop_back();
        if (e - s < 2) continue;
        double greatest = 0.0;
        const int chosen = farthest(s, e, greatest);
        if (chosen < 0 || !(greatest > tolerance)) continue;
        kept.push_back(chosen);
        pending.emplace_back(chosen, e);
        pending.emplace_back(s, chosen);
    }
}

}  // namespace

void SimplifyPolyline(std::span<const double> xy, int start, int end, double tolerance, std::vector<int>& kept)
{
    const auto x = [&](int i) { return xy[std::size_t(i) * 2]; };
    const auto y = [&](int i) { return xy[std::size_t(i) * 2 + 1]; };
    Split(start, end, tolerance, kept, [&](int s, int e, double& greatest) {
        const double wx = x(s) - x(e), wy = y(s) - y(e);
        double beaten = 0.0;
        int chosen = -1;
        for (int i = s + 1; i < e; ++i) {
            const double ux = x(i) - x(s), uy = y(i) - y(s);
            const double uu = ux * ux + uy * uy;
            if (uu == 0.0) continue;  // P[i] on P[s]: no line
            const double f = (wx * ux + wy * uy) / uu;
            const double dx = wx - f * ux, dy = wy - f * uy;
            // The square settles the clear losers; hypot decides the rest as before.
            if (chosen >= 0 && dx * dx + dy * dy < beaten) continue;
            const double distance = std::hypot(dx, dy);
            if (chosen < 0 || distance > greatest) {
                greatest = distance;
                chosen = i;
                beaten = SquareClearlyBelow(greatest);
            }
        }
        return chosen;
    });
}

void SimplifyPolylineByChord(std::span<const double> xy, int start, int end, double tolerance, std::vector<int>& kept)
{
    const auto x = [&](int i) { return xy[std::size_t(i) * 2]; };
    const auto y = [&](int i) { return xy[std::size_t(i) * 2 + 1]; };
    Split(start, end, tolerance, kept, [&](int s, int e, double& greatest) {
        const double cx = x(e) - x(s), cy = y(e) - y(s), cc = cx * cx + cy * cy;
        int chosen = -1;
        for (int i = s + 1; i < e; ++i) {
            const double ux = x(i) - x(s), uy = y(i) - y(s);
            const double f = cc > 0.0 ? std::clamp((ux * cx + uy * cy) / cc, 0.0, 1.0) : 0.0;
            const double distance = std::hypot(ux - f * cx, uy - f * cy);
            if (chosen < 0 || distance > greatest) {
                greatest = distance;
                chosen = i;
            }
        }
        return chosen;
    });
}
