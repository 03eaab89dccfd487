// A grid-atlas file: parsed from its bytes, then as the source reads it
// ("Atlas/Atlas-low.cur"), with its current asked over its zone.
#include "fuzz/FuzzSupport.h"
#include "weather/CurrentAtlasFiles.h"
#include "weather/CurrentSource.h"

#include "tides/TideStationList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GridAtlasFile atlas;
    std::string why;
    if (!ParseGridAtlas({data, size}, atlas, why)) return 0;
    const std::filesystem::path folder = fuzz::FreshScratchFolder("Grid");
    fuzz::WriteScratch("Grid/Atlas/Atlas-low.cur", data, size);
    bool ok = false;
    CurrentSource source(folder, 3, {}, ok, 0);
    if (!ok) return 0;
    float w, s, e, n;
    source.GetBounds(w, s, e, n);
    TideStationList tides;
    tides.FirstDate.SetDayCount(-1e6);
    tides.LastDate.SetDayCount(1e6);
    for (int k = 0; k <= 8; ++k) {
        double direction = 0, speed = 0;
        source.GridAtlasCurrentAt(w + (e - w) * k / 8, s + (n - s) * k / 8, 0.0, tides, direction, speed);
    }
    return 0;
}
