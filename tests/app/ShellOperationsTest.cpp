// The shell's small operations: window placement rules, the first run's
// language, map fitting, the area box, the splash texts, MBTiles packages
// and the GRIB request zones.
#include "ShellFixture.h"

#include "app/AppInitialise.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "app/AreaBox.h"
#include "app/ChartStartup.h"
#include "core/DataFolderFiles.h"
#include "app/FirstRun.h"
#include "app/MapFitting.h"
#include "app/ShowMessage.h"
#include "core/Viewport.h"
#include "dialogs/SplashDialog.h"
#include "downloads/GribsConfig.h"
#include "platform/ui/MessageBox.h"

#include <cmath>

namespace {

// The place is changed through references, each axis on its own: 1500 + 800 passes 1920, so x
// becomes 1920 - 800 = 1120, and 700 + 600 passes 1080, so y becomes 480.
TEST(WindowPlacement, KeepOnScreenMovesBackOnlyPastTheRightAndBottomEdges)
{
    struct Case { int x, y, w, h, x2, y2; };
    const Case cases[] = {
        {1500, 100, 800, 600, 1120, 100},  // an 800-pixel window at 1500 on a 1920 screen
        {100, 700, 800, 600, 100, 480},
        {-50, -20, 800, 600, -50, -20},     // negative places are kept
        {1120, 480, 800, 600, 1120, 480},   // exactly at the edge
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        KeepOnScreen(x, y, c.w, c.h, 1920, 1080);
        EXPECT_EQ(x, c.x2) << c.x;
        EXPECT_EQ(y, c.y2) << c.y;
    }
}

// Unlike KeepOnScreen, this clamp also cuts the size and lifts negative places to 0. A width of
// 2500 is cut to 1920 with x at 0, while 1800 + 400 only passes the edge, so x becomes 1520 and
// the width stays 400.
TEST(WindowPlacement, StartUpClampKeepsTheWindowWhollyOnTheScreen)
{
    struct Case { int x, y, w, h, x2, y2, w2, h2; };
    const Case cases[] = {
        {-50, 10, 2500, 900, 0, 10, 1920, 900},    // wider than the screen, left of it
        {1800, 0, 400, 300, 1520, 0, 400, 300},
        {10, -5, 1400, 1200, 10, 0, 1400, 1080},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        ClampWindowPlacement(x, y, w, h, 1920, 1080);
        EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({c.x2, c.y2, c.w2, c.h2})) << c.x << "," << c.w;
    }
}

// The match is on the whole name and on its case: fr-CH and nl-BE stay English although their
// language part is listed with other regions, FR-fr fails on case, and an empty name also gives
// English.
TEST(FirstRunLanguage, OnlyTheListedLocalesLeaveEnglish)
{
    struct Case { const char* locale; const char* language; };
    const Case cases[] = {{"fr-FR", "French"}, {"fr-BE", "French"}, {"fr-LU", "French"}, {"fr-CA", "French"},
                          {"nl-NL", "Dutch"},  {"es-ES", "Spanish"}, {"gl-ES", "Spanish"}, {"fr-CH", "English"},
                          {"nl-BE", "English"}, {"FR-fr", "English"}, {"", "English"}, {"en-GB", "English"}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageForLocale(c.locale), c.language) << c.locale;
}

