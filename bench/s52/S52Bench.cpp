// Look-ups of a cell: FindLUP and CompileLUPRules for every object of a
// 100 000-object S-57 cell written by python3-gdal, against OGR's read of
// that cell (every feature with its fields) in the same run.
#include "bench/RatioReporter.h"
#include "s52/LookupSelection.h"
#include "s52/S52plib.h"
#include "vector/S57Obj.h"

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times S-52 look-ups over a cell's objects and sets them against OGR's reading of the same cell.
// The cell file, its objects and the presentation library live in function-local statics that
// build on one another: the objects need the file, and the file needs the folder. Both look-up
// benchmarks share those objects and that library, so rules stored on a look-up entry outlast the
// benchmark that compiled them. main has to register GDAL's drivers before the first read, and it
// fills the statics before anything is timed. The ratios come from the seconds the reporter holds
// under the registered names.
constexpr int Objects = 100000;

const std::filesystem::path& Folder()
{
    // The process id keeps runs at the same time apart, which matters because main deletes the
    // whole folder at the end.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvane-bench-s52-" + std::to_string(::getpid()));
    return folder;
}

const std::filesystem::path& CellFile()
{
    // The script runs once, on the first call. Later calls, such as those in the timed loop of
    // BM_OgrRead, only fetch the path.
    static const std::filesystem::path file = [] {
        std::filesystem::create_directories(Folder());
        const std::filesystem::path path = Folder() / "BENCH.000";
        const std::string command = "/usr/bin/python3 '" CORVANE_SOURCE_DIR "/bench/s52/make_cell.py' '" +
                                    path.string() + "' " + std::to_string(Objects);
        // The path is returned even when the script fails. If no readable file is there,
        // CellObjects gives an empty list and BM_OgrRead skips with an error.
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "cannot write the cell with python3-gdal\n");
        return path;
    }();
    return file;
}

// Matches the fields that identify and describe the feature record itself. They are no chart
// attributes, so CellObjects keeps them away from the look-up's matching.
bool IsRecordField(const char* name)
{
    for (const char* f : {"RCID", "PRIM", "GRUP", "OBJL", "RVER", "AGEN", "FIDN", "FIDS", "LNAM"})
        if (std::strcmp(name, f) == 0)
            return true;
    return false;
}

// The cell's objects as the chart holds them: class and attribute values
// (lists as their text, "3,4").
const std::vector<std::unique_ptr<S57Obj>>& CellObjects()
{
    static const std::vector<std::unique_ptr<S57Obj>> objects = [] {
        std::vector<std::unique_ptr<S57Obj>> out;
        GDALDatasetH ds = GDALOpenEx(CellFile().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
        if (!ds)
            return out;
        for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
            OGRLayerH layer = GDALDatasetGetLayer(ds, l);
            const std::string cls = OGR_L_GetName(layer);
            // S-57 class acronyms have six characters. A layer with a name of another length, such
            // as OGR's DSID, holds no chart objects.
            if (cls.size() != 6)
                continue;
            OGR_L_ResetReading(layer);
            while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
                auto obj = std::make_unique<S57Obj>();
                obj->class_acronym = cls;
                for (int i = 0; i < OGR_F_GetFieldCount(f); ++i) {
                    OGRFieldDefnH d = OGR_F_GetFieldDefnRef(f, i);
                    const char* name = OGR_Fld_GetNameRef(d);
                    // Unset and null fields are left out, so an object carries only attributes
                    // that have a value.
                    if (IsRecordField(name) || !OGR_F_IsFieldSetAndNotNull(f, i))
                        continue;
                    switch (OGR_Fld_GetType(d)) {
                    case OFTInteger: obj->AddAttribute(name, _S57attVal::Integer(OGR_F_GetFieldAsInteger(f, i))); break;
                    case OFTReal: obj->AddAttribute(name, _S57attVal::Real(OGR_F_GetFieldAsDouble(f, i))); break;
                    case OFTStringList: {
                        std::string text;
                        // The list ends with a null pointer, and the pointer itself may be null.
                        // The comma goes in front of each item but the first: 1, 3 and 7 grow as
                        // "1", "1,3", "1,3,7".
                        for (char** s = OGR_F_GetFieldAsStringList(f, i); s && *s; ++s)
                            text += (text.empty() ? "" : ",") + std::string(*s);
                        obj->AddAttribute(name, _S57attVal::String(text));
                        break;
                    }
                    default: obj->AddAttribute(name, _S57attVal::String(OGR_F_GetFieldAsString(f, i))); break;
                    }
                }
                out.push_back(std::move(obj));
                // OGR_L_GetNextFeature hands the feature to the caller, so each one is destroyed
                // here before the next is read.
                OGR_F_Destroy(f);
            }
        }
        GDALClose(ds);
        return out;
    }();
    return objects;
}

