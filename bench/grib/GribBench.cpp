// Load time and peak memory of meteorological GRIB files, against ecCodes
// decoding the same messages in the same run. The load runs once on all its
// worker threads and once bound to one core, where its CPU time is the work
// it does; ecCodes decodes on one thread.
//
// The files are made at start with ecCodes: a global 0.25 degree grid
// (1440 x 721) and a regional 0.1 degree grid, 40 steps of wind and mean sea
// level pressure each, in edition 2 (simple and complex packing) and
// edition 1. Beside them, when it is there, NCEP's GFS file of the real data
// folder, whose messages may hold two fields (10 m u and v share one): there
// ecCodes reads every field and decodes those the wind loader keeps.
#include "LibraryBench.h"

#include "bench/GribFileWriter.h"
#include "bench/RatioReporter.h"
#include "weather/Grib2Message.h"
#include "weather/WindGrib.h"

#include <eccodes.h>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSteps = 40;
constexpr const char* kRealGfs = "real_gfs_2p5_multi_field";

struct BenchFile {
    const char* name;
    int edition;
    const char* packing;
    int ni, nj;
    double north, west, step;  // degrees
};

const BenchFile kFiles[] = {
    {"global_025_grib2_simple", 2, "grid_simple", 1440, 721, 90.0, 0.0, 0.25},
    {"global_025_grib2_complex", 2, "grid_complex", 1440, 721, 90.0, 0.0, 0.25},
    {"global_025_grib1", 1, "grid_simple", 1440, 721, 90.0, 0.0, 0.25},
    {"regional_010_grib2_simple", 2, "grid_simple", 301, 201, 60.0, -20.0, 0.1},
    {"regional_010_grib1", 1, "grid_simple", 301, 201, 60.0, -20.0, 0.1},
};

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/corvane-bench-grib-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

std::string PathOf(const BenchFile& f) { return (Folder() / (std::string(f.name) + ".grb")).string(); }

// U, V and pressure for every step, smooth fields that move with time.
void MakeFile(const BenchFile& f)
{
    const double east = f.west + f.step * (f.ni - 1);
    const double south = f.north - f.step * (f.nj - 1);
    GribFileWriter file(PathOf(f), f.edition == 1 ? "regular_ll_sfc_grib1" : "regular_ll_sfc_grib2",
                        {f.ni, f.nj, f.north, f.west < 0 ? f.west + 360 : f.west, south,
                         east < 0 ? east + 360 : east, f.step, f.step});
    file.SetLong("dataDate", 20240305);
    file.SetLong("dataTime", 0);
    file.SetLong("bitsPerValue", 16);
    std::vector<double> values(size_t(f.ni) * size_t(f.nj));
    for (int step = 0; step < kSteps; ++step) {
        for (int field = 0; field < 3; ++field) {
            if (f.edition == 1) {
                const long parameter[] = {33, 34, 2};
                file.SetLong("indicatorOfParameter", parameter[field]);
                file.SetLong("indicatorOfTypeOfLevel", field < 2 ? 105 : 102);
                file.SetLong("level", field < 2 ? 10 : 0);
                file.SetLong("P1", step * 3 % 256);
            } else {
                file.SetProduct(0, field < 2 ? 2 : 3, field < 2 ? 2 + field : 1, field < 2 ? 103 : 101, step * 3);
            }
            for (int j = 0; j < f.nj; ++j) {
                const double lat = (f.north - j * f.step) * M_PI / 180;
                for (int i = 0; i < f.ni; ++i) {
                    const double lon = (f.west + i * f.step) * M_PI / 180 + step * 0.05;
                    double v;
                    if (field == 0)
                        v = 12 * std::cos(lat) * std::sin(3 * lon) + 3 * std::sin(7 * lat);
                    else if (field == 1)
                        v = 9 * std::sin(2 * lat) * std::cos(2 * lon);
                    else
                        v = 101300 + 2500 * std::sin(4 * lat + lon) * std::cos(3 * lon);
                    values[size_t(j) * size_t(f.ni) + size_t(i)] = v;
                }
            }
            file.Write(values, std::string(f.packing) != "grid_simple" ? f.packing : nullptr);
        }
    }
}

const std::vector<std::string>& Paths()
{
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p;
        for (const BenchFile& f : kFiles) {
            MakeFile(f);
            p.push_back(PathOf(f));
        }
        return p;
    }();
    return paths;
}

