// Clicks on the main toolbar through the mouse handlers (left button) and
// the right button's hook: a table per button of what it switches, what it
// writes and which options page it opens when its data is missing.
#include "ToolbarFixture.h"

#include "app/BaseMaps.h"
#include "app/CurrentAtlasList.h"
#include "app/TimeBarProgress.h"
#include "core/IniFile.h"
#include "core/SystemUtilities.h"
#include "navobjects/UserMarks.h"

#include <cmath>
#include <fstream>

namespace {

using namespace toolbar;

TEST_F(ToolbarTest, AClickOffTheButtonsIsTheMapsAndAHiddenBarTakesNothing)
{
    EXPECT_TRUE(Hooks.OnMainToolbarClick(ButtonCentreX(13), 16));
    EXPECT_FALSE(Hooks.OnMainToolbarClick(ButtonCentreX(13) + 18, 16));  // the gap between two buttons
    EXPECT_FALSE(Hooks.OnMainToolbarClick(ButtonCentreX(13), 50));
    MainToolbar.Shown = false;
    EXPECT_FALSE(Hooks.OnMainToolbarClick(ButtonCentreX(13), 16));
    EXPECT_FALSE(Hooks.OnMainToolbarRightClick(ButtonCentreX(13), 16));
}

TEST_F(ToolbarTest, WeatherFieldsExcludeEachOtherWithTheirButtons)
{
    ASSERT_TRUE(MakeGrib(Gribs() / "wind.grb", {U, V, Gust, Cloud, Temperature, Pressure}, {0, 6}));
    LoadWeather();
    Viewport& v = MainViewport;
    struct Step {
        int button;
        std::vector<int> checked;  // of 2 to 10 afterwards
    };
    const Step steps[] = {
        {8, {8}},        // temperature
        {4, {4}},        // clouds turn temperature off
        {4, {}},         // and off again: no field
        {3, {3}},        // the gradient
        {2, {2, 3}},     // gusts are no field of the set
        {9, {2, 3, 9}},  // nor are the isobars
        {5, {2, 3, 9}},  // no CAPE in the file: nothing happens
        {8, {2, 8, 9}},
        {9, {2, 8}},
    };
    for (const Step& s : steps) {
        Click(s.button);
        for (int i = 2; i <= 10; ++i) {
            const bool expected = std::find(s.checked.begin(), s.checked.end(), i) != s.checked.end();
            EXPECT_EQ(B(i).Checked, expected) << "after " << s.button << ", button " << i;
        }
    }
    EXPECT_TRUE(v.ShowTemperature && ShowGusts);
    EXPECT_FALSE(v.ShowClouds || v.Winds.ShowGradient || v.Winds.ShowIsobars);

    // Isobars off take the pressure field with them; gusts switch it off.
    v.ShowPressure = true;
    Click(9);
    Click(9);
    EXPECT_FALSE(v.ShowPressure);
    v.ShowPressure = true;
    Click(2);
    EXPECT_FALSE(v.ShowPressure);

    // With the manual wind the field buttons do nothing.
    CurrentRoutingConfig.UniqueWind = true;
    for (int b : {2, 4, 8, 9}) {
        const bool before = B(b).Checked;
        Click(b);
        EXPECT_EQ(B(b).Checked, before) << b;
    }
}

TEST_F(ToolbarTest, WavesAndCurrentsWithoutDataOpenTheirOptionsPages)
{
    Click(10);
    Click(11);
    EXPECT_EQ(optionsPages, (std::vector<Page>{{0, 3}, {0, 2}}));
    EXPECT_FALSE(ShowWavesLayer || MainViewport.Currents.ShowArrows);

    // A wave file: the waves replace the gradient.
    ASSERT_TRUE(MakeGrib(Gribs() / "waves.grb", {WaveHeight}, {0, 6}));
    LoadWeather();
    MainViewport.Winds.ShowGradient = B(3).Checked = true;
    Click(10);
    EXPECT_TRUE(ShowWavesLayer && B(10).Checked);
    EXPECT_FALSE(MainViewport.Winds.ShowGradient || B(3).Checked);

    // Entries but none active: the waves stay as they are.
    TheWaveLibrary.activeIndex = -1;
    Click(10);
    EXPECT_TRUE(ShowWavesLayer);
}

TEST_F(ToolbarTest, TheCurrentsButtonActivatesASourceWhenNoneIs)
{
    std::vector<GribEntry> entries(1);
    int active = -1;
    std::vector<int> loads;
    CurrentCatalog.entries = [&] { return &entries; };
    CurrentCatalog.activeIndex = [&] { return active; };
    CurrentCatalog.loadEntry = [&](int n) { return loads.push_back(n), active = n, true; };
    int cleared = 0;
    Hooks.ClearRoutingResults = [&] { ++cleared; };
    Settings.Gribs.DisplayAfterSelection = true;

    Click(11);  // one source: atlas 0
    EXPECT_EQ(loads, std::vector<int>{0});
    EXPECT_TRUE(MainViewport.Currents.ShowArrows && B(11).Checked);
    Click(11);
    EXPECT_FALSE(MainViewport.Currents.ShowArrows || B(11).Checked);

    entries.resize(3);  // two or more: source 1
    active = -1;
    Click(11);
    EXPECT_EQ(loads, (std::vector<int>{0, 1}));
    EXPECT_TRUE(MainViewport.Currents.ShowArrows && B(11).Checked);
    EXPECT_EQ(cleared, 2);
}

TEST_F(ToolbarTest, MapKindButtonsSwitchTheChartsAndWriteThemAtOnce)
{
    Viewport& v = MainViewport;
    // Disabled kinds open their pages; the tiles act whatever their state.
    for (int b : {15, 16, 17, 18})
        B(b).Enabled = false;
    Click(15);
    Click(16);
    Click(17);
    Click(18);
    EXPECT_EQ(optionsPages, (std::vector<Page>{{4, 1}, {4, 2}, {4, 2}}));
    EXPECT_TRUE(v.TileMap.Active && B(18).Checked);
    EXPECT_EQ(ConfigInt(L"TileMap", L"Active"), 1);

    // No vector charts: the flag flips and is written, the button stays.
    for (int b : {15, 16, 17})
        B(b).Enabled = true;
    EXPECT_TRUE(ChartsChangedBy([&] { Click(15); }));
    EXPECT_TRUE(v.VectorActive);
    EXPECT_FALSE(B(15).Checked);
    EXPECT_EQ(ConfigInt(L"Map", L"VectorActive"), 1);

    // Raster charts there: raster on switches the others off with their buttons.
    Hooks.ChartFamilyPresent = [](int family) { return family == 2; };
    MbTilesShown = B(17).Checked = true;
    Click(16);
    EXPECT_TRUE(v.RasterActive && B(16).Checked);
    EXPECT_FALSE(v.VectorActive || MbTilesShown || B(17).Checked);
    EXPECT_EQ(ConfigInt(L"Map", L"VectorActive"), 0);
    EXPECT_EQ(ConfigInt(L"Map", L"RasterActive"), 1);
    Click(17);
    EXPECT_TRUE(MbTilesShown && B(17).Checked);
    EXPECT_FALSE(v.RasterActive || B(16).Checked);
    EXPECT_EQ(ConfigInt(L"Map", L"RasterActive"), 0);
}

TEST_F(ToolbarTest, TidesCoastAndTheDateButton)
{
    Viewport& v = MainViewport;
    Click(13);
    EXPECT_TRUE(v.Currents.ShowTides && B(13).Checked);
    EXPECT_TRUE(ChartsChangedBy([&] { Click(14); }));
    EXPECT_TRUE(v.ShowShorelines && B(14).Checked);
    EXPECT_FALSE(ChartsChangedBy([&] { Click(13); }));
    CurrentTime = DateTime::FromDayCount(1000);
    Click(12);
    EXPECT_NEAR(CurrentTime.dayCount, UtcNowDayCount(), 2.0 / 86400);
}

TEST_F(ToolbarTest, TheBathymetryButtonReadsTheGridFileOfItsSetting)
{
    B(19).Enabled = false;
    Click(19);
    EXPECT_EQ(optionsPages, (std::vector<Page>{{4, 4}}));
    B(19).Enabled = true;

    // A grid name beyond ASCII stays the file's name: no character is narrowed.
    Settings.Bathymetry.File = "Baie d\xE2\x80\x99\xC3\x89tel";  // "Baie d’Étel"
    std::filesystem::create_directories(BathyFolder);
    BathyGrid made;
    made.ncols = 3;
    made.nrows = 2;
    made.xllcorner = -3.2;
    made.yllcorner = 47.6;
    made.cellsize = 0.01;
    made.cells = {-12, -8, -3, -20, -15, 2};
    made.loaded = true;
    const std::filesystem::path dtm = BathyFolder / (Settings.Bathymetry.File + ".dtm");
    ASSERT_EQ(made.SaveDtm(dtm), BathyStatus::Ok);
    TimeBar.visible = true;
    EXPECT_TRUE(ChartsChangedBy([&] { Click(19); }));
    ASSERT_TRUE(CurrentBathyGrid && CurrentBathyGrid->loaded);
    EXPECT_EQ(CurrentBathyGrid->ncols, 3);
    EXPECT_TRUE(BathymetryShown && B(19).Checked);
    EXPECT_TRUE(TimeBar.visible && !BathymetryLoadBusy);  // both given back after the read
    EXPECT_EQ(ProgressBar, nullptr);
    EXPECT_FALSE(ProgressLockout);

    // Off, then on again with the grid loaded: no second read.
    std::filesystem::remove(dtm);
    Click(19);
    Click(19);
    EXPECT_TRUE(BathymetryShown);

    // No grid and no file: the layer stays off.
    Click(19);
    CurrentBathyGrid.reset();
    MainViewport.BathymetryLoaded = false;
    Click(19);
    EXPECT_FALSE(BathymetryShown || B(19).Checked);
    // Nor is a name that leaves the Bathy folder read.
    Settings.Bathymetry.File = "../Config/Config";
    ASSERT_EQ(made.SaveDtm(data_ / "Config" / "Config.dtm"), BathyStatus::Ok);
    Click(19);
    EXPECT_FALSE(BathymetryShown || CurrentBathyGrid);
}

TEST_F(ToolbarTest, MarksBoatRepeatersAndAis)
{
    // Nothing to show: the marks page, then the button follows what exists.
    Click(20);
    EXPECT_EQ(optionsPages, (std::vector<Page>{{2, 2}}));
    EXPECT_FALSE(B(20).Enabled || MainViewport.Marks.Show);
    TheUserMarks.Points.push_back({});
    Click(20);
    EXPECT_TRUE(B(20).Enabled && B(20).Checked && MainViewport.Marks.Show);
    Click(20);
    EXPECT_FALSE(MainViewport.Marks.Show || B(20).Checked);
    TheUserMarks.Points.clear();

    B(21).Enabled = false;
    Click(21);
    B(21).Enabled = true;
    Settings.BoatData.Lon = 2.0f;
    Settings.BoatData.Lat = 47.0f;
    MainViewport.Boat.ShowBoat = false;
    Click(21);
    EXPECT_TRUE(MainViewport.Boat.ShowBoat);
    float x = 0, y = 0;
    MainViewport.PointToScreen({2.0f, 47.0f}, x, y);
    EXPECT_NEAR(x, 400.0f, 0.5f);

    Click(22);
    EXPECT_TRUE(RepeaterGrid.shown && RepeaterGrid.shownBeforeHiding && B(22).Checked);
    B(22).Enabled = false;
    Click(22);
    EXPECT_TRUE(RepeaterGrid.shown);

    B(23).Enabled = false;
    Click(23);
    B(23).Enabled = true;
    Click(23);
    EXPECT_TRUE(AisShown && B(23).Checked);
    openDialogs = {601};
    SelectedAisMmsi = 227000001;
    Click(23);
    EXPECT_FALSE(AisShown);
    EXPECT_TRUE(openDialogs.empty());
    EXPECT_EQ(SelectedAisMmsi, 0u);
    EXPECT_EQ(optionsPages, (std::vector<Page>{{2, 2}, {3, 0}, {3, 5}}));
}

TEST_F(ToolbarTest, ManOverboardNeedsTheNmeaInputAndFollowsTheBoat)
{
    Viewport& v = MainViewport;
    Click(24);
    EXPECT_FALSE(B(24).Checked || MobActive);

    NmeaReceiving[1] = true;
    Settings.BoatData.Lon = -4.5f;
    Settings.BoatData.Lat = 48.3f;
    v.Winds.ShowGradient = v.ShowClouds = v.ShowPressure = v.Winds.ShowIsobars = v.Currents.ShowTides = true;
    ShowWavesLayer = v.Boat.ShowPolar = true;
    for (int b : {3, 4, 9, 10, 13})
        B(b).Checked = true;
    Click(24);
    EXPECT_TRUE(B(24).Checked && MobActive && v.Boat.ShowBoat && v.Boat.ShowTrace);
    EXPECT_EQ(v.Zoom, 300000);
    EXPECT_FLOAT_EQ(MobPosition.lon, -4.5f);
    EXPECT_FLOAT_EQ(MobDriftPosition.lat, 48.3f);
    EXPECT_NEAR(MobTime.dayCount, UtcNowDayCount() + TimeZoneOffset, 2.0 / 86400);
    EXPECT_TRUE(v.Winds.ShowArrows && B(1).Checked);
    EXPECT_FALSE(v.Winds.ShowGradient || v.ShowClouds || v.ShowPressure || v.Winds.ShowIsobars ||
                 v.Currents.ShowTides || ShowWavesLayer || v.Boat.ShowPolar);
    for (int b : {3, 4, 9, 10, 13})
        EXPECT_FALSE(B(b).Checked) << b;
    EXPECT_TRUE(LiveMode && Settings.BoatData.MoveTheMap && MoveTheMapPrevious && B(21).Checked);
    EXPECT_EQ(ConfigInt(L"BoatData", L"MoveTheMap"), 1);

    Click(24);
    EXPECT_FALSE(B(24).Checked || MobActive);
    EXPECT_FLOAT_EQ(MobPosition.lon, 0.0f);
}

TEST_F(ToolbarTest, TheParametersButtonOpensTheOptionsWhereTheyWereLeft)
{
    MousePosition atOpening{-1, -1};
    Hooks.OpenOptionsDialog = [&](int category, int page) {
        optionsPages.push_back({category, page});
        atOpening = MouseGeoPosition;
    };
    Click(0);
    EXPECT_EQ(optionsPages, (std::vector<Page>{{-1, -1}}));
    EXPECT_EQ(atOpening.x, 0);  // the remembered pointer is forgotten before the dialog
    EXPECT_EQ(atOpening.y, 0);
}

TEST_F(ToolbarTest, RightButtonSwitchesTheSecondModes)
{
    Viewport& v = MainViewport;
    const std::filesystem::path icons = IconFolder;
    struct Case {
        int button;
        bool* mode;
        int onLine, offLine;
        const wchar_t* onIcon;
        const wchar_t* offIcon;
    };
    const Case cases[] = {
        {1, &v.Winds.ShowGrid, 7, 6, L"WindOnGrid.png", L"WindArrow.png"},
        {10, &WaveGridMode, 754, 722, L"WaveGrid.png", L"Wave.png"},
        {14, &CoastGridMode, 755, 18, L"Map_CGrid.png", L"Map_C.png"},
        {19, &BathymetrySafetyMode, 831, 830, L"Map_BSafety.png", L"Map_B.png"},
    };
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            PartialRenderRequested = false;
            ASSERT_TRUE(RightClick(c.button));
            EXPECT_EQ(*c.mode, on) << c.button;
            EXPECT_EQ(B(c.button).Tooltip, LanguageTable.Wide(on ? c.onLine : c.offLine)) << c.button;
            EXPECT_EQ(std::filesystem::path(B(c.button).Source), icons / (on ? c.onIcon : c.offIcon));
        }
    }

    // The raster button's tooltip names the chart kind and the grid.
    ASSERT_TRUE(RightClick(16));
    EXPECT_TRUE(RasterGridMode);
    EXPECT_EQ(B(16).Tooltip, LanguageTable.Wide(644) + L" BSB" + LanguageTable.Wide(756));
    EXPECT_EQ(std::filesystem::path(B(16).Source), icons / L"Map_RGrid.png");

    // Values at the grid points: a redraw only while the field is shown.
    const std::pair<int, bool*> values[] = {{3, &v.ShowGradientValues}, {4, &v.ShowCloudValues},
                                            {5, &v.ShowCapeValues},     {6, &v.ShowPrecipitationValues},
                                            {7, &v.ShowHumidityValues}, {8, &v.ShowTemperatureValues}};
    for (const auto& [button, flag] : values) {
        const bool before = *flag;
        RightClick(button);
        EXPECT_NE(*flag, before) << button;
    }
    v.ShowClouds = true;
    const int presented = window_.presented;
    RightClick(4);
    EXPECT_EQ(window_.presented, presented + 1);
    v.ShowClouds = false;
    RightClick(4);
    EXPECT_EQ(window_.presented, presented + 1);

    // The pressure field replaces the others and brings the isobars.
    v.ShowClouds = B(4).Checked = true;
    RightClick(9);
    EXPECT_TRUE(v.ShowPressure && v.Winds.ShowIsobars && B(9).Checked);
    EXPECT_FALSE(v.ShowClouds || B(4).Checked);
    RightClick(9);
    EXPECT_FALSE(v.ShowPressure);
    EXPECT_TRUE(v.Winds.ShowIsobars);

    // Currents' gradient, tile source, mark types.
    RightClick(11);
    EXPECT_TRUE(v.Currents.ShowGradient);
    EXPECT_EQ(B(11).Tooltip, LanguageTable.Wide(545));
    v.TileMap.Type = 3;
    RightClick(18);
    EXPECT_TRUE(v.TileMap.ByInternet);
    EXPECT_EQ(B(18).Tooltip, L"OpenStreetMap (internet)");
    std::vector<int> types;
    for (int k = 0; k < 4; ++k)
        RightClick(20), types.push_back(v.Marks.Type);
    EXPECT_EQ(types, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_TRUE(ChartsChangedBy([&] { RightClick(19); }));  // the safety depth is drawn with the charts

    // Tool windows open and close; opening shows the boat.
    v.Boat.ShowBoat = false;
    for (int b : {15, 22, 23})
        RightClick(b);
    EXPECT_EQ(openDialogs, (std::vector<int>{633, 621, 602}));
    EXPECT_TRUE(v.Boat.ShowBoat);
    B(23).Checked = true;
    v.Ais.ShowNames = false;
    for (int b : {15, 22, 23})
        RightClick(b);
    EXPECT_TRUE(openDialogs.empty());
    EXPECT_TRUE(v.Ais.ShowNames);

    // The boat button: following the boat.
    RightClick(21);
    EXPECT_TRUE(B(21).Checked && Settings.BoatData.MoveTheMap);
    RightClick(21);
    EXPECT_FALSE(Settings.BoatData.MoveTheMap);
}

TEST_F(ToolbarTest, TheRightButtonOnADisabledButtonOnlySounds)
{
    for (int b : {10, 14, 16, 19, 20})
        B(b).Enabled = false;
    for (int b : {10, 14, 16, 19, 20})
        EXPECT_TRUE(RightClick(b));
    EXPECT_FALSE(WaveGridMode || CoastGridMode || RasterGridMode || BathymetrySafetyMode);
    EXPECT_EQ(MainViewport.Marks.Type, 1);
    B(1).Enabled = false;  // the wind arrows' grid switches anyway
    RightClick(1);
    EXPECT_TRUE(MainViewport.Winds.ShowGrid);
}

} // namespace
