// The objects of a SENC file described and their light sectors found: the
// value texts of whatever attributes a chart holds, and the same bytes as
// the TXTDSC description file beside the chart.
#include "fuzz/FuzzSupport.h"
#include "vector/LightSectorQuery.h"
#include "vector/ObjectQueryText.h"
#include "vector/S57AttributeText.h"
#include "vector/SencStream.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

#include <cmath>

namespace {

// Ingests the input as a SENC chart, flattens the chart's rule lists into one list of records, and
// runs the text description and the light sector search over it. The records are raw pointers
// reached through the chart, so the chart has to stay alive until both queries are done.
// CountingSink takes the description and keeps only its length.
class CountingSink : public RichTextSink {
public:
    std::size_t characters = 0;
    void Append(std::wstring_view text) override { characters += text.size(); }
    void Bold() override {}
    void BoldOff() override {}
    void Italic() override {}
    void ItalicOff() override {}
    void Size(int) override {}
    void Colour(uint32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // Only desc.txt is written. CELL.000 is just a name in the same folder, so the folder of
    // chart.fullPath is the one holding the description file.
    const std::filesystem::path cell = fuzz::WriteScratch("query/desc.txt", data, size).parent_path() / "CELL.000";
    TestLookups lookups;
    for (const char* acronym : {"LIGHTS", "BOYLAT", "DEPARE", "SOUNDG", "_texto"}) lookups.Add(acronym);
    s57chart chart;
    chart.lookups = &lookups;
    chart.fullPath = cell.wstring();
    SencStream in(bytes);
    chart.IngestSENC(in, L"FUZZ");

    std::vector<ObjRazRules*> records;
    // Each slot of a priority is the head of a chain linked by next; an empty slot is null and
    // adds nothing.
    for (const auto& priority : chart.rule_lists)
        for (ObjRazRules* head : priority)
            for (ObjRazRules* r = head; r; r = r->next) records.push_back(r);
    for (const int format : {0, 2}) {
        CountingSink sink;
        BuildObjectQueryText(chart, sink, records, {format, PlibDepthFathoms});
    }
    std::vector<LightSector> sectors;
    CollectLightSectors(records, 50.0f, -4.0f, sectors);
    for (const LightSector& s : sectors)
        FUZZ_CHECK(std::isfinite(s.start) && std::isfinite(s.end) && std::isfinite(s.range) && s.range > 0);
    return 0;
}
