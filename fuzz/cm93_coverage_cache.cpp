// A CM93 coverage cache file after its magic: every record read is written
// again and must read back the same.
#include "fuzz/FuzzSupport.h"
#include "vector/CM93CoverageSet.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (int guard = 0; guard < 100000; ++guard) {
        M_COVR_Desc d;
        if (d.ReadFromStream(in) == 0) break;
        FUZZ_CHECK(d.vertex_count >= 0 && d.vertices.size() == std::size_t(2) * d.vertex_count);
        std::string again;
        d.AppendRecord(again);
        std::istringstream back(again);
        M_COVR_Desc e;
        FUZZ_CHECK(e.ReadFromStream(back) == int(again.size()));
        FUZZ_CHECK(e.vertex_count == d.vertex_count && e.cell_index == d.cell_index);
    }
    return 0;
}
