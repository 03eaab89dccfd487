// The chart-symbol XML of the S-52 library: colour tables, look-ups, line
// styles, patterns and symbols. Every look-up lands sorted in its table and
// every colour lookup and symbol cut stays inside what was read.
#include "fuzz/FuzzSupport.h"
#include "s52/S52SymbolStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    S52LibraryTables tables;
    tables.CreateTables();
    S52SymbolStore store;
    store.SetFolder(fuzz::ScratchFolder());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!store.LoadChartSymbolsText(tables, text, "fuzz"))
        return 0;
    for (int32_t kind : {'L', 'R', 'S', 'N', 'O'}) {
        const auto& entries = *tables.GetLUPArray(kind);
        for (std::size_t i = 1; i < entries.size(); ++i)
            FUZZ_CHECK(CompareLUPrec(*entries[i - 1], *entries[i]) <= 0);
        for (const LUPrec* e : entries)
            FUZZ_CHECK(e->INST && !e->INST->empty() && e->INST->back() == L'\x1F');
    }
    const int n = int(store.ColourTables().size());
    for (int t = -1; t <= n; ++t) {
        store.GetRgbColour("CHBLK)", t);
        store.GetColour(L"LANDA", t);
        store.LoadRasterSheet(t, false);
    }
    for (const auto& [name, rect] : std::map<std::wstring, S52SymbolRect>(store.SymbolRects())) {
        std::string narrow(name.begin(), name.end());
        store.GetSymbolImage(narrow.c_str());
    }
    return 0;
}
