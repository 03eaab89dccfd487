// The argument texts of TX and TE instructions, as a chart's own symbol
// instructions may hold them: parameters, attribute look-ups and the TE
// format's conversions.
#include "fuzz/FuzzSupport.h"
#include "s52/S52plib.h"
#include "vector/S57Obj.h"

#include <memory>

namespace {

S52plib& Library()
{
    static std::unique_ptr<S52plib> lib = [] {
        fuzz::WriteScratch("texts/chartsymbols.xml",
                           "<chartsymbols><color-tables><color-table name='DAY_BRIGHT'>"
                           "<color name='CHBLK' r='7' g='7' b='7'/></color-table></color-tables></chartsymbols>");
        fuzz::WriteScratch("texts/s57objectclasses.csv", "\"Code\",\"ObjectClass\",\"Acronym\"\n");
        return std::make_unique<S52plib>(fuzz::ScratchFolder() / "texts" / "S52RAZDS.RLE", false);
    }();
    return *lib;
}

const S57Obj& Object()
{
    static std::unique_ptr<S57Obj> obj = [] {
        auto o = std::make_unique<S57Obj>();
        o->AddAttribute("OBJNAM", _S57attVal::String("Ar Men"));
        o->AddAttribute("VALSOU", _S57attVal::Real(4.25));
        o->AddAttribute("NATSUR", _S57attVal::String("1,4,x"));
        o->AddAttribute("HEIGHT", _S57attVal::Integer(12));
        return o;
    }();
    return *obj;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view args(reinterpret_cast<const char*>(data), size);
    S52plib& lib = Library();
    FUZZ_CHECK(lib.loaded);
    for (const bool tx : {true, false}) {
        const std::unique_ptr<S52Text> text =
            tx ? lib.BuildAttributeText(&Object(), args) : lib.BuildFormattedText(&Object(), args);
        if (!text) continue;
        // Each conversion prints at most 99 columns and a value's own text.
        FUZZ_CHECK(text->text.size() <= (size + 1) * 160 + 64);
        FUZZ_CHECK(TextFontSize(text->bodySize) >= 12 && TextFontSize(text->bodySize) <= 256);
    }
    return 0;
}
