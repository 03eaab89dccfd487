#include "EngineHarness.h"
#include "core/LanguageTable.h"
#include "core/LittleEndian.h"
#include "core/NumberedFileNames.h"
#include "navobjects/Route.h"
#include "routing/RoutingFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A routing of three legs along the Breton coast with a steady wind.
RoutingResults ThreeLegResult()
{
    EngineHarness h;
    const UniformWind wind(250, 14);
    h.env.wind = &wind;
    const LonLat a{-3, 47}, b = Towards(a, 0, 15), c = Towards(b, 120, 12), d = Towards(c, 200, 10);
    h.SetRoute({a, b, c, d});
    h.Engine().RunRoutingOverRoute(h.departure);
    return h.results;
}

RoutingConfig AnotherConfig()
{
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
    std::vector<std::size_t> counts;  // with the item size each counts
    std::vector<std::size_t> itemSizes;
    std::size_t statistics = 0, config = 0;
};

Layout LayoutOf(const std::vector<LonLat>& route, const RoutingResults& r)
{
    Layout l;
    std::size_t at = 8;
    auto count = [&](std::size_t n, std::size_t size) {
        l.counts.push_back(at);
        l.itemSizes.push_back(size);
        at += 4 + n * size;
    };
    count(route.size(), 8);
    count(r.track.size(), RoutingPointRecordSize);
    for (const auto* lists : {&r.legIsochrones, &r.allIsochrones}) {
        l.counts.push_back(at);
        l.itemSizes.push_back(4);
        at += 4;
        for (const auto& list : *lists) count(list.size(), RoutingPointRecordSize);
    }
    l.counts.push_back(at);
    l.itemSizes.push_back(4);
    at += 4;
    for (const auto& list : r.isochroneEdges) count(list.size(), 16);
    count(r.pool.size(), RoutingPointRecordSize);
    l.statistics = at;
    l.config = at + 96;
    return l;
}

void PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t v)
{
    LittleEndianWriter(std::span(bytes).subspan(at, 4)).Put(v);
}

bool SamePoints(const std::vector<RoutingPoint>& a, const std::vector<RoutingPoint>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (EncodeRoutingPoint(a[i]) != EncodeRoutingPoint(b[i])) return false;
    return true;
}

// The program state of the file commands, owned.
struct State {
    RoutingResults results;
    Route route;
    RoutingConfig config;
    std::vector<StoredRouting> stored;
    std::int32_t selected = -1, counter = 4, number = 4;
    TempFolder folder{"rtg"};
    RoutingFileState Files()
    {
        RoutingFileState s{results, route, config, stored, selected, counter, number};
        s.timeZoneOffset = 2.0 / 24;
        s.routeFile = folder / "Route.gpx";
        s.addStoredRouting = [this] {
            StoredRouting e;
            e.number = number;
            e.track = results.track;
            e.config = config;
            stored.push_back(std::move(e));
        };
        return s;
    }
    // Everything a load may change, as bytes.
    std::string Snapshot() const
    {
        const auto bytes = EncodeRoutingFile(0, route.Points, results, config);
        std::string s(bytes.begin(), bytes.end());
        s += "|" + std::to_string(stored.size()) + "|" + std::to_string(selected) + "|" + std::to_string(counter) +
             "|" + std::to_string(number) + "|" + folder.Read("Route.gpx");
        return s;
    }
};

} // namespace

