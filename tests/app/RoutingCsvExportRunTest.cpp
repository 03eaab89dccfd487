// The routing table's CSV export in the running program: after a routing,
// the stored-routings panel's menu opens "Select parameters to export"
// first; a column unticked there and OK, the file box takes a typed name
// and the file holds exactly the columns left ticked, every step's row as
// many fields as the header (the arrival's row, when it is apart, its time
// and position alone).
#include "RoutingTableExport.h"
#include "support/ShellCommand.h"

#include <fstream>

namespace {

using namespace programrun;
using namespace routingrun;

const char* const ExportKeys[] = {"BTW", "DTW", "CD",  "CS",    "TWD",  "TWS",  "SWD",  "SWS",  "ENG",
                                  "TWA", "AWA", "AWS", "HDG",   "BSP",  "COG",  "SOG",  "Sails", "PRES",
                                  "APCP", "HUMID", "TCDC", "CAPE", "TEMP", "HTSGW", "WVDIR", "SWDIR"};

// The first row's check box in the list window (the list 8 DIPs in, under
// its header).
constexpr int CheckX = 20, CheckY = 46;

TEST_F(ProgramRun, RoutingCsvExportWritesTheChosenColumns)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    // Four columns chosen; the first of them (BTW) is unticked in the list.
    std::string keys = RoutingRunKeys("WindForce0=14\nWindDirection0=233\nWindForce1=14\nWindDirection1=233\n"
                                      "WindForce2=14\nWindDirection2=233\nWindForce3=14\nWindDirection3=233\n");
    keys += "[RoutingExport]\n";
    for (const char* k : ExportKeys) {
        const std::string key = k;
        keys += key + "=" + (key == "BTW" || key == "DTW" || key == "TWS" || key == "HDG" ? "1" : "0") + "\n";
    }
    const auto out = home_.path() / "Out";
    std::filesystem::create_directories(out);
    keys += "[Folders]\nDownload=" + out.string() + "\n";
    ProvideBorderlessRun(Zoom, TransX, TransY, keys);
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto scratch = home_.path();

    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 180s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    std::this_thread::sleep_for(1000ms);

    // The first row's check box is unticked in the column list, and the
    // setting follows before OK.
    const auto config = data_ / "Config" / "Config.ini";
    const auto csv = out / "Table.csv";  // the box opens in the download folder
    const bool exported = ExportRoutingTable(d, scratch, csv, [&](const WindowBox& list) {
        if (!XDoTool(d, {"mousemove", std::to_string(list.x + CheckX), std::to_string(list.y + CheckY)}) ||
            !XDoTool(d, {"click", "1"}))
            return false;
        for (int i = 0; i < 50 && IniValue(ReadFile(config), "RoutingExport", "BTW") != "0"; ++i)
            std::this_thread::sleep_for(100ms);
        return IniValue(ReadFile(config), "RoutingExport", "BTW") == "0";
    });
    ASSERT_TRUE(exported) << "BTW unticked, OK, the file written\n" << Output();
    Stop(pid);

    const std::string header = CommandOutput(
        "/usr/bin/python3 -c \"import csv,sys\nwith open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
        "    rows = list(csv.reader(f, delimiter=';'))\nprint(','.join(rows[0]))\n"
        "print(all(len(r) == len(rows[0]) for r in rows[1:-1]) and len(rows[-1]) in (3, len(rows[0])) and len(rows) > 2)\" '" +
        csv.string() + "'");
    EXPECT_EQ(header, "Time,LAT,LON,DTW,TWS,HDG\nTrue\n") << ReadFile(csv);
}

} // namespace
