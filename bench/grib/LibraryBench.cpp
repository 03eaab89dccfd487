// WindLibrary::WeatherAt and WaveLibrary::WavesAt over five loaded entries,
// against WindGrib::WeatherAt and WaveGrib::WavesAt of the entry that
// answers (the first), on the same walk of points and times: what the
// library adds to every query of the routing.
#include "LibraryBench.h"

#include "bench/GribFileWriter.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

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

struct Field {
    long discipline, category, number, surface;
};

// One file of the fields at every step, smooth values that move with time;
// each file of a run a day older than the one before.
void MakeFile(const std::filesystem::path& path, const std::vector<Field>& fields, int age)
{
    GribFileWriter file(path.string(), "regular_ll_sfc_grib2", {kNi, kNj, 60.0, 340.0, 40.0, 10.0, 0.1, 0.1});
    file.SetLong("dataDate", 20240310 - age);
    file.SetLong("bitsPerValue", 16);
    std::vector<double> values(size_t(kNi) * kNj);
    for (int step = 0; step < kSteps; ++step) {
        for (size_t f = 0; f < fields.size(); ++f) {
            file.SetProduct(fields[f].discipline, fields[f].category, fields[f].number, fields[f].surface,
                            24 * age + step * 3);
            for (int j = 0; j < kNj; ++j) {
                for (int i = 0; i < kNi; ++i) {
                    const double x = i * 0.02 + step * 0.1, y = j * 0.03;
                    const double base[] = {8 * std::sin(x) + 3, 6 * std::cos(y + x), 101300 + 900 * std::sin(x + y),
                                           2 + std::sin(x), 270 + 40 * std::sin(y), 300 + 30 * std::cos(x)};
                    values[size_t(j) * kNi + size_t(i)] = base[(fields[f].discipline == 10 ? 3 : 0) + f];
                }
            }
            file.Write(values);
        }
    }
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
