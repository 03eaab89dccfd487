// LS and LC rules: the lines of an object's edges or points, plain or
// dashed, or repeating a line style's symbol along each segment.
#include "s52/S52plib.h"

#include "core/DrawingWorkers.h"
#include "core/PolygonTests.h"
#include "s52/RenderChecks.h"
#include "s52/RenderFromHPGL.h"
#include "vector/S57Obj.h"
#include "vector/s57chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

namespace {

int CurrentPriority(const ObjRazRules& rules)
{
    if (rules.obj && rules.obj->display_prio >= 0) return rules.obj->display_prio;
    return rules.LUP ? rules.LUP->displayPriority - '0' : 0;
}

const gfx::StrokeStyle& DashStyle()
{
    static const gfx::StrokeStyle style({gfx::CapStyle::Flat, gfx::CapStyle::Flat, gfx::CapStyle::Round,
                                         gfx::LineJoin::Miter, 10.0f, gfx::DashStyle::Dash, 0, {}});
    return style;
}

const gfx::StrokeStyle& DotStyle()
{
    static const gfx::StrokeStyle style({gfx::CapStyle::Flat, gfx::CapStyle::Flat, gfx::CapStyle::Round,
                                         gfx::LineJoin::Round, 10.0f, gfx::DashStyle::Dot, 0, {}});
    return style;
}

// The view centre in window pixels.
S52Pixel ViewCentre(const ChartViewPort& vp)
{
    if (vp.view) {
        const ChartPixel c = vp.GeoToPixelMercator(vp.centreLat, vp.centreLon);
        return {c.x, c.y};
    }
    return {int32_t(vp.pixWidth / 2 / (vp.dpiX > 0 ? vp.dpiX : 1.0f)),
            int32_t(vp.pixHeight / 2 / (vp.dpiY > 0 ? vp.dpiY : 1.0f))};
}

} // namespace

double S52plib::EmphasisFactor(const ChartViewPort& vp) const
{
    const double f = vp.chartScale > 0 ? ReferenceScale / vp.chartScale : 0.0;
    return f > 1.0 ? f : 1.0;
}

std::vector<std::vector<S52Pixel>> S52plib::ObjectLinePoints(const ObjRazRules& rules, const ChartViewPort& vp,
                                                             bool& plainList) const
{
    LinePoints flat;
    ObjectLinePoints(rules, vp, plainList, flat);
    std::vector<std::vector<S52Pixel>> lines;
    for (std::size_t k = 0; k < flat.starts.size(); ++k)
        lines.emplace_back(flat.points.begin() + std::ptrdiff_t(flat.starts[k]), flat.points.begin() + std::ptrdiff_t(flat.End(k)));
    return lines;
}

