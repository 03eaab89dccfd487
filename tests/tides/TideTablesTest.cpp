// The built-in tables and the station lists built from them.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tides/TideStationList.h"

namespace {

// Checks the built-in tide tables and the searches that run on the lists loaded from them.
// Stations and Ports each build their list on the first call and hand the same constant object to
// every later caller, so the tests share them and none can alter them. Some tests read the raw
// table rows, others the loaded lists; the two can be compared by number because a station's index
// is its row number. The searches by name, by position and by screen point are then held to those
// indices.
const TideStationList& Stations()
{
    static const TideStationList list = [] {
        TideStationList l;
        l.LoadStations();
        return l;
    }();
    return list;
}

const TideStationList& Ports()
{
    static const TideStationList list = [] {
        TideStationList l;
        l.LoadReferencePorts();
        return l;
    }();
    return list;
}

// The counts are asserted first because the lines after them index into the lists. The strict
// comparison of neighbouring port names also rules out two equal names.
TEST(TideTables, ListsHoldEveryRowInOrder)
{
    ASSERT_EQ(ReferencePortCount, 19);
    ASSERT_EQ(TideStationCount, 1053);
    ASSERT_EQ(Ports().Stations.size(), 19u);
    ASSERT_EQ(Stations().Stations.size(), 1053u);
    EXPECT_EQ(Ports().Stations.front().Name, "BOULOGNE-SUR-MER");
    EXPECT_EQ(Ports().Stations.back().Name, "SAINT-NAZAIRE");
    EXPECT_EQ(Stations().Stations.front().Name, "ABER BENOIT");
    EXPECT_EQ(Stations().Stations.back().Name, "ZHANJIANG");
    for (const auto* list : {&Ports(), &Stations()})
        for (size_t i = 0; i < list->Stations.size(); ++i) ASSERT_EQ(list->Stations[i].Index, int(i));
    // The reference ports stand in ascending byte order of their names.
    for (size_t i = 1; i < Ports().Stations.size(); ++i)
        EXPECT_LT(Ports().Stations[i - 1].Name, Ports().Stations[i].Name);
    // The length is checked apart from the text: a typographic apostrophe in both the table and
    // this literal would still compare equal, but would take more than one byte in UTF-8 and make
    // the name longer than 19.
    EXPECT_EQ(Ports().Stations[9].Name, "LES SABLES D'OLONNE");
    EXPECT_EQ(Ports().Stations[9].Name.size(), 19u);
}

TEST(TideTables, RowsKeepTheTablesRules)
{
    std::set<std::string> names;
    const std::pair<const TideTableRecord*, int> tables[] = {{ReferencePortTable, ReferencePortCount},
                                                             {TideStationTable, TideStationCount}};
    for (auto [rows, count] : tables)
        for (int r = 0; r < count; ++r) {
            const TideTableRecord& row = rows[r];
            // One set serves both tables, so a name may not appear twice in a table nor once in
            // each. That is why BREST, a port, cannot also be a station.
            EXPECT_TRUE(names.insert(row.name).second) << row.name;
            for (int c = 0; c < TideConstituentColumns; ++c) {
                EXPECT_GE(row.amplitudes[c], 0) << row.name;
                EXPECT_TRUE(row.phases[c] >= 0 && row.phases[c] <= 360) << row.name;
                // A constituent that is absent has both numbers zero; a phase left without an
                // amplitude points to a slip in the row.
                if (row.amplitudes[c] == 0) {
                    EXPECT_EQ(row.phases[c], 0) << row.name;
                }
            }
            // The rules above hold for rows without constants too; only those on offset, position
            // and main constituents are waived.
            if (!row.hasConstants) continue;
            EXPECT_TRUE(row.utcOffset >= -11 && row.utcOffset <= 13) << row.name;
            EXPECT_TRUE(std::fabs(row.longitude) <= 180.0f && std::fabs(row.latitude) <= 90.0f) << row.name;
            EXPECT_TRUE(row.amplitudes[4] > 0 || row.amplitudes[1] > 0) << row.name;  // M2 or K1
        }
}

// Rows as the original tables hold them, with their exact values.
TEST(TideTables, KnownRowsCarryTheirValues)
{
    struct Row {
        const TideTableRecord* table;
        int row;
        const char* name;
        float lat, lon;
        int offset, z0;
        int amplitudes[10], phases[10];
    };
    const Row rows[] = {
        {ReferencePortTable, 1, "BREST", 48.3833f, -4.5f, 1, 414,
         {47, 65, 67, 20, 2040, 415, 746, 19, 54, 34}, {243, 89, 342, 294, 138, 119, 178, 117, 164, 239}},
        {ReferencePortTable, 15, "PORTSMOUTH", 50.8f, -1.1167f, 0, 286,
         {59, 88, 28, 4, 1412, 276, 430, 67, 191, 126}, {216, 113, 350, 317, 327, 303, 13, 350, 12, 69}},
        {TideStationTable, 0, "ABER BENOIT", 48.5833f, -4.6167f, 1, 468,
         {43, 73, 65, 21, 2374, 468, 881, 30, 78, 48}, {248, 93, 341, 297, 155, 135, 200, 148, 178, 235}},
        {TideStationTable, 305, "GRANVILLE", 48.8333f, -1.6f, 1, 710,
         {46, 85, 72, 23, 3872, 758, 1545, 133, 353, 277}, {253, 116, 9, 331, 212, 196, 264, 327, 348, 43}},
        {TideStationTable, 695, "PORT KEM ", 64.9833f, 34.7833f, 3, 117,
         {56, 68, 6, 10, 586, 118, 144, 0, 48, 24}, {143, 109, 352, 212, 150, 108, 197, 0, 234, 238}},
        {TideStationTable, 1035, "XIAMEN   (MANOY)", 24.3833f, 118.167f, 8, 373,
         {0, 265, 195, 38, 1867, 236, 408, 0, 13, 0}, {0, 276, 245, 230, 357, 323, 61, 0, 83, 0}},
        // DARU and RABAUL were stored with longitudes 431.033 and 521.017:
        // their real positions here.
        {TideStationTable, 228, "DARU", -9.0667f, 143.2f, 10, 198,
         {0, 399, 191, 33, 765, 257, 498, 14, 21, 28}, {0, 212, 165, 142, 327, 316, 317, 128, 138, 129}},
        {TideStationTable, 774, "RABAUL", -4.2f, 152.175f, 10, 69,
         {29, 238, 126, 19, 45, 31, 83, 0, 0, 0}, {87, 70, 49, 44, 269, 266, 198, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        const TideTableRecord& t = r.table[r.row];
        EXPECT_STREQ(t.name, r.name);
        // Exact equality works because the expected values are floats as well: 48.3833 as a double
        // differs from 48.3833f.
        EXPECT_EQ(t.latitude, r.lat) << r.name;
        EXPECT_EQ(t.longitude, r.lon) << r.name;
        EXPECT_EQ(t.utcOffset, r.offset) << r.name;
        EXPECT_EQ(t.Z0, r.z0) << r.name;
        EXPECT_TRUE(t.hasConstants);
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(t.amplitudes[c], r.amplitudes[c]) << r.name << " column " << c;
            EXPECT_EQ(t.phases[c], r.phases[c]) << r.name << " column " << c;
        }
    }
}

TEST(TideTables, NameLookupTakesNamesExactly)
{
    struct Case {
        const TideStationList* list;
        const char* name;
        int index;
    };
    const Case cases[] = {
        {&Stations(), "PORT KEM ", 695},  // the trailing blank is part of the name
        {&Stations(), "PORT KEM", -1},
        {&Stations(), "PORT KEMBLA", 696},
        {&Stations(), "TANJONG  BARAM", 939},
        {&Stations(), "TANJONG BARAM", -1},
        {&Stations(), "Granville", -1},  // case counts
        {&Stations(), "GRANVILLE", 305},
        {&Stations(), "BREST", -1},  // a reference port, not a station
        {&Ports(), "BREST", 1},
        {&Ports(), "SAINT-NAZAIRE", 18},
        {&Ports(), "", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.list->FindByName(c.name), c.index) << '"' << c.name << '"';
    EXPECT_EQ(TideStationList().FindByName("BREST"), -1);
}

// Such rows stay in Stations, so that the indices of the rows after them do not shift, but they
// are left out of Points and FindByName answers -1 for them.
TEST(TideTables, RowsWithoutConstantsKeepTheirPlaceButAreNeverOffered)
{
    const TideStationList& list = Stations();
    int without = 0;
    for (const TideStation& s : list.Stations) {
        if (s.HasConstants) continue;
        ++without;
        EXPECT_EQ(list.FindByName(s.Name), -1) << s.Name;
        EXPECT_EQ(s.Lon, 0.0f);
    }
    // Without at least one such row the loop above would have checked nothing.
    EXPECT_GT(without, 0);
    EXPECT_EQ(list.Points.size() + without, list.Stations.size());
    // (0, 0) is where the rows without constants sit: the nearest station
    // there is a real one.
    std::int32_t index = -1;
    ASSERT_TRUE(list.NearestStation(0.0f, 0.0f, index));
    EXPECT_TRUE(list.Stations[size_t(index)].HasConstants);
}

// NearestStation takes longitude first, then latitude, the reverse of StationAtScreenPoint below.
// The first query lies 0.1 degree east of BREST and about 0.017 north of it, a plain distance of
// about 0.10.
TEST(TideTables, NearestStationSearchesPlainDegrees)
{
    std::int32_t index = -1;
    ASSERT_TRUE(Ports().NearestStation(-4.4f, 48.4f, index));
    EXPECT_EQ(Ports().Stations[size_t(index)].Name, "BREST");
    ASSERT_TRUE(Ports().NearestStation(1.8f, 51.0f, index));
    EXPECT_EQ(Ports().Stations[size_t(index)].Name, "CALAIS");
    ASSERT_TRUE(Stations().NearestStation(152.2f, -4.2f, index));
    EXPECT_EQ(Stations().Stations[size_t(index)].Name, "RABAUL");
    ASSERT_TRUE(Stations().NearestStation(143.2f, -9.0f, index));
    EXPECT_EQ(Stations().Stations[size_t(index)].Name, "DARU");
    TideStationList empty;
    EXPECT_FALSE(empty.NearestStation(0.0f, 0.0f, index));
}

// A map view of plain Mercator without wrapping, as the map gives it.
struct FakeView {
    double Zoom = 64.0;  // pixel offsets below are exact in longitude
    double TransX = 512.0;
    double TransY = 300.0;
    // Computed in double and narrowed last: longitude -4.5 gives -4.5 * 64 + 512 = 224.
    float LonToX(float lon) const { return static_cast<float>(lon * Zoom + TransX); }
};

// The box starts at the station's point and reaches 10 pixels right and 30 down. In x the edges
// themselves, 0 and 10, must miss. In y the cases stay half a pixel off the edges, since latitude
// goes through tan, exp and a float and does not come back exact.
TEST(TideTables, ScreenPointHitsTheMarkerBoxStrictly)
{
    const FakeView view;
    const TideStation& brest = Ports().Stations[1];
    // Mercator y of the station in pixels, growing southwards, so negative in the north: about
    // -3548 for BREST. TransY is left out, as only the distance dy from this point matters and the
    // inverse below leaves it out too.
    const double y0 = std::log(std::tan(0.7853981633974483 - brest.Lat * 0.017453292519943295 * 0.5)) *
                      57.29577951308232 * view.Zoom;
    struct Case {
        double dx, dy;  // pixels from the station's point
        bool hit;
    };
    const Case cases[] = {{5, 15, true}, {0, 15, false}, {10, 15, false}, {9.5, 29.5, true},
                          {5, -0.5, false}, {5, 30.5, false}, {-5, 15, false}};
    for (const Case& c : cases) {
        // For dx = 5 this adds 5 / 64 = 0.078125 degree, which a float holds exactly beside -4.5.
        const float lon = static_cast<float>(brest.Lon + c.dx / view.Zoom);
        // Screen y grows southwards: a point dy pixels lower has a smaller latitude.
        const double y = y0 + c.dy;
        // The inverse of the formula for y0. With dy = 15 the latitude falls from 48.383 to about
        // 48.228.
        const float lat = static_cast<float>(
            (90.0 - std::atan(std::exp(y / view.Zoom / 57.29577951308232)) * 2.0 * 57.29577951308232));
        std::wstring name = L"unchanged";
        const std::int32_t got = Ports().StationAtScreenPoint(lat, lon, view, name);
        if (c.hit) {
            EXPECT_EQ(got, 1) << c.dx << " " << c.dy;
            EXPECT_EQ(name, L"BREST");
        } else {
            EXPECT_NE(got, 1) << c.dx << " " << c.dy;
            // A point that misses BREST might still fall in another port's box and get that name,
            // so the name has to be untouched only when no station was hit.
            if (got < 0) {
                EXPECT_EQ(name, L"unchanged");
            }
        }
    }
}

}  // namespace
