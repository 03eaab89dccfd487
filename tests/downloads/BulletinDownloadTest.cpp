// The day's bulletins fetched from a web server on 127.0.0.1 and decoded.
#include "BulletinServer.h"

#include "core/Configuration.h"
#include "core/Settings.h"
#include "downloads/Bulletins.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Serves a short bulletin, a few spoilt variants and a missing name from a local web server, and
// checks what the decoder holds after each download. One decoder object passes through all the
// cases, so their order matters: each failure follows a success and must leave nothing of it
// behind. The second half repeats this through the program's own functions, which take addresses,
// folder and decoder from globals that are restored at the end.
const char* const kAnalysis = "ZCZC\n10001 33300 01812\n99900 81385 04520\n99911 66220 04530 04510\n19191\nNNNN\n";

}  // namespace

TEST(Bulletins, TheDaysBulletinsAreHeldOnlyWhenTheyDecode)
{
    TempFolder served("served"), data("data");
    WriteText(served.path() / "analysis.txt", kAnalysis);
    // The forecast has the same text as the analysis, so only the flag passed to DownloadBulletin
    // decides which of the two is held.
    WriteText(served.path() / "forecast.txt", kAnalysis);
    WriteText(served.path() / "error.html", "<html><body>Service unavailable</body></html>");
    // Forty characters end right after 04520 on the third line, so the front line and the closing
    // groups are gone.
    WriteText(served.path() / "cut.txt", std::string(kAnalysis).substr(0, 40));
    bulletintest::BulletinServer server(served.path());
    ASSERT_NE(server.Port(), 0);
    const std::filesystem::path file = data.path() / "IacAnalysis.txt";

    struct Case {
        const char* name;   // on the server; null: no address
        bool analysis;
        BulletinResult result;
        int held;            // 0 nothing, 1 analysis, 2 forecast
    };
    const Case cases[] = {
        {"analysis.txt", true, BulletinResult::Decoded, 1},
        {"error.html", true, BulletinResult::NotDecoded, 0},  // it arrives, yet holds no analysis
        {"forecast.txt", false, BulletinResult::Decoded, 2},
        {"cut.txt", true, BulletinResult::NotDecoded, 0},
        {"analysis.txt", true, BulletinResult::Decoded, 1},
        {"missing.txt", true, BulletinResult::DownloadFailed, 0},
        {"forecast.txt", false, BulletinResult::Decoded, 2},
        {nullptr, true, BulletinResult::NoAddress, 0},
    };
    IACFleetCode code;
    for (const Case& c : cases) {
        const std::string url = c.name ? server.Address(c.name) : "";
        EXPECT_EQ(DownloadBulletin(code, url, file, c.analysis), c.result) << (c.name ? c.name : "no address");
        // Turns the two queries into the number used in the table: 1 for an analysis, 2 for a
        // forecast, 0 for neither.
        EXPECT_EQ(code.HoldsAnalysis() ? 1 : code.HoldsForecast() ? 2 : 0, c.held) << (c.name ? c.name : "");
        if (c.result != BulletinResult::Decoded) {
            EXPECT_FALSE(BulletinResultText(c.result).empty());
        }
    }
    // The last case had no address, so this file comes from an earlier download: a failure empties
    // the decoder but does not remove the file.
    EXPECT_TRUE(std::filesystem::exists(file));

    // The program's own: the addresses of the settings, the files in the
    // user's data folder.
    const std::filesystem::path oldData = DataFolder;
    DataFolder = data.path();
    Settings.Bulletins.AnalysisUrl = server.Address("analysis.txt");
    Settings.Bulletins.ForecastUrl = "";
    EXPECT_EQ(DownloadAnalysisBulletin(), BulletinResult::Decoded);
    EXPECT_TRUE(TheIacFleetCode.HoldsAnalysis());
    EXPECT_EQ(TheIacFleetCode.systems.size(), 1u);
    // An empty address still clears the shared decoder, which held the analysis decoded just
    // before.
    EXPECT_EQ(DownloadForecastBulletin(), BulletinResult::NoAddress);
    EXPECT_FALSE(TheIacFleetCode.Holds());
    // Without a data folder nothing is fetched (nor written beside the program).
    DataFolder.clear();
    // The analysis address is still valid here, so the failure comes from the empty folder alone.
    EXPECT_EQ(DownloadAnalysisBulletin(), BulletinResult::DownloadFailed);
    EXPECT_FALSE(TheIacFleetCode.Holds());
    Settings.Bulletins = {};
    DataFolder = oldData;
}
