// The chart list file ("Config/DatabaseS57"): loaded into the database
// and searched; a list that reads is written back and must read back the
// same records.
#include "fuzz/FuzzSupport.h"
#include "charts/ChartDatabase.h"

namespace {

// The database opens no cell while it loads and searches.
class NoCells : public ChartCellDriver {
public:
    std::unique_ptr<ChartBase> NewChart() override { return nullptr; }
    int Init(ChartBase&, const std::wstring&, int) override { return 1; }
    bool RenderRegion(ChartBase&, RenderContext&, const ChartViewPort&, const VOSKRegion&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("DatabaseS57", data, size);
    NoCells driver;
    ChartDatabase database(driver);
    const int count = database.Load(path);
    FUZZ_CHECK(count == database.EntryCount() && std::size_t(count) == database.Records().size());
    std::vector<int> found = database.SearchRect(-180.0f, -90.0f, 180.0f, 90.0f);
    for (int k : found) FUZZ_CHECK(k >= 0 && k < count);
    database.SortByScale(found);
    database.SearchRect(-5.0f, 47.0f, -4.0f, 48.5f);

    std::vector<ChartFileRecord> records = database.Records();
    if (records.empty()) return 0;
    const std::filesystem::path copy = fuzz::ScratchFolder() / "Copy";
    if (!WriteChartListFile(copy, records)) return 0;
    std::vector<ChartFileRecord> back;
    FUZZ_CHECK(ReadChartListFile(copy, back) == ChartListStatus::Read);
    // Compared as stored bytes: a NaN extent equals itself there.
    std::vector<std::uint8_t> written, read;
    for (const ChartFileRecord& r : records) r.Write(written);
    for (const ChartFileRecord& r : back) r.Write(read);
    FUZZ_CHECK(read == written);
    return 0;
}
