// Language files: one text per line, every entry asked, and the loader of
// the program's language over a folder holding the file.
#include "fuzz/FuzzSupport.h"
#include "core/LanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("Data/Languages/Fuzz.txt", data, size);
    LanguageStrings strings;
    if (!strings.Load(path)) return 0;
    for (int n = -1; n <= int(strings.Size()); ++n) {
        const LanguageString& e = strings.Entry(n);
        FUZZ_CHECK(e.buffer.size() <= LanguageString::kBufferChars && e.length == int(e.buffer.size()));
        FUZZ_CHECK(e.wide.compare(0, e.buffer.size(), e.buffer) == 0);
    }
    FUZZ_CHECK(LoadLanguage(fuzz::ScratchFolder(), "Fuzz"));
    FUZZ_CHECK(LanguageTable.Size() == strings.Size());
    return 0;
}
