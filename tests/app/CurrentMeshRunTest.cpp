// The tidal-current atlases in the running program. The mesh: a program
// folder whose Data/Currents holds a Default atlas off Brittany (its mesh
// lists a CGAL Delaunay triangulation of the nodes), the mesh overlay of
// Define.ini on. Every triangle edge of CGAL's is drawn in slate grey; with
// the pointer on the map the probe marks the node nearest to it (a brute
// scan of the nodes) and draws the triangle CGAL locates the pointer in; the
// status strip's current, read by tesseract, is the one the atlas tables
// give there, weighted by the distances to that triangle's corners.
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ScreenText.h"
#include "core/Viewport.h"
#include "fixtures/CurrentAtlasFixtures.h"
#include "support/ShellCommand.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

namespace {

using namespace programrun;

constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// A program folder beside the repository's, its Data/ entries linked to the
// shipped ones, for an atlas folder of its own.
std::filesystem::path LinkedProgramFolder(const std::filesystem::path& at)
{
    const std::filesystem::path shipped = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data";
    std::filesystem::create_directories(at / "Data");
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        std::filesystem::create_directory_symlink(entry.path(), at / "Data" / entry.path().filename());
    return at;
}

// That folder with a Default atlas of the nodes.
std::filesystem::path ProgramFolderWithAtlas(const std::filesystem::path& at, std::vector<CurrentAtlasPoint>& nodes,
                                             fixtures::AtlasDelaunay& dt)
{
    fixtures::WriteDefaultAtlas(LinkedProgramFolder(at) / "Data" / "Currents", nodes, {"BREST"}, &dt);
    return at;
}

// Metres between two positions on a sphere of the mean Earth radius.
double Haversine(double lon1, double lat1, double lon2, double lat2)
{
    const double r = std::numbers::pi / 180;
    const double a = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
                     std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    return 2 * 6371000.0 * std::asin(std::sqrt(a));
}

// A node's current at a tide hour: its tables between the two whole hours
// around it, between neap (45) and spring (95).
CurrentVector NodeCurrent(const CurrentAtlasPoint& node, const TideHour& h)
{
    const double d = node.HighWaterBased ? h.HoursFromHighWater : h.HoursFromLowWater;
    const double below = std::floor(d), f = d - below;
    const auto slot = [](double hour) { return (int(hour) + 6 + 13) % 13; };
    const auto at = [&](const CurrentTable& t, float CurrentVector::*part) {
        const double a = t[std::size_t(slot(below))].*part, b = t[std::size_t(slot(below + 1))].*part;
        return a + (b - a) * f;
    };
    CurrentVector v;
    for (float CurrentVector::*part : {&CurrentVector::east, &CurrentVector::north}) {
        const double neap = at(node.NeapTable, part), spring = at(node.SpringTable, part);
        v.*part = float(neap + (spring - neap) * (h.Coefficient - 45) / 50);
    }
    return v;
}

// The current's field of the status strip, from client x 640 to 900, read
// by tesseract: the direction and speed given.
void ExpectStatusCurrent(const Picture& shot, const std::filesystem::path& scratch, double direction, double speed)
{
    std::string text = ReadScreenText(shot, 100 + 640, 60 + 800 - 22, 260, 22, scratch, "--psm 7", 3);
    std::replace(text.begin(), text.end(), 'O', '0');
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"((\d{3})\D{1,4}?(\d+)[.,](\d)\s*k)"))) << text;
    EXPECT_NEAR(std::stoi(m[1]), direction, 1.5) << text;
    EXPECT_NEAR(std::stoi(m[2]) + std::stoi(m[3]) / 10.0, speed, 0.06) << text;
}

