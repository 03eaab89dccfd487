// The weather layers of one 1920 x 1080 frame over a global 0.25 degree
// file (1440 x 721): the wind gradient, the pressure field with its
// isobars and the wave heights, each against the bare queries its colour
// field makes (one a 2 x 2 block, on one thread), and the isobars of the
// whole grid at every hPa against GDAL's contour generator on the same
// array. The files are made at start with ecCodes: two steps six hours
// apart, so the frame's time lies between them.
#include "bench/GribFileWriter.h"
#include "bench/RatioReporter.h"
#include "core/DateTime.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "weather/WaveGrib.h"
#include "weather/WeatherColorTables.h"
#include "weather/WindGrib.h"

#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// At 0.25 degree, 1440 columns run from 0 to 359.75 without repeating the first meridian, and 721
// rows run from 90 to -90 with both poles included.
constexpr int kNi = 1440, kNj = 721;
constexpr int kWidth = 1920, kHeight = 1080;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and not a string literal. The static keeps one folder for the whole run, which main
        // removes at the end.
        char pattern[] = "/tmp/corvane-bench-weather-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

double Pressure(double lon, double lat, int step)  // Pa
{
    // The step shifts the pattern by 0.05 radian, so the two steps differ and a time between them
    // needs real interpolation. Whole multiples of x keep the field continuous across 0/360
    // degrees. At longitude 30, latitude 0, step 0, the sine of 3x is 1 and the sine of 5y is 0,
    // giving 101300 + 1800 = 103100 Pa.
    const double x = lon * M_PI / 180 + step * 0.05, y = lat * M_PI / 180;
    return 101300 + 1800 * std::cos(y) * std::sin(3 * x) + 900 * std::sin(5 * y) * std::cos(2 * x);
}

// Discipline, category, number, surface of each field, and its value.
struct Field {
    long discipline, category, number, surface;
    double (*value)(double lon, double lat, int step);
};

// Writes all the fields for hour 0, then all of them for hour 6, into one file in the temporary
// folder, and returns its path. The values buffer is reused, as each field fills it completely.
std::string MakeFile(const char* name, const std::vector<Field>& fields)
{
    const std::string path = (Folder() / name).string();
    GribFileWriter file(path, "regular_ll_sfc_grib2", {kNi, kNj, 90, 0, -90, 359.75, 0.25, 0.25});
    file.SetLong("dataDate", 20240305);
    file.SetLong("dataTime", 0);
    file.SetLong("bitsPerValue", 16);
    std::vector<double> values(size_t(kNi) * kNj);
    for (int step = 0; step < 2; ++step)
        for (const Field& f : fields) {
            file.SetProduct(f.discipline, f.category, f.number, f.surface, step * 6);
            // Rows go from north to south, matching the 90 to -90 given to the writer: j = 0 is
            // latitude 90 and j = 360 is the equator. A point's index is j * 1440 + i.
            for (int j = 0; j < kNj; ++j)
                for (int i = 0; i < kNi; ++i)
                    values[size_t(j) * kNi + size_t(i)] = f.value(i * 0.25, 90 - j * 0.25, step);
            file.Write(values);
        }
    return path;
}

struct Data {
    WindGrib wind;
    WaveGrib waves;
    RenderContext rc;
    Viewport view;
    double time = 0;
};

