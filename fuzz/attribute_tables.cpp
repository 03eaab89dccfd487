// s57attributes.csv and s57expectedinput.csv as the attribute decoder reads
// them: the input is split at its first zero byte into the two tables.
#include "fuzz/FuzzSupport.h"
#include "vector/S57AttributeDecode.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = std::min(input.find('\0'), input.size());
    const std::string attributes(input.substr(0, cut));
    const std::string expected(cut < input.size() ? input.substr(cut + 1) : std::string_view());
    fuzz::WriteScratch("tables/s57attributes.csv", attributes.data(), attributes.size());
    fuzz::WriteScratch("tables/s57expectedinput.csv", expected.data(), expected.size());
    SetS57AttributeTables(fuzz::ScratchFolder() / "none");  // forget the last run's tables
    SetS57AttributeTables(fuzz::ScratchFolder() / "tables");
    for (const char* acronym : {"NATSUR", "COLOUR", "CATLAM", ""})
        for (int value : {0, 1, 4, -1}) {
            const std::string text = GetS57AttributeDecode(acronym, value);
            FUZZ_CHECK(text.size() <= expected.size());
        }
    return 0;
}