TEST(RoutingFile, EngineResultRoundTripsThroughSaveAndLoad)
{
    State saved;
    saved.results = ThreeLegResult();
    ASSERT_GT(saved.results.track.size(), 3u);
    ASSERT_FALSE(saved.results.allIsochrones.empty());
    ASSERT_FALSE(saved.results.isochroneEdges.empty());
    saved.route.Points = {{-3, 47}, {-3, 47.25f}, {-2.7f, 47.1f}, {-2.8f, 47}};
    saved.config = AnotherConfig();
    StoredRouting entry;
    entry.timeZoneDays = -5.0 / 24;
    saved.stored.push_back(entry);
    saved.selected = 0;
    const auto path = saved.folder / "run.rtg";
    ASSERT_TRUE(SaveRoutingFile(saved.Files(), path));

    State loaded;
    loaded.config.PruningMethod = 2;  // not in the file: kept
    RoutingFileState files = loaded.Files();
    ASSERT_EQ(LoadRoutingFile(files, path), RoutingFileLoad::Loaded);
    const RoutingResults& a = saved.results;
    const RoutingResults& b = loaded.results;
    EXPECT_TRUE(SamePoints(a.track, b.track));
    EXPECT_TRUE(SamePoints(a.pool, b.pool));
    ASSERT_EQ(a.legIsochrones.size(), b.legIsochrones.size());
    ASSERT_EQ(a.allIsochrones.size(), b.allIsochrones.size());
    for (std::size_t k = 0; k < a.allIsochrones.size(); ++k) EXPECT_TRUE(SamePoints(a.allIsochrones[k], b.allIsochrones[k]));
    for (std::size_t k = 0; k < a.legIsochrones.size(); ++k) EXPECT_TRUE(SamePoints(a.legIsochrones[k], b.legIsochrones[k]));
    ASSERT_EQ(a.isochroneEdges.size(), b.isochroneEdges.size());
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

    EXPECT_EQ(loaded.route.Points.size(), 4u);
    EXPECT_EQ(loaded.route.LegDistances.size(), 3u);
    Route written;
    written.ReadGpx(loaded.folder / "Route.gpx");
    EXPECT_EQ(written.Points.size(), 4u);
    // The file's configuration is the current one now.
    EXPECT_EQ(loaded.config.Method, 1);
    EXPECT_EQ(loaded.config.Timestep, 15);
    EXPECT_TRUE(loaded.config.ScanWindLag);
    EXPECT_TRUE(loaded.config.TestSensitivityWindIntensity);
    EXPECT_EQ(loaded.config.Power, 85);
    EXPECT_EQ(loaded.config.BoatName, L"Ti Zef");
    EXPECT_EQ(loaded.config.PolarName2, "Class 40");
    EXPECT_EQ(loaded.config.PruningMethod, 2);
    // Stored under the next run number, with the file's time zone, selected.
    EXPECT_EQ(loaded.counter, 5);
    EXPECT_EQ(loaded.number, 5);
    ASSERT_EQ(loaded.stored.size(), 1u);
    EXPECT_EQ(loaded.stored[0].number, 5);
    EXPECT_EQ(loaded.stored[0].timeZoneDays, -5.0 / 24);
    EXPECT_EQ(loaded.selected, 0);
}

TEST(RoutingFile, SavesTheOffsetOfTheSelectionOrTheCurrentOneAndOneLegWithoutAllIsochrones)
{
    State s;
    EngineHarness h;
    const UniformWind wind(250, 14);
    h.env.wind = &wind;
    h.SetRoute({{-3, 47}, Towards({-3, 47}, 30, 12)});
    h.Engine().RunRoutingOverRoute(h.departure);
    s.results = h.results;
    ASSERT_FALSE(s.results.track.empty());
    EXPECT_TRUE(SaveRoutingFile(s.Files(), s.folder / "one.rtg"));  // nothing selected
    const std::string bytes = s.folder.Read("one.rtg");
    std::vector<std::uint8_t> b(bytes.begin(), bytes.end());
    double offset = 0;
    LittleEndianReader(b).Get(offset);
    EXPECT_EQ(offset, 2.0 / 24);
    const Layout l = LayoutOf(s.route.Points, s.results);
    std::int32_t allCount = -1;
    LittleEndianReader(std::span(b).subspan(l.counts[2 + 1 + s.results.legIsochrones.size()], 4)).Get(allCount);
    EXPECT_EQ(allCount, 0);
    EXPECT_TRUE(s.results.allIsochrones.empty());

    s.results.track.clear();
    EXPECT_FALSE(SaveRoutingFile(s.Files(), s.folder / "none.rtg"));
    EXPECT_FALSE(std::filesystem::exists(s.folder / "none.rtg"));
    EXPECT_FALSE(SaveRoutingFile(s.Files(), s.folder / "missing" / "x.rtg"));
}

