// WindLibrary::WeatherAt and WaveLibrary::WavesAt over five loaded entries,
// against WindGrib::WeatherAt and WaveGrib::WavesAt of the entry that
// answers (the first), on the same walk of points and times: what the
// library adds to every query of the routing.
#include "LibraryBench.h"

#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <eccodes.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 5;
constexpr int kSteps = 17;  // every 3 hours over two days
constexpr int kNi = 301, kNj = 201;  // 0.1 degree from 40 N to 60 N, 20 W to 10 E

void Check(int err, const char* what)
{
    if (err != 0) {
        std::fprintf(stderr, "ecCodes: %s: %s\n", what, codes_get_error_message(err));
        std::exit(1);
    }
}

struct Field {
    long discipline, category, number, surface;
};

// One file of the fields at every step, smooth values that move with time;
// each file of a run a day older than the one before.
void MakeFile(const std::filesystem::path& path, const std::vector<Field>& fields, int age)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "regular_ll_sfc_grib2");
    if (!h || !out)
        std::exit(1);
    Check(codes_set_long(h, "Ni", kNi), "Ni");
    Check(codes_set_long(h, "Nj", kNj), "Nj");
    Check(codes_set_double(h, "latitudeOfFirstGridPointInDegrees", 60.0), "la1");
    Check(codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 340.0), "lo1");
    Check(codes_set_double(h, "latitudeOfLastGridPointInDegrees", 40.0), "la2");
    Check(codes_set_double(h, "longitudeOfLastGridPointInDegrees", 10.0), "lo2");
    Check(codes_set_double(h, "iDirectionIncrementInDegrees", 0.1), "di");
    Check(codes_set_double(h, "jDirectionIncrementInDegrees", 0.1), "dj");
    Check(codes_set_long(h, "dataDate", 20240310 - age), "date");
    Check(codes_set_long(h, "bitsPerValue", 16), "bits");
    std::vector<double> values(size_t(kNi) * kNj);
    for (int step = 0; step < kSteps; ++step) {
        for (size_t f = 0; f < fields.size(); ++f) {
            Check(codes_set_long(h, "discipline", fields[f].discipline), "discipline");
            Check(codes_set_long(h, "parameterCategory", fields[f].category), "category");
            Check(codes_set_long(h, "parameterNumber", fields[f].number), "number");
            Check(codes_set_long(h, "typeOfFirstFixedSurface", fields[f].surface), "surface");
            if (fields[f].surface == 103) {
                Check(codes_set_long(h, "scaleFactorOfFirstFixedSurface", 0), "scale");
                Check(codes_set_long(h, "scaledValueOfFirstFixedSurface", 10), "value");
            }
            Check(codes_set_long(h, "forecastTime", 24 * age + step * 3), "forecast");
            for (int j = 0; j < kNj; ++j) {
                for (int i = 0; i < kNi; ++i) {
                    const double x = i * 0.02 + step * 0.1, y = j * 0.03;
                    const double base[] = {8 * std::sin(x) + 3, 6 * std::cos(y + x), 101300 + 900 * std::sin(x + y),
                                           2 + std::sin(x), 270 + 40 * std::sin(y), 300 + 30 * std::cos(x)};
                    values[size_t(j) * kNi + size_t(i)] = base[(fields[f].discipline == 10 ? 3 : 0) + f];
                }
            }
            Check(codes_set_double_array(h, "values", values.data(), values.size()), "values");
            const void* message = nullptr;
            size_t size = 0;
            Check(codes_get_message(h, &message, &size), "message");
            std::fwrite(message, 1, size, out);
        }
    }
    codes_handle_delete(h);
    std::fclose(out);
}

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/corvane-bench-library-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

// Five files of each kind, every one loaded and selected; the newest first,
// so that the first entry answers every query of the walk below.
struct Libraries {
    WindLibrary wind;
    WaveLibrary waves;
    bool ready = false;