void S52plib::ObjectLinePoints(const ObjRazRules& rules, const ChartViewPort& vp, bool& plainList,
                               LinePoints& lines) const
{
    lines.points.clear();
    lines.starts.clear();
    plainList = false;
    const S57Obj* obj = rules.obj;
    if (!obj) return;
    const s57chart* chart = obj->chart_ctx ? obj->chart_ctx->chart : nullptr;
    if (!obj->lsindex.empty()) {
        if (!chart) return;
        const int priority = CurrentPriority(rules);
        auto node = [&](int32_t id, S52Pixel& out) {
            if (id == 0) return false;
            const auto found = chart->node_table.find(id);
            if (found == chart->node_table.end() || !found->second) return false;
            out = GeoToPixel(rules, found->second->pPoint[1], found->second->pPoint[0], vp);
            return true;
        };
        for (std::size_t i = 0; i + 2 < obj->lsindex.size(); i += 3) {
            const VE_Element* edge = nullptr;
            if (obj->lsindex[i + 1] != 0) {
                const auto found = chart->edge_table.find(obj->lsindex[i + 1]);
                if (found != chart->edge_table.end()) edge = found->second.get();
            }
            // A shared edge is drawn by the owner of its stamped priority;
            // the points are counted from the edge itself, not a cached size.
            const std::size_t d = edge ? std::min<std::size_t>(edge->nCount, edge->pPoints.size() / 2) : 0;
            if (d > 0 && edge->topPriority != priority) continue;
            S52Pixel first, last;
            const bool hasFirst = node(obj->lsindex[i], first);
            const bool hasLast = node(obj->lsindex[i + 2], last);
            const bool both = hasFirst && hasLast;
            if (!both && d == 0) continue;
            lines.starts.push_back(lines.points.size());
            if (both) lines.points.push_back(first);
            for (std::size_t k = 0; k < d; ++k)
                lines.points.push_back(GeoToPixel(rules, edge->pPoints[2 * k + 1], edge->pPoints[2 * k], vp));
            if (both) lines.points.push_back(last);
        }
        return;
    }
    // Area outlines without edges: each contour closed on its first point.
    auto addContour = [&](const double* xy, std::size_t n) {
        if (n == 0) return;
        const std::size_t at = lines.points.size();
        lines.starts.push_back(at);
        lines.points.resize(at + n + 1);
        GeoToPixels(rules, xy, lines.points.data() + at, int(n), vp);
        lines.points[at + n] = lines.points[at];
    };
    // A tessellation made here carries no contour points (SENC areas have
    // edges); then the next source is tried.
    if (obj->tess) {
        for (const std::vector<double>& contour : obj->tess->ContourVertices())
            addContour(contour.data(), contour.size() / 2);
        if (!lines.starts.empty()) return;
    }
    if (obj->trap_tess) {
        // Tessellated first: that turns the contours round, and the outline
        // keeps the order the fill sees.
        if (!obj->trap_tess->IsOk()) obj->trap_tess->Tessellate();
        if (const TrapezoidGroup* g = obj->trap_tess->m_trapgroup.get()) {
            const std::size_t pairs = g->ptrapgroup_geom.size() / 2;
            std::size_t at = 1;  // pair 0 carries nothing
            const int count = std::clamp(g->nContours, 0, int(g->pn_vertex.size()));
            for (int k = 0; k < count; ++k) {
                const int n = g->pn_vertex[std::size_t(k)];
                if (n <= 0 || at + std::size_t(n) > pairs) break;
                addContour(g->ptrapgroup_geom.data() + 2 * at, std::size_t(n));
                at += std::size_t(n);
            }
        }
        return;
    }
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(obj->point_count, 0)), obj->line_points.size() / 2);
    if (n > 0) {
        plainList = true;
        lines.starts.push_back(0);
        lines.points.resize(n);
        GeoToPixels(rules, obj->line_points.data(), lines.points.data(), int(n), vp);
    }
}

namespace {

// Whether a simple line is among the record's rules, or among those its
// procedure gave already.
bool HasSimpleLine(const ObjRazRules& rules)
{
    for (const _Rules* rule = rules.LUP->rules.get(); rule; rule = rule->next) {
        if (rule->kind == RuleKind::LS) return true;
        if (rule->kind != RuleKind::CS) continue;
        if (!rules.obj->cs_rules_added) return false;
        for (const _Rules* r = static_cast<const _Rules*>(rules.obj->cs_rules); r; r = r->next)
            if (r->kind == RuleKind::LS) return true;
        return false;
    }
    return false;
}

} // namespace

void S52plib::PrepareObjectLines(std::span<ObjRazRules* const> records, const ChartViewPort& vp,
                                 const gfx::RectF& clip)
{
    PreparedLineIndex.clear();
    // Edges and plain lists only: an outline from a tessellation may make it
    // on first use.
    static std::vector<ObjRazRules*> wanted;
    wanted.clear();
    for (ObjRazRules* r : records) {
        const S57Obj* obj = r->obj;
        if (!obj || !r->LUP || ConvertingChart(*r) || (obj->lsindex.empty() && (obj->tess || obj->trap_tess)))
            continue;
        if (ObjectExtentMeetsRect(r, vp) && HasSimpleLine(*r)) wanted.push_back(r);
    }
    if (PreparedLineList.size() < wanted.size()) PreparedLineList.resize(wanted.size());
    constexpr std::size_t chunk = 32;
    RunOnDrawingWorkers((wanted.size() + chunk - 1) / chunk, [&](std::size_t i, std::size_t) {
        for (std::size_t k = i * chunk; k < std::min(wanted.size(), (i + 1) * chunk); ++k) {
            PreparedLines& p = PreparedLineList[k];
            p.obj = wanted[k]->obj;
            p.priority = CurrentPriority(*wanted[k]);
            ObjectLinePoints(*wanted[k], vp, p.plain, p.lines);
            p.clip = clip;
            p.extent.Reset();
            MakeLineEnds(p.lines, p.plain, true, 1, clip, vp, p.ends, p.extent);
        }
    });
    for (std::size_t k = 0; k < wanted.size(); ++k) PreparedLineIndex.emplace(wanted[k], k);
}

