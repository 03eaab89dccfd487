// The SENC build of a real NOAA cell with its three updates, as the chart
// opens a cell (header, coverage, SENC file), against GDAL's full read of
// the same cell with its updates applied, as `ogrinfo -ro -al` reads and
// prints it (and, for the record, GDAL's read alone, nothing printed). Each side's peak memory is measured once in a child process.
#include "bench/s57/S57RealCellBench.h"

#include "vector/S57ClassRegistrar.h"
#include "vector/s57chart.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path RealCell()
{
    return fs::path(CORVANE_SOURCE_DIR).parent_path() / "shared/realdata/s57/US4MD81M/US4MD81M.000";
}

const fs::path& ScratchFolder()
{
    static const fs::path folder = [] {
        std::string pattern = "/tmp/corvane-bench-realcell-XXXXXX";
        return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }();
    return folder;
}

// The GDAL tables the reader needs, loaded once.
bool Catalogue()
{
    static const bool loaded = [] {
        InitS57ClassRegistrar(fs::path(CORVANE_SOURCE_DIR) / "Data/Enc");
        return S57ClassRegistrarLoaded();
    }();
    return loaded;
}

// As the chart opens a cell it has no SENC file for.
bool BuildRealCellSenc(const fs::path& senc)
{
    s57chart chart;
    chart.fullPath = RealCell().wstring();
    if (!chart.ReadBaseCellHeader(RealCell()) || !chart.BuildHeaderFromCell()) return false;
    chart.reference_lat = (chart.extent.northLat + chart.extent.southLat) / 2.0;
    chart.reference_lon = (chart.extent.eastLon + chart.extent.westLon) / 2.0;
    return chart.WriteSENC(RealCell(), senc) == 0;
}

// Every feature of every layer, printed as ogrinfo prints it when `sink` is
// given (to /dev/null).
bool GdalFullRead(std::FILE* sink)
{
    const char* drivers[] = {"S57", nullptr};
    GDALDataset* ds = GDALDataset::FromHandle(
        GDALOpenEx(RealCell().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    if (!ds) return false;
    long features = 0;
    for (OGRLayer* layer : ds->GetLayers()) {
        layer->ResetReading();
        while (OGRFeature* f = layer->GetNextFeature()) {
            if (sink) f->DumpReadable(sink);
            OGRFeature::DestroyFeature(f);
            ++features;
        }
    }
    GDALClose(ds);
    return features > 0;
}

long KilobytesOf(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return -1;
}

// The high-water mark of resident memory while `work` runs in a child process
// (the child starts from this process's pages, counted in the figure), or of
// the reader's own child when the work made one and it went higher.
template <class Work>
double PeakMegabytes(Work work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);  // resets the high-water mark to the current size
            std::fclose(clear);
        }
        const bool ok = work();
        struct rusage readers {};
        ::getrusage(RUSAGE_CHILDREN, &readers);
        const long peak = ok ? std::max(KilobytesOf("VmHWM"), long(readers.ru_maxrss)) : -1;
        if (::write(pipeEnds[1], &peak, sizeof peak) != sizeof peak) ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    long peak = -1;
    if (child < 0 || ::read(pipeEnds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    ::close(pipeEnds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return peak < 0 ? -1 : double(peak) / 1024.0;
}

void BM_RealCellSencBuild(benchmark::State& state)
{
    if (!fs::exists(RealCell())) return state.SkipWithError("no real cell beside the repository");
    if (!Catalogue() || ScratchFolder().empty()) return state.SkipWithError("no S-57 catalogue or scratch folder");
    const fs::path senc = ScratchFolder() / "SENC" / "US4MD81M.S57";
    for (auto _ : state)
        if (!BuildRealCellSenc(senc)) return state.SkipWithError("the SENC build failed");
}

void BM_RealCellGdalRead(benchmark::State& state)
{
    if (!fs::exists(RealCell())) return state.SkipWithError("no real cell beside the repository");
    if (!Catalogue()) return state.SkipWithError("no S-57 catalogue");
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state)
        if (!GdalFullRead(sink)) {
            state.SkipWithError("GDAL could not read the cell");
            break;
        }
    std::fclose(sink);
}

void BM_RealCellGdalBareRead(benchmark::State& state)
{
    if (!fs::exists(RealCell())) return state.SkipWithError("no real cell beside the repository");
    if (!Catalogue()) return state.SkipWithError("no S-57 catalogue");
    for (auto _ : state)
        if (!GdalFullRead(nullptr)) return state.SkipWithError("GDAL could not read the cell");
}

}  // namespace

void RegisterRealCellBenchmarks()
{
    // Over a second each: a few runs, so one slow moment of a busy machine does not decide.
    // The build reads the cell in child processes, whose time the CPU clock misses.
    benchmark::RegisterBenchmark(RealCellBuildName, BM_RealCellSencBuild)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(4)
        ->UseRealTime();
    benchmark::RegisterBenchmark(RealCellGdalName, BM_RealCellGdalRead)->Unit(benchmark::kMillisecond)->MinTime(4);
    benchmark::RegisterBenchmark(RealCellBareName, BM_RealCellGdalBareRead)->Unit(benchmark::kMillisecond);
}

RealCellPeaks MeasureRealCellPeaks()
{
    RealCellPeaks peaks;
    if (!fs::exists(RealCell()) || !Catalogue() || ScratchFolder().empty()) return peaks;
    peaks.buildMegabytes = PeakMegabytes([] { return BuildRealCellSenc(ScratchFolder() / "peak" / "US4MD81M.S57"); });
    peaks.gdalMegabytes = PeakMegabytes([] {
        std::FILE* sink = std::fopen("/dev/null", "w");
        const bool ok = sink && GdalFullRead(sink);
        if (sink) std::fclose(sink);
        return ok;
    });
    return peaks;
}

void RemoveRealCellScratch()
{
    std::error_code ec;
    if (!ScratchFolder().empty()) fs::remove_all(ScratchFolder(), ec);
}
