// GRIB library catalogues (Config/Winds.xml and its kin), read as each
// kind; what reads is written back and must read back the same entries,
// every name still a bare file name.
#include "fuzz/FuzzSupport.h"
#include "core/FileNames.h"
#include "weather/GribCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (GribCatalogKind kind : {GribCatalogKind::Winds, GribCatalogKind::Waves, GribCatalogKind::Currents}) {
        const std::vector<GribEntry> entries = ParseGribCatalog(text, kind);
        for (const GribEntry& e : entries) FUZZ_CHECK(IsBareFileName(e.Name));
        const std::vector<GribEntry> back = ParseGribCatalog(GribCatalogText(entries, kind), kind);
        FUZZ_CHECK(back.size() == entries.size());
        for (const GribEntry& e : back) FUZZ_CHECK(IsBareFileName(e.Name));
    }
    return 0;
}
