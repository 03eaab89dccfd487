/*
 * Saves routings to files, loads them back and checks what the load does to the program's globals.
 * The results come from real engine runs; SaveRoutingFile takes them, the user route and the
 * configuration from the globals, and LoadRoutingFile puts them back and adds an entry to the
 * stored routings. The fixture resets these globals around each test and sends the user route to a
 * temporary folder. For broken files, LayoutOf finds where the counts stand in the encoded bytes
 * so that they can be overwritten, and a snapshot of the globals shows that a refused load changed
 * nothing. The last test covers the names proposed for new files.
 */
#include "EngineHarness.h"
#include "core/LanguageTable.h"
#include "core/LittleEndian.h"
#include "navobjects/Route.h"
#include "core/Settings.h"
#include "routing/RoutingFile.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A routing of three legs along the Breton coast with a steady wind.
RoutingResults ThreeLegResult()
{
    EngineHarness h;
    const UniformWind wind(250, 14);
    // The environment keeps a pointer to the local wind, so the wind must live until the run is
    // over. The results are returned by value and outlive both.
    h.env.wind = &wind;
    const LonLat a{-3, 47}, b = Towards(a, 0, 15), c = Towards(b, 120, 12), d = Towards(c, 200, 10);
    h.SetRoute({a, b, c, d});
    h.Engine().RunRoutingOverRoute(h.departure);
    return h.results;
}

RoutingConfig AnotherConfig()
{
    // The round trip looks for these values after Reset() has put the defaults back, so they can
    // only have come from the file.
    RoutingConfig c;
    c.Method = 1;
    c.Timestep = 15;
    c.NbInitialAngles = 91;
    c.ScanWindLag = true;
    c.TestSensitivityWindIntensity = true;
    c.Power = 85;
    c.Polar = "Pogo 12.50";
    c.PolarName2 = "Class 40";
    c.BoatName = L"Ti Zef";
    return c;
}

// Where each count of an encoded file stands, and where part 8 starts.
struct Layout {
    // Offsets in bytes from the start of the file. Entry k here belongs with entry k of itemSizes,
    // so the two must grow together.
    std::vector<std::size_t> counts;  // with the item size each counts
    std::vector<std::size_t> itemSizes;
    std::size_t statistics = 0, config = 0;
};

// Follows the order in which EncodeRoutingFile writes its parts and must change with it. The first
// 8 bytes are the time zone offset, so the route's count is at 8; with a route of two points the
// track's count is at 8 + 4 + 2 * 8 = 28.
Layout LayoutOf(const std::vector<LonLat>& route, const RoutingResults& r)
{
    Layout l;
    std::size_t at = 8;
    // Notes where a count stands, then steps over its 4 bytes and its items.
    auto count = [&](std::size_t n, std::size_t size) {
        l.counts.push_back(at);
        l.itemSizes.push_back(size);
        at += 4 + n * size;
    };
    count(route.size(), 8);
    count(r.track.size(), RoutingPointRecordSize);
    for (const auto* lists : {&r.legIsochrones, &r.allIsochrones}) {
        // The number of lists is followed by lists of varying length, so only its own 4 bytes are
        // stepped over here. Its item size is 4 because even an empty list takes up a count.
        l.counts.push_back(at);
        l.itemSizes.push_back(4);
        at += 4;
        for (const auto& list : *lists) count(list.size(), RoutingPointRecordSize);
    }
    l.counts.push_back(at);
    l.itemSizes.push_back(4);
    at += 4;
    // A segment takes 16 bytes, for its four coordinates.
    for (const auto& list : r.isochroneEdges) count(list.size(), 16);
    count(r.pool.size(), RoutingPointRecordSize);
    l.statistics = at;
    // The statistics fill 96 bytes, and the configuration follows them.
    l.config = at + 96;
    return l;
}

void PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t v)
{
    // Overwrites four bytes in place; the length of the file and the offsets of its other parts
    // stay as they were.
    LittleEndianWriter(std::span(bytes).subspan(at, 4)).Put(v);
}

// Compares the points as the file's records hold them, so a field that is not written to the file
// cannot make two points differ.
bool SamePoints(const std::vector<RoutingPoint>& a, const std::vector<RoutingPoint>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (EncodeRoutingPoint(a[i]) != EncodeRoutingPoint(b[i])) return false;
    return true;
}

