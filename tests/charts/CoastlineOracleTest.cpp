// The coastline tests against independent tools: GMT's own land mask for
// points, GEOS (through OGR) for legs against the shore lines, and the
// plain edge walk for the indexed tests on a million legs.

#include "charts/CoastlineReader.h"
#include "CoastlineFixtures.h"

#include <gtest/gtest.h>
#include <ogr_geometry.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Uniform in [lo, hi) from the raw generator, the same on every library.
double Uniform(std::mt19937_64& g, double lo, double hi) { return lo + (hi - lo) * double(g() >> 11) * 0x1p-53; }

std::vector<std::vector<std::pair<double, double>>> ReadShores(const fs::path& file)
{
    std::vector<std::vector<std::pair<double, double>>> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        if (text[0] == '>') {
            lines.emplace_back();
            continue;
        }
        std::istringstream fields(text);
        double x, y;
        if (fields >> x >> y && !lines.empty()) lines.back().emplace_back(x, y);
    }
    std::erase_if(lines, [](const auto& l) { return l.size() < 2; });
    return lines;
}

// A leg of 1 to 20 nautical miles from near a shore vertex, in a random direction.
std::pair<LonLat, LonLat> LegNear(std::mt19937_64& g, const std::vector<std::pair<double, double>>& vertices)
{
    const auto& [vx, vy] = vertices[std::size_t(Uniform(g, 0, double(vertices.size())))];
    const double x0 = vx + Uniform(g, -0.1, 0.1), y0 = vy + Uniform(g, -0.1, 0.1);
    const double nm = Uniform(g, 1, 20), bearing = Uniform(g, 0, 2 * M_PI);
    const double y1 = y0 + nm / 60 * std::cos(bearing);
    const double x1 = x0 + nm / 60 * std::sin(bearing) / std::cos(y0 * M_PI / 180);
    return {{float(x0), float(y0)}, {float(x1), float(y1)}};
}

// The million legs with the plain answers, stored beside the test program
// (build/) for the cell file they were made on: made from a fixed seed and
// walked edge by edge only when the file is missing or the cells changed.
struct StoredLeg {
    LonLat from, to;
    bool crosses = false, land = false;
};

std::uint64_t Fnv1a(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::uint64_t h = 1469598103934665603ull;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize k = 0; k < in.gcount(); ++k) h = (h ^ std::uint8_t(buffer[k])) * 1099511628211ull;
        if (!in) break;
    }
    return h;
}

std::vector<StoredLeg> MillionLegs(const fs::path& cells, const std::vector<std::pair<double, double>>& vertices,
                                   CoastlineReader& reader)
{
    constexpr std::uint32_t Count = 1000000;
    const std::uint64_t key = Fnv1a(cells);
    std::error_code ec;
    const fs::path stored = fs::read_symlink("/proc/self/exe", ec).parent_path() / "coastline-million-legs.bin";
    std::vector<StoredLeg> legs;
    {
        std::ifstream in(stored, std::ios::binary);
        std::uint64_t storedKey = 0;
        std::uint32_t n = 0;
        if (in.read(reinterpret_cast<char*>(&storedKey), 8) && in.read(reinterpret_cast<char*>(&n), 4) &&
            storedKey == key && n == Count) {
            legs.resize(Count);
            for (StoredLeg& leg : legs) {
                float v[4];
                char answers[2];
                if (!in.read(reinterpret_cast<char*>(v), sizeof v) || !in.read(answers, 2)) break;
                leg = {{v[0], v[1]}, {v[2], v[3]}, answers[0] != 0, answers[1] != 0};
            }
            if (in) return legs;
        }
    }
    legs.clear();
    std::mt19937_64 g(1000000);
    for (std::uint32_t k = 0; k < Count; ++k) {
        std::pair<LonLat, LonLat> leg;
        if (k % 10 == 0) {
            // Long legs anywhere over the region and beyond its cells.
            leg.first = {float(Uniform(g, 3, 10)), float(Uniform(g, 57.5, 63.5))};
            leg.second = {float(leg.first.lon + Uniform(g, -2, 2)), float(leg.first.lat + Uniform(g, -1, 1))};
        } else {
            leg = LegNear(g, vertices);
        }
        legs.push_back({leg.first, leg.second, reader.CrossesLegPlain(leg.first, leg.second),
                        reader.IsLandPlain(leg.second)});
    }
    std::ofstream out(stored, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&key), 8);
    out.write(reinterpret_cast<const char*>(&Count), 4);
    for (const StoredLeg& leg : legs) {
        const float v[4] = {leg.from.lon, leg.from.lat, leg.to.lon, leg.to.lat};
        const char answers[2] = {char(leg.crosses), char(leg.land)};
        out.write(reinterpret_cast<const char*>(v), sizeof v);
        out.write(answers, 2);
    }
    return legs;
}

}  // namespace