    Libraries()
    {
        const std::filesystem::path gribs = Folder() / "Gribs";
        std::filesystem::create_directories(gribs);
        for (int k = 0; k < kEntries; ++k) {
            MakeFile(gribs / ("wind" + std::to_string(k) + ".grb2"), {{0, 2, 2, 103}, {0, 2, 3, 103}, {0, 3, 1, 101}}, k);
            MakeFile(gribs / ("waves" + std::to_string(k) + ".grb2"), {{10, 0, 3, 1}, {10, 0, 4, 1}, {10, 0, 7, 1}}, k);
        }
        wind.Init(gribs, Folder() / "Winds.xml", 0, nullptr, 0, 100);
        waves.Init(gribs, Folder() / "Waves.xml", 100);
        wind.SortByDate();
        waves.SortByDate();
        wind.SelectAll();
        waves.SelectAll();
        wind.LoadSelected();
        waves.LoadSelected();
        ready = wind.entries.size() == kEntries && waves.entries.size() == kEntries;
        for (int k = 0; k < kEntries && ready; ++k)
            ready = wind.entries[size_t(k)].Loaded && waves.entries[size_t(k)].Loaded;
        ready = ready && wind.entries[0].Name == "wind0.grb2" && waves.entries[0].Name == "waves0.grb2";
    }
};

Libraries& Shared()
{
    static Libraries libraries;
    return libraries;
}

// Points and times as an isochrone's candidates walk, within the first file.
struct Walk {
    uint32_t seed = 12345;
    double lon = -5, lat = 50, time;
    explicit Walk(double start) : time(start) {}
    double Next()
    {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    }
    void Step(double first, double last)
    {
        lon = std::clamp(lon + 0.05 * (Next() - 0.5), -19.0, 9.0);
        lat = std::clamp(lat + 0.05 * (Next() - 0.5), 41.0, 59.0);
        time += 1e-4 * Next();
        if (time > last)
            time = first;
    }
};

template <class Query>
void RunWalk(benchmark::State& state, double first, double last, Query query)
{
    Walk walk(first);
    size_t answered = 0;
    for (auto _ : state) {
        walk.Step(first, last);
        WeatherSample sample;
        answered += query(float(walk.lon), float(walk.lat), walk.time, sample);
        benchmark::DoNotOptimize(sample);
    }
    state.counters["answered"] = benchmark::Counter(double(answered), benchmark::Counter::kAvgIterations);
}

enum class Asked { WindLibrary, WindGrib, WaveLibrary, WaveGrib };

// One query on the walk: a library's, or its first data object's alone.
void BM_Query(benchmark::State& state, Asked asked)
{
    Libraries& l = Shared();
    if (!l.ready)
        return state.SkipWithError("the five files of each kind did not load");
    RoutingConfig settings;
    const WindGrib& wind = *l.wind.dataObjects[0];
    const WaveGrib& waves = *l.waves.dataObjects[0];
    const bool isWind = asked == Asked::WindLibrary || asked == Asked::WindGrib;
    const GribData& first = isWind ? static_cast<const GribData&>(wind) : waves;
    RunWalk(state, first.firstStepTime, first.lastStepTime, [&](float lon, float lat, double t, WeatherSample& s) {
        switch (asked) {
        case Asked::WindLibrary: return l.wind.WeatherAt(lon, lat, t, settings, s) == 0;
        case Asked::WindGrib: return wind.WeatherAt(lon, lat, t, s);
        case Asked::WaveLibrary: return l.waves.WavesAt(lon, lat, t, s) == 0;
        case Asked::WaveGrib: break;
        }
        return waves.WavesAt(lon, lat, t, s);
    });
}

// The fastest of five runs: the machine's other work only ever adds time.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

#define LIBRARY_BENCHMARK(asked) \
    BENCHMARK_CAPTURE(BM_Query, asked, Asked::asked)->Repetitions(5)->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true)
LIBRARY_BENCHMARK(WindLibrary);
LIBRARY_BENCHMARK(WindGrib);
LIBRARY_BENCHMARK(WaveLibrary);
LIBRARY_BENCHMARK(WaveGrib);
#undef LIBRARY_BENCHMARK

}  // namespace

void PrintLibraryRatios(const std::map<std::string, double>& seconds)
{
    const auto ratio = [&](const char* library, const char* file, const char* what) {
        const auto a = seconds.find(library), b = seconds.find(file);
        if (a != seconds.end() && b != seconds.end() && b->second > 0)
            std::printf("%s over five loaded entries / the answering file alone: %.3f (aim 1.1)\n", what,
                        a->second / b->second);
    };
    ratio("BM_Query/WindLibrary/repeats:5_min", "BM_Query/WindGrib/repeats:5_min", "WindLibrary::WeatherAt");
    ratio("BM_Query/WaveLibrary/repeats:5_min", "BM_Query/WaveGrib/repeats:5_min", "WaveLibrary::WavesAt");
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}
