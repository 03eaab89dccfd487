// The toolbar states against weather files made by ecCodes: which weather
// buttons a file enables, the one-field rule, the manual wind; the chart
// buttons and what they write to Config.ini; the routing bar; icons and texts.
#include "ToolbarFixture.h"

#include "app/RefreshDisplay.h"
#include "render/LegendPanels.h"

namespace {

using namespace toolbar;

// Runs the toolbar code without simulating clicks: each test sets shared state such as weather
// files, viewport flags, button checks or hooks, calls the update function under test, then reads
// the result back. A toolbar choice lives both in a button's Enabled and Checked and in a display
// flag, so most tests assert the two sides together, and the map type test also reads the values
// stored in Config.ini. Preparation has to come before the update call, because the buttons are
// only compared after it. Where one test updates several times, each step starts from the state
// the previous one left.
TEST_F(ToolbarTest, AWeatherFileEnablesTheButtonsOfItsFields)
{
    struct Case {
        const char* what;
        std::vector<Field> wind;        // empty: no weather file
        std::vector<Field> waves;       // empty: no wave file
        std::vector<int> enabled;       // of 2, 4-10
    };
    const Case cases[] = {
        {"wind only", {U, V}, {}, {}},
        {"gust, cloud, temperature, pressure", {U, V, Gust, Cloud, Temperature, Pressure}, {}, {2, 4, 8, 9}},
        {"wind and waves", {U, V}, {WaveHeight}, {10}},
        {"waves without wind", {}, {WaveHeight}, {2, 4, 5, 6, 7, 8, 9, 10}},  // no wind file: 2, 4-9 left as they were
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gribs and both XML files are removed for every case, so a case without a wind or wave
        // file really starts without one instead of finding what the previous case left.
        std::filesystem::remove_all(Gribs());
        if (!c.wind.empty()) {
            ASSERT_TRUE(MakeGrib(Gribs() / "wind.grb", c.wind, {0, 6, 12}));
        }
        if (!c.waves.empty()) {
            ASSERT_TRUE(MakeGrib(Gribs() / "waves.grb", c.waves, {0, 6}));
        }
        std::filesystem::remove(ConfigFolder / "Winds.xml");
        std::filesystem::remove(ConfigFolder / "Waves.xml");
        LoadWeather();
        // Starting from enabled makes both outcomes visible: a false afterwards was set by the
        // update, and a true in the wave-only case shows that the update left the button alone.
        for (int i : {2, 4, 5, 6, 7, 8, 9, 10})
            B(i).Enabled = true;
        UpdateParameterToolbar();
        for (int i : {2, 4, 5, 6, 7, 8, 9, 10}) {
            // Buttons missing from the list must end disabled. With wind only, the list is empty,
            // so even button 10 goes off because no wave file exists.
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), i) != c.enabled.end();
            EXPECT_EQ(B(i).Enabled, expected) << "button " << i;
        }
    }
}

TEST_F(ToolbarTest, DisabledButtonsLoseTheirFieldsAndOneCheckedFieldStays)
{
    ASSERT_TRUE(MakeGrib(Gribs() / "wind.grb", {U, V, Cloud, Temperature}, {0, 6}));
    LoadWeather();
    Viewport& v = MainViewport;
    // Gusts and isobars shown, but the file holds neither.
    ShowGusts = v.Winds.ShowIsobars = v.ShowPressure = true;
    B(2).Checked = B(9).Checked = true;
    // Clouds and temperature both checked: clouds come first in the order.
    B(4).Checked = B(8).Checked = true;
    // Only the temperature flag is set by hand. ShowClouds is not, so its being true after the
    // update shows that the flag is taken from the checked button 4.
    v.ShowTemperature = true;
    UpdateParameterToolbar();
    EXPECT_FALSE(ShowGusts);
    EXPECT_FALSE(B(2).Checked);
    EXPECT_FALSE(v.Winds.ShowIsobars || v.ShowPressure || B(9).Checked);
    EXPECT_TRUE(v.ShowClouds && B(4).Checked);
    EXPECT_FALSE(v.ShowTemperature || B(8).Checked);

    // The gradient precedes every other field; pressure always goes.
    v.ShowPressure = true;
    // Button 4 is still checked from the first update, so the gradient has to displace it.
    // ShowPressure is set again without its button and must be cleared as well.
    B(3).Checked = true;
    UpdateParameterToolbar();
    EXPECT_TRUE(v.Winds.ShowGradient && B(3).Checked);
    EXPECT_FALSE(v.ShowClouds || B(4).Checked || v.ShowPressure);

    // Nothing checked: nothing changes.
    for (int i = 0; i < MainToolbarCount; ++i)
        B(i).Checked = false;
    // The flag is on while button 3 is unchecked. It has to survive, so with no field button
    // checked the flags are not rewritten from the buttons.
    v.Winds.ShowGradient = true;
    UpdateParameterToolbar();
    EXPECT_TRUE(v.Winds.ShowGradient);
}