// Builds the files, grids and view once and hands the same object to the benchmarks. It is never
// deleted, and a change made by one benchmark, such as moving the time, is seen by those that run
// later.
Data& Loaded()
{
    static Data* d = [] {
        auto* data = new Data;
        // The value lambdas capture nothing, which lets them convert to the plain function pointer
        // in Field. Dividing by 57.3 turns degrees into radians closely enough for made-up data.
        const std::string wind = MakeFile(
            "wind.grb2",
            {{0, 2, 2, 103, [](double lon, double lat, int s) { return 12 * std::cos(lat / 57.3) * std::sin(3 * lon / 57.3 + s * 0.05); }},
             {0, 2, 3, 103, [](double lon, double lat, int) { return 9 * std::sin(2 * lat / 57.3) * std::cos(2 * lon / 57.3); }},
             {0, 3, 1, 101, Pressure}});
        const std::string waves = MakeFile(
            "waves.grb2",
            {{10, 0, 3, 1, [](double lon, double lat, int) { return 3 + 2.5 * std::sin(lon / 20) * std::cos(lat / 15); }},
             {10, 0, 4, 1, [](double lon, double, int) { return std::fmod(lon, 360.0); }},
             {10, 0, 7, 1, [](double, double lat, int) { return std::fabs(lat) * 2; }}});
        // The frame and query benchmarks all draw on both files, so a failed load ends the program
        // instead of timing empty grids.
        if (!data->wind.Load(wind) || !data->waves.Load(waves)) {
            std::fprintf(stderr, "the bench files cannot be loaded\n");
            std::exit(1);
        }
        const WindColorScale scale = DefaultWindColorScale();
        data->wind.SetColorTables(int(scale.colours.size()), scale.colours.data(), scale.interval);
        data->waves.InitColourScale();
        data->rc.Initialize();
        data->rc.Target = gfx::Canvas(gfx::Bitmap::Create({kWidth, kHeight}));
        data->rc.Theme(ThemeSlotId::WindsColorIsobars) = gfx::Brush::Solid(gfx::Color::FromRgb(0x808080));
        // The North Atlantic and Europe: 20 pixels a degree around 30 W, 45 N.
        Viewport& v = data->view;
        v.DpiX = v.DpiY = 1;
        v.ClientWidth = kWidth;
        v.ClientHeight = kHeight;
        v.Zoom = 20;
        // TransX is the pixel column of longitude 0: 960 + 600 = 1560. Longitude -30 then falls at
        // 1560 - 30 * 20 = 960, the middle of the frame. TransY does the same for 45 N, with a
        // plus sign because pixel rows grow downwards.
        v.TransX = kWidth / 2.0 + 30 * 20;
        v.TransY = kHeight / 2.0 + MercatorY(45) * 20;
        ViewUpdateInputs in;
        in.measureMemory = false;
        // The size, zoom and shifts have to be set before this call, which works on the view as it
        // stands.
        UpdateViewport(v, in);
        v.OpacityWeather = 0.6f;
        v.Winds.SpaceBetweenArrows = 50;
        v.Winds.LengthArrow = 15;
        // 5 March 2024, 02:00. The file's steps are at 00:00 and 06:00 of that day, so the frame
        // lies a third of the way between them.
        data->time = DayCountFromFields(5, 3, 2024, 2, 0, 0, 0);
        return data;
    }();
    return *d;
}

// Times one draw call per pass together with its BeginDraw and EndDraw. Fetching the data before
// the loop keeps any loading out of the measurement. The callback is a plain function pointer, so
// the lambdas passed in can't capture and reach everything through Data.
void Frame(benchmark::State& state, void (*draw)(Data&), const char* name = "frame")
{
    Data& d = Loaded();
    bool first = true;
    for (auto _ : state) {
        d.rc.Target.BeginDraw();
        draw(d);
        d.rc.Target.EndDraw();
        // To look at the frames measured: CORVANE_BENCH_PNG_DIR names a folder.
        if (const char* folder = std::getenv("CORVANE_BENCH_PNG_DIR"); folder && first) {
            // The picture is written on the first pass only, but inside the timed loop, so that
            // pass also carries the cost of encoding. The library may call a benchmark more than
            // once, and the picture is then written again.
            d.rc.Target.TargetBitmap().WritePng(std::filesystem::path(folder) / (std::string(name) + ".png"));
        }
        first = false;
    }
}

// The queries of one colour field, a block of 2 x 2 pixels each, as the
// shared-grid drawer asks them.
template <class Ask>
void BareQueries(benchmark::State& state, Ask ask)
{
    Data& d = Loaded();
    const Viewport& v = d.view;
    for (auto _ : state) {
        // Adding up the answers and passing the sum to DoNotOptimize keeps the compiler from
        // dropping the queries.
        int answered = 0;
        // One pass makes 540 * 960 = 518400 queries, taken at the top left pixel of each block.
        // Latitude depends on the row alone, so it is worked out once per row.
        for (int r = 0; r + 2 <= kHeight; r += 2) {
            const float lat = v.YToLat(r);
            for (int c = 0; c + 2 <= kWidth; c += 2) {
                double value = 0;
                answered += ask(d, v.XToLon(c), lat, value);
            }
        }
        benchmark::DoNotOptimize(answered);
    }
}