TEST_F(ProgramRun, TheCurrentAtlasMeshIsDrawnProbedAndAnswersUnderThePointer)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract") || !std::filesystem::exists(FakeTimeLibrary))
        GTEST_SKIP() << "xdotool, tesseract or libfaketime is not installed";
    std::vector<CurrentAtlasPoint> nodes = fixtures::JitteredNodes(-5.0f, 47.0f, -4.0f, 47.5f, 0.1f);
    fixtures::AtlasDelaunay dt;
    const std::filesystem::path program = ProgramFolderWithAtlas(home_.path() / "Program", nodes, dt);

    // 800 pixels a degree, 4.5 W and 47.25 N at the client's (600, 400).
    const View view{800, 600 + 4.5 * 800, 400 + MercatorY(47.25) * 800};
    std::ostringstream map;
    map.precision(17);
    map << "[Map]\nZoom=" << view.zoom << "\nTransX=" << view.transX << "\nTransY=" << view.transY << "\n";
    ProvideLaterRun(WindowKeys("Borderless=1\n") + map.str(), "[Define]\nSHOW_DELAUNAY_CURRENT=1\n");
    const double now = DateTime(25, 2, 2026, 12, 0, 0, 0).dayCount;
    const pid_t pid = StartToLoop({std::string("LD_PRELOAD=") + FakeTimeLibrary, "FAKETIME=@2026-02-25 12:00:00"},
                                  program);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto screen = [&](double lon, double lat) {
        return std::pair{100 + int(std::lround(lon * view.zoom + view.transX)),
                         60 + int(std::lround(view.transY - MercatorY(lat) * view.zoom))};
    };

    // The pointer on the map, then two complete frames (the map grid on and
    // off again with G): the probe follows the pointer of the last frame.
    const int px = 583, py = 437;
    const WindowBox main = FindWindow(d, "Corvane", scratch);
    ASSERT_FALSE(main.id.empty());
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + px), std::to_string(60 + py)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", main.id}));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(XDoTool(d, {"key", "g"}));
        std::this_thread::sleep_for(500ms);
    }
    const Picture shot = SettledScreenshot(d, scratch / "mesh.ppm");
    ASSERT_TRUE(shot.Valid());

    // Each edge's middle: slate grey blended with the sea, or the probe's
    // red; the middle of each face is the sea's.
    const auto inMap = [](std::pair<int, int> p) {
        return p.first > 110 && p.first < 1290 && p.second > 140 && p.second < 830;
    };
    const auto inked = [&](std::pair<int, int> p, uint32_t colour, int tolerance) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Close(shot.At(p.first + dx, p.second + dy), colour, tolerance))
                    return true;
        return false;
    };
    const uint32_t sea = shot.At(100 + 20, 60 + 400);
    int edges = 0, drawn = 0;
    std::string undrawn;
    for (auto e = dt.finite_edges_begin(); e != dt.finite_edges_end(); ++e) {
        const auto a = e->first->vertex(dt.cw(e->second))->point(), b = e->first->vertex(dt.ccw(e->second))->point();
        const auto mid = screen((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        if (!inMap(mid))
            continue;
        ++edges;
        bool grey = false;
        for (int dy = -1; dy <= 1 && !grey; ++dy)
            for (int dx = -1; dx <= 1 && !grey; ++dx) {
                const uint32_t c = shot.At(mid.first + dx, mid.second + dy);
                const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), bl = int(c & 0xFF);
                const int sr = int(sea >> 16 & 0xFF), sg = int(sea >> 8 & 0xFF), sb = int(sea & 0xFF);
                grey = (sr - r) + (sg - g) + (sb - bl) > 45 || (r > 180 && g < 120 && bl < 120);
            }
        drawn += grey;
        if (!grey && undrawn.size() < 200)
            undrawn += " (" + std::to_string(mid.first) + "," + std::to_string(mid.second) + ")";
    }
    EXPECT_GT(edges, 150);
    EXPECT_EQ(drawn, edges) << "edges not drawn at" << undrawn;
    int seaFaces = 0, faces = 0;
    for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
        const auto c = CGAL::centroid(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
        const auto at = screen(c.x(), c.y());
        if (!inMap(at) || std::abs(at.first - 100 - px) + std::abs(at.second - 60 - py) < 20)
            continue;
        // Slivers along the hull have their middle on an edge.
        double room = 1e9;
        for (int k = 0; k < 3; ++k) {
            const auto a = screen(f->vertex(k)->point().x(), f->vertex(k)->point().y());
            const auto b = screen(f->vertex((k + 1) % 3)->point().x(), f->vertex((k + 1) % 3)->point().y());
            const double ex = b.first - a.first, ey = b.second - a.second;
            room = std::min(room, std::fabs(ex * (at.second - a.second) - ey * (at.first - a.first)) / std::hypot(ex, ey));
        }
        if (room < 3)
            continue;
        ++faces;
        seaFaces += Close(shot.At(at.first, at.second), sea, 12);
    }
    EXPECT_EQ(seaFaces, faces);

    // The probe: a red disc on the node nearest to the pointer in plain
    // degrees, the red outline of the triangle that holds it.
    const double lon = view.Lon(px), lat = view.Lat(py);
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < nodes.size(); ++k)
        if (std::hypot(nodes[k].Lon - lon, nodes[k].Lat - lat) <
            std::hypot(nodes[nearest].Lon - lon, nodes[nearest].Lat - lat))
            nearest = k;
    const auto disc = screen(nodes[nearest].Lon, nodes[nearest].Lat);
    EXPECT_TRUE(Close(shot.At(disc.first, disc.second), 0xFF0000, 40)) << "no red disc on node " << nearest;
    const auto face = dt.locate(fixtures::AtlasKernel::Point_2(lon, lat));
    ASSERT_FALSE(dt.is_infinite(face));
    for (int k = 0; k < 3; ++k) {
        const auto a = face->vertex(k)->point(), b = face->vertex((k + 1) % 3)->point();
        EXPECT_TRUE(inked(screen((a.x() + b.x()) / 2, (a.y() + b.y()) / 2), 0xFF0000, 60)) << "edge " << k;
    }

    // The current there: the corners' values weighted inversely by their
    // distances, at the tide of Brest's timetable.
    const TideHour h = fixtures::TimetabledPorts().TideHourAt(1, now);
    ASSERT_NE(h.Coefficient, 0.0);
    double weights = 0, u = 0, v = 0;
    double dist[3];
    CurrentVector values[3];
    for (int k = 0; k < 3; ++k) {
        const CurrentAtlasPoint& corner = nodes[std::size_t(face->vertex(k)->info())];
        dist[k] = Haversine(lon, lat, corner.Lon, corner.Lat);
        values[k] = NodeCurrent(corner, h);
    }
    for (int k = 0; k < 3; ++k) {
        const double w = dist[(k + 1) % 3] * dist[(k + 2) % 3];
        weights += w;
        u += values[k].east * w;
        v += values[k].north * w;
    }
    u /= weights;
    v /= weights;
    const double speed = std::hypot(u, v);
    const double direction = std::fmod(std::atan2(u, v) * 180 / std::numbers::pi + 360, 360);
    ExpectStatusCurrent(shot, scratch, direction, speed);

    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// A pointer inside a triangle that is not one of its nearest node's: the