// The real file, empty when the folder is absent.
std::string RealGfsPath()
{
    const std::filesystem::path path = std::filesystem::path(CORVANE_SOURCE_DIR).parent_path() /
                                       "shared/realdata/grib/gfs.t12z.pgrbf120.2p5deg.grib2";
    return std::filesystem::exists(path) ? path.string() : std::string();
}

long LongKey(codes_handle* h, const char* key)
{
    long value = 0;
    return codes_get_long(h, key, &value) == 0 ? value : -1;
}

// Whether the wind loader keeps the field ecCodes has in hand (edition 2).
bool KeptByWindLoader(codes_handle* h)
{
    static const WindGrib chooser;
    if (LongKey(h, "edition") != 2) return true;
    Grib2Field f;
    f.discipline = int(LongKey(h, "discipline"));
    f.category = int(LongKey(h, "parameterCategory"));
    f.number = int(LongKey(h, "parameterNumber"));
    f.surfaceType = int(LongKey(h, "typeOfFirstFixedSurface"));
    f.surfaceValue = LongKey(h, "scaledValueOfFirstFixedSurface");
    return chooser.ChooseGrib2(f) >= 0;
}

// The field's values as doubles; returns their number.
size_t DecodeValues(codes_handle* h, std::vector<double>& values)
{
    size_t size = 0;
    codes_get_size(h, "values", &size);
    values.resize(size);
    codes_get_double_array(h, "values", values.data(), &size);
    return size;
}

// ecCodes decoding every field of the file into doubles (`kept`: every field
// of each message, decoding only those the wind loader keeps); returns the
// number of values decoded.
size_t EcCodesDecode(const std::string& path, bool kept = false)
{
    if (kept) codes_grib_multi_support_on(nullptr);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    int err = 0;
    size_t total = 0;
    std::vector<double> values;
    while (codes_handle* h = codes_handle_new_from_file(nullptr, in, PRODUCT_GRIB, &err)) {
        if (!kept || KeptByWindLoader(h))
            total += DecodeValues(h, values);
        codes_handle_delete(h);
    }
    if (kept) {
        codes_grib_multi_support_reset_file(nullptr, in);
        codes_grib_multi_support_off(nullptr);
    }
    std::fclose(in);
    return total;
}

// Loads of the file; `oneCore`: bound to the core it starts on, where the
// load runs one worker.
void Loads(benchmark::State& state, const std::string& path, bool oneCore)
{
    cpu_set_t all, one;
    ::sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    if (oneCore)
        ::sched_setaffinity(0, sizeof one, &one);
    for (auto _ : state) {
        WindGrib grib;
        if (!grib.Load(path))
            state.SkipWithError(grib.LastError().c_str());
        benchmark::DoNotOptimize(grib.stepCount);
    }
    if (oneCore)
        ::sched_setaffinity(0, sizeof all, &all);
}

void BM_Corvane(benchmark::State& state, size_t file) { Loads(state, Paths()[file], false); }

void BM_CorvaneOneCore(benchmark::State& state, size_t file) { Loads(state, Paths()[file], true); }

void BM_EcCodes(benchmark::State& state, size_t file)
{
    const std::string& path = Paths()[file];
    for (auto _ : state)
        benchmark::DoNotOptimize(EcCodesDecode(path));
}

// Fields of messages in memory, each decoded when the wind loader keeps it;
// returns the number of values decoded.
size_t EcCodesDecodeMessages(const std::vector<std::string>& messages)
{
    codes_grib_multi_support_on(nullptr);
    size_t total = 0;
    std::vector<double> values;
    for (const std::string& message : messages) {
        void* data = const_cast<char*>(message.data());
        size_t left = message.size();
        int err = 0;
        while (codes_handle* h = codes_grib_handle_new_from_multi_message(nullptr, &data, &left, &err)) {
            if (KeptByWindLoader(h))
                total += DecodeValues(h, values);
            codes_handle_delete(h);
        }
    }
    codes_grib_multi_support_off(nullptr);
    return total;
}

// The messages of the real file with a field the wind loader keeps, read
// once: ecCodes' share of the work at its least, no other message parsed.
const std::vector<std::string>& RealKeptMessages()
{
    static const std::vector<std::string> kept = [] {
        std::vector<std::string> messages;
        std::FILE* in = std::fopen(RealGfsPath().c_str(), "rb");
        if (!in) return messages;
        int err = 0;
        while (codes_handle* h = codes_handle_new_from_file(nullptr, in, PRODUCT_GRIB, &err)) {
            const void* bytes = nullptr;
            size_t size = 0;
            codes_get_message(h, &bytes, &size);
            std::string message(static_cast<const char*>(bytes), size);
            if (EcCodesDecodeMessages({message}) > 0) messages.push_back(std::move(message));
            codes_handle_delete(h);
        }
        std::fclose(in);
        return messages;
    }();
    return kept;
}