S52plib& Library()
{
    static S52plib lib(CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false);
    return lib;
}

void BM_OgrRead(benchmark::State& state)
{
    for (auto _ : state) {
        // The open is inside the loop, so its cost counts in every run, and no run profits from a
        // dataset left open by the one before.
        GDALDatasetH ds = GDALOpenEx(CellFile().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
        if (!ds) {
            state.SkipWithError("OGR cannot open the cell");
            return;
        }
        std::size_t fields = 0;
        for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
            OGRLayerH layer = GDALDatasetGetLayer(ds, l);
            OGR_L_ResetReading(layer);
            while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
                // OGR has already built the feature with its fields by now. The sum only gives
                // DoNotOptimize a result that depends on the reading.
                fields += std::size_t(OGR_F_GetFieldCount(f));
                OGR_F_Destroy(f);
            }
        }
        benchmark::DoNotOptimize(fields);
        GDALClose(ds);
    }
    state.SetItemsProcessed(state.iterations() * Objects);
}

// As the chart's ingest does it: a look-up per object, its entry's rules
// compiled on first use.
void BM_FindLupAndCompile(benchmark::State& state)
{
    S52plib& lib = Library();
    const auto& objects = CellObjects();
    // A short cell would make the ratio compare different amounts of work, because OGR's side is
    // counted as Objects items.
    if (objects.size() < std::size_t(Objects)) {
        state.SkipWithError("the cell has too few objects");
        return;
    }
    for (auto _ : state) {
        // Compiled rules stay on the entry, so without this only the first run would compile.
        // Table 'R' is the one FindLUP is asked for below; the clearing itself is timed too.
        for (LUPrec* e : *lib.GetLUPArray('R'))
            e->rules.reset();  // every run compiles again
        int found = 0;
        for (const auto& obj : objects) {
            LUPrec* lup = lib.FindLUP('R', obj->class_acronym.c_str(), *obj);
            // The comparison adds 1 for each result that is not negative, which keeps the calls'
            // results in use.
            found += lib.CompileLUPRules(lup, obj.get()) >= 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(objects.size()));
}

// The rules compiled for every object, as if no entry were shared.
void BM_FindLupAndCompileEach(benchmark::State& state)
{
    S52plib& lib = Library();
    const auto& objects = CellObjects();
    for (auto _ : state) {
        std::size_t rules = 0;
        for (const auto& obj : objects) {
            const LUPrec* lup = lib.FindLUP('R', obj->class_acronym.c_str(), *obj);
            // Compiles the entry's instruction text directly instead of through CompileLUPRules.
            // The result is dropped after the test and nothing is put in the entry's rules, so no
            // clearing is needed between runs. Objects without an entry or text are passed over.
            if (lup && lup->INST)
                rules += bool(CompileInstructionString(lib, std::wstring_view(*lup->INST)));
        }
        benchmark::DoNotOptimize(rules);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(objects.size()));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Must come before CellObjects, whose GDALOpenEx finds no driver otherwise.
    GDALAllRegister();
    CellObjects();  // the cell written and read before anything is timed
    Library();
    benchmark::RegisterBenchmark("OgrReadCell", BM_OgrRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FindLupAndCompileLupRules", BM_FindLupAndCompile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FindLupAndCompileEachObject", BM_FindLupAndCompileEach)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double peer = reporter.seconds["OgrReadCell"];
    // A benchmark left out by a filter has no time, and the test then avoids a division by zero.
    // With 0.05 s for a look-up pass and 0.2 s for OGR the line shows 0.250.
    for (const char* ours : {"FindLupAndCompileLupRules", "FindLupAndCompileEachObject"})
        if (reporter.seconds[ours] > 0 && peer > 0)
            std::printf("S-52 %s over %d objects: time ratio Corvane/OGR read %.3f\n", ours, Objects,
                        reporter.seconds[ours] / peer);
    std::error_code ec;
    // The error_code overload does not throw on a file system error, so the clean-up cannot end
    // the program early.
    std::filesystem::remove_all(Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
