/*
 * Checks the value behaviour of a stored routing, which owns its route, tracks, isochrones, AIS
 * data and strings. One filled entry from MakeEntry() is the sample for both the copy and the move
 * test. A copy is changed in many places and the source compared afterwards, and a move has to
 * hand over the track's memory.
 */
#include "routing/StoredRouting.h"

#include <gtest/gtest.h>

namespace {

RoutingPoint Point(float lon, std::int32_t pool)
{
    RoutingPoint p;
    p.position = {lon, 47.0f};
    p.poolIndex = pool;
    p.sailName = L"Spi";
    return p;
}

// Fills nested vectors, a map, strings and the last sensitivity slot, so that storage shared
// between two entries would show in one of them.
StoredRouting MakeEntry()
{
    StoredRouting entry;
    entry.number = 7;
    entry.name = "07 - 2 h 15 min";
    entry.route.Points = {{-3.0f, 47.0f}, {-4.0f, 48.0f}};
    entry.track = {Point(-3.0f, 0), Point(-3.5f, 1)};
    entry.allIsochrones = {{Point(-3.1f, 2), Point(-3.2f, 3)}};
    entry.isochroneEdges = {{{-3.1f, 47.0f, -3.2f, 47.1f}}};
    entry.pool = {Point(-3.0f, 0)};
    entry.runInfo.polarName = "First 31.7";
    entry.aisTargets[227006760].MMSI = 227006760;
    entry.aisSteps = {{AisTrackSample{}}};
    entry.sensitivityTracks[5] = {Point(-3.3f, 9)};
    return entry;
}

} // namespace

TEST(StoredRouting, DefaultEntryIsEmpty)
{
    const StoredRouting entry;
    EXPECT_EQ(entry.number, 0);
    EXPECT_TRUE(entry.name.empty());
    EXPECT_FALSE(entry.shown);
    EXPECT_FALSE(entry.fromSweep);
    EXPECT_TRUE(entry.route.Points.empty());
    EXPECT_EQ(entry.route.Selected, -1);
    EXPECT_TRUE(entry.track.empty());
    EXPECT_EQ(entry.statistics[11], 0.0);
    for (const auto& t : entry.sensitivityTracks)
        EXPECT_TRUE(t.empty());
}

TEST(StoredRouting, CopyIsIndependentOfItsSource)
{
    const StoredRouting source = MakeEntry();
    StoredRouting copy = source;
    copy.track[1].position.lon = 10.0f;
    copy.track[1].sailName = L"Genoa";
    copy.allIsochrones[0].push_back(Point(0.0f, 4));
    copy.route.Points[0].lat = 0.0f;
    copy.isochroneEdges[0][0].lon2 = 0.0f;
    copy.runInfo.polarName = "Other";
    copy.aisTargets.clear();
    copy.sensitivityTracks[5].clear();

    // Each value is the one MakeEntry() gave; a member shared with the copy would show the change
    // made above instead.
    EXPECT_EQ(source.track[1].position.lon, -3.5f);
    EXPECT_EQ(source.track[1].sailName, L"Spi");
    EXPECT_EQ(source.allIsochrones[0].size(), 2u);
    EXPECT_EQ(source.route.Points[0].lat, 47.0f);
    EXPECT_EQ(source.isochroneEdges[0][0].lon2, -3.2f);
    EXPECT_EQ(source.runInfo.polarName, "First 31.7");
    EXPECT_EQ(source.aisTargets.count(227006760), 1u);
    EXPECT_EQ(source.sensitivityTracks[5].size(), 1u);
}

TEST(StoredRouting, MoveTakesOverTheVectorsAndStrings)
{
    StoredRouting source = MakeEntry();
    // Taken before the move, because a moved vector keeps its buffer and the new owner must show
    // the same address.
    const RoutingPoint* trackData = source.track.data();
    StoredRouting moved(std::move(source));
    EXPECT_EQ(moved.track.data(), trackData);  // taken over, not copied
    EXPECT_EQ(moved.name, "07 - 2 h 15 min");
    EXPECT_EQ(moved.runInfo.polarName, "First 31.7");
    EXPECT_EQ(moved.track[0].sailName, L"Spi");

    std::vector<StoredRouting> list;
    list.push_back(std::move(moved));
    list.push_back(MakeEntry());  // the list grows: the first entry moves
    EXPECT_EQ(list[0].track.size(), 2u);
    EXPECT_EQ(list[0].pool[0].sailName, L"Spi");
}