void BM_EcCodesRealKeptMessages(benchmark::State& state)
{
    const std::vector<std::string>& messages = RealKeptMessages();
    for (auto _ : state)
        benchmark::DoNotOptimize(EcCodesDecodeMessages(messages));
}

void BM_CorvaneReal(benchmark::State& state, bool oneCore) { Loads(state, RealGfsPath(), oneCore); }

void BM_EcCodesReal(benchmark::State& state)
{
    const std::string path = RealGfsPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(EcCodesDecode(path, true));
}

// Field queries as the routing makes them: random points and times of a
// loaded global file, one WeatherAt each.
// state.range(0): 0 for points anywhere on the globe (every query misses
// the caches), 1 for points that walk as an isochrone's candidates do.
void BM_WeatherAt(benchmark::State& state)
{
    const bool coherent = state.range(0) == 1;
    static WindGrib grib;
    static const bool loaded = grib.Load(Paths()[2]);
    if (!loaded) {
        state.SkipWithError(grib.LastError().c_str());
        return;
    }
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    const double span = grib.lastStepTime - grib.firstStepTime;
    size_t answered = 0;
    double lon = -30, lat = 45, time = grib.firstStepTime;
    for (auto _ : state) {
        WeatherSample sample;
        if (coherent) {
            lon += 0.05 * (next() - 0.5);
            lat += 0.05 * (next() - 0.5);
            time += 1e-4 * next();
            if (time > grib.lastStepTime)
                time = grib.firstStepTime;
        } else {
            lon = -180.0 + 360.0 * next();
            lat = -89.0 + 178.0 * next();
            time = grib.firstStepTime + span * next();
        }
        answered += grib.WeatherAt(float(lon), float(lat), time, sample);
        benchmark::DoNotOptimize(sample);
    }
    state.counters["answered"] = benchmark::Counter(double(answered), benchmark::Counter::kAvgIterations);
}

long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    }
    return 0;
}

// Peak memory a load adds to a fresh process, in bytes: the program runs
// itself again with the file to load, so that no memory freed by earlier
// loads is at hand.
double PeakLoadBytes(const std::string& path)
{
    const std::string command = "CORVANE_BENCH_PEAK_OF='" + path + "' /proc/" +
                                std::to_string(::getpid()) + "/exe";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    double bytes = 0;
    if (std::fscanf(pipe, "%lf", &bytes) != 1)
        bytes = 0;
    ::pclose(pipe);
    return bytes;
}

