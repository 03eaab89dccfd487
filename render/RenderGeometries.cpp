/*
 * Builds the vector shapes for the boat, wind arrow, AIS targets, arrow heads and marker. Most are
 * straight-sided figures passed as corner lists to one helper; the fixed hull adds curves. Each
 * shape lies around its own origin, the point it turns about and is placed by, so moving the
 * coordinates shifts it on the map. The two scaled hulls read the Hull settings when they are
 * built and do not follow later changes.
 */
#include "render/RenderContext.h"

#include "core/Viewport.h"

#include <initializer_list>

namespace {

// Joins the points in order and closes the last back to the first. The list must hold at least one
// point, because the first is read without a check.
gfx::PathGeometry ClosedFigure(std::initializer_list<gfx::PointF> points)
{
    gfx::PathGeometry g;
    g.SetFillMode(gfx::FillMode::Winding);
    auto it = points.begin();
    g.BeginFigure(*it, gfx::FigureBegin::Filled);
    for (++it; it != points.end(); ++it)
        g.AddLine(*it);
    g.EndFigure(gfx::FigureEnd::Closed);
    return g;
}

} // namespace

HullDimensions HullOfBoat(const Viewport& view)
{
    // Every field is copied, so none of the defaults of HullDimensions remain in the result.
    const auto& boat = view.Boat;
    HullDimensions hull;
    hull.Length = boat.Length;
    hull.Width = boat.Width;
    hull.Width0 = boat.Width0;
    hull.Width25 = boat.Width25;
    hull.Width50 = boat.Width50;
    hull.Width75 = boat.Width75;
    hull.Width100 = boat.Width100;
    hull.GPSFromBow = boat.GPSFromBow;
    hull.GPSFromMidship = boat.GPSFromMidship;
    return hull;
}

void RenderContext::BuildGeometries()
{
    BuildWindArrowGeometry();
    BuildFixedHullGeometry();
    BuildScaledHullGeometry();
    BuildScaledHullOutline();
    BuildAisTargetGeometries();
    BuildArrowHeadGeometries();
    BuildMarkerTriangle();
}

void RenderContext::BuildWindArrowGeometry()
{
    // The tip lies at y -25 and the tail at 25, so the arrow turns about its middle.
    WindArrowGeometry = ClosedFigure({{0, -25}, {8, -9}, {4, -9}, {4, 25}, {-4, 25}, {-4, -9}, {-8, -9}});
}

void RenderContext::BuildFixedHullGeometry()
{
    gfx::PathGeometry g;
    g.SetFillMode(gfx::FillMode::Winding);
    // Each side is one curve between the bow at (0, -20) and a stern corner at y 20. The second
    // mirrors the first, with its control points in reverse order, which keeps the hull symmetric.
    g.BeginFigure({0, -20});
    g.AddBezier({0, -20}, {10, 5}, {5, 20});
    g.AddLine({-5, 20});
    g.AddBezier({-5, 20}, {-10, 5}, {0, -20});
    g.EndFigure(gfx::FigureEnd::Closed);
    HullGeometry = std::move(g);
}

// Half-widths h(W) = W x 0.01 x B x 0.5 at the five stations, bow at -L/2.
void RenderContext::BuildScaledHullGeometry()
{
    const float L = Hull.Length, B = Hull.Width;
    // The station widths are percentages of the full beam, halved for one side. With a beam of
    // 3.23 and a station of 90, the half-width is 90 * 0.01 * 3.23 * 0.5 = about 1.45.
    auto h = [B](int w) { return float(w) * 0.01f * B * 0.5f; };
    ScaledHullGeometry = ClosedFigure({{h(Hull.Width0), -L * 0.5f},
                                       {h(Hull.Width0), -L * 0.5f},
                                       {h(Hull.Width25), -L * 0.25f},
                                       {h(Hull.Width50), 0},
                                       {h(Hull.Width75), L * 0.25f},
                                       {h(Hull.Width100), L * 0.5f},
                                       {-h(Hull.Width100), L * 0.5f},
                                       {-h(Hull.Width75), L * 0.25f},
                                       {-h(Hull.Width50), 0},
                                       {-h(Hull.Width25), -L * 0.25f},
                                       {-h(Hull.Width0), -L * 0.5f}});
}

// About the GPS antenna: the bow F ahead of it, every x moved by -M.
void RenderContext::BuildScaledHullOutline()
{
    const float L = Hull.Length, F = Hull.GPSFromBow, M = Hull.GPSFromMidship;
    const float k = Hull.Width * 0.01f * 0.5f;
    // A negative percentage gives the other side. With a beam of 3.23 and M = 1, the arguments 100
    // and -100 give 0.615 and -2.615: still 3.23 apart, but shifted by 1.
    auto x = [k, M](int w) { return float(double(w) * k - M); };
    // With L = 9.85 and F = 9, the bow lies at -9 and the stern at 0.85.
    const float y0 = -F, y25 = L * 0.25f - F, y50 = L * 0.5f - F, y75 = L * 0.75f - F, y100 = L - F;
    ScaledHullOutline = ClosedFigure({{x(Hull.Width0), y0},
                                      {x(Hull.Width0), y0},
                                      {x(Hull.Width25), y25},
                                      {x(Hull.Width50), y50},
                                      {x(Hull.Width75), y75},
                                      {x(Hull.Width100), y100},
                                      {x(-Hull.Width100), y100},
                                      {x(-Hull.Width75), y75},
                                      {x(-Hull.Width50), y50},
                                      {x(-Hull.Width25), y25},
                                      {x(-Hull.Width0), y0}});
}

void RenderContext::BuildAisTargetGeometries()
{
    AisTargetGeometry = ClosedFigure({{0, -10}, {5, 10}, {-5, 10}});
    // The heading line is a second figure from the tip to 20 further ahead. It is hollow and open,
    // so it adds no filled area and is not drawn back to its start.
    AisTargetGeometry.BeginFigure({0, -10}, gfx::FigureBegin::Hollow);
    AisTargetGeometry.AddLine({0, -30});
    AisTargetGeometry.EndFigure(gfx::FigureEnd::Open);
    AisTargetPlainGeometry = ClosedFigure({{0, -10}, {5, 10}, {-5, 10}});
}

void RenderContext::BuildArrowHeadGeometries()
{
    // The base of each head lies on x = 0 and the tip points away from it, so the origin is the
    // middle of the base.
    ArrowHeadLeft = ClosedFigure({{0, -6}, {0, 6}, {-6, 0}});
    ArrowHeadRight = ClosedFigure({{0, -6}, {0, 6}, {6, 0}});
    ArrowHeadRightLarge = ClosedFigure({{0, -8}, {0, 8}, {8, 0}});
    // The bar is 16 high, the same as the base of the large head.
    ArrowBar = ClosedFigure({{-2, -8}, {2, -8}, {2, 8}, {-2, 8}});
}

void RenderContext::BuildMarkerTriangle()
{
    // With y down, the tip at (0, 5) points to the bottom of the screen.
    MarkerTriangle = ClosedFigure({{-5, -5}, {0, 5}, {5, -5}});
}