TEST(FirstRunLanguage, LocaleNamesComeFromTheEnvironmentWithoutEncoding)
{
    TempHome home;
    const char* saved = std::getenv("LC_ALL");
    // The value is copied before setenv, because changing the variable may invalidate the pointer
    // that getenv returned.
    const std::string keep = saved ? saved : "";
    ::setenv("LC_ALL", "fr_BE.UTF-8@euro", 1);
    // The underscore becomes a hyphen, and the encoding after the dot and the modifier after the @
    // are both dropped.
    EXPECT_EQ(UserLocaleName(), "fr-BE");
    // A variable that was not set must be removed again, not set to an empty text, so that later
    // tests see the environment they started with.
    if (saved)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

TEST(SplashTexts, EachStageShowsItsLanguageLine)
{
    const int lines[] = {-1, 422, 423, 424, 425, 729, 641, 50, 923, 530, 49, 975, 532};
    for (int step = 0; step <= 12; ++step)
        EXPECT_EQ(SplashStepTextLine(step), lines[step]) << step;
    EXPECT_EQ(SplashStepTextLine(13), -1);
    EXPECT_EQ(SplashStepTextLine(-1), -1);
}

TEST(ShowMessageKinds, KindsMapToBoxesAndOtherKindsShowNothing)
{
    std::vector<ui::BoxKind> shown;
    // The handler stands in for the real box: it records the kind and answers Yes to a question
    // and OK to the rest, which lets the return values below be told apart.
    ui::SetMessageBoxHandler([&](const std::wstring&, const std::wstring&, ui::BoxKind kind) {
        shown.push_back(kind);
        return kind == ui::BoxKind::Question ? int(ui::BoxYes) : int(ui::BoxOk);
    });
    EXPECT_EQ(ShowMessage(L"Corvane", L"text", 0), 1);
    EXPECT_EQ(ShowMessage(L"Corvane", L"text", 1), 1);
    EXPECT_EQ(ShowMessage(L"Corvane", L"text", 2), 6);
    // An unknown kind returns 0 without calling the handler; the three entries expected in shown
    // prove that no box was asked for.
    EXPECT_EQ(ShowMessage(L"Corvane", L"text", 3), 0);
    EXPECT_EQ(ShowMessage(L"Corvane", L"text", -1), 0);
    // The handler holds a reference to the local vector, so it has to be removed before the test
    // returns.
    ui::SetMessageBoxHandler({});
    const std::vector<ui::BoxKind> expected = {ui::BoxKind::Error, ui::BoxKind::Information, ui::BoxKind::Question};
    EXPECT_EQ(shown, expected);
}

// Gives each test the same view: 1400 by 900 at scale 1 with the toolbar ending at 50. The half
// width is then 700, the half height below the toolbar is (900 - 50) / 2 = 425, and the middle of
// that area is y = 475.
class MapFitting : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        MainViewport.DpiX = MainViewport.DpiY = 1.0f;
        SetViewportClientSize(MainViewport, 1400, 900);
        MainViewport.ToolbarBottom = 50;
        // Following starts switched on, so a test can tell whether an operation turned it off or
        // left it alone.
        Settings.BoatData.MoveTheMap = true;
    }
    // Solves x = lon * Zoom + TransX for the middle of the client area. The result is not wrapped,
    // so a view centred on the antimeridian may give 180 or -180, and the tests compare its
    // absolute value.
    double CentreLonOnScreen() const
    {
        const Viewport& v = MainViewport;
        return (v.ClientWidth / 2.0 - v.TransX) / v.Zoom;
    }
};

TEST_F(MapFitting, ABoxAcrossTheAntimeridianIsCentredOn180)
{
    // The corners are north-west then south-east. A west longitude greater than the east one means
    // that the box crosses 180: 170 to -170 is 20 degrees wide, not 340.
    ASSERT_TRUE(FitViewToBox({170.0f, 40.0f}, {-170.0f, 30.0f}));
    // 20 degrees across filling 1 / 1.4 of the half width: zoom = 700 / 14.
    EXPECT_NEAR(MainViewport.Zoom, std::min(700.0 / 14.0, 425.0 / (std::fabs(MercatorY(40) - MercatorY(30)) * 0.7)), 1e-3);
    EXPECT_NEAR(std::fabs(CentreLonOnScreen()), 180.0, 1e-3);
    // A successful fit stops following, or the next boat position would pull the view away again.
    // The change is made both in the settings in memory and in the stored configuration.
    EXPECT_FALSE(Settings.BoatData.MoveTheMap);
    EXPECT_EQ(ConfigInt(L"BoatData", L"MoveTheMap"), 0);
}

TEST_F(MapFitting, DegenerateBoxesAndShortRoutesLeaveTheViewAlone)
{
    // Arbitrary values that no fit would produce, so that any write to the view shows up below.
    MainViewport.Zoom = 1234.0;
    MainViewport.TransX = 10.0;
    // Equal longitudes give a box of no width, equal latitudes one of no height, and a single
    // point gives both. No zoom can be derived from these, so the fit returns false before it
    // changes the view or the following.
    EXPECT_FALSE(FitViewToBox({5.0f, 40.0f}, {5.0f, 45.0f}));
    EXPECT_FALSE(FitViewToBox({5.0f, 40.0f}, {8.0f, 40.0f}));
    EXPECT_FALSE(FitViewToRoute({{1.0f, 2.0f}}));
    EXPECT_DOUBLE_EQ(MainViewport.Zoom, 1234.0);
    EXPECT_DOUBLE_EQ(MainViewport.TransX, 10.0);
    EXPECT_TRUE(Settings.BoatData.MoveTheMap);
}