void BM_GradientFrame(benchmark::State& s)
{
    Frame(s, [](Data& d) { d.wind.DrawGradient(d.rc, d.view, d.time, false); });
}
void BM_GradientQueries(benchmark::State& s)
{
    BareQueries(s, [](Data& d, float lon, float lat, double& v) {
        return d.wind.WindSpeedBetweenSteps(lon, lat, d.time, v, 0, false);
    });
}
void BM_PressureAndIsobarsFrame(benchmark::State& s)
{
    Frame(s, [](Data& d) {
        d.wind.DrawPressure(d.rc, d.view, d.time);
        d.wind.DrawIsobars(d.rc, d.view, d.time);
    });
}
// The frame after the time moved by a minute: colours and isobars made again.
void BM_PressureAndIsobarsAfterTimeStep(benchmark::State& s)
{
    Frame(s, [](Data& d) {
        // The flag outlives a single call, so the time keeps switching between two values a minute
        // apart (1/1440 day) and doesn't drift, however many passes run. Each frame therefore has
        // a different time from the one before, which forces the colours and isobars to be made
        // again.
        static bool forth = true;
        d.time += (forth ? 1.0 : -1.0) / 1440;
        forth = !forth;
        d.wind.DrawPressure(d.rc, d.view, d.time);
        d.wind.DrawIsobars(d.rc, d.view, d.time);
    }, "PressureAndIsobarsAfterTimeStep");
}
void BM_PressureQueries(benchmark::State& s)
{
    BareQueries(s, [](Data& d, float lon, float lat, double& v) {
        return d.wind.PressureBetweenSteps(lon, lat, d.time, v, 0);
    });
}
void BM_WaveHeightsFrame(benchmark::State& s)
{
    Frame(s, [](Data& d) { d.waves.DrawHeightField(d.rc, d.view, d.time); });
}
void BM_WaveQueries(benchmark::State& s)
{
    BareQueries(s, [](Data& d, float lon, float lat, double& v) {
        return d.waves.HeightBetweenSteps(lon, lat, d.time, v, 0);
    });
}

// Every cell of the grid in view: the whole globe, 4 pixels a degree.
Viewport WholeGlobe()
{
    Viewport v;
    v.DpiX = v.DpiY = 1;
    // 1440 pixels at 4 a degree are exactly 360 degrees, and with longitude 0 at column 720 the
    // view spans -180 to 180. Row 1000, the middle, is the equator.
    v.ClientWidth = 1440;
    v.ClientHeight = 2000;
    v.Zoom = 4;
    v.TransX = 720;
    v.TransY = 1000;
    ViewUpdateInputs in;
    in.measureMemory = false;
    UpdateViewport(v, in);
    return v;
}

void BM_IsobarsWholeGrid(benchmark::State& state)
{
    Data& d = Loaded();
    const Viewport v = WholeGlobe();
    std::vector<IsobarSegment> segments;
    for (auto _ : state) {
        // The time is exactly that of the first step, the same pressure field that BM_GdalContours
        // traces, so the two can be set against each other.
        d.wind.IsobarSegments(v, d.wind.stepTimes[0], segments);
        benchmark::DoNotOptimize(segments.data());
    }
    // The vector lives outside the loop so that the count from the last pass can be reported here.
    state.counters["segments"] = double(segments.size());
}

// GDAL's contours of the first step's pressure (hPa), every 1 hPa, into a
// layer in memory.
void BM_GdalContours(benchmark::State& state)
{
    Data& d = Loaded();
    GDALAllRegister();
    // A point record holds several fields side by side; the slot is the position of pressure
    // within it.
    const size_t slot = size_t(d.wind.Slot(WindGrib::kFieldPressure));
    std::vector<float> rows(size_t(kNi) * kNj);
    // The grid's records start in the south and the raster in the north, so the rows are flipped:
    // raster row 0 is read from record row 720.
    for (int j = 0; j < kNj; ++j)
        for (int i = 0; i < kNi; ++i)  // north first, as a raster
            rows[size_t(j) * kNi + size_t(i)] = d.wind.PointRecord(0, size_t(kNj - 1 - j) * kNi + size_t(i))[slot];
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDatasetH raster = GDALCreate(mem, "", kNi, kNj, 1, GDT_Float32, nullptr);
    // GDAL places the origin at the outer corner of the first pixel, half a cell beyond its
    // centre. The centre of pixel (0, 0) is then -0.125 + 0.125 = 0 and 90.125 - 0.125 = 90. The
    // last term is negative because rows run southwards.
    const double transform[6] = {-0.125, 0.25, 0, 90.125, 0, -0.25};
    GDALSetGeoTransform(raster, const_cast<double*>(transform));
    GDALRasterBandH band = GDALGetRasterBand(raster, 1);
    if (GDALRasterIO(band, GF_Write, 0, 0, kNi, kNj, rows.data(), kNi, kNj, GDT_Float32, 0, 0) != CE_None)
        state.SkipWithError("the raster cannot be written");
    GDALDriverH vectors = GDALGetDriverByName("Memory");
    long features = 0;
    for (auto _ : state) {
        // Every pass gets a new, empty dataset, so contours don't pile up from pass to pass.
        // Creating and closing it is part of the time measured.
        GDALDatasetH out = GDALCreate(vectors, "contours", 0, 0, 0, GDT_Unknown, nullptr);
        OGRLayerH layer = GDALDatasetCreateLayer(out, "contours", nullptr, wkbLineString, nullptr);
        OGR_L_CreateField(layer, OGR_Fld_Create("level", OFTReal), TRUE);
        // Interval 1 from base 0, no fixed levels and no nodata value. The -1 means that no id is
        // stored, and 0 sends the contour's value to the level field created just above.
        GDALContourGenerate(band, 1.0, 0.0, 0, nullptr, FALSE, 0.0, layer, -1, 0, nullptr, nullptr);
        features = long(OGR_L_GetFeatureCount(layer, TRUE));
        GDALClose(out);
    }
    state.counters["lines"] = double(features);
    GDALClose(raster);
}

}  // namespace

