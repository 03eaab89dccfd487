// The conditional procedures over chart attributes of any content: the
// first byte picks the procedure, the second the geometry kind; then lines
// "ACRONYMtvalue" with t 'i' integer, 'r' real or 's' text.
#include "fuzz/FuzzSupport.h"
#include "s52/S52plib.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"
#include "vector/s57chart.h"

#include <cstdlib>
#include <vector>

// Builds one chart object from the input and runs a single conditional procedure on it. The
// library and the procedure table are made on the first call and shared by later inputs, while the
// object, its context and its rules are built anew each time. The object is the only entry in its
// own list of floating aids.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static S52plib* lib = [] {
        fuzz::WriteScratch("cs/chartsymbols.xml", std::string_view("<chartsymbols/>"));
        return new S52plib(fuzz::ScratchFolder() / "cs" / "S52RAZDS.RLE", false);
    }();
    static std::vector<ConditionalProcedure> procedures = [] {
        std::vector<ConditionalProcedure> out;
        // The order matters: index 3, LIGHTS05, is looked up again after the run.
        for (const char* name : {"DATCVR01", "DEPARE01", "DEPCNT02", "LIGHTS05", "OBSTRN04", "QUAPOS01", "QUALIN01",
                                 "QUAPNT01", "SLCONS03", "RESARE02", "RESTRN01", "SOUNDG03", "TOPMAR01", "WRECKS02",
                                 "SYMINS01"})
            out.push_back(lib->ConditionalSymbology.at(name));
        return out;
    }();
    fuzz::Bytes bytes(data, size);
    const ConditionalProcedure procedure = procedures[bytes.Byte() % procedures.size()];
    S57Obj obj;
    obj.class_acronym = "LIGHTS";
    obj.geom_kind = bytes.Byte() % 3;
    const std::string_view rest = bytes.Rest();
    std::size_t at = 0;
    while (at < rest.size()) {
        std::size_t end = rest.find('\n', at);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view line = rest.substr(at, end - at);
        at = end + 1;
        // Six characters of acronym and one type letter are the least a line can hold.
        // "VALSOUr12.5" sets VALSOU to the real 12.5; with nothing after the letter, a number
        // reads as 0.
        if (line.size() < 7) continue;
        // Copied because strtol and strtod need a terminating NUL, which a view into the input
        // lacks.
        const std::string value(line.substr(7));
        switch (line[6]) {
        case 'i': obj.AddAttribute(line.substr(0, 6), _S57attVal::Integer(int32_t(std::strtol(value.c_str(), nullptr, 10)))); break;
        case 'r': obj.AddAttribute(line.substr(0, 6), _S57attVal::Real(std::strtod(value.c_str(), nullptr))); break;
        default: obj.AddAttribute(line.substr(0, 6), _S57attVal::String(value)); break;
        }
    }
    std::vector<S57Obj*> aids = {&obj};
    S57ChartCtx context;
    context.floating_aids = &aids;
    obj.chart_ctx = &context;
    LUPrec lup;
    ObjRazRules rules;
    rules.LUP = &lup;
    rules.obj = &obj;
    const std::string text = procedure(*lib, rules);
    FUZZ_CHECK(text.empty() || text.back() == '\x1f');
    // The library outlives this input, so texts placed by LIGHTS05 would otherwise carry over into
    // the next one.
    if (procedure == procedures[3]) lib->ClearPlacedTexts();
    return 0;
}