TEST_F(MapFitting, WideBoxesStopAtTheSmallestZoomAndRoutesSit30DipsLow)
{
    // A box 200 degrees wide and 120 high would need a smaller zoom than the view allows, so the
    // fit still succeeds but stops at MinZoom.
    ASSERT_TRUE(FitViewToBox({-100.0f, 60.0f}, {100.0f, -60.0f}));
    EXPECT_FLOAT_EQ(float(MainViewport.Zoom), MainViewport.MinZoom);

    ASSERT_TRUE(FitViewToRoute({{-10.0f, 45.0f}, {10.0f, 47.0f}}));
    EXPECT_NEAR(CentreLonOnScreen(), 0.0, 1e-3);
    // The middle of the area below the toolbar is 475, and a route is placed 30 lower, at 505.
    const double middle = (900.0 + 50.0) / 2.0 + 30.0;
    // The centre is the mean of the projected latitudes, not the projection of 46 degrees, because
    // Mercator stretches towards the poles. The sign is turned since screen y grows downwards.
    const double centreM = (-MercatorY(45) - MercatorY(47)) / 2.0;
    EXPECT_NEAR(centreM * MainViewport.Zoom + MainViewport.TransY, middle, 0.05);
}

TEST_F(MapFitting, ARouteWithPointsEachSideOf180IsFittedAcrossIt)
{
    // 170 E to 170 W: 20 degrees across 180 filling 1 / 1.4 of the half width.
    ASSERT_TRUE(FitViewToRoute({{170.0f, 0.0f}, {175.0f, 1.0f}, {-175.0f, 2.0f}, {-170.0f, 3.0f}}));
    // Taking the plain smallest and largest longitudes would give -175 to 175, a span of 350
    // degrees and a far smaller zoom than 700 / 14 = 50.
    EXPECT_NEAR(MainViewport.Zoom, 700.0 / 14.0, 1e-3);
    EXPECT_NEAR(std::fabs(CentreLonOnScreen()), 180.0, 1e-3);
    // Across 0 it stays the box of its points.
    ASSERT_TRUE(FitViewToRoute({{-10.0f, 0.0f}, {-5.0f, 1.0f}, {5.0f, 2.0f}, {10.0f, 3.0f}}));
    // The span is again 20 degrees, so the zoom is the same 50 and only the centre tells the two
    // routes apart.
    EXPECT_NEAR(MainViewport.Zoom, 700.0 / 14.0, 1e-3);
    EXPECT_NEAR(CentreLonOnScreen(), 0.0, 1e-3);
}

// The grid is 300 wide, so showing it moves the boat left by half of that, from 700 to 550. With
// the graph shown as well the 150 is given back, and the graph alone moves nothing.
TEST_F(MapFitting, BoatCentringLeavesRoomForTheRepeaterGrid)
{
    Settings.BoatData.Lon = 2.0f;
    Settings.BoatData.Lat = 51.0f;
    MainViewport.Zoom = 100.0;
    struct Case { bool grid, graph; double x; };
    const Case cases[] = {{false, true, 700.0}, {true, false, 700.0 - 150.0}, {true, true, 700.0 - 150.0 + 150.0}};
    RepeaterGridWidth = 300.0f;
    for (const auto& c : cases) {
        RepeaterGrid.shown = c.grid;
        RepeaterGraphShown = c.graph;
        CentreViewOnBoat();
        EXPECT_NEAR(2.0 * MainViewport.Zoom + MainViewport.TransX, c.x, 1e-6) << c.grid << c.graph;
        EXPECT_NEAR(-MercatorY(51.0f) * MainViewport.Zoom + MainViewport.TransY, (50.0 + 900.0) / 2.0, 1e-6);
    }
    EXPECT_TRUE(Settings.BoatData.MoveTheMap) << "centring does not touch following";
    // These are globals shared with other tests, so they are hidden again here.
    RepeaterGrid.shown = RepeaterGraphShown = false;
}

