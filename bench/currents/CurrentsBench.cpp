// The current queries: CurrentSource::MeshCurrentAt on synthetic Default
// atlases of 10^4 and 10^5 nodes (a CGAL Delaunay mesh) against a brute
// scan of every triangle for the same points, and CurrentField::GribCurrentAt
// against WindGrib::WindAt on an equal 1 degree global grid of two steps.
#include "fixtures/CurrentAtlasFixtures.h"

#include "bench/GribFileWriter.h"
#include "bench/RatioReporter.h"
#include "tides/TideStationList.h"
#include "weather/CurrentField.h"
#include "weather/CurrentSource.h"
#include "weather/WindGrib.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

namespace {

// Number of query points in each data set. The timed loops step through them and wrap round, so
// runs of any length reuse the same points.
constexpr int kPoints = 4096;

std::filesystem::path Folder()
{
    // The folder is made on the first call and kept for the whole run. mkdtemp writes the unique
    // name over the X characters in place, so the pattern must be a writable array and not a
    // pointer to a literal.
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/corvane-bench-currents-XXXXXX";
        return std::filesystem::path(::mkdtemp(pattern));
    }();
    return folder;
}

const TideStationList& Ports() { return fixtures::TimetabledPorts(); }

const double kDay = DayCountFromFields(5, 3, 2027, 12, 0, 0, 0);

// One atlas with its queries. Both mesh benchmarks read the same instance, so they search the same
// triangles for the same points.
struct Mesh {
    std::unique_ptr<CurrentSource> source;
    std::vector<KdPoint> queries;
};

// side x side jittered nodes over 0.05 degree steps.
Mesh& MeshOf(int side)
{
    // Inserting into a std::map leaves its elements where they are, so a reference handed out for
    // one side stays valid when another side is built.
    static std::map<int, Mesh> meshes;
    Mesh& m = meshes[side];
    // A set source marks a mesh that is already built, so the cost of writing and loading the
    // atlas is paid once per side.
    if (m.source)
        return m;
    const std::filesystem::path folder = Folder() / ("mesh" + std::to_string(side));
    const float step = 0.05f, west = -5.0f, south = 45.0f;
    // The far corner lies side - 1 steps from the near one: 100 nodes a side span 99 x 0.05 = 4.95
    // degrees, from -5 to -0.05 in longitude.
    std::vector<CurrentAtlasPoint> nodes =
        fixtures::JitteredNodes(west, south, west + step * float(side - 1), south + step * float(side - 1), step);
    fixtures::WriteDefaultAtlas(folder, nodes, {"BREST"});
    CurrentPortMap ports;
    for (const TideStation& s : Ports().Stations)
        ports[s.Name] = s.Index;
    bool ok = false;
    m.source = std::make_unique<CurrentSource>(folder, 1, ports, ok);
    if (!ok)
        std::exit(1);
    // The fixed seed gives the same queries on every run. They stay one step inside the nominal
    // grid, for side 100 from -4.95 to -0.10 in longitude, because the jittered border need not
    // cover the outermost strip.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> lon(west + step, west + step * (side - 2)),
        lat(south + step, south + step * (side - 2));
    for (int k = 0; k < kPoints; ++k)
        m.queries.push_back({lon(random), lat(random)});
    return m;
}

void BM_MeshCurrentAt(benchmark::State& state)
{
    const Mesh& m = MeshOf(int(state.range(0)));
    size_t k = 0, answered = 0;
    for (auto _ : state) {
        const KdPoint& q = m.queries[k++ % m.queries.size()];
        double direction = 0, speed = 0, coefficient = 0;
        answered += m.source->MeshCurrentAt(float(q.x), float(q.y), kDay, Ports(), 100, 1.0, direction, speed,
                                            coefficient);
        benchmark::DoNotOptimize(speed);
    }
    // Share of queries that returned a result. A value well below 1 would mean the time is partly
    // that of failed lookups, and the ratio to the brute scan would mislead.
    state.counters["answered"] = double(answered) / double(state.iterations());
}

void BM_BruteTriangleScan(benchmark::State& state)
{
    const Mesh& m = MeshOf(int(state.range(0)));
    const CurrentSource& s = *m.source;
    size_t k = 0;
    for (auto _ : state) {
        // The point goes through float because MeshCurrentAt receives floats; without the rounding
        // the two benchmarks could test slightly different positions.
        const KdPoint q{float(m.queries[k % m.queries.size()].x), float(m.queries[k % m.queries.size()].y)};
        ++k;
        std::int64_t found = -1;
        // Stops at the first triangle that holds the point, so the cost depends on where that
        // triangle stands in the list. A point in no triangle costs a full pass and leaves found
        // at -1.
        for (size_t t = 0; t < s.Triangles.size() && found < 0; ++t) {
            const MeshTriangle& tr = s.Triangles[t];
            if (PointInTriangle(q, s.NodePositions[size_t(tr.a)], s.NodePositions[size_t(tr.b)],
                                s.NodePositions[size_t(tr.c)]))
                found = std::int64_t(t);
        }
        benchmark::DoNotOptimize(found);
    }
}