TEST(CoastlineOracle, IsLandAgreesWithGmtAwayFromTheShore)
{
    if (!coastfix::HaveGmtAndOgr()) GTEST_SKIP() << "gmt or ogr2ogr missing";
    coastfix::Scratch dir;
    ASSERT_TRUE(coastfix::BuildRegion(dir.path(), 'l', "-180/180/-90/90", dir / "poly-l-1.dat"));
    CoastlineReader reader;
    reader.Init(dir.path(), {});
    reader.SetResolution(1);
    ASSERT_TRUE(reader.HasFile());

    // Random places on the sphere between 60 S and 80 N, each with eight
    // neighbours 0.1 degrees round it: a place is clear of the shore when
    // GMT gives all nine the same answer.
    std::mt19937_64 g(20261219);
    std::vector<LonLat> places;
    std::ostringstream points;
    points.precision(9);
    for (int k = 0; k < 3000; ++k) {
        const float lon = float(Uniform(g, -179, 179));
        const float lat =
            float(std::asin(Uniform(g, std::sin(-60 * M_PI / 180), std::sin(80 * M_PI / 180))) * 180 / M_PI);
        places.push_back({lon, lat});
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                points << float(lon + 0.1 * dx) << "\t" << float(lat + 0.1 * dy) << "\n";
    }
    std::ofstream(dir / "points.txt") << points.str();
    const std::string land = CommandOutput("cd '" + dir.path().string() + "' && gmt select '" + (dir / "points.txt").string() +
                                           "' -fg -Dl -A0/1/1 -Ns/k --FORMAT_FLOAT_OUT=%.9g");
    std::set<std::pair<float, float>> onLand;
    {
        std::istringstream in(land);
        double x, y;
        while (in >> x >> y) onLand.insert({float(x), float(y)});
    }
    int tested = 0, landCount = 0, disagree = 0;
    for (const LonLat& p : places) {
        int count = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                count += onLand.count({float(p.lon + 0.1 * dx), float(p.lat + 0.1 * dy)}) > 0;
        if (count != 0 && count != 9) continue;
        const bool gmt = count == 9;
        ++tested;
        landCount += gmt;
        if (reader.IsLand(p) != gmt && ++disagree <= 10)
            ADD_FAILURE() << "IsLand(" << p.lon << ", " << p.lat << ") differs from GMT (" << gmt << ")";
    }
    EXPECT_EQ(disagree, 0);
    EXPECT_GT(tested, 2500);
    EXPECT_GT(landCount, 500);
}

