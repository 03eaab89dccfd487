// A whole S-57 cell as the chart opens it: the input is the base cell
// (.000), byte for byte; its header and coverage are read, its SENC file
// is built (GDAL decodes the ISO 8211 records, our code everything above
// them), then ingested with every class looked up and drawn once.
//
// The program reads a cell through GDAL in a child process and refuses a
// cell GDAL dies on. Here GDAL alone first reads the cell in a child, every
// way our code asks it to; a cell it dies on is refused as in the program.
// Our code then runs in this process, so that its coverage counts and a
// fault of ours is a finding.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Canvas.h"
#include "vector/S57CellSource.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/S57ReaderGuard.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

#include <fcntl.h>
#include <unistd.h>

// An allocation larger than the fuzzer's memory limit fails at once, so that
// one GDAL asks for in the child never fills the machine's memory.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=2048";
}

namespace {

// Every call our reading makes of GDAL on a cell, without our code.
bool GdalReads(const std::filesystem::path& cell)
{
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, 2);  // GDAL's reports and a sanitizer's on its death
    S57ErrorHandlerScope handler;
    // Without update files beside it the header's read (updates ignored) is
    // the coverage's (updates applied).
    const bool ways[][2] = {{true, false}, {true, true}};
    for (const auto& [applyUpdates, primitives] : ways) {
        GDALDataset* ds = OpenS57Dataset(cell, applyUpdates, primitives);
        if (!ds) continue;
        for (OGRLayer* layer : ds->GetLayers()) {
            layer->ResetReading();
            while (OGRFeature* f = layer->GetNextFeature()) {
                for (int i = 0; i < f->GetFieldCount(); ++i)
                    if (f->IsFieldSetAndNotNull(i)) f->GetFieldAsString(i);
                if (const OGRGeometry* g = f->GetGeometryRef()) {
                    std::vector<unsigned char> wkb(std::size_t(g->WkbSize()));
                    g->exportToWkb(wkbNDR, wkb.data(), wkbVariantOldOgc);
                }
                OGRFeature::DestroyFeature(f);
            }
            OGREnvelope e;
            if (layer->GetExtent(&e, TRUE) != OGRERR_NONE) continue;
        }
        GDALClose(ds);
    }
    return true;
}

bool GdalSurvives(const std::filesystem::path& cell)
{
    RunS57ReadersInProcess(false);
    const S57ReadOutcome outcome =
        RunS57Reader([&](std::string&) { return GdalReads(cell); }, std::chrono::seconds(8)).outcome;
    RunS57ReadersInProcess(true);
    return outcome == S57ReadOutcome::Read || outcome == S57ReadOutcome::Failed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // GDAL's S-57 tables, which the object classes are read from.
    static const int registrar = InitS57ClassRegistrar(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data/Enc");
    (void)registrar;
    const std::filesystem::path folder = fuzz::FreshScratchFolder("cell");
    const std::filesystem::path cell = fuzz::WriteScratch("cell/FUZZCELL.000", data, size);
    const std::filesystem::path senc = folder / "senc" / "FUZZCELL.S57";

    if (!GdalSurvives(cell)) return 0;

    s57chart chart;
    chart.fullPath = cell.wstring();
    if (!chart.ReadBaseCellHeader(cell) || !chart.BuildHeaderFromCell()) return 0;
    chart.reference_lat = 0.5 * (chart.extent.northLat + chart.extent.southLat);
    chart.reference_lon = 0.5 * (chart.extent.eastLon + chart.extent.westLon);
    if (chart.WriteSENC(cell, senc) != 0) return 0;

    AnyLookups lookups;
    s57chart read;
    read.lookups = &lookups;
    if (read.IngestSENC(senc) != 0) return 0;
    for (const auto& [key, link] : read.connector_table)
        FUZZ_CHECK(std::size_t(link->vbo_offset) + 16 <= read.line_vertices.size() * sizeof(float));

    ChartViewPort vp;
    vp.centreLat = chart.reference_lat;
    vp.centreLon = chart.reference_lon;
    vp.viewScalePpm = 0.01;
    vp.pixWidth = vp.pixHeight = 32;
    gfx::Canvas canvas(gfx::Bitmap::Create({32, 32}));
    canvas.BeginDraw();
    lookups.stateHash = 1;
    FUZZ_CHECK(RenderS57ChartRegion(read, canvas, vp, VOSKRegion(0, 0, 32, 32)));
    canvas.EndDraw();
    return 0;
}
