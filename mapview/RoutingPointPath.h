#pragma once
#include <string>
#include <vector>

class RenderContext;
struct RoutingPoint;

// The way the router found to the isochrone point under the mouse: pool
// indices from the start to `hovered`, following the parent indices up to
// the point whose parent is 0. A routing file can hold any index: the walk
// stops at an index outside the pool and after as many steps as the pool
// has points. Empty when `hovered` is outside the pool.
std::vector<int> RoutingPointPath(const std::vector<RoutingPoint>& pool, int hovered);

// "TW : 005° - 12.3 kt": the true wind's direction (from) and knots.
std::wstring RoutingPointWindText(double direction, double knots);

// While a routing point is hovered: a black dot on it, its path (engine
// steps dotted), and a text box with its time in the time zone of the
// selected stored routing and the true wind there. Partial renders only.
void DrawRoutingPointPath(RenderContext& rc);
