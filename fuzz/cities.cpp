// The place-name file (Data/Cities/Cities.txt): each line parsed, then the
// whole file loaded into the layer.
#include "fuzz/FuzzSupport.h"
#include "charts/PlaceNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        int kind = 0;
        PlaceRecord record;
        if (ParsePlaceLine(text.substr(at, end - at), kind, record))
            FUZZ_CHECK(PlaceCellIndex(record.longitude, record.latitude) >= 0);
        at = end + 1;
    }
    // Made once: Load empties every cell before it reads.
    static PlaceNameLayer layer;
    layer.Load(fuzz::WriteScratch("Cities.txt", data, size));
    return 0;
}
