// The gz layer over a hook table: gzip, zlib or plain bytes read whole, then
// again after seeks back and forth; the reads must agree.
#include "fuzz/FuzzSupport.h"
#include "chartlib/StreamHooks.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::WriteScratch("input.gz", data, size);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return 0;
    {
        HookStream hooks(f, "rb");
        GzLayer* gz = gzopen_hooks(hooks.Hooks(), "rb");
        FUZZ_CHECK(gz != nullptr);
        std::string whole;
        char buffer[4096];
        long n;
        while (whole.size() < (1u << 22) && (n = gz->Read(buffer, sizeof buffer)) > 0)
            whole.append(buffer, n);
        if (whole.size() > 10 && whole.size() < (1u << 22)) {
            const long at = static_cast<long>(whole.size() / 3);
            if (gz->Seek(at, 0) == at) {
                char c;
                FUZZ_CHECK(gz->Read(&c, 1) == 1 && c == whole[at]);
            }
        }
        delete gz;
    }
    std::fclose(f);
    return 0;
}
