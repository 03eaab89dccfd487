// The DAI form of the S-52 library: colour tables, look-ups, line styles,
// patterns and symbols. Every look-up lands sorted in its table, every
// instruction compiles to a chain numbered from 0, and every pattern's
// HPGL draws its raster.
#include "fuzz/FuzzSupport.h"
#include "s52/LookupSelection.h"
#include "s52/PixelBuffer.h"
#include "s52/RazdsParser.h"
#include "s52/S52plib.h"
#include "vector/S57Obj.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // No library file there: the tables stay empty for the input.
    auto lib = std::make_unique<S52plib>(fuzz::ScratchFolder() / "none.RLE", false);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    RazdsParser parser(lib->store.ColourTables());
    FUZZ_CHECK(parser.LoadStream(*lib, in) == 1);
    lib->daiLoaded = true;

    S57Obj obj;
    obj.AddAttribute("COLOUR", _S57attVal::String("3,4"));
    obj.AddAttribute("CATLAM", _S57attVal::Integer(1));
    for (int32_t kind : {'L', 'R', 'S', 'N', 'O'}) {
        const auto& entries = *lib->GetLUPArray(kind);
        for (std::size_t i = 1; i < entries.size(); ++i)
            FUZZ_CHECK(CompareLUPrec(*entries[i - 1], *entries[i]) <= 0);
        for (LUPrec* e : entries) {
            lib->FindLUP(kind, e->className.data(), obj);
            if (lib->CompileLUPRules(e) == 1 && e->rules) {
                int expected = 0;
                for (const _Rules* r = e->rules.get(); r; r = r->next)
                    FUZZ_CHECK(r->sequence == expected++ && r->kind != RuleKind::None);
            }
        }
    }
    for (float ppmm : {3.0f, 0.0f})
        for (const auto& [name, pattern] : lib->patterns) {
            lib->PixelsPerMillimetre = ppmm;
            if (auto raster = lib->CreatePatternRaster(*pattern, true))
                FUZZ_CHECK(raster->storage.size() == std::size_t(raster->stride) * std::size_t(raster->bufferHeight));
        }
    return 0;
}
