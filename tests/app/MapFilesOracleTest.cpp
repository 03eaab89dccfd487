// The files the map's commands write, read by independent tools: the route
// drawn with "New route" and three clicks (Config/Route.gpx), and barriers
// drawn with "New barrier" saved one alone and all together under names
// that are not ASCII. gpsbabel and OGR's GPX driver give back the clicked
// positions to six decimals, xmllint finds the files well formed.
#include "MapCommandsFixture.h"

#include "support/GpxTools.h"

namespace {

using namespace gpxtools;

void ExpectTools()
{
    for (const char* tool : {"gpsbabel", "ogrinfo", "xmllint"})
        ASSERT_EQ(RunTool(std::string("command -v ") + tool).status, 0) << tool << " missing: run scripts/setup";
}

void ExpectPositions(const std::vector<LonLat>& got, const std::vector<LonLat>& clicked, const std::string& what)
{
    ASSERT_EQ(got.size(), clicked.size()) << what;
    for (std::size_t i = 0; i < clicked.size(); ++i) {
        EXPECT_NEAR(got[i].lon, clicked[i].lon, 1e-6) << what << " " << i;
        EXPECT_NEAR(got[i].lat, clicked[i].lat, 1e-6) << what << " " << i;
    }
}

class MapFilesOracle : public MapCommandsTest {
protected:
    // Left clicks on the free map; the positions the pointer gave.
    std::vector<LonLat> Clicks(std::initializer_list<std::pair<int, int>> points)
    {
        std::vector<LonLat> clicked;
        for (auto [x, y] : points) {
            Down(x, y);
            clicked.push_back({MouseGeoPosition.lon, MouseGeoPosition.lat});
            Up(x, y);
        }
        return clicked;
    }
};

TEST_F(MapFilesOracle, TheDrawnRouteIsReadBackByGpsbabelAndOgr)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTools());
    MainViewport.Route.MinLength = 0.5f;
    window_.menuChoice = 109;  // "New route"
    RightClick(400, 300);
    ASSERT_TRUE(RouteDrawMode);
    const std::vector<LonLat> clicked = Clicks({{250, 200}, {420, 330}, {610, 260}});
    Key(0x1B);
    EXPECT_FALSE(RouteDrawMode);
    ASSERT_EQ(UserRoute.Points.size(), 3u);

    EXPECT_EQ(RunTool("xmllint --noout " + Q(RouteFile)).status, 0);
    ExpectPositions(OgrPoints(RouteFile, "route_points"), clicked, "OGR GPX route");
    ExpectPositions(BabelPoints("gpx", RouteFile, "-x transform,wpt=rte"), clicked, "gpsbabel GPX route");
}

TEST_F(MapFilesOracle, BarrierFilesUnderTheirWholeNamesAreReadBack)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTools());
    std::filesystem::create_directories(BarriersFolder);
    std::vector<std::filesystem::path> answers = {BarriersFolder / u8"Chenal du Four — été.gpx",
                                                  BarriersFolder / u8"Toutes les barrières.gpx"};
    Hooks.ChooseBarrierFile = [&](const std::wstring&, const std::filesystem::path&) {
        const std::filesystem::path answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    CurrentRoutingConfig.Lock = true;
    window_.menuChoice = 136;  // "New barrier"
    RightClick(400, 300);
    ASSERT_TRUE(BarrierDrawMode);
    EXPECT_FALSE(CurrentRoutingConfig.Lock);
    const std::vector<LonLat> first = Clicks({{200, 200}, {300, 220}, {380, 300}});
    Key(0x1B);
    window_.menuChoice = 136;
    RightClick(500, 450);
    const std::vector<LonLat> second = Clicks({{520, 400}, {640, 410}});
    Key(0x1B);
    ASSERT_EQ(Barriers.Lines.size(), 2u);

    Barriers.SelectedLine = 0;
    Command(138);
    Command(139);
    const std::filesystem::path one = BarriersFolder / u8"Chenal du Four — été.gpx";
    const std::filesystem::path all = BarriersFolder / u8"Toutes les barrières.gpx";
    for (const auto& f : {one, all}) {
        ASSERT_TRUE(std::filesystem::exists(f)) << f;
        EXPECT_EQ(RunTool("xmllint --noout " + Q(f)).status, 0) << f;
    }
    ExpectPositions(OgrPoints(one, "route_points"), first, "OGR, one barrier");
    ExpectPositions(BabelPoints("gpx", one, "-x transform,wpt=rte"), first, "gpsbabel, one barrier");
    std::vector<LonLat> both = first;
    both.insert(both.end(), second.begin(), second.end());
    ExpectPositions(OgrPoints(all, "route_points"), both, "OGR, all barriers");
    ExpectPositions(BabelPoints("gpx", all, "-x transform,wpt=rte"), both, "gpsbabel, all barriers");
    // The barrier takes the file's name.
    EXPECT_EQ(Barriers.LineNames[0], L"Chenal du Four — été");
}

} // namespace
