// Plexa chart archives: the index entry and a PNG tile, or a whole archive
// when the input is a zip file. The chart must open or refuse cleanly, and
// every tile decode, conversion and outline copy stay within what it holds.
#include "fuzz/FuzzSupport.h"
#include "fuzz/PlexaArchive.h"
#include "chartlib/LibrarySeams.h"
#include "chartlib/PlexaChart.h"
#include "chartlib/ZipRef.h"

#include <cmath>

namespace {

// The input up to the first two NUL bytes is the index, the rest the entry t.png.
void WriteChart(const std::filesystem::path& path, std::string_view input)
{
    std::filesystem::remove(path);
    const std::size_t cut = input.find(std::string_view("\0\0", 2));
    const std::string_view index = input.substr(0, cut);
    const std::string_view tile = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 2);
    WritePlexaArchive(path, {{"index", index}, {"t.png", tile}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        Seams().showArchiveError = [](const std::string&) {};
        Seams().installFolder = [] { return fuzz::ScratchFolder().string(); };
        return true;
    }();
    (void)quiet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto path = fuzz::ScratchFolder() / "chart.plexa";
    if (input.substr(0, 2) == "PK")
        fuzz::WriteScratch("chart.plexa", input);
    else
        WriteChart(path, input);
    {
        PlexaChart chart;
        if (chart.Open(path.string())) {
            FUZZ_CHECK(chart.readable == 1);
            for (int i = 0; i < chart.TileCount() && i < 8; ++i) {
                BitmapInfo* header = nullptr;
                unsigned char* pixels = nullptr;
                if (chart.LoadTileImage(i, &header, &pixels)) {
                    FUZZ_CHECK(header && pixels);
                    const BitmapInfoHeader& h = header->header;
                    FUZZ_CHECK(h.biWidth > 0 && h.biHeight < 0 && h.biWidth <= 16384 && -h.biHeight <= 16384);
                    // Touch the last row's last byte: the block holds every row.
                    const std::int64_t stride = DibRowStride(h.biBitCount, h.biWidth);
                    volatile unsigned char last = pixels[stride * -h.biHeight - 1];
                    (void)last;
                }
            }
            PlexaOutlinePoint outline[4];
            FUZZ_CHECK(chart.CopyOutline(outline, 4) == static_cast<int>(chart.outline.size()));
            double lon, lat, x, y;
            if (chart.PixelToGeo(100, -100, lon, lat))
                FUZZ_CHECK(std::isfinite(lon) && std::isfinite(lat));
            if (chart.GeoToPixel(2, 46, x, y))
                FUZZ_CHECK(std::isfinite(x) && std::isfinite(y));
        }
    }
    ZipRefSweep(0, 0); // the next input rewrites the file
    return 0;
}
