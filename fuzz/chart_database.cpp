// The chart list file ("Config/DatabaseS57"): loaded into the database
// and searched; a list that reads is written back and must read back the
// same records.
#include "fuzz/FuzzSupport.h"
#include "charts/ChartDatabase.h"

#include "charts/FakeCharts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("DatabaseS57", data, size);
    FakeDriver driver;  // no cells: the database opens none while it loads and searches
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
