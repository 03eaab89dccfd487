// BSB/KAP raster charts (and .NO1 files, their bytes shifted by 9): the
// header, the rows over every edge of the raster, the view buffer at several
// reduction factors with pans, the georeference both ways, and the release
// of the raster data.
#include "fuzz/FuzzSupport.h"
#include "charts/Bsb.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kViewWidth = 64, kViewHeight = 48;

void DecodeWindows(Bsb& chart)
{
    const int w = chart.rasterWidth, h = chart.rasterHeight;
    const int ww = std::min(w, 600), wh = std::min(h, 40);
    const RegionRect windows[] = {
        {0, 0, ww, wh},                                  // top left
        {w - ww, 0, ww, wh},                             // top right
        {0, h - wh, ww, wh},                             // bottom left
        {w - ww, h - wh, ww, wh},                        // the far corner
        {(w - ww) / 2, (h - wh) / 2, ww, wh},            // inside
        {-ww / 2, -wh / 2, ww, wh},                      // across the top left edges
        {w - ww / 2, h - wh / 2, ww, wh},                // across the far edges
        {w - 1, h - 1, 1, 1},                            // the last pixel
    };
    std::vector<std::uint32_t> out;
    for (const RegionRect& r : windows)
        for (int step : {1, 3}) {
            out.assign(std::size_t(r.width) * std::size_t(r.height), 0);
            chart.DecodeRect(r, out.data(), step);
        }
}

void FillViewBuffer(Bsb& chart)
{
    chart.viewBuffer = gfx::Bitmap::Create({kViewWidth, kViewHeight}, 1.0f, gfx::AlphaMode::Ignore);
    chart.storedView.pixWidth = kViewWidth;
    chart.storedView.pixHeight = kViewHeight;
    chart.storedView.rect = {0, 0, kViewWidth, kViewHeight};
    const RegionRect destination{0, 0, kViewWidth, kViewHeight};
    const VOSKRegion whole(destination);
    for (double f : {0.25, 1.0, 2.0, 2.5, 3.0})
        for (bool smoothing : {false, true}) {
            RegionRect source{chart.rasterWidth / 3, chart.rasterHeight / 3, int(kViewWidth * f),
                              int(kViewHeight * f)};
            chart.RefillViewBuffer(source, destination, smoothing);
            const int pans[][2] = {{int(f) + 1, 0}, {0, -2 * (int(f) + 1)}, {-7, 5}};
            for (const auto& p : pans) {
                source.x += p[0];
                source.y += p[1];
                chart.UpdateViewBuffer(source, destination, whole, smoothing);
            }
        }
}

void Georeference(Bsb& chart)
{
    const double lat = (chart.extentNorth + chart.extentSouth) / 2, lon = (chart.extentEast + chart.extentWest) / 2;
    double x = 0, y = 0;
    chart.LatLonToRasterPixel(lat, lon, x, y);
    ChartViewPort vp;
    vp.centreLat = lat;
    vp.centreLon = lon;
    vp.viewScalePpm = chart.rasterPixelsPerMetre;
    vp.pixWidth = kViewWidth;
    vp.pixHeight = kViewHeight;
    vp.rect = {0, 0, kViewWidth, kViewHeight};
    vp.valid = true;
    chart.PrepareView(vp);
    double back = 0, backLon = 0;
    chart.ViewPixelToLatLon(vp, kViewWidth / 2, kViewHeight / 2, back, backLon);
    chart.ViewPixelToLatLon(vp, 0, kViewHeight - 1, back, backLon);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte frames the input; the file is what follows it.
    const bool no1 = (data[0] & 1) != 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (no1)
        for (char& c : bytes) c = char(std::uint8_t(c) + 9);
    const std::filesystem::path path = fuzz::WriteScratch(no1 ? "chart.NO1" : "chart.kap", bytes);

    Bsb chart;
    if (!chart.Open(path.string())) return 0;
    FUZZ_CHECK(chart.rasterWidth > 0 && chart.rasterHeight > 0);
    FUZZ_CHECK(chart.bitsPerPixel >= 1 && chart.bitsPerPixel <= 7);
    FUZZ_CHECK(chart.rasterPixelsPerMetre > 0);
    if (chart.BuildRowIndex()) {
        DecodeWindows(chart);
        FillViewBuffer(chart);
    }
    Georeference(chart);
    chart.ReleaseRasterData();
    FUZZ_CHECK(!chart.IsReadyToRender());
    return 0;
}