// The routing's globals the file commands save and load, reset for every
// test; the user route is written into the test's folder.
class RoutingFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and GoogleTest then does not run the test's body.
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        Reset();
    }
    void TearDown() override
    {
        Reset();
        // Reset() has just installed a callback that captures this fixture. It must go before the
        // fixture is destroyed, or a later call would use a dead object.
        StoredRoutingShell = StoredRoutingServices();
    }
    void Reset()
    {
        CurrentRoutingResults = RoutingResults();
        UserRoute.Clear();
        CurrentRoutingConfig = RoutingConfig();
        StoredRoutingList.clear();
        SelectedStoredRouting = -1;
        // A counter at 4 makes the next stored routing number 5, which the round trip expects.
        RoutingRunCounter = RoutingRunNumber = 4;
        TimeZoneOffset = 2.0 / 24;
        StoredRoutingShell = StoredRoutingServices();
        // Stands in for the program's own saving of the route, so that a test can read from
        // Route.gpx what a load has written.
        StoredRoutingShell.saveUserRoute = [this] { UserRoute.WriteGpx(folder / "Route.gpx"); };
    }
    // Everything a load may change, as bytes.
    std::string Snapshot() const
    {
        // The time zone offset is given as a fixed 0, so two snapshots differ only through the
        // globals and the route file.
        const auto bytes = EncodeRoutingFile(0, UserRoute.Points, CurrentRoutingResults, CurrentRoutingConfig);
        std::string s(bytes.begin(), bytes.end());
        s += "|" + std::to_string(StoredRoutingList.size()) + "|" + std::to_string(SelectedStoredRouting) + "|" +
             std::to_string(RoutingRunCounter) + "|" + std::to_string(RoutingRunNumber) + "|" +
             folder.Read("Route.gpx");
        return s;
    }
    TempFolder folder{"rtg"};
};

} // namespace

TEST_F(RoutingFile, EngineResultRoundTripsThroughSaveAndLoad)
{
    const RoutingResults a = ThreeLegResult();
    // These assertions come first because comparisons over empty lists would pass without having
    // compared anything.
    ASSERT_GT(a.track.size(), 3u);
    ASSERT_FALSE(a.allIsochrones.empty());
    ASSERT_FALSE(a.isochroneEdges.empty());
    CurrentRoutingResults = a;
    UserRoute.Points = {{-3, 47}, {-3, 47.25f}, {-2.7f, 47.1f}, {-2.8f, 47}};
    CurrentRoutingConfig = AnotherConfig();
    StoredRouting entry;
    // Differs from the current offset of 2.0 / 24, so the check on the loaded entry shows that the
    // selected routing's offset was the one saved.
    entry.timeZoneDays = -5.0 / 24;
    StoredRoutingList.push_back(entry);
    SelectedStoredRouting = 0;
    const auto path = folder / "run.rtg";
    ASSERT_TRUE(SaveRoutingFile(path));

    // Clears what was saved, the stored list included; what the checks below find was brought back
    // by the load.
    Reset();
    CurrentRoutingConfig.PruningMethod = 2;  // not in the file: kept
    ASSERT_EQ(LoadRoutingFile(path), RoutingFileLoad::Loaded);
    const RoutingResults& b = CurrentRoutingResults;
    EXPECT_TRUE(SamePoints(a.track, b.track));
    EXPECT_TRUE(SamePoints(a.pool, b.pool));
    ASSERT_EQ(a.legIsochrones.size(), b.legIsochrones.size());
    ASSERT_EQ(a.allIsochrones.size(), b.allIsochrones.size());
    for (std::size_t k = 0; k < a.allIsochrones.size(); ++k) EXPECT_TRUE(SamePoints(a.allIsochrones[k], b.allIsochrones[k]));
    for (std::size_t k = 0; k < a.legIsochrones.size(); ++k) EXPECT_TRUE(SamePoints(a.legIsochrones[k], b.legIsochrones[k]));
    ASSERT_EQ(a.isochroneEdges.size(), b.isochroneEdges.size());
    // Counts the segments compared, because a list of edges can hold nothing but empty lists.
    std::size_t segments = 0;
    for (std::size_t k = 0; k < a.isochroneEdges.size(); ++k) {
        ASSERT_EQ(a.isochroneEdges[k].size(), b.isochroneEdges[k].size());
        for (std::size_t i = 0; i < a.isochroneEdges[k].size(); ++i, ++segments) {
            const IsochroneSegment &x = a.isochroneEdges[k][i], &y = b.isochroneEdges[k][i];
            EXPECT_TRUE(x.lon1 == y.lon1 && x.lat1 == y.lat1 && x.lon2 == y.lon2 && x.lat2 == y.lat2);
        }
    }
    EXPECT_GT(segments, 0u);
    EXPECT_EQ(a.statistics, b.statistics);
    EXPECT_EQ(b.track.back().positionDrawn.lat, a.track.back().position.lat);
    EXPECT_EQ(b.track.back().time.hour, a.track.back().time.hour);

    EXPECT_EQ(UserRoute.Points.size(), 4u);
    // Only points were set before saving, and the file holds only points, so the load has to work
    // out the distances of the three legs itself.
    EXPECT_EQ(UserRoute.LegDistances.size(), 3u);
    Route written;
    written.ReadGpx(folder / "Route.gpx");
    EXPECT_EQ(written.Points.size(), 4u);
    // The file's configuration is the current one now.
    const RoutingConfig& c = CurrentRoutingConfig;
    EXPECT_EQ(c.Method, 1);
    EXPECT_EQ(c.Timestep, 15);
    EXPECT_TRUE(c.ScanWindLag);
    EXPECT_TRUE(c.TestSensitivityWindIntensity);
    EXPECT_EQ(c.Power, 85);
    EXPECT_EQ(c.BoatName, L"Ti Zef");
    EXPECT_EQ(c.PolarName2, "Class 40");
    EXPECT_EQ(c.PruningMethod, 2);
    // Stored under the next run number, named after the loaded track, with
    // the file's time zone and configuration, selected.
    EXPECT_EQ(RoutingRunCounter, 5);
    EXPECT_EQ(RoutingRunNumber, 5);
    ASSERT_EQ(StoredRoutingList.size(), 1u);
    const StoredRouting& e = StoredRoutingList[0];
    EXPECT_EQ(e.number, 5);
    // The name is built from the number and the duration, from the start of the first step to the
    // end of the last.
    EXPECT_EQ(e.name, StoredRoutingName(5, a.track.back().time.dayCount - a.track.front().startTime.dayCount));
    EXPECT_EQ(e.timeZoneDays, -5.0 / 24);
    EXPECT_EQ(e.config.Timestep, 15);
    EXPECT_TRUE(SamePoints(e.track, a.track));
    EXPECT_EQ(SelectedStoredRouting, 0);

    // Opened again, after another result took its place: the stored entry
    // comes back selected, and is not stored twice.
    CurrentRoutingResults = RoutingResults{};
    // Hidden and unselected, so that the second load has to undo both.
    StoredRoutingList[0].shown = false;
    SelectedStoredRouting = -1;
    ASSERT_EQ(LoadRoutingFile(path), RoutingFileLoad::Loaded);
    EXPECT_EQ(StoredRoutingList.size(), 1u);
    EXPECT_EQ(SelectedStoredRouting, 0);
    EXPECT_TRUE(StoredRoutingList[0].shown);
    EXPECT_TRUE(SamePoints(CurrentRoutingResults.track, a.track));
}

