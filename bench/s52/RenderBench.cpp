// A 1400 x 900 frame of a dense synthetic cell: 140 x 90 depth areas of two
// triangles each, a contour per area row and a buoy per ten areas. The area
// pass is timed against GDALRasterizeGeometries on the same triangles; the
// ratio and the time of a whole frame are printed when the program ends.
#include "s52/LookupSelection.h"
#include "s52/S52plib.h"
#include "vector/S57Obj.h"

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Cell divides both W and H exactly, so the integer divisions W / Cell and H / Cell lose nothing
// and the areas cover every pixel; a size that left a remainder would leave a bare strip at the
// right and bottom.
constexpr int W = 1400, H = 900, Cell = 10;

// The rule records in areas, lines and points hold raw pointers to the S57Obj instances that
// objects owns and to transform, so a Scene must stay in place for as long as they are drawn.
struct Scene {
    std::unique_ptr<S52plib> lib;
    double transform[2] = {W / 2.0, H / 2.0};  // one metre a pixel, y up
    ChartViewPort vp;
    std::vector<std::unique_ptr<S57Obj>> objects;
    std::vector<ObjRazRules> areas, lines, points;
    // The same areas as plain triangles with y running down, for the GDAL run; they have to cover
    // the same ground as the vertex blocks or the time ratio means nothing.
    std::vector<std::array<float, 6>> triangles;  // pixel corners

    Scene()
    {
        lib = std::make_unique<S52plib>(CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false);
        lib->SetColourScheme(L"DAY_BRIGHT");
        vp.viewScalePpm = 1.0;
        vp.chartScale = 20000;
        vp.pixWidth = W;
        vp.pixHeight = H;
        vp.rect = {0, 0, W, H};
        vp.box.Set(-1, -1, 1, 1);
        auto lookup = [&](const char* cls, const char* text) {
            LUPrec* l = lib->allocations.NewLookup();
            // Copies exactly six characters without a terminator, so cls must have at least six.
            std::memcpy(l->className.data(), cls, 6);
            l->DISC = 'S';
            l->displayPriority = '3';
            l->rules = CompileInstructionString(*lib, std::string_view(text));
            return l;
        };
        LUPrec* depare[2] = {lookup("DEPARE", "AC(DEPMS)"), lookup("DEPARE", "AC(DEPDW)")};
        LUPrec* depcnt = lookup("DEPCNT", "LS(SOLD,1,DEPSC)");
        LUPrec* boylat = lookup("BOYLAT", "SY(BOYLAT01)");
        // The raw pointer is taken before o is moved into objects, after which o is null. Every
        // object gets the same box, inside the view's -1 to 1, wherever its pixels lie.
        auto add = [&](std::unique_ptr<S57Obj> o, LUPrec* l, std::vector<ObjRazRules>& list) {
            o->bbox.Set(-0.5, -0.5, 0.5, 0.5);
            o->display_cat = 'S';
            ObjRazRules r;
            r.obj = o.get();
            r.LUP = l;
            r.sm_transform_parms = transform;
            list.push_back(r);
            objects.push_back(std::move(o));
        };
        for (int j = 0; j < H / Cell; ++j) {
            for (int i = 0; i < W / Cell; ++i) {
                const float x0 = float(i * Cell), y0 = float(j * Cell), x1 = x0 + Cell, y1 = y0 + Cell;
                auto o = std::make_unique<S57Obj>();
                o->tess = std::make_unique<PolyTessGeo>();
                o->tess->m_ppg_head = std::make_unique<TriangleGroup>();
                TriangleGroup& g = *o->tess->m_ppg_head;
                // Projected y runs up: pixel y = H - y.
                g.vertex_block = {x0, H - y0, x1, H - y0, x1, H - y1, x0, H - y1};
                TrianglePrimitive p;
                p.type = 6;
                p.vertex_count = 4;
                // Points into the group's own vertex block, so the block must be filled before
                // this and not grown afterwards. The group lives on the heap, so moving o into the
                // list leaves the pointer valid.
                p.vertices = g.vertex_block.data();
                p.minx = p.miny = -0.5;
                p.maxx = p.maxy = 0.5;
                g.primitives.push_back(p);
                // The two triangles share the diagonal from (x0, y0) to (x1, y1). For i = 1, j = 0
                // they are (10,0) (20,0) (20,10) and (10,0) (20,10) (10,10), while the vertex
                // block has the same corners at y 900 and 890.
                triangles.push_back({x0, y0, x1, y0, x1, y1});
                triangles.push_back({x0, y0, x1, y1, x0, y1});
                // Alternates the two fills like a chequerboard, so areas that share an edge differ
                // in colour.
                add(std::move(o), depare[(i + j) % 2], areas);
                // Columns 5, 15 up to 135 give 14 buoys a row, each at the centre of its area: for
                // i = 5, j = 0 at (55, 895).
                if (i % 10 == 5) {
                    auto b = std::make_unique<S57Obj>();
                    b->class_acronym = "BOYLAT";
                    b->pos_x = x0 + 5;
                    b->pos_y = H - y0 - 5;
                    add(std::move(b), boylat, points);
                }
            }
            auto c = std::make_unique<S57Obj>();
            c->class_acronym = "DEPCNT";
            c->point_count = 2;
            c->line_points = {0, double(H - j * Cell), double(W), double(H - j * Cell)};
            add(std::move(c), depcnt, lines);
        }
    }
};