// probe finds it among the neighbours' triangles, outlines it in red and
// says on the console, while the program runs, how many it tried. Four
// nodes A, B, C above and D below the edge A-B; the pointer just above the
// edge's middle, nearer D than any corner of A-B-C.
TEST_F(ProgramRun, TheMeshProbeFindsTheTriangleOfANeighbourAndSaysSoAtOnce)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    std::vector<CurrentAtlasPoint> nodes(4);
    const float at[4][2] = {{-5.0f, 47.0f}, {-4.0f, 47.0f}, {-4.5f, 47.5f}, {-4.5f, 46.9f}};
    for (int k = 0; k < 4; ++k) {
        nodes[size_t(k)].Lon = at[k][0];
        nodes[size_t(k)].Lat = at[k][1];
        fixtures::FillTables(nodes[size_t(k)], k);
    }
    fixtures::AtlasDelaunay dt;
    const std::filesystem::path program = ProgramFolderWithAtlas(home_.path() / "Program", nodes, dt);
    const std::filesystem::path atlas = program / "Data" / "Currents";
    std::filesystem::remove(atlas / "dListTri");
    std::filesystem::remove(atlas / "dListVert");
    std::ofstream(atlas / "dListTri") << "0 1 2\n0 1 3\n";
    std::ofstream(atlas / "dListVert") << "0 1\n0 1\n0\n1\n";

    // 600 pixels a degree, 4.5 W and 47.25 N at the client's (600, 400).
    const View view{600, 600 + 4.5 * 600, 400 + MercatorY(47.25) * 600};
    std::ostringstream map;
    map.precision(17);
    map << "[Map]\nZoom=" << view.zoom << "\nTransX=" << view.transX << "\nTransY=" << view.transY << "\n";
    ProvideLaterRun(WindowKeys("Borderless=1\n") + map.str(), "[Define]\nSHOW_DELAUNAY_CURRENT=1\n");
    const pid_t pid = StartToLoop(program);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto screen = [&](double lon, double lat) {
        return std::pair{100 + int(std::lround(lon * view.zoom + view.transX)),
                         60 + int(std::lround(view.transY - MercatorY(lat) * view.zoom))};
    };
    const auto pointer = screen(-4.5, 47.05);
    const WindowBox main = FindWindow(d, "Corvane", home_.path());
    ASSERT_FALSE(main.id.empty());
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(pointer.first), std::to_string(pointer.second)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", main.id}));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(XDoTool(d, {"key", "g"}));
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_TRUE(FileHolds(home_.path() / "output.txt", "- 1\n")) << Output();
    const Picture shot = SettledScreenshot(d, home_.path() / "probe.ppm");
    ASSERT_TRUE(shot.Valid());
    const auto red = [&](std::pair<int, int> p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Close(shot.At(p.first + dx, p.second + dy), 0xFF0000, 60))
                    return true;
        return false;
    };
    const auto middle = [&](int a, int b) {
        const auto p = screen(at[a][0], at[a][1]), q = screen(at[b][0], at[b][1]);
        return std::pair{(p.first + q.first) / 2, (p.second + q.second) / 2};
    };
    // The found triangle A-B-C in red, the disc on D.
    EXPECT_TRUE(red(middle(0, 2))) << "edge A-C";
    EXPECT_TRUE(red(middle(1, 2))) << "edge B-C";
    EXPECT_TRUE(red(screen(at[3][0], at[3][1]))) << "disc on D";
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// The grid atlas: the status strip's current under the pointer is that of
// the four nodes around it, each at Brest's tide, weighted bilinearly.
TEST_F(ProgramRun, TheGridAtlasAnswersUnderThePointerFromItsFourNodes)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract") || !std::filesystem::exists(FakeTimeLibrary))
        GTEST_SKIP() << "xdotool, tesseract or libfaketime is not installed";
    const int nx = 5, ny = 4;
    const double step = 0.25, west = -5, south = 47;
    const std::filesystem::path program = LinkedProgramFolder(home_.path() / "Program");
    fixtures::WriteGridAtlas(program / "Data" / "Currents", "Atlas-low.cur",
                             fixtures::GridAtlasBytes(nx, ny, step, step, float(west), float(south), 1));

    const View view{800, 600 + 4.5 * 800, 400 + MercatorY(47.25) * 800};
    std::ostringstream map;
    map.precision(17);
    map << "[Map]\nZoom=" << view.zoom << "\nTransX=" << view.transX << "\nTransY=" << view.transY << "\n";
    ProvideLaterRun(WindowKeys("Borderless=1\n") + map.str());
    const double now = DateTime(25, 2, 2026, 12, 0, 0, 0).dayCount;
    const pid_t pid = StartToLoop({std::string("LD_PRELOAD=") + FakeTimeLibrary, "FAKETIME=@2026-02-25 12:00:00"},
                                  program);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const int px = 583, py = 437;
    ASSERT_TRUE(ClientPointer{d}.Move(px, py));
    const Picture shot = SettledScreenshot(d, home_.path() / "grid.ppm");
    ASSERT_TRUE(shot.Valid());

    const double fx = (view.Lon(px) - west) / step, fy = (view.Lat(py) - south) / step;
    const int ix = int(fx), iy = int(fy);
    const double tx = fx - ix, ty = fy - iy;
    const TideHour h = fixtures::TimetabledPorts().TideHourAt(1, now);
    ASSERT_NE(h.Coefficient, 0.0);
    double u = 0, v = 0;
    const std::pair<int, double> corners[4] = {{iy * nx + ix, (1 - tx) * (1 - ty)},
                                               {iy * nx + ix + 1, tx * (1 - ty)},
                                               {(iy + 1) * nx + ix + 1, tx * ty},
                                               {(iy + 1) * nx + ix, (1 - tx) * ty}};
    for (const auto& [k, w] : corners) {
        CurrentAtlasPoint node;
        fixtures::FillTables(node, k);
        const CurrentVector c = NodeCurrent(node, h);
        u += w * c.east;
        v += w * c.north;
    }
    ExpectStatusCurrent(shot, home_.path(), std::fmod(std::atan2(u, v) * 180 / std::numbers::pi + 360, 360),
                        std::hypot(u, v));
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// The box naming the sources over the bars gives an atlas by its kind: the
// Default atlas as "Default", a grid atlas as "Atlas", whatever its file.
TEST_F(ProgramRun, TheWeatherSourceBoxNamesTheAtlasByItsKind)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> write;
        const char* name;
    } cases[] = {
        {"Default atlas",
         [](const std::filesystem::path& currents) {
             std::vector<CurrentAtlasPoint> nodes = fixtures::JitteredNodes(-5.0f, 47.0f, -4.0f, 47.5f, 0.1f);
             fixtures::WriteDefaultAtlas(currents, nodes, {"BREST"});
         },
         "default(100"},
        {"grid atlas",
         [](const std::filesystem::path& currents) {
             fixtures::WriteGridAtlas(currents, "Atlas-low.cur", fixtures::GridAtlasBytes(5, 4, 0.25, 0.25, -5, 47, 1));
         },
         "atlas(100"},
    };
    const std::string& d = display_.Name();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        std::filesystem::remove_all(home_.path() / "Program", ignored);
        std::filesystem::remove_all(data_, ignored);
        const std::filesystem::path program = LinkedProgramFolder(home_.path() / "Program");
        c.write(program / "Data" / "Currents");
        // Panels magenta: the box is found by its colour.
        ProvideLaterRun(WindowKeys("Borderless=1\n") +
                        "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\nColorPanels=16711935\n"
                        "[Routing]\nUniqueWind=1\n");
        const pid_t pid = StartToLoop(program);
        ASSERT_GT(pid, 0) << Output();
        ASSERT_TRUE(XDoTool(d, {"mousemove", "400", "72"}));
        ASSERT_TRUE(XDoTool(d, {"mousemove", "402", "74"}));
        const auto magenta = [](uint32_t p) { return p == 0xFF00FF; };
        const Picture shot = SettledScreenshotWhen(
            d, home_.path() / "box.ppm", [&](const Picture& p) { return Count(p, 100, 60, 1300, 400, magenta) > 400; });
        ASSERT_TRUE(shot.Valid());
        int left = shot.width, top = shot.height, right = -1, bottom = -1;
        for (int y = 60; y < 400; ++y)
            for (int x = 100; x < 1300; ++x)
                if (magenta(shot.At(x, y))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "no box under the time bar";
        const std::string text = FlatText(ReadScreenText(shot, left, top, right - left + 1, bottom - top + 1,
                                                         home_.path(), "--psm 6", 3));
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
        ASSERT_EQ(Terminate(pid), 0) << Output();
    }
}

} // namespace
