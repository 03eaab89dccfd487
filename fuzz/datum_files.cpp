// The four datum files, cut from the input at NUL bytes (DATUM.DAT,
// ELLIPS.DAT, ELLIPS2.DAT, 3_param.DAT), loaded into a fresh catalogue and
// used by a header's DATUM= numbers and a shift.
#include "fuzz/FuzzSupport.h"
#include "chartlib/Datum.h"
#include "chartlib/LibrarySeams.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        Seams().installFolder = [] { return fuzz::ScratchFolder().string(); };
        return true;
    }();
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const char* names[] = {"DATUM.DAT", "ELLIPS.DAT", "ELLIPS2.DAT", "3_param.DAT"};
    for (const char* name : names) {
        const std::size_t cut = input.find('\0');
        fuzz::WriteScratch(std::string("Data/") + name, input.substr(0, cut));
        input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    }
    ResetCatalogueForTests();
    EnsureDatumFilesLoaded();
    for (Datum* d : Catalogue().datums)
        FUZZ_CHECK(d->GetEllipsoid() != nullptr);
    Datum* d = DatumFromParams(6378249.145, 293.465, -143, -90, -294, 0, 0);
    double lat = 45, lon = 10;
    DatumShift(lat, lon, d, nullptr);
    FUZZ_CHECK(std::isfinite(lat) && std::isfinite(lon));
    FindDatumByCode("ARFA");
    return 0;
}
