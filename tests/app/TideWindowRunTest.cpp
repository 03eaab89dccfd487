// The tide window of the running program on a neap day at Ile d'Aix, where
// the quarter-diurnal tides are large: the program runs on a clock set to
// 25/02/2026 by libfaketime, the station is clicked on the map, and the
// window's table, read by tesseract, lists the high and low waters that
// @neaps/tide-predictor finds for that local day.
#include "ProgramRunFixture.h"
#include "ScreenText.h"
#include "core/Viewport.h"
#include "support/TideOracle.h"

#include <cmath>
#include <regex>
#include <sstream>

namespace {

using namespace programrun;

constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

struct Listed {
    bool high;
    int minutes;  // local time of day
    double height;
};

// "High water  [ 11:31 ] - ( 4.68 m ) - Coeff : 34" and "Low water ..."
// lines of the read text.
std::vector<Listed> ListedExtremes(const std::string& text)
{
    static const std::regex line(R"((High|Low)[^\[\n]*\[\s*(\d\d)\s*[:.]\s*(\d\d)\s*\][^(\n]*\(\s*(\d+)[.,](\d\d)\s*m)");
    std::vector<Listed> listed;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        listed.push_back({m[1] == "High", std::stoi(m[2]) * 60 + std::stoi(m[3]),
                          std::stoi(m[4]) + std::stoi(m[5]) / 100.0});
    }
    return listed;
}

TEST_F(ProgramRun, TheTideWindowOfANeapDayListsTheTidesOfAnIndependentPredictor)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract") || !std::filesystem::exists(FakeTimeLibrary))
        GTEST_SKIP() << "xdotool, tesseract or libfaketime is not installed";
    if (!tideoracle::PredictorAvailable())
        GTEST_SKIP() << "run scripts/tides/npm-oracle to install the predictor";
    TideStationList stations;
    stations.LoadStations();
    const int aix = stations.FindByName("ILE D'AIX");
    ASSERT_GE(aix, 0);
    const TideStation& station = stations.Stations[std::size_t(aix)];

    // The station at the view's centre, the clock at 12:00 UTC, shown at
    // UTC + 1 as in France in winter.
    const View view{1500, 600 - station.Lon * 1500.0, 400 + MercatorY(station.Lat) * 1500.0};
    std::ostringstream map;
    map.precision(17);
    map << "[Map]\nZoom=" << view.zoom << "\nTransX=" << view.transX << "\nTransY=" << view.transY << "\n";
    ProvideLaterRun(WindowKeys("Borderless=1\nTimeZoneDifference=1\n") + map.str() + "[Currents]\nShowTides=1\n");
    const pid_t pid = StartToLoop({std::string("LD_PRELOAD=") + FakeTimeLibrary, "FAKETIME=@2026-02-25 12:00:00"});
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    // The station's gauge stands on its point: a click just right of and
    // below it opens its window.
    ASSERT_TRUE(ClientPointer{d}.Click(605, 415));
    const WindowBox window = FindWindow(d, "ILE D'AIX", scratch);
    ASSERT_FALSE(window.id.empty()) << "no tide window\n" << Output();
    std::this_thread::sleep_for(700ms);
    const Picture shot = SettledScreenshot(d, scratch / "tide.ppm");
    ASSERT_TRUE(shot.Valid());
    // The table: under the curve (220 DIPs and its margins), above the
    // button row.
    const std::string text =
        ReadScreenText(shot, window.x, window.y + 226, window.width, window.height - 226 - 44, scratch);
    const std::vector<Listed> listed = ListedExtremes(text);

    // The local day 25/02/2026 runs from 23:00 UTC the day before; the
    // predictor is run a day wider, its filter of wobbles judging the ends
    // of a run differently.
    const double start = DateTime(25, 2, 2026, 0, 0, 0, 0).dayCount - 1.0 / 24;
    const auto results = tideoracle::RunOracle(stations, {aix}, {}, start - 1, start + 2);
    ASSERT_EQ(results.size(), 1u) << "the predictor did not run";
    std::vector<Listed> expected;
    for (const auto& e : results[0].extremes)
        if (e.t >= start && e.t < start + 1)
            expected.push_back({e.high, int(std::lround((e.t - start) * 1440)), e.height});
    ASSERT_EQ(listed.size(), expected.size()) << text;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].high, expected[i].high) << i << "\n" << text;
        EXPECT_NEAR(listed[i].minutes, expected[i].minutes, 10) << i << "\n" << text;
        EXPECT_NEAR(listed[i].height, expected[i].height, 0.04) << i << "\n" << text;
    }
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