int main(int argc, char** argv)
{
    // This takes the library's own flags out of the arguments and has to come before the
    // benchmarks are run.
    benchmark::Initialize(&argc, argv);
    Loaded();  // make and load the files before timing anything
    // Real time is measured because a frame may spread its work over threads, which the CPU time
    // of one thread would not show. UseRealTime also adds "/real_time" to the reported names, and
    // the lookups further down depend on that suffix.
    const auto add = [](const char* name, void (*fn)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("Frame/Gradient", BM_GradientFrame);
    add("Queries/Gradient", BM_GradientQueries);
    add("Frame/PressureAndIsobars", BM_PressureAndIsobarsFrame);
    add("Frame/PressureAndIsobarsAfterTimeStep", BM_PressureAndIsobarsAfterTimeStep);
    add("Queries/Pressure", BM_PressureQueries);
    add("Frame/WaveHeights", BM_WaveHeightsFrame);
    add("Queries/WaveHeights", BM_WaveQueries);
    add("Isobars/WholeGrid", BM_IsobarsWholeGrid);
    add("Gdal/ContourGenerate", BM_GdalContours);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing if either benchmark didn't run, for example because a filter left it out, or
    // if the divisor is zero.
    const auto ratio = [&](const char* a, const char* b, const char* text) {
        const auto x = reporter.seconds.find(a), y = reporter.seconds.find(b);
        if (x != reporter.seconds.end() && y != reporter.seconds.end() && y->second > 0)
            std::printf("%s %.2f\n", text, x->second / y->second);
    };
    ratio("Frame/Gradient/real_time", "Queries/Gradient/real_time",
          "wind gradient frame / its bare queries on one thread:");
    ratio("Frame/PressureAndIsobars/real_time", "Queries/Pressure/real_time",
          "pressure field and isobars frame / the field's bare queries on one thread:");
    // The stored figure is taken as milliseconds, in line with the unit set in add. Changing that
    // unit would make these frame shares wrong, while the ratios of two benchmarks would still
    // hold. A frame of 24 ms prints 1.50.
    if (const auto f = reporter.seconds.find("Frame/PressureAndIsobars/real_time"); f != reporter.seconds.end())
        std::printf("pressure field and isobars frame 1920 x 1080 / a 16 ms frame: %.2f\n", f->second / 16.0);  // in ms
    if (const auto f = reporter.seconds.find("Frame/PressureAndIsobarsAfterTimeStep/real_time");
        f != reporter.seconds.end()) {
        std::printf("the same frame after a time step of a minute / a 16 ms frame: %.2f\n", f->second / 16.0);
        std::printf("the same frame after a time step of a minute / a 33 ms limit: %.2f\n", f->second / 33.0);
    }
    ratio("Frame/WaveHeights/real_time", "Queries/WaveHeights/real_time",
          "wave heights frame / their bare queries on one thread:");
    ratio("Isobars/WholeGrid/real_time", "Gdal/ContourGenerate/real_time",
          "isobars of the whole 1440 x 721 grid at 1 hPa / GDALContourGenerate:");
    // The files are needed only while Loaded reads them, and that is long over by now.
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