// Following keeps the boat where the centring put it, below the toolbar's
// 50 DIPs, on a display of scale 1 and of scale 2.
TEST_F(MapFitting, FollowingKeepsTheBoatWhereTheCentringPutIt)
{
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Viewport& v = MainViewport;
        v.DpiX = v.DpiY = scale;
        // The client size is given in pixels, so it grows with the scale and the view stays 1400
        // DIPs wide; the boat is therefore expected at x = 700 for both scales.
        SetViewportClientSize(v, int(1400 * scale), int(900 * scale));
        v.ToolbarBottom = 50;
        v.Zoom = 2000.0;
        Settings.BoatData.Lon = 2.0f;
        Settings.BoatData.Lat = 51.0f;
        CentreViewOnBoat();
        ViewUpdateInputs in;
        in.measureMemory = false;
        // The first update runs without following, so x and y record where the centring alone put
        // the boat.
        UpdateViewport(v, in);
        float x = 0, y = 0;
        ASSERT_TRUE(v.PointToScreen({2.0f, 51.0f}, x, y));
        EXPECT_NEAR(x, 700.0, 1e-2);
        // At scale 1 this is 475. At scale 2 it is (50 + 1800) / 2 / 2 = 462.5, since the 50 is
        // divided by the scale together with the height.
        EXPECT_NEAR(y, (50.0 + 900.0 * scale) / 2.0 / scale, 1e-2);
        in.followBoat = true;
        in.followFractionX = FollowFractionX;
        in.followFractionY = FollowFractionY;
        // The boat moves north-east and then south-east. Its place on the screen must not change,
        // so the map has to move under it by the same amount.
        for (const LonLat boat : {LonLat{2.01f, 51.005f}, LonLat{2.02f, 50.99f}}) {
            in.boatLon = boat.lon;
            in.boatLat = boat.lat;
            ASSERT_TRUE(UpdateViewport(v, in));
            float bx = 0, by = 0;
            ASSERT_TRUE(v.PointToScreen(boat, bx, by));
            EXPECT_NEAR(bx, x, 1e-2);
            EXPECT_NEAR(by, y, 1e-2);
        }
    }
}

TEST_F(MapFitting, AreaBoxGripsAndDragModes)
{
    MainViewport.Zoom = 100.0;
    MainViewport.TransX = 500.0;
    MainViewport.TransY = 5000.0;
    AreaBox[0] = {-2.0f, 50.0f};
    AreaBox[1] = {3.0f, 45.0f};
    // The grips are computed from the box and the current view, so this call must come after both
    // are set.
    UpdateZoneHandles();
    const int x1 = int(MainViewport.LonToX(-2.0f)), y1 = int(MainViewport.LatToY(50.0f));
    const int x2 = int(MainViewport.LonToX(3.0f)), y2 = int(MainViewport.LatToY(45.0f));
    // With this view x1 is 300 and x2 is 800. A corner grip reaches 5 to each side of its corner,
    // so grip 0 starts at 295, and the edge grip 4 fills the gap between the corner grips from 305
    // to 795.
    EXPECT_EQ(ZoneHandles[0].left, x1 - 5);
    EXPECT_EQ(ZoneHandles[0].bottom, y1 + 5);
    EXPECT_EQ(ZoneHandles[4].left, x1 + 5);
    EXPECT_EQ(ZoneHandles[4].right, x2 - 5);
    EXPECT_EQ(ZoneHandles[8].right, x2 + 5);
    EXPECT_EQ(ZoneHandles[7].top, y2 - 5);

    AreaBoxDragMode = 3;  // corner (lon2, lat1)
    // The pointer is in whole DIPs, and at zoom 100 one DIP is 0.01 degree, hence the tolerance of
    // 0.02. The other longitude and latitude must stay exactly as they were.
    DragAreaBox(int(MainViewport.LonToX(4.0f)), int(MainViewport.LatToY(52.0f)));
    EXPECT_NEAR(AreaBox[1].lon, 4.0f, 0.02f);
    EXPECT_NEAR(AreaBox[0].lat, 52.0f, 0.02f);
    EXPECT_FLOAT_EQ(AreaBox[0].lon, -2.0f);
    EXPECT_FLOAT_EQ(AreaBox[1].lat, 45.0f);

    AreaBoxDragMode = 5;  // the whole box, 100 DIPs east
    // Moving the whole box works on the distance from the last drag point: 800 - 700 = 100 DIPs,
    // which at zoom 100 is 1 degree east.
    LastDragPoint = {700, 300};
    const LonLat a = AreaBox[0], b = AreaBox[1];
    DragAreaBox(800, 300);
    EXPECT_NEAR(AreaBox[0].lon, a.lon + 1.0f, 1e-3f);
    EXPECT_NEAR(AreaBox[1].lon, b.lon + 1.0f, 1e-3f);
    EXPECT_NEAR(AreaBox[0].lat, a.lat, 1e-3f);
    // The last point moves along with the pointer, or the next mouse move would add the same
    // distance again.
    EXPECT_EQ(LastDragPoint.x, 800);
    AreaBoxDragMode = 0;
}