// A global 1 degree file of two steps six hours apart: u and v of the
// given discipline, category and numbers.
std::string MakeFile(const char* name, long discipline, long category, long numberU, long surface)
{
    const std::string path = (Folder() / name).string();
    const long ni = 360, nj = 181;
    // 360 columns from 0 to 359 and 181 rows from 90 down to -90, both in steps of 1 degree.
    GribFileWriter file(path, "regular_ll_sfc_grib2", {ni, nj, 90, 0, -90, 359, 1, 1});
    file.SetLong("dataDate", 20240305);
    file.SetLong("dataTime", 0);
    file.SetLong("bitsPerValue", 16);
    std::vector<double> values(size_t(ni * nj));
    for (int step = 0; step < 2; ++step)
        for (long number : {numberU, numberU + 1}) {
            file.SetProduct(discipline, category, number, surface, step * 6);
            // Row by row, ni values to a row. The value depends on column and step only, and the
            // second component is half the first: at column 0 of step 1 they are about 0.841 and
            // 0.421.
            for (long j = 0; j < nj; ++j)
                for (long i = 0; i < ni; ++i)
                    values[size_t(j * ni + i)] = std::sin(i * 0.1 + step) * (number == numberU ? 1.0 : 0.5);
            file.Write(values);
        }
    return path;
}

struct Gribs {
    std::unique_ptr<CurrentField> currents;
    WindGrib wind;
    std::vector<KdPoint> queries;
};

Gribs& Loaded()
{
    static Gribs g;
    if (g.currents)
        return g;
    bool ok = false;
    // The two files differ only in their product codes; grid, steps and values come from the same
    // code, which keeps the comparison equal.
    g.currents = std::make_unique<CurrentField>(MakeFile("currents.grb2", 10, 1, 2, 1), 4, CurrentPortMap{}, ok);
    if (!ok || !g.wind.Load(MakeFile("wind.grb2", 0, 2, 2, 103)))
        std::exit(1);
    std::mt19937 random(5);
    // Queries run from -179 to 179 while the grid runs from 0 to 359, so a western point such as
    // -90 belongs to column 270.
    std::uniform_real_distribution<double> lon(-179, 179), lat(-80, 80);
    for (int k = 0; k < kPoints; ++k)
        g.queries.push_back({lon(random), lat(random)});
    return g;
}

// 03:00 on the day of the files, halfway between the steps at 0 and 6 hours, so that queries fall
// between two steps and not on one.
const double kGribTime = DayCountFromFields(5, 3, 2024, 3, 0, 0, 0);

void BM_GribCurrentAt(benchmark::State& state)
{
    const Gribs& g = Loaded();
    size_t k = 0;
    for (auto _ : state) {
        const KdPoint& q = g.queries[k++ % g.queries.size()];
        double direction = 0, speed = 0;
        benchmark::DoNotOptimize(g.currents->GribCurrentAt(float(q.x), float(q.y), kGribTime, direction, speed));
    }
}

void BM_WindAt(benchmark::State& state)
{
    const Gribs& g = Loaded();
    size_t k = 0;
    for (auto _ : state) {
        const KdPoint& q = g.queries[k++ % g.queries.size()];
        double direction = 0, speed = 0;
        benchmark::DoNotOptimize(g.wind.WindAt(float(q.x), float(q.y), kGribTime, direction, speed, false));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The data is built here so that no benchmark includes file writing or loading in its first
    // call. The sides give 100 x 100 = 10000 and 317 x 317 = 100489 nodes.
    MeshOf(100);
    MeshOf(317);
    Loaded();
    for (int side : {100, 317}) {
        // Arg and UseRealTime append to the name, which becomes "Mesh/CurrentAt/100/real_time".
        // The lookups after the run use these full names, so a change here must be made there too.
        benchmark::RegisterBenchmark("Mesh/CurrentAt", BM_MeshCurrentAt)->Arg(side)->UseRealTime();
        benchmark::RegisterBenchmark("Mesh/BruteTriangleScan", BM_BruteTriangleScan)->Arg(side)->UseRealTime();
    }
    benchmark::RegisterBenchmark("Grib/GribCurrentAt", BM_GribCurrentAt)->UseRealTime();
    benchmark::RegisterBenchmark("Grib/WindGribWindAt", BM_WindAt)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints the time of a over that of b; below 1 means a is faster. A benchmark left out by a
    // filter has no entry, and its line is then skipped.
    const auto ratio = [&](const std::string& a, const std::string& b, const char* text) {
        const auto x = reporter.seconds.find(a), y = reporter.seconds.find(b);
        if (x != reporter.seconds.end() && y != reporter.seconds.end() && y->second > 0)
            std::printf("%s %.3f\n", text, x->second / y->second);
    };
    ratio("Mesh/CurrentAt/100/real_time", "Mesh/BruteTriangleScan/100/real_time",
          "mesh current at a point, 10^4 nodes / brute triangle scan:");
    ratio("Mesh/CurrentAt/317/real_time", "Mesh/BruteTriangleScan/317/real_time",
          "mesh current at a point, 10^5 nodes / brute triangle scan:");
    ratio("Grib/GribCurrentAt/real_time", "Grib/WindGribWindAt/real_time",
          "GRIB current at a point / WindGrib::WindAt on an equal grid:");
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