TEST(CoastlineOracle, CrossesLandAgreesWithGeosOnTheShoreLines)
{
    if (!coastfix::HaveGmtAndOgr()) GTEST_SKIP() << "gmt or ogr2ogr missing";
    coastfix::Scratch dir;
    // Cells of the whole world; the shore lines of a detailed stretch of
    // coast (Brittany) for GEOS.
    ASSERT_TRUE(coastfix::BuildRegion(dir.path(), 'i', "-180/180/-90/90", dir / "poly-i-1.dat"));
    fs::path shores, shapefile;
    coastfix::Scratch regionDir;
    ASSERT_TRUE(coastfix::DumpShores(regionDir.path(), 'i', "-7/0/46/50", shores, shapefile));
    const auto lines = ReadShores(shores);
    ASSERT_GT(lines.size(), 10u);
    OGRMultiLineString shore;
    std::vector<std::pair<double, double>> vertices;
    for (const auto& line : lines) {
        OGRLineString l;
        // The shore as our cells hold it: float vertices.
        for (const auto& [px, py] : line) {
            l.addPoint(double(float(px)), double(float(py)));
            if (px > -6.5 && px < -0.5 && py > 46.5 && py < 49.5) vertices.emplace_back(px, py);
        }
        shore.addGeometry(&l);
    }
    ASSERT_GT(vertices.size(), 100u);

    CoastlineReader reader;
    reader.Init(dir.path(), {});
    reader.SetResolution(2);
    std::mt19937_64 g(7);
    int decisive = 0, crossing = 0, disagree = 0;
    for (int k = 0; k < 3000; ++k) {
        const auto [a, b] = LegNear(g, vertices);
        OGRLineString leg;
        leg.addPoint(a.lon, a.lat);
        leg.addPoint(b.lon, b.lat);
        OGRPoint pa(a.lon, a.lat), pb(b.lon, b.lat);
        const bool geos = shore.Intersects(&leg);
        // Legs that graze the shore within float rounding decide nothing.
        if (geos ? (shore.Distance(&pa) < 1e-4 || shore.Distance(&pb) < 1e-4) : shore.Distance(&leg) < 1e-4)
            continue;
        ++decisive;
        crossing += geos;
        if (reader.CrossesLeg(a, b) != geos && ++disagree <= 10)
            ADD_FAILURE() << "leg " << a.lon << " " << a.lat << " to " << b.lon << " " << b.lat << ": GEOS " << geos;
    }
    EXPECT_EQ(disagree, 0);
    EXPECT_GT(decisive, 2000);
    EXPECT_GT(crossing, 300);
}

TEST(CoastlineOracle, IndexedTestsGiveThePlainAnswersOnAMillionLegs)
{
    if (!coastfix::HaveGmtAndOgr()) GTEST_SKIP() << "gmt or ogr2ogr missing";
    coastfix::Scratch dir;
    fs::path shores;
    // Norway's fjords at full resolution: the densest cells there are.
    ASSERT_TRUE(coastfix::BuildRegion(dir.path(), 'f', "4/9/58/63", dir / "poly-f-1.dat", &shores));
    std::vector<std::pair<double, double>> vertices;
    for (const auto& line : ReadShores(shores))
        for (const auto& v : line) vertices.push_back(v);
    CoastlineReader reader;
    reader.Init(dir.path(), {});
    reader.SetResolution(4);
    ASSERT_TRUE(reader.HasFile());

    const std::vector<StoredLeg> legs = MillionLegs(dir / "poly-f-1.dat", vertices, reader);
    ASSERT_EQ(legs.size(), 1000000u);
    int crossings = 0, land = 0, disagree = 0;
    for (const StoredLeg& leg : legs) {
        const bool fast = reader.CrossesLeg(leg.from, leg.to), fastLand = reader.IsLand(leg.to);
        crossings += leg.crosses;
        land += leg.land;
        if ((fast != leg.crosses || fastLand != leg.land) && ++disagree <= 10)
            ADD_FAILURE() << "leg " << leg.from.lon << " " << leg.from.lat << " to " << leg.to.lon << " "
                          << leg.to.lat << ": crossing " << fast << "/" << leg.crosses << ", land " << fastLand
                          << "/" << leg.land;
    }
    EXPECT_EQ(disagree, 0);
    EXPECT_GT(crossings, 200000);
    EXPECT_GT(land, 100000);
}
