// Drawing an S-57 chart: a dense generated cell of depth areas (a grid of
// tessellated squares over the view) drawn into 1920 x 1080 through the
// presentation library, after a state change and warm; the peer fills the
// same triangles with Cairo directly.
#include "core/Projections.h"
#include "platform/gfx/Canvas.h"
#include "s52/S52plib.h"
#include "vector/PolyTessGeo.h"
#include "vector/s57chart.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <ogr_geometry.h>

namespace {

// Measures drawing one generated chart through the S-52 library against filling its triangles with
// plain Cairo calls. DenseChart builds the objects and hangs them into the chart's rule lists; the
// library draws from the chart, while the Cairo side walks those lists for the triangles itself.
// Both sides take their scale and centre from View, so they cover the same pixels. The benchmarks
// register themselves through macros, and their names serve as keys where the ratio is printed, so
// renaming one loses the ratio.
constexpr int Width = 1920, Height = 1080, Side = 60;  // Side x Side squares
constexpr double RefLat = 50.0, RefLon = -4.0, Span = 0.2;  // degrees of the grid

S52plib& Library()
{
    // Static, because every chart keeps a pointer to this library's look-ups and must not outlive
    // them.
    static S52plib lib(CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false);
    return lib;
}

ChartViewPort View()
{
    ChartViewPort vp;
    vp.centreLat = RefLat;
    vp.centreLon = RefLon;
    double e = 0, n = 0;
    LatLonToSimpleMercator(RefLat, RefLon + Span / 2, RefLat, RefLon, e, n);
    // e is the easting of a point half a Span east of the centre, so 960 pixels cover that
    // distance and the grid fills the full width.
    vp.viewScalePpm = (Width / 2.0) / e;
    vp.pixWidth = Width;
    vp.pixHeight = Height;
    // Reaches a whole Span from the centre each way, twice what the grid needs in longitude, so no
    // square falls outside the box.
    vp.box.Set(RefLat - Span, RefLon - Span, RefLat + Span, RefLon + Span);
    vp.valid = vp.valid2 = true;
    vp.chartScale = 20000;
    return vp;
}

std::unique_ptr<s57chart> DenseChart()
{
    auto chart = std::make_unique<s57chart>();
    chart->lookups = &Library().Lookups();
    chart->reference_lat = RefLat;
    chart->reference_lon = RefLon;
    const double step = Span / Side;
    for (int j = 0; j < Side; ++j)
        for (int i = 0; i < Side; ++i) {
            // South-west corner of a square. Rows are half a step high, so the grid covers 0.2
            // degrees of longitude but 0.1 of latitude: w starts at -4.1, and s runs from 49.95
            // until the last row ends at 50.05.
            const double w = RefLon - Span / 2 + i * step, s = RefLat - Span / 4 + j * step / 2;
            OGRPolygon polygon;
            OGRLinearRing ring;
            // The first corner comes again at the end to close the ring.
            for (auto [x, y] : {std::pair{w, s}, {w + step, s}, {w + step, s + step / 2}, {w, s + step / 2}, {w, s}})
                ring.addPoint(x, y);
            polygon.addRing(&ring);
            auto* obj = new S57Obj;
            obj->class_acronym = "DEPARE";
            obj->geom_kind = 2;
            // The depth range follows the column and repeats after 20: column 23 gets 3 to 8, as
            // column 3 does.
            obj->AddAttribute("DRVAL1", _S57attVal::Real(double(i % 20)));
            obj->AddAttribute("DRVAL2", _S57attVal::Real(double(i % 20 + 5)));
            obj->tess = std::make_unique<PolyTessGeo>(&polygon, true, RefLat, RefLon, false, 0.0);
            obj->bbox.Set(s, w, s + step / 2, w + step);
            LUPrec* lup = chart->lookups->FindLUP('N', *obj, *obj, false);
            // An object without an entry never enters the rule lists, so it is deleted here. The
            // others are handed to the chart by _insertRules, after their rules are compiled.
            if (!lup) {
                delete obj;
                continue;
            }
            chart->lookups->CompileLUPRules(lup, *obj);
            _insertRules(chart.get(), obj, lup);
        }
    return chart;
}

void BM_RenderRegionViewOnD2D(benchmark::State& state)
{
    auto chart = DenseChart();
    const ChartViewPort vp = View();
    gfx::Canvas target(gfx::Bitmap::Create({Width, Height}));
    const VOSKRegion region(0, 0, Width, Height);
    const bool stateChange = state.range(0) != 0;
    target.BeginDraw();
    // Drawn once untimed, so the first timed run does not pay for work done only on a chart's
    // first drawing.
    RenderS57ChartRegion(*chart, target, vp, region);  // warm
    for (auto _ : state) {
        // With argument 1 the library's state differs from that of the previous drawing in every
        // run; with argument 0 it stays the same, which gives the warm figure.
        if (stateChange) ++Library().StateHash;
        benchmark::DoNotOptimize(RenderS57ChartRegion(*chart, target, vp, region));
    }
    target.EndDraw();
}
BENCHMARK(BM_RenderRegionViewOnD2D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CairoTriangles(benchmark::State& state)
{
    auto chart = DenseChart();
    const ChartViewPort vp = View();
    double ce = 0, cn = 0;
    LatLonToSimpleMercator(vp.centreLat, vp.centreLon, RefLat, RefLon, ce, cn);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
    cairo_t* cr = cairo_create(surface);
    // Maps vertex k from metres to pixels. Cairo's y grows downwards, hence the subtraction: a
    // vertex at the view's centre lands on (960, 540), one further north on a smaller y.
    const auto px = [&](const float* v, int k, double& x, double& y) {
        x = (v[2 * k] - ce) * vp.viewScalePpm + Width / 2.0;
        y = Height / 2.0 - (v[2 * k + 1] - cn) * vp.viewScalePpm;
    };
    for (auto _ : state) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        // SOURCE replaces the pixels. Painting a transparent colour with OVER would leave the
        // previous run's picture in place.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgb(cr, 0.6, 0.8, 0.9);
        for (const auto& lists : chart->rule_lists)
            for (ObjRazRules* r = lists[3]; r; r = r->next) {
                if (!r->obj->tess || !r->obj->tess->m_ppg_head) continue;
                for (const TrianglePrimitive& p : r->obj->tess->m_ppg_head->primitives) {
                const auto tri = [&](int a, int b, int c) {
                    double x = 0, y = 0;
                    px(p.vertices, a, x, y);
                    cairo_move_to(cr, x, y);
                    px(p.vertices, b, x, y);
                    cairo_line_to(cr, x, y);
                    px(p.vertices, c, x, y);
                    cairo_line_to(cr, x, y);
                    cairo_close_path(cr);
                };
                // Type 4 holds separate triples, type 6 a fan around vertex 0, and the rest a
                // strip where each vertex continues the last two. Six vertices give two triangles
                // for type 4 (k = 0 and 3) and four for the others. The bound k + 2 drops an
                // incomplete rest.
                for (int k = 0; k + 2 < p.vertex_count; k += p.type == 4 ? 3 : 1)
                    p.type == 6 ? tri(0, k + 1, k + 2) : tri(k, k + 1, k + 2);
                }
            }
        // All triangles form one path and are filled in one call, which also empties the path for
        // the next run.
        cairo_fill(cr);
        cairo_surface_flush(surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