Scene& TheScene()
{
    // Built on the first call and shared by the benchmarks, which fetch it before their timed
    // loops so that the building is not counted.
    static Scene scene;
    return scene;
}

// Mean seconds per iteration of the three benchmarks, printed at exit.
struct Timings {
    // Zero means the benchmark did not run, as when a filter leaves it out, and its line is then
    // not printed.
    double area = 0, gdal = 0, frame = 0;
    ~Timings()
    {
        if (area > 0 && gdal > 0)
            std::printf("S-52 area pass 1400x900, %d triangles: time ratio Corvane/GDALRasterizeGeometries %.2f\n",
                        2 * (W / Cell) * (H / Cell), area / gdal);
        if (frame > 0) std::printf("S-52 frame 1400x900: %.1f ms per frame\n", frame * 1e3);
    }
};
Timings timings;

template <typename Body>
void Timed(benchmark::State& state, double& mean, Body body)
{
    // The library may call a benchmark several times while it settles the iteration count; each
    // call overwrites mean, so the last one stands.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0) mean = seconds / double(state.iterations());
}

void AreaPass(Scene& s, gfx::Bitmap& bitmap)
{
    gfx::PixelLock lock(bitmap);
    PixelBuffer pb;
    pb.pixels = lock.Data();
    // The last pixel column, 1399, whereas width is the count, 1400.
    pb.right = W - 1;
    pb.stride = int32_t(lock.Stride());
    pb.width = W;
    pb.height = H;
    for (ObjRazRules& r : s.areas) s.lib->DrawAreaFills(r, s.vp, pb);
}

void BM_AreaPass(benchmark::State& state)
{
    Scene& s = TheScene();
    gfx::Bitmap bitmap = gfx::Bitmap::Create({W, H});
    Timed(state, timings.area, [&] { AreaPass(s, bitmap); });
    state.counters["triangles"] = double(s.triangles.size());
}
BENCHMARK(BM_AreaPass)->Unit(benchmark::kMillisecond);

void BM_GdalRasterize(benchmark::State& state)
{
    Scene& s = TheScene();
    GDALAllRegister();
    GDALDatasetH ds = GDALCreate(GDALGetDriverByName("MEM"), "", W, H, 4, GDT_Byte, nullptr);
    // One unit per pixel with rows running down, so the pixel corners serve as coordinates
    // unchanged; GDAL falls back on this geotransform because no transformer is passed below.
    double geo[6] = {0, 1, 0, 0, 0, 1};
    GDALSetGeoTransform(ds, geo);
    std::vector<OGRGeometryH> geometries;
    std::vector<double> burn;
    for (const auto& t : s.triangles) {
        OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
        // Repeats the first corner to close the ring.
        for (int k : {0, 2, 4, 0}) OGR_G_AddPoint_2D(ring, t[std::size_t(k)], t[std::size_t(k) + 1]);
        OGRGeometryH poly = OGR_G_CreateGeometry(wkbPolygon);
        // The polygon takes ownership of the ring, so only the polygons are destroyed at the end.
        OGR_G_AddGeometryDirectly(poly, ring);
        geometries.push_back(poly);
        // GDAL expects one value per band for each geometry, geometry after geometry, so the order
        // here must follow that of geometries and bands.
        for (double v : {225.0, 213.0, 186.0, 255.0}) burn.push_back(v);
    }
    int bands[4] = {1, 2, 3, 4};
    Timed(state, timings.gdal, [&] {
        GDALRasterizeGeometries(ds, 4, bands, int(geometries.size()), geometries.data(), nullptr, nullptr, burn.data(),
                                nullptr, nullptr, nullptr);
    });
    for (OGRGeometryH g : geometries) OGR_G_DestroyGeometry(g);
    GDALClose(ds);
}
BENCHMARK(BM_GdalRasterize)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state)
{
    Scene& s = TheScene();
    gfx::Bitmap areas = gfx::Bitmap::Create({W, H});
    gfx::Bitmap frame = gfx::Bitmap::Create({W, H});
    gfx::Canvas canvas(frame);
    Timed(state, timings.frame, [&] {
        // The fills go straight into the pixels of their own bitmap, which must be complete before
        // the canvas draws it as the bottom layer.
        AreaPass(s, areas);
        canvas.BeginDraw();
        canvas.DrawBitmap(areas, {0, 0, float(W), float(H)});
        // Lines come before points so that the buoys lie over the contours.
        for (auto* list : {&s.lines, &s.points})
            for (ObjRazRules& r : *list) s.lib->DrawObject(canvas, r, s.vp);
        canvas.EndDraw();
    });
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

}  // namespace
