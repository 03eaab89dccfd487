// A whole S-57 cell as the chart opens it: the input is the base cell
// (.000), byte for byte; its header and coverage are read, its SENC file
// is built (GDAL decodes the ISO 8211 records, our code everything above
// them), then ingested with every class looked up and drawn once.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/Canvas.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // GDAL's S-57 tables, which the object classes are read from.
    static const int registrar = InitS57ClassRegistrar(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data/Enc");
    (void)registrar;
    const std::filesystem::path folder = fuzz::FreshScratchFolder("cell");
    const std::filesystem::path cell = fuzz::WriteScratch("cell/FUZZCELL.000", data, size);
    const std::filesystem::path senc = folder / "senc" / "FUZZCELL.S57";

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
