// s57objectclasses.csv as the S-52 library reads it: every class once,
// hidden, with its long name.
#include "fuzz/FuzzSupport.h"
#include "s52/S52plib.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = fuzz::ScratchFolder() / "enc";
    fuzz::WriteScratch("enc/chartsymbols.xml", "<chartsymbols/>", 15);
    fuzz::WriteScratch("enc/s57objectclasses.csv", data, size);
    S52plib lib(folder / "S52RAZDS.RLE", false);
    FUZZ_CHECK(lib.loaded);
    FUZZ_CHECK(lib.ObjectClassList.size() == lib.ObjectClassDescriptions.size());
    for (const ObjectClassEntry& e : lib.ObjectClassList) {
        FUZZ_CHECK(e.visibility == 0);
        FUZZ_CHECK(e.acronym[6] == '\0' && std::strlen(e.acronym.data()) > 0);
    }
    return 0;
}
