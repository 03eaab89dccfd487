// Sail-set files: read, asked every cell and the edits of the sail dialog,
// written back; once written, a set reads back as it was written.
#include "fuzz/FuzzSupport.h"
#include "routing/SailSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("Fuzz.sail", data, size);
    bool ok = false;
    SailSet set(path, ok);
    if (!ok) return 0;
    for (float twa = -5.0f; twa <= 185.0f; twa += 2.5f)
        for (float tws = 0.0f; tws <= 40.0f; tws += 0.5f) {
            const std::wstring* found = set.FindSail(twa, tws);
            FUZZ_CHECK((found ? *found : std::wstring()) == set.GetSail(twa, tws));
        }
    const std::filesystem::path copy = fuzz::ScratchFolder() / "Copy.sail";
    if (!set.SaveAs(copy)) return 0;
    bool okFirst = false, okSecond = false;
    SailSet first(copy, okFirst);
    FUZZ_CHECK(okFirst);
    first.SetSail(90.0f, 10.0f, L"M0J2");
    first.AddSail(L"Spi");
    if (!first.SaveAs(copy)) return 0;
    SailSet second(copy, okSecond);
    FUZZ_CHECK(okSecond);
    FUZZ_CHECK(second.grid == first.grid);
    FUZZ_CHECK(second.configs.size() == first.configs.size());
    return 0;
}