void S52plib::MakeLineEnds(const LinePoints& points, bool plain, bool solid, int width, const gfx::RectF& clip,
                           const ChartViewPort& vp, std::vector<gfx::PointF>& ends, DrawnExtentBox& extent) const
{
    const double e = EmphasisFactor(vp);
    const S52Pixel centre = ViewCentre(vp);
    const int left = int(centre.x - vp.pixWidth / 2 - 4 * e), right = int(left + vp.pixWidth + 8 * e);
    const int top = int(centre.y - vp.pixHeight / 2 - 4 * e), bottom = int(top + vp.pixHeight + 8 * e);

    // Every segment of the object in one path, each its own figure (its own
    // caps and dash pattern, as one line at a time would give); a solid
    // segment that goes straight on from the one before lengthens it, which
    // covers the same pixels.
    ends.clear();
    // A segment wholly beyond the target's clip by more than its width
    // leaves it alone (a strip drawn after a move of the view clips to it).
    const float reach = float(width) + 2;
    const auto beyond = [&](int x0, int y0, int x1, int y1) {
        return float(std::max(x0, x1)) < clip.left - reach || float(std::min(x0, x1)) > clip.right + reach ||
               float(std::max(y0, y1)) < clip.top - reach || float(std::min(y0, y1)) > clip.bottom + reach;
    };
    const auto add = [&](int x0, int y0, int x1, int y1) {
        extent.Widen(x0, y0);
        extent.Widen(x1, y1);
        if (beyond(x0, y0, x1, y1)) return;
        if (solid && !ends.empty()) {
            const gfx::PointF a = ends[ends.size() - 2], b = ends.back();
            // Plain lists are not clipped: products in 64 bits.
            const long long ax = (long long)(b.x - a.x), ay = (long long)(b.y - a.y);
            const long long bx = (long long)x1 - x0, by = (long long)y1 - y0;
            if (int(b.x) == x0 && int(b.y) == y0 && ax * by == ay * bx && ax * bx + ay * by > 0) {
                ends.back() = {float(x1), float(y1)};
                return;
            }
        }
        ends.push_back({float(x0), float(y0)});
        ends.push_back({float(x1), float(y1)});
    };
    for (std::size_t k = 0; k < points.starts.size(); ++k) {
        const std::span<const S52Pixel> line(points.points.data() + points.starts[k], points.End(k) - points.starts[k]);
        if (plain) {  // not clipped: every segment, joints of a point included
            if (!line.empty()) extent.Widen(line[0].x, line[0].y);
            for (std::size_t i = 1; i < line.size(); ++i) add(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
            continue;
        }
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            if (line[i] == line[i + 1]) continue;
            int x0 = line[i].x, y0 = line[i].y, x1 = line[i + 1].x, y1 = line[i + 1].y;
            if (ClipLineInt(x0, y0, x1, y1, left, right, top, bottom) == 0) add(x0, y0, x1, y1);
        }
    }
}

