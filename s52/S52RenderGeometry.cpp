/*
 * Converts between chart positions and view pixels, draws lines while recording the pixels they
 * reach, and stamps display priorities on the edges that an object's lines share. Both forward
 * conversions ask ConvertingChart first and hand CM93 objects to their chart; other objects are
 * scaled around the projected view centre here. DrawnExtent is one global box that the tracked
 * drawing functions widen, so it keeps growing over successive calls until a caller resets it.
 */
#include "s52/S52RenderGeometry.h"

#include "core/Projections.h"
#include "s52/S52plib.h"
#include "vector/S57Obj.h"
#include "vector/s57chart.h"

#include <algorithm>
#include <vector>

DrawnExtentBox DrawnExtent;

void DrawLineTracked(gfx::Canvas& target, int x1, int y1, int x2, int y2, const gfx::Brush& brush, float width,
                     const gfx::StrokeStyle& style)
{
    target.DrawLine({float(x1), float(y1)}, {float(x2), float(y2)}, brush, width, style);
    DrawnExtent.Widen(x1, y1);
    DrawnExtent.Widen(x2, y2);
}

void DrawPolylineTracked(gfx::Canvas& target, int count, const S52Pixel* points, const gfx::Brush& brush,
                         float width, const gfx::StrokeStyle& style)
{
    if (count < 1 || !points) return;
    DrawnExtent.Widen(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) {
        target.DrawLine({float(points[i - 1].x), float(points[i - 1].y)}, {float(points[i].x), float(points[i].y)},
                        brush, width, style);
        DrawnExtent.Widen(points[i].x, points[i].y);
    }
}

namespace {

// The view centre's projected easting and northing, set by the chart.
void ViewTransform(const ObjRazRules& rules, double& e, double& n)
{
    e = n = 0.0;
    if (const auto* t = rules.sm_transform_parms) {
        e = t[0];
        n = t[1];
    }
}

// A zero, negative or NaN factor counts as 1, so the conversions can divide by the result.
float Factor(float f) { return f > 0.0f ? f : 1.0f; }

} // namespace

// CM93 objects keep cell units: their chart turns them into pixels.
s57chart* ConvertingChart(const ObjRazRules& rules)
{
    s57chart* chart = rules.obj && rules.obj->chart_ctx ? rules.obj->chart_ctx->chart : nullptr;
    return chart && (chart->chartType == ChartTypeCm93 || chart->chartType == ChartTypeCm93Composite) ? chart
                                                                                                       : nullptr;
}

S52Pixel S52plib::GeoToPixel(const ObjRazRules& rules, double y, double x, const ChartViewPort& vp) const
{
    if (s57chart* chart = ConvertingChart(rules)) {
        ChartPixel p;
        chart->GetPointPixSingle(const_cast<ObjRazRules*>(&rules), float(y), float(x), p);
        return {p.x, p.y};
    }
    double e, n;
    ViewTransform(rules, e, n);
    const int halfW = vp.pixWidth / 2, halfH = vp.pixHeight / 2;
    const double s = vp.viewScalePpm;
    // Pixel rows grow downwards, so the northing is subtracted. In an 800 x 600 view at 0.1 pixels
    // per unit and a factor of 2, a point 1000 east and 1000 north of the centre gives (100 + 400)
    // / 2 = 250 and (300 - 100) / 2 = 100.
    return {RoundHalfAway(((x - e) * s + halfW) / Factor(vp.dpiX)),
            RoundHalfAway((halfH - (y - n) * s) / Factor(vp.dpiY))};
}

void S52plib::GeoToPixels(const ObjRazRules& rules, const double* points, S52Pixel* out, int count,
                          const ChartViewPort& vp) const
{
    if (s57chart* chart = ConvertingChart(rules)) {
        // A negative count would turn into a huge size in the cast, hence the clamp.
        std::vector<ChartPixel> pixels(std::size_t(std::max(count, 0)));
        chart->GetPointPix(const_cast<ObjRazRules*>(&rules), points, pixels.data(), count);
        for (int i = 0; i < count; ++i) out[i] = {pixels[std::size_t(i)].x, pixels[std::size_t(i)].y};
        return;
    }
    // Points lie as x, y pairs while GeoToPixel takes y first, hence the swapped indices.
    for (int i = 0; i < count; ++i) out[i] = GeoToPixel(rules, points[2 * i + 1], points[2 * i], vp);
}

void S52plib::PixelToGeo(int x, int y, const ChartViewPort& vp, double& lat, double& lon) const
{
    // GeoToPixel adds the half size and then divides by the factor; undoing it means multiplying
    // first and subtracting afterwards.
    const int dx = int(x * Factor(vp.dpiX)) - vp.pixWidth / 2;
    const int dy = vp.pixHeight / 2 - int(y * Factor(vp.dpiY));
    const double s = vp.viewScalePpm > 0 ? vp.viewScalePpm : 1.0;
    // The chart views are never skewed here: no rotation.
    SimpleMercatorToLatLon(dx / s, dy / s, vp.centreLat, vp.centreLon, lat, lon);
}

// Overwrites whatever priority an edge or link had, so where objects share an edge the last one
// stamped decides. Built segments are preferred; without them the edges are looked up by id in the
// chart's table.
int S52plib::StampEdgePriority(ObjRazRules& rules, int priority)
{
    S57Obj* obj = rules.obj;
    if (!obj) return 1;
    if (!obj->segments.empty()) {
        for (LineSegItem& part : obj->segments) {
            if (part.ls_type == SegEdge) {
                if (auto* edge = static_cast<VE_Element*>(part.private0)) edge->topPriority = priority;
            } else if (auto* link = static_cast<NodeLink*>(part.private0)) {
                link->topPriority = priority;
            }
        }
        return 1;
    }
    if (obj->lsindex.empty() || !obj->chart_ctx || !obj->chart_ctx->chart) return 1;
    auto& edges = obj->chart_ctx->chart->edge_table;
    // Entries come in threes with the edge id in the middle; the bound leaves out an incomplete
    // last group.
    for (std::size_t i = 0; i + 2 < obj->lsindex.size(); i += 3) {
        const int32_t id = obj->lsindex[i + 1];
        if (id == 0) continue;
        const auto found = edges.find(id);
        if (found != edges.end() && found->second) found->second->topPriority = priority;
    }
    return 1;
}
