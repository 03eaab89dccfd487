/*
 * Checks the cache file that lets a set of coverage descriptors outlive its object: Init names and
 * reads the file, Add fills the set, and the set's destruction writes it out. A writing set must
 * therefore be gone before its file is examined, hence the inner scopes. The cache root is a
 * global that the fixture points at a temporary folder. Damaged files, duplicates and the overlap
 * of boxes with longitudes beyond 360 are covered too.
 */
#include "vector/CM93CoverageSet.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace fs = std::filesystem;

namespace {

// Vertices alternate latitude and longitude, so the count is half the number of floats; it must be
// taken before the vector is moved away. Latitudes 50 to 60 put the middle at 55, which the stored
// offsets depend on.
std::unique_ptr<M_COVR_Desc> Desc(int cell, int object, std::vector<float> vertices, double ux = 0, double uy = 0)
{
    auto d = std::make_unique<M_COVR_Desc>();
    d->cell_index = cell;
    d->object_id = object;
    d->subcell = 'A';
    d->vertex_count = int(vertices.size() / 2);
    d->vertices = std::move(vertices);
    d->pub_year = 1995;
    d->wgs_offset_x = 0.5;
    d->wgs_offset_y = 40;
    d->lat_min = 50, d->lat_max = 60, d->lon_min = 358, d->lon_max = 361;
    d->user_offset_x = ux;
    d->user_offset_y = uy;
    d->box.Set(50, 358, 60, 361);
    return d;
}

// An empty root means no cache, so clearing it afterwards keeps later tests from using this test's
// folder.
class CoverageCache : public ::testing::Test {
protected:
    void SetUp() override { Cm93CacheRoot = temp.path(); }
    void TearDown() override { Cm93CacheRoot.clear(); }
    // Writes a set of the given descriptors and gives back the cache bytes.
    std::string WriteSet(std::vector<std::unique_ptr<M_COVR_Desc>> descs)
    {
        {
            cm93covrset set;
            set.Init('D', prefix);
            for (auto& d : descs) set.Add(d);
        }
        std::ifstream in(Cache(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The slashes of the prefix become underscores in the file name.
    fs::path Cache() const { return temp.path() / "CM93" / "_charts_CM93__coverset_sig.D"; }
    // The stream is a temporary, so the file is closed when the statement ends. It does not create
    // the folder, which must exist already.
    void Put(const std::string& bytes) const { std::ofstream(Cache(), std::ios::binary) << bytes; }
    TempFolder temp{"covr"};
    fs::path prefix = "/charts/CM93/";
};

}  // namespace

TEST_F(CoverageCache, WrittenByOneSetAndReadByTheNext)
{
    std::vector<std::unique_ptr<M_COVR_Desc>> descs;
    descs.push_back(Desc(7, 0, {50, 358, 60, 358, 60, 361}, 1.5, -0.9));
    descs.push_back(Desc(7, 1, {51, 359, 52, 359, 52, 360, 51, 360}, 0.5, -0.9));
    descs.push_back(Desc(9, 0, {}));
    const std::string bytes = WriteSet(std::move(descs));
    // Eight bytes of magic, then 88 fixed bytes a record plus 8 for each vertex: 8 + 112 + 120 +
    // 88 = 328. A record's length includes its own four bytes.
    ASSERT_EQ(bytes.size(), 8u + (3 * 8 + 88) + (4 * 8 + 88) + 88);
    EXPECT_EQ(bytes.substr(0, 8), "COVR1002");
    int32_t length;
    std::memcpy(&length, bytes.data() + 8, 4);
    EXPECT_EQ(length, 3 * 8 + 88);
    // The offsets are stored times the cosine of the middle latitude.
    const double c = std::cos(55.0 * std::numbers::pi / 180.0);
    double stored;
    // Skips the magic, 72 fixed bytes and the first record's 24 bytes of vertices. The stored
    // value is 1.5 * 0.5736, about 0.86; reading undoes the factor, hence the tolerance on the
    // offsets below.
    std::memcpy(&stored, bytes.data() + 8 + 72 + 24, 8);
    EXPECT_DOUBLE_EQ(stored, 1.5 * c);

    cm93covrset next;
    next.Init('D', prefix);
    EXPECT_EQ(next.native_scale, 100000);
    ASSERT_EQ(next.descs.size(), 3u);
    const M_COVR_Desc& a = *next.descs[0];
    EXPECT_EQ(a.vertices, (std::vector<float>{50, 358, 60, 358, 60, 361}));
    EXPECT_EQ(a.pub_year, 1995);
    EXPECT_EQ(a.subcell, 'A');
    EXPECT_DOUBLE_EQ(a.wgs_offset_y, 40);
    EXPECT_NEAR(a.user_offset_x, 1.5, 1e-12);
    EXPECT_NEAR(a.user_offset_y, -0.9, 1e-12);
    EXPECT_DOUBLE_EQ(a.mid_lat_cos, c);
    // With -0.9 as the other offset in both, 1.5 counts as a user offset and 0.5 does not.
    EXPECT_EQ(a.has_user_offsets, 1);
    EXPECT_EQ(next.descs[1]->has_user_offsets, 0);
    EXPECT_EQ(next.descs[1]->object_id, 1);
    EXPECT_TRUE(a.box.valid);
    EXPECT_DOUBLE_EQ(a.box.maxLon, 361);
    EXPECT_EQ(next.cell_counts.at(7), 2);
    EXPECT_EQ(next.cell_counts.at(9), 1);
    EXPECT_TRUE(next.Find(9, 0, 'A'));
    // Cell, object and sub-cell match a held descriptor, so it is refused although its vertices
    // differ, and the caller keeps the pointer.
    auto again = Desc(7, 1, {});
    EXPECT_FALSE(next.Add(again));
    EXPECT_TRUE(again);
    EXPECT_EQ(next.cell_counts.at(7), 2);
}

TEST_F(CoverageCache, EmptySetsOlderFilesAndNoRoot)
{
    const fs::path older = temp.path() / "CM93" / "_charts_CM93__coverset.D";
    fs::create_directories(older.parent_path());
    std::ofstream(older) << "old";
    {
        cm93covrset set;
        set.Init('D', prefix);
        EXPECT_EQ(set.cache_path, Cache());
        EXPECT_TRUE(set.descs.empty());
    }
    EXPECT_FALSE(fs::exists(older));
    EXPECT_FALSE(fs::exists(Cache()));  // an empty set writes nothing

    // These four bytes are no valid cache, so the set stays empty, and its end must not overwrite
    // the file.
    Put("kept");
    { cm93covrset set; set.Init('D', prefix); }
    std::ifstream in(Cache());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");

    Cm93CacheRoot.clear();
    cm93covrset none;
    none.Init('G', prefix);
    EXPECT_TRUE(none.cache_path.empty());
    EXPECT_EQ(none.native_scale, 7500);
}

TEST_F(CoverageCache, DamagedFilesKeepTheCompleteRecords)
{
    std::vector<std::unique_ptr<M_COVR_Desc>> descs;
    for (int i = 0; i < 3; ++i) descs.push_back(Desc(5, i, {50, 358, 60, 358, 60, 361}));
    const std::string good = WriteSet(std::move(descs));
    const std::size_t record = 3 * 8 + 88;
    // The vertex count sits 16 bytes into a record and the length at its start; both helpers patch
    // a copy of the good file.
    auto withCount = [&](int record_no, int32_t count) {
        std::string b = good;
        std::memcpy(b.data() + 8 + record_no * record + 16, &count, 4);
        return b;
    };
    auto withLength = [&](int record_no, int32_t length) {
        std::string b = good;
        std::memcpy(b.data() + 8 + record_no * record, &length, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t kept;
    };
    // Reading stops at the first bad record, so damage in record 1 keeps only record 0 although
    // record 2 is whole. A count of 1 << 28 times 8 bytes is 2147483648, one more than a signed
    // 32-bit integer holds.
    const Case cases[] = {
        {"whole", good, 3},
        {"cut inside the last record", good.substr(0, good.size() - 5), 2},
        {"cut inside the vertices", good.substr(0, 8 + record + 30), 1},
        {"negative count", withCount(1, -4), 1},
        {"count past the end", withCount(1, 1 << 28), 1},
        {"length past the end", withLength(2, 100000), 2},
        {"short magic", "COVR", 0},
        {"other magic", "COVR1001" + good.substr(8), 0},
    };
    for (const Case& c : cases) {
        Put(c.bytes);
        cm93covrset set;
        set.Init('D', prefix);
        EXPECT_EQ(set.descs.size(), c.kept) << c.what;
        set.cache_path.clear();  // keep the damaged file for the next case's overwrite
    }
}

TEST(CoverageBoxes, MeetAcrossTheDateLine)
{
    LatLonBox a, b, c;
    a.Set(10, 350, 20, 359);
    b.Set(10, 2, 20, 10);
    c.Set(10, 355, 20, 365);
    // True means apart. Moved by 360, b spans 362 to 370: beyond a's 359, but overlapping c from
    // 362 to 365.
    EXPECT_TRUE(a.IntersectOut(b));
    EXPECT_FALSE(c.IntersectOut(b));
}