bool S52plib::DrawSimpleLine(gfx::Canvas& target, ObjRazRules& rules, std::string_view args, const ChartViewPort& vp)
{
    const std::string_view style = args.substr(0, std::min<std::size_t>(4, args.size()));
    const int width = args.size() > 5 ? int(std::strtol(std::string(args.substr(5)).c_str(), nullptr, 10)) : 1;
    const std::string_view token = args.size() > 7 ? args.substr(7, 5) : std::string_view();
    const S52RgbColour& c = store.GetRgbColour(token, ColourTableIndex);
    const gfx::Brush brush = gfx::Brush::Solid({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f}, ViewOpacity);
    if (!brush) return false;
    const gfx::StrokeStyle none;
    const gfx::StrokeStyle& stroke = style == "DASH" ? DashStyle() : style == "DOTT" ? DotStyle() : none;
    const bool solid = &stroke == &none;
    const gfx::RectF clip = target.ClipBounds();

    // The segments made ahead for a solid hairline in this clip, else made
    // now. Solid hairlines are drawn without antialiasing (the pixel row or
    // column they run on, where antialiasing shades the two beside it by
    // half), their pixels written straight into the target; wider lines in
    // the fast antialiasing: dense outlines cost their scan conversion, not
    // their strokes.
    const PreparedLines* made = nullptr;
    if (const auto found = PreparedLineIndex.find(&rules); found != PreparedLineIndex.end()) {
        const PreparedLines& p = PreparedLineList[found->second];
        if (p.obj == rules.obj && p.priority == CurrentPriority(rules)) made = &p;
    }
    const std::vector<gfx::PointF>* ends = &LineEnds;
    if (made && solid && width == 1 && made->clip == clip) {
        if (!made->extent.Empty()) {
            DrawnExtent.Widen(made->extent.minX, made->extent.minY);
            DrawnExtent.Widen(made->extent.maxX, made->extent.maxY);
        }
        ends = &made->ends;
    } else {
        bool plain = made && made->plain;
        if (!made) ObjectLinePoints(rules, vp, plain, LinePixels);
        DrawnExtentBox extent;
        MakeLineEnds(made ? made->lines : LinePixels, plain, solid, width, clip, vp, LineEnds, extent);
        if (!extent.Empty()) {
            DrawnExtent.Widen(extent.minX, extent.minY);
            DrawnExtent.Widen(extent.maxX, extent.maxY);
        }
    }
    if (ends->empty()) return true;
    if (solid && width == 1) {
        target.DrawHairlines(*ends, brush);
        return true;
    }
    const gfx::AntialiasMode mode = target.GetAntialiasMode();
    target.SetAntialiasMode(width <= 1 ? gfx::AntialiasMode::Aliased : gfx::AntialiasMode::Fast);
    target.DrawLines(*ends, brush, float(width), stroke);
    target.SetAntialiasMode(mode);
    return true;
}

int S52plib::DrawComplexLine(gfx::Canvas& target, ObjRazRules& rules, const S52LineStyle& style,
                             const ChartViewPort& vp)
{
    const std::string_view token =
        style.colourRefs.size() >= 6 ? std::string_view(style.colourRefs).substr(1, 5) : std::string_view();
    const S52RgbColour& colour = store.GetRgbColour(token, ColourTableIndex);
    const float length = style.boxWidth * PixelsPerMillimetre / 100.0f;
    bool plain = false;
    for (const std::vector<S52Pixel>& line : ObjectLinePoints(rules, vp, plain))
        DrawSymbolizedPolyline(target, colour, line.data(), int(line.size()), length, 1.0f, style, vp);
    return 1;
}

int S52plib::DrawSymbolizedPolyline(gfx::Canvas& target, const S52RgbColour& colour, const S52Pixel* points,
                                    int count, float symbolLength, float factor, const S52LineStyle& style,
                                    const ChartViewPort& vp)
{
    if (count < 2 || !points) return 0;
    // Walk counter-clockwise areas backwards so the symbols keep their side.
    double winding = 0;
    for (int i = 0; i < count; ++i) {
        const S52Pixel& a = points[i];
        const S52Pixel& b = points[(i + 1) % count];
        winding += double(a.x) * b.y - double(b.x) * a.y;
    }
    const bool backwards = winding < 0;
    auto at = [&](int i) { return points[backwards ? count - 1 - i : i]; };

    const S52Pixel centre = ViewCentre(vp);
    const int left = centre.x - vp.pixWidth / 2, right = left + vp.pixWidth;
    const int top = centre.y - vp.pixHeight / 2, bottom = top + vp.pixHeight;
    const gfx::Brush brush =
        gfx::Brush::Solid({colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f}, ViewOpacity);
    RenderFromHPGL hpgl(*this);
    const float m = symbolLength * factor;
    int placed = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const S52Pixel a = at(i), b = at(i + 1);
        int x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
        if (ClipLineInt(x0, y0, x1, y1, left, right, top, bottom) != 0) continue;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        if (length < 1.0) continue;
        // A symbol under a pixel would never advance: a plain line instead.
        if (length <= m || m < 1.0f) {
            DrawLineTracked(target, a.x, a.y, b.x, b.y, brush, 1.0f);
            continue;
        }
        const double t = std::atan2(dy, dx);
        double x = a.x, y = a.y, covered = 0;
        while (length > m + covered) {
            hpgl.RenderOnTarget(target, style.vector, style.colourRefs, {int32_t(x), int32_t(y)},
                                {style.pivotX, style.pivotY}, t * 180.0 / M_PI);
            ++placed;
            x += m * std::cos(t);
            y += m * std::sin(t);
            covered += m;
        }
        DrawLineTracked(target, int(x), int(y), b.x, b.y, brush, 1.0f);
    }
    return placed;
}