TEST(ScreenConversions, InverseOfTheViewsPlacement)
{
    Viewport v;
    v.Zoom = 250.0;
    v.TransX = 1000.0;
    v.TransY = 12000.0;
    EXPECT_FLOAT_EQ(v.XToLon(1000.0), 0.0f);
    EXPECT_FLOAT_EQ(v.YToLat(12000.0), 0.0f);
    // 400 * 250 DIPs right of longitude 0 is 400 degrees, which is wrapped to 400 - 360 = 40.
    EXPECT_NEAR(v.XToLon(1000.0 + 400 * 250.0), 40.0f, 1e-4f);
    for (float lat : {0.5f, -33.0f, 80.0f}) {
        LonLat p;
        v.ScreenToLonLat(v.LonToX(12.5f), v.LatToY(lat), p);
        EXPECT_NEAR(p.lat, lat, 1e-4f) << lat;
        EXPECT_NEAR(p.lon, 12.5f, 1e-4f);
        EXPECT_EQ(p.lon, v.XToLon(v.LonToX(12.5f)));
    }
}

TEST(ChartStartup, MbTilesPackagesAreTheFilesEndingExactlyInMbtiles)
{
    TempHome home;
    const auto folder = home.path() / "tiles";
    // A folder with the right ending must not be taken for a package.
    std::filesystem::create_directories(folder / "sub.mbtiles");
    for (const char* name : {"b.MBTILES", "a.mbtiles", "c.txt", "mbtiles", "d.mbtiles.bak"})
        std::ofstream(folder / name).flush();
    // A folder that does not exist is skipped without spoiling the result from the others. The
    // name "mbtiles" counts even without a dot, while the upper-case ending does not.
    const auto found = FindMbTilesPackages({folder.string(), (home.path() / "missing").string()});
    const std::vector<std::string> expected = {(folder / "a.mbtiles").string(), (folder / "mbtiles").string()};
    EXPECT_EQ(found, expected);
}

TEST(GribZones, TheDefaultZoneIsAddedOnceAndZonesSurviveAWrite)
{
    TempHome home;
    const auto file = home.path() / "GribsConfig.xml";
    LoadGribsConfig(file);  // missing
    ASSERT_EQ(GribZones.size(), 1u);
    // This reference points into the vector, so it must not be used after the push_back or the
    // next load.
    const GribZoneConfig& d = GribZones[0];
    EXPECT_EQ(d.name, "Default");
    EXPECT_TRUE(d.wind);
    EXPECT_FALSE(d.gust || d.prmsl || d.curr);
    EXPECT_EQ(d.duration, 24);
    EXPECT_EQ(d.step, 1);
    EXPECT_EQ(std::vector<float>({d.lon1, d.lat1, d.lon2, d.lat2}), std::vector<float>({0, 51, 1, 50}));

    GribZoneConfig biscay;
    biscay.name = "Biscay";
    biscay.models = {1, 3};
    biscay.wind = biscay.prmsl = biscay.swh = true;
    biscay.duration = 72;
    biscay.step = 3;
    biscay.lon1 = -10.5f;
    biscay.lat1 = 48.0f;
    biscay.lon2 = -1.0f;
    biscay.lat2 = 43.25f;
    GribZones.push_back(biscay);
    // The 2 is the provider: the zone itself is given none, and the value comes back in b.provider
    // after the load.
    ASSERT_TRUE(WriteGribsConfig(file, 2));
    LoadGribsConfig(file);
    ASSERT_EQ(GribZones.size(), 2u) << "Default is not added twice";
    const GribZoneConfig& b = GribZones[1];
    EXPECT_EQ(b.name, "Biscay");
    EXPECT_EQ(b.provider, 2);
    EXPECT_EQ(b.models, (std::set<int32_t>{1, 3}));
    EXPECT_TRUE(b.wind && b.prmsl && b.swh);
    EXPECT_FALSE(b.temp || b.curr);
    EXPECT_EQ(b.duration, 72);
    EXPECT_FLOAT_EQ(b.lat2, 43.25f);

    // The temporary stream closes at the end of the statement, so the cut-off XML is on disk
    // before the load. The load then drops the earlier zones and falls back to the default one.
    std::ofstream(file) << "<GribsConfig><config lon1=";  // broken
    LoadGribsConfig(file);
    ASSERT_EQ(GribZones.size(), 1u);
    EXPECT_EQ(GribZones[0].name, "Default");
}

} // namespace