TEST(RoutingFile, BrokenFilesAreRefusedAndChangeNothing)
{
    State source;
    source.results = ThreeLegResult();
    // Kept small, every part still present.
    RoutingResults& r = source.results;
    r.pool.resize(std::min<std::size_t>(r.pool.size(), 20));
    for (auto* lists : {&r.legIsochrones, &r.allIsochrones}) {
        lists->resize(std::min<std::size_t>(lists->size(), 3));
        for (auto& list : *lists) list.resize(std::min<std::size_t>(list.size(), 3));
    }
    r.isochroneEdges.resize(std::min<std::size_t>(r.isochroneEdges.size(), 3));
    ASSERT_FALSE(r.allIsochrones.empty());
    ASSERT_FALSE(r.legIsochrones.empty());
    source.route.Points = {{-3, 47}, {-2.8f, 47}};
    source.config = AnotherConfig();
    const auto good = EncodeRoutingFile(0.1, source.route.Points, source.results, source.config);
    const Layout l = LayoutOf(source.route.Points, source.results);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases;
    for (std::size_t cut : {std::size_t(0), std::size_t(5), l.counts[0] + 2, l.counts[1] + 4 + 100,
                            l.counts[2] + 2, l.counts[3] + 9, l.counts.back() + 4 + 345, l.statistics + 8,
                            l.config + 10, good.size() - 1})
        cases.emplace_back("cut at " + std::to_string(cut),
                           std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
    for (std::size_t k = 0; k < l.counts.size(); ++k) {
        const std::size_t left = good.size() - l.counts[k] - 4;
        for (std::int32_t bad : {-1, std::int32_t(0x80000000), 0x7FFFFFFF, std::int32_t(left / l.itemSizes[k] + 1)}) {
            auto b = good;
            PutInt(b, l.counts[k], bad);
            cases.emplace_back("count " + std::to_string(k) + " = " + std::to_string(bad), b);
        }
    }
    for (const char* name : {"../etc/passwd", "/tmp/x", "a\\b", "..", "."}) {
        RoutingConfig c = source.config;
        c.Polar = name;
        cases.emplace_back(std::string("polar ") + name, EncodeRoutingFile(0, source.route.Points, source.results, c));
        c = source.config;
        c.PolarName3 = name;
        cases.emplace_back(std::string("polar 3 ") + name, EncodeRoutingFile(0, source.route.Points, source.results, c));
    }

    State s;
    s.results.track.resize(2);
    s.route.Points = {{1, 2}, {3, 4}, {5, 6}};
    s.config.Method = 0;
    s.route.WriteGpx(s.folder / "Route.gpx");
    const std::string before = s.Snapshot();
    for (const auto& [what, bytes] : cases) {
        const auto path = s.folder.Write("broken.rtg", std::string(bytes.begin(), bytes.end()));
        RoutingFileState files = s.Files();
        EXPECT_EQ(LoadRoutingFile(files, path), RoutingFileLoad::Refused) << what;
        EXPECT_EQ(s.Snapshot(), before) << what;
    }
    RoutingFileState files = s.Files();
    EXPECT_EQ(LoadRoutingFile(files, s.folder / "absent.rtg"), RoutingFileLoad::NotOpened);
    EXPECT_EQ(LoadRoutingFile(files, s.folder.path()), RoutingFileLoad::NotOpened);
    EXPECT_EQ(s.Snapshot(), before);
}

TEST(RoutingFile, ProposedNamesNumberTheDeparturesFiles)
{
    LanguageStrings language;
    const double departure = DayCountFromFields(1, 10, 2024, 6, 30, 0, 0);
    struct Case {
        std::vector<std::string> names;
        const char* proposed;
    };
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
    EXPECT_EQ(HighestNumberAfterStem({"2026-03-14 - -3.gpx", "2026-03-14 - 2147483647.gpx"}, "2026-03-14", "gpx"),
              2147483647);
}