TEST_F(RoutingFile, SavesTheOffsetOfTheSelectionOrTheCurrentOneAndOneLegWithoutAllIsochrones)
{
    EngineHarness h;
    const UniformWind wind(250, 14);
    h.env.wind = &wind;
    h.SetRoute({{-3, 47}, Towards({-3, 47}, 30, 12)});
    h.Engine().RunRoutingOverRoute(h.departure);
    CurrentRoutingResults = h.results;
    const RoutingResults& r = CurrentRoutingResults;
    ASSERT_FALSE(r.track.empty());
    EXPECT_TRUE(SaveRoutingFile(folder / "one.rtg"));  // nothing selected
    const std::string bytes = folder.Read("one.rtg");
    std::vector<std::uint8_t> b(bytes.begin(), bytes.end());
    double offset = 0;
    LittleEndianReader(b).Get(offset);
    EXPECT_EQ(offset, 2.0 / 24);
    // Uses UserRoute because that is the route the save wrote; another one would shift the
    // offsets.
    const Layout l = LayoutOf(UserRoute.Points, r);
    std::int32_t allCount = -1;
    // Entry 0 is the route, 1 the track and 2 the number of leg lists. One entry for each leg list
    // follows, so the number of lists in allIsochrones comes at 2 + 1 + their number.
    LittleEndianReader(std::span(b).subspan(l.counts[2 + 1 + r.legIsochrones.size()], 4)).Get(allCount);
    EXPECT_EQ(allCount, 0);
    EXPECT_TRUE(r.allIsochrones.empty());

    EXPECT_FALSE(SaveRoutingFile(folder / "missing" / "x.rtg"));
    // A routing without a track is not saved, and no empty file is left behind.
    CurrentRoutingResults.track.clear();
    EXPECT_FALSE(SaveRoutingFile(folder / "none.rtg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "none.rtg"));
}

TEST_F(RoutingFile, BrokenFilesAreRefusedAndChangeNothing)
{
    RoutingResults r = ThreeLegResult();
    // Kept small, every part still present.
    r.pool.resize(std::min<std::size_t>(r.pool.size(), 20));
    for (auto* lists : {&r.legIsochrones, &r.allIsochrones}) {
        lists->resize(std::min<std::size_t>(lists->size(), 3));
        for (auto& list : *lists) list.resize(std::min<std::size_t>(list.size(), 3));
    }
    r.isochroneEdges.resize(std::min<std::size_t>(r.isochroneEdges.size(), 3));
    ASSERT_FALSE(r.allIsochrones.empty());
    ASSERT_FALSE(r.legIsochrones.empty());
    const std::vector<LonLat> route{{-3, 47}, {-2.8f, 47}};
    const RoutingConfig config = AnotherConfig();
    const auto good = EncodeRoutingFile(0.1, route, r, config);
    const Layout l = LayoutOf(route, r);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases;
    // The cuts fall in different parts: 0 leaves an empty file, 5 ends within the 8 bytes of the
    // offset, counts[0] + 2 halves the route's count and good.size() - 1 loses just the last byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(5), l.counts[0] + 2, l.counts[1] + 4 + 100,
                            l.counts[2] + 2, l.counts[3] + 9, l.counts.back() + 4 + 345, l.statistics + 8,
                            l.config + 10, good.size() - 1})
        cases.emplace_back("cut at " + std::to_string(cut),
                           std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
    for (std::size_t k = 0; k < l.counts.size(); ++k) {
        const std::size_t left = good.size() - l.counts[k] - 4;
        // The last value is the smallest count that the remaining bytes cannot hold: with 100
        // bytes left and items of 16, six fit and 7 is tried. The others are negative or so large
        // that their size in bytes exceeds 32 bits.
        for (std::int32_t bad : {-1, std::int32_t(0x80000000), 0x7FFFFFFF, std::int32_t(left / l.itemSizes[k] + 1)}) {
            auto b = good;
            PutInt(b, l.counts[k], bad);
            cases.emplace_back("count " + std::to_string(k) + " = " + std::to_string(bad), b);
        }
    }
    // A polar's name must be a plain file name: one with a slash or backslash, or made of dots
    // alone, has the whole file refused. The encoder writes such names as they are, so the check
    // lies in the load.
    for (const char* name : {"../etc/passwd", "/tmp/x", "a\\b", "..", "."}) {
        RoutingConfig c = config;
        c.Polar = name;
        cases.emplace_back(std::string("polar ") + name, EncodeRoutingFile(0, route, r, c));
        c = config;
        c.PolarName3 = name;
        cases.emplace_back(std::string("polar 3 ") + name, EncodeRoutingFile(0, route, r, c));
    }

    CurrentRoutingResults.track.resize(2);
    UserRoute.Points = {{1, 2}, {3, 4}, {5, 6}};
    CurrentRoutingConfig.Method = 0;
    // Written before the snapshot, which includes this file; a refused load that saved the route
    // again with other points would show.
    UserRoute.WriteGpx(folder / "Route.gpx");
    const std::string before = Snapshot();
    for (const auto& [what, bytes] : cases) {
        const auto path = folder.Write("broken.rtg", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(LoadRoutingFile(path), RoutingFileLoad::Refused) << what;
        EXPECT_EQ(Snapshot(), before) << what;
    }
    EXPECT_EQ(LoadRoutingFile(folder / "absent.rtg"), RoutingFileLoad::NotOpened);
    // A folder in place of a file counts as not opened, not as refused.
    EXPECT_EQ(LoadRoutingFile(folder.path()), RoutingFileLoad::NotOpened);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RoutingFile, ProposedNamesNumberTheDeparturesFiles)
{
    LanguageStrings language;
    const double departure = DayCountFromFields(1, 10, 2024, 6, 30, 0, 0);
    struct Case {
        std::vector<std::string> names;
        const char* proposed;
    };
    // The number is always present and is one more than the highest found for the same day and
    // time, whatever the order of the names. Digits at the start of the last part are enough, so
    // 12abc leads to 13, while .RTG, .rtg.bak, another minute and a number too large for 32 bits
    // are passed over.
    const Case cases[] = {
        {{}, "2024-10-01 - 0630 - 1.rtg"},
        {{"2024-10-01 - 0630.rtg"}, "2024-10-01 - 0630 - 1.rtg"},  // no number: does not count
        {{"2024-10-01 - 0630 - 1.rtg", "2024-10-01 - 0630 - 2.rtg"}, "2024-10-01 - 0630 - 3.rtg"},
        {{"2024-10-01 - 0630 - 7.RTG", "2024-10-01 - 0630 - 8.rtg.bak", "2024-10-01 - 0631 - 9.rtg"},
         "2024-10-01 - 0630 - 1.rtg"},
        {{"2024-10-01 - 0630 - 99999999999.rtg", "2024-10-01 - 0630 - 4.rtg"}, "2024-10-01 - 0630 - 5.rtg"},
        {{"2024-10-01 - 0630x.rtg", "2024-10-01 - 0630 -x.rtg", "2024-10-01 - 0630 - 12abc.rtg"},
         "2024-10-01 - 0630 - 13.rtg"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProposeRoutingFileName(departure, c.names, language), c.proposed);
}