TEST_F(ToolbarTest, TheManualWindDisablesTheFieldButtonsAndHidesTheTimeBar)
{
    // The file holds gusts and clouds, which would normally enable buttons 2 and 4. Their being
    // disabled below therefore comes from the manual wind and not from a missing field.
    ASSERT_TRUE(MakeGrib(Gribs() / "wind.grb", {U, V, Gust, Cloud}, {0, 6}));
    LoadWeather();
    CurrentRoutingConfig.UniqueWind = true;
    MainViewport.Winds.ShowGradient = true;
    TimeBar.visible = true;
    for (int i = 0; i < MainToolbarCount; ++i)
        B(i).Checked = true;
    UpdateParameterToolbar();
    EXPECT_TRUE(B(3).Checked && B(3).Enabled);
    for (int i : {2, 4, 5, 6, 7, 8, 9})
        EXPECT_FALSE(B(i).Checked || B(i).Enabled) << i;
    // Button 10 is treated differently from the field buttons: it loses its check but is enabled,
    // although this test makes no wave file.
    EXPECT_FALSE(B(10).Checked);
    EXPECT_TRUE(B(10).Enabled);
    EXPECT_FALSE(TimeBar.visible);
}

TEST_F(ToolbarTest, MapTypeButtonsExcludeEachOtherAndWriteTheChartDisplays)
{
    bool vector = false, raster = false;
    // The lambda captures both locals by reference, so each case changes the answer just by
    // assigning them. Family 0 is the vector charts and 2 the raster charts; any other family is
    // reported absent.
    Hooks.ChartFamilyPresent = [&](int family) { return family == 0 ? vector : family == 2 && raster; };
    Viewport& v = MainViewport;
    struct Case {
        const char* what;
        int kind;
        bool vectorCharts, rasterCharts, mbTilesEnabled;
        bool vectorOn, rasterOn, mbOn, tilesOn;       // before
        bool vectorAfter, rasterAfter, mbAfter;       // flags after
        std::array<bool, 4> checked;                  // 15 to 18 after
    };
    // A request that cannot be met changes no flag. In "no vector charts", kind 15 leaves vector
    // and raster both on as before and checks none of the four buttons; "MBTiles disabled" does
    // the same for kind 17. A request that can be met clears the other flags, as kind 16 does with
    // vector and MBTiles.
    const Case cases[] = {
        {"all off", 0, true, true, true, true, true, true, true, false, false, false, {false, false, false, false}},
        {"vector wins", 15, true, true, true, true, true, true, false, true, false, false, {true, false, false, false}},
        {"no vector charts", 15, false, true, true, true, true, false, false, true, true, false, {false, false, false, false}},
        {"raster wins", 16, false, true, true, true, true, true, false, false, true, false, {false, true, false, false}},
        {"MBTiles win", 17, false, false, true, true, true, true, false, false, false, true, {false, false, true, false}},
        {"MBTiles disabled", 17, false, false, false, true, false, true, false, true, false, true, {false, false, false, false}},
        {"tiles", 18, false, false, false, false, false, false, true, false, false, false, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vector = c.vectorCharts;
        raster = c.rasterCharts;
        for (int i = 15; i <= 18; ++i)
            B(i).Checked = false, B(i).Enabled = true;
        // For MBTiles the case is decided by the button's own Enabled state, whereas vector and
        // raster availability comes from the hook.
        B(17).Enabled = c.mbTilesEnabled;
        v.VectorActive = c.vectorOn;
        v.RasterActive = c.rasterOn;
        MbTilesShown = c.mbOn;
        v.TileMap.Active = c.tilesOn;
        SetMapTypeButtons(c.kind);
        EXPECT_EQ(v.VectorActive, c.vectorAfter);
        EXPECT_EQ(v.RasterActive, c.rasterAfter);
        EXPECT_EQ(MbTilesShown, c.mbAfter);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(B(15 + i).Checked, c.checked[std::size_t(i)]) << "button " << 15 + i;
        EXPECT_EQ(ConfigInt(L"Map", L"VectorActive"), c.vectorAfter ? 1 : 0);
        EXPECT_EQ(ConfigInt(L"Map", L"RasterActive"), c.rasterAfter ? 1 : 0);
        // The table has no expected value for the tile flag, so this only checks that the file
        // agrees with whatever the call left in memory.
        EXPECT_EQ(ConfigInt(L"TileMap", L"Active"), v.TileMap.Active ? 1 : 0);
    }
}

TEST_F(ToolbarTest, TheVectorChartTypeMovesToTheKindThereIs)
{
    bool s57 = false, cm93 = false;
    // Family 0 answers for S-57 and family 1 for CM93, the same numbers as the chart types 0 and 1
    // in the table.
    Hooks.ChartFamilyPresent = [&](int family) { return family == 0 ? s57 : family == 1 && cm93; };
    struct Case {
        bool s57, cm93;
        int cm93Charts, type;
        int typeAfter;
        bool active;
        const wchar_t* suffix;
    };
    // A type without charts gives way to the other one: type 0 with only CM93 present becomes 1,
    // and type 1 with only S-57 present becomes 0. With both present the requested type 1 stays.
    // With neither, the type falls back to 0 and the button is disabled.
    const Case cases[] = {
        {false, true, 12, 0, 1, true, L" CM93"},   // only CM93 charts
        {false, false, 0, 1, 0, false, L" S-57"},  // no vector charts at all
        {true, false, 0, 1, 0, true, L" S-57"},
        {true, true, 3, 1, 1, true, L" CM93"},
    };
    for (const Case& c : cases) {
        s57 = c.s57;
        cm93 = c.cm93;
        // The CM93 count is set along with the hook, and the cases keep the two in step: it is
        // above zero exactly where the hook reports CM93.
        Settings.Map.CM93nCharts = c.cm93Charts;
        SetVectorChartType(c.type);
        EXPECT_EQ(MainViewport.TypeVector, c.typeAfter);
        EXPECT_EQ(MainViewport.VectorActive, c.active);
        EXPECT_EQ(B(15).Enabled, c.active);
        EXPECT_EQ(B(15).Tooltip, LanguageTable.Wide(643) + c.suffix);
    }
}

TEST_F(ToolbarTest, RoutingButtonsFollowTheRenderModeAndTheOverlays)
{
    struct Case {
        int mode, button;
    };
    // Mode and button numbers part after 8, because button 9 is an overlay: mode 9 is button 10
    // and mode 12 is button 13. Modes without a button of their own, such as 13 and 0, give -1.
    for (const Case c : {Case{1, 1}, Case{8, 8}, Case{9, 10}, Case{12, 13}, Case{14, 15}, Case{13, -1}, Case{0, -1}})
        EXPECT_EQ(RoutingButtonForRenderMode(c.mode), c.button) << c.mode;

    auto& r = MainViewport.Routing;
    r.RenderWindDirection = true;
    r.RenderCurrentDirection = false;
    r.ShowHours = true;
    r.ShowIsochrones = true;
    r.ShowSegments = false;
    RoutingCentered = true;
    // Writes the whole bar as one string in which character n is button n, so a single comparison
    // also catches a button that was changed by mistake.
    auto checked = [] {
        std::string s;
        for (const ToolbarButton& b : RoutingToolbar.Buttons)
            s += b.Checked ? '1' : '0';
        return s;
    };
    RoutingToolbar.Buttons[0].Checked = true;
    UpdateRoutingButtons(RoutingButtonForRenderMode(9));
    EXPECT_EQ(checked(), "10000000011000001110");  // 0 kept, 10 the mode, 9, 16, 17, 18 the overlays
    EXPECT_TRUE(RoutingToolbar.Buttons[18].Enabled && RoutingToolbar.Buttons[19].Enabled);

    // Position 0 unchecks every colouring mode.
    RoutingToolbar.Buttons[0].Checked = false;
    // Button 0 was unchecked just before, so its 1 comes from this call. Button 10 drops out,
    // while the overlays 9, 16, 17 and 18 stay.
    UpdateRoutingButtons(0);
    EXPECT_EQ(checked(), "10000000010000001110");

    // Without isochrones (method 1) the last two are off and disabled.
    CurrentRoutingConfig.Method = 1;
    // ShowIsochrones is still true here, yet button 18 goes off, so the method overrides the flag.
    // Button 0 keeps its check from the previous step while 3 becomes the mode.
    UpdateRoutingButtons(3);
    EXPECT_EQ(checked(), "10010000010000001100");
    EXPECT_FALSE(RoutingToolbar.Buttons[18].Enabled || RoutingToolbar.Buttons[19].Enabled);
}

TEST_F(ToolbarTest, EveryIconTheButtonsCanShowShipsInTheIconSet)
{
    const std::filesystem::path set = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Icons" / "Set05";
    // These flags switch some buttons to another icon, so the files are checked with all of them
    // off and then all on. The loop ends with them on, which is why the grid and safety icons are
    // expected further down.
    for (bool mode : {false, true}) {
        MainViewport.Winds.ShowGrid = WaveGridMode = CoastGridMode = RasterGridMode = BathymetrySafetyMode = mode;
        for (int i = 0; i < MainToolbarCount; ++i)
            if (i != MainBtnDateTime) {
                EXPECT_TRUE(std::filesystem::is_regular_file(set / MainToolbarIconFile(i)))
                    << i << " " << std::filesystem::path(MainToolbarIconFile(i)).string();
            }
    }
    Settings.Toolbars.MainIcons = L"Set05";
    LoadParameterToolbarIcons();
    EXPECT_EQ(std::filesystem::path(B(19).Source), set / "Map_BSafety.png");
    EXPECT_EQ(std::filesystem::path(B(14).Source), set / "Map_CGrid.png");

    // The routing bar draws its icons from the same set.
    LoadRoutingDisplayItems();
    // Asserted rather than expected, because the loop below indexes the buttons up to this count.
    ASSERT_EQ(RoutingToolbar.Buttons.size(), std::size_t(RoutingToolbarCount));
    for (int i = 0; i < RoutingToolbarCount; ++i) {
        const std::filesystem::path icon = set / (std::wstring(RoutingToolbarEntries[i].key) + L".png");
        EXPECT_EQ(std::filesystem::path(RoutingToolbar.Buttons[std::size_t(i)].Source), icon) << i;
        EXPECT_TRUE(std::filesystem::is_regular_file(icon)) << icon;
    }
}

TEST_F(ToolbarTest, TheMarksButtonFollowsTheMarkFilesNotTheirPoints)
{
    // With no user marks present, only the mark files can enable the button in this test.
    ASSERT_EQ(TheUserMarks.Count(), 0);
    MarkFiles.FilePoints = {{}};  // one file, without marks
    MarkFiles.FilePointNames = {{}};
    UpdateObjectButtons();
    EXPECT_TRUE(B(MainBtnMarks).Enabled);
    EXPECT_TRUE(B(MainBtnMarks).Checked);
    EXPECT_TRUE(MainViewport.Marks.Show);
    MarkFiles.FilePoints.clear();
    MarkFiles.FilePointNames.clear();
    UpdateObjectButtons();
    EXPECT_FALSE(B(MainBtnMarks).Enabled);
    EXPECT_FALSE(MainViewport.Marks.Show);
}

TEST_F(ToolbarTest, TooltipsAndPanelTitlesComeFromTheLanguage)
{
    // The panels are built before the texts are applied, since the captions and titles are read
    // from the panel objects below.
    BuildLegendPanels(MapWindow);
    // The grid flags and the raster type select the texts expected for buttons 14 and 16: text 755
    // for the first, and a type name followed by text 756 for the second.
    CoastGridMode = true;
    RasterGridMode = true;
    MainViewport.TypeRaster = 1;
    // Set by hand beforehand to show that applying the language texts leaves this tooltip as it
    // is.
    B(24).SetTooltip(L"Man Over Board");
    ApplyToolbarTexts();
    const std::pair<int, std::wstring> tips[] = {
        {0, LanguageTable.Wide(0)},
        {1, LanguageTable.Wide(6)},
        {12, L""},
        {14, LanguageTable.Wide(755)},
        {16, LanguageTable.Wide(644) + L" Plexa" + LanguageTable.Wide(756)},
        {19, LanguageTable.Wide(830)},
        {24, L"Man Over Board"},
    };
    for (const auto& [button, text] : tips)
        EXPECT_EQ(B(button).Tooltip, text) << button;
    EXPECT_EQ(RoutingToolbar.Buttons[8].Tooltip, LanguageTable.Wide(1010));
    EXPECT_EQ(LegendPanels[PanelTemp]->caption, LanguageTable.Text(723));
    EXPECT_EQ(LegendPanels[PanelResult]->title, LanguageTable.Wide(588));
    EXPECT_EQ(ResultRows[2]->name, LanguageTable.Wide(132));

    // In French, after the change of language; the system menu's About item
    // too, and it gains no item the program did not add.
    MainWindow->AddAboutItem(LanguageTable.Wide(525));
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "French"));
    RefreshLanguageTexts();
    // Comparing the whole map checks two things at once: item 422 has its French text, and no
    // second item was added.
    EXPECT_EQ(window_.systemMenu, (std::map<int, std::wstring>{{422, L"À propos de Corvane..."}}));
    EXPECT_EQ(LegendPanels[PanelTemp]->caption, "Température");
    EXPECT_EQ(B(0).Tooltip, LanguageTable.Wide(0));
    // Without this, the tooltip check above would also pass if the language had never changed,
    // since it compares against the same table.
    EXPECT_NE(LanguageTable.Wide(0), L"Parameters");
}

} // namespace