// In the process started by PeakLoadBytes: load, print the peak added.
int PrintPeakOfLoad(const char* path)
{
    const long before = StatusKb("VmHWM:");
    WindGrib grib;
    if (!grib.Load(path))
        return 1;
    std::printf("%.0f\n", double(StatusKb("VmHWM:") - before) * 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* path = std::getenv("CORVANE_BENCH_PEAK_OF"))
        return PrintPeakOfLoad(path);
    benchmark::Initialize(&argc, argv);
    Paths();  // make the files before timing anything
    for (size_t k = 0; k < std::size(kFiles); ++k) {
        benchmark::RegisterBenchmark((std::string("Corvane/") + kFiles[k].name).c_str(), BM_Corvane, k)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
            ->MeasureProcessCPUTime()->UseRealTime();
        benchmark::RegisterBenchmark((std::string("CorvaneOneCore/") + kFiles[k].name).c_str(),
                                     BM_CorvaneOneCore, k)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
            ->MeasureProcessCPUTime()->UseRealTime();
        benchmark::RegisterBenchmark((std::string("EcCodes/") + kFiles[k].name).c_str(), BM_EcCodes, k)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
            ->MeasureProcessCPUTime()->UseRealTime();
    }
    if (!RealGfsPath().empty()) {
        // Tens of milliseconds a load: enough runs that the median settles.
        for (const auto& [name, oneCore] : {std::pair{"Corvane/", false}, std::pair{"CorvaneOneCore/", true}})
            benchmark::RegisterBenchmark((std::string(name) + kRealGfs).c_str(), BM_CorvaneReal, oneCore)
                ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)
                ->MeasureProcessCPUTime()->UseRealTime();
        benchmark::RegisterBenchmark((std::string("EcCodes/") + kRealGfs).c_str(), BM_EcCodesReal)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)
            ->MeasureProcessCPUTime()->UseRealTime();
        benchmark::RegisterBenchmark((std::string("EcCodesKeptMessages/") + kRealGfs).c_str(),
                                     BM_EcCodesRealKeptMessages)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)
            ->MeasureProcessCPUTime()->UseRealTime();
    }
    benchmark::RegisterBenchmark("WeatherAt/global_025_grib1/anywhere", BM_WeatherAt)->Arg(0);
    benchmark::RegisterBenchmark("WeatherAt/global_025_grib1/walking", BM_WeatherAt)->Arg(1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (size_t k = 0; k < std::size(kFiles); ++k) {
        const BenchFile& f = kFiles[k];
        // The medians of five loads: one that lands on memory the system has
        // just taken back (cold pages cost several times warm ones on a
        // virtual machine) does not decide the ratio.
        const std::string suffix = std::string(f.name) + "/iterations:1/repeats:5/process_time/real_time_median";
        const double ours = reporter.seconds["Corvane/" + suffix];
        const double peer = reporter.seconds["EcCodes/" + suffix];
        const double oneCoreCpu = reporter.cpu["CorvaneOneCore/" + suffix];
        const double peerCpu = reporter.cpu["EcCodes/" + suffix];
        if (oneCoreCpu > 0 && peerCpu > 0)
            std::printf("%s: one-core CPU time ratio Corvane/ecCodes %.2f (target 1.5)\n", f.name,
                        oneCoreCpu / peerCpu);
        if (ours > 0 && peer > 0)
            std::printf("%s: decode time ratio Corvane/ecCodes %.2f on all worker threads\n", f.name,
                        ours / peer);
        const double floats = double(f.ni) * f.nj * kSteps * 3 * sizeof(float);
        std::printf("%s: peak memory ratio to decoded 32-bit values %.2f (target 1.5)\n", f.name,
                    PeakLoadBytes(PathOf(f)) / floats);
    }
    if (const std::string real = RealGfsPath(); !real.empty()) {
        const std::string suffix = std::string(kRealGfs) + "/iterations:1/repeats:15/process_time/real_time_median";
        // The target holds against ecCodes decoding only the messages that
        // matter, already in memory; the whole file read is for the record.
        const double ours = reporter.seconds["Corvane/" + suffix];
        const double oneCoreCpu = reporter.cpu["CorvaneOneCore/" + suffix];
        const double peer = reporter.seconds["EcCodesKeptMessages/" + suffix];
        const double peerCpu = reporter.cpu["EcCodesKeptMessages/" + suffix];
        const double wholeFileCpu = reporter.cpu["EcCodes/" + suffix];
        if (oneCoreCpu > 0 && peerCpu > 0)
            std::printf("%s: one-core CPU time ratio Corvane/ecCodes on the kept messages in memory %.2f "
                        "(target 1.5)\n", kRealGfs, oneCoreCpu / peerCpu);
        if (ours > 0 && peer > 0)
            std::printf("%s: decode time ratio Corvane/ecCodes %.2f on all worker threads\n", kRealGfs, ours / peer);
        if (oneCoreCpu > 0 && wholeFileCpu > 0)
            std::printf("%s: one-core CPU time ratio Corvane/ecCodes reading every field of the file %.2f\n",
                        kRealGfs, oneCoreCpu / wholeFileCpu);
        const size_t decoded = EcCodesDecode(real, true);
        if (decoded != EcCodesDecodeMessages(RealKeptMessages()))
            std::printf("%s: the kept messages do not hold every kept field\n", kRealGfs);
        // The median of five: on a grid this small the threads' stacks and
        // buffers, which vary from run to run, weigh as much as the values.
        std::vector<double> peaks;
        for (int run = 0; run < 5; ++run) peaks.push_back(PeakLoadBytes(real));
        std::sort(peaks.begin(), peaks.end());
        const double peak = peaks[2];
        WindGrib grib;
        const double held = grib.Load(real) ? double(grib.PointStride()) * grib.pointCount * grib.stepCount * 4 : 0;
        std::printf("%s: peak memory %.0f kB; ratio to the 32-bit values of every field the loader keeps %.2f "
                    "(target 1.5), to the values it holds %.2f\n",
                    kRealGfs, peak / 1024, peak / (double(decoded) * sizeof(float)), peak / held);
    }
    PrintLibraryRatios(reporter.seconds);
    std::error_code ec;
    if (!std::getenv("CORVANE_BENCH_KEEP"))  // keep the files to profile a load
        std::filesystem::remove_all(Folder(), ec);
    else
        std::printf("files kept in %s\n", Folder().c_str());
    return 0;
}
