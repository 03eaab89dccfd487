/*
 * Fills the toolbars and places the two date bars from the settings, the viewport and the entry
 * tables. InitMainToolbar adds its elements in table order and switches off viewport layers that
 * have no data to show. InitTimeBar stacks the date bars under the main toolbar, so it must run
 * after that toolbar is laid out. The resulting edges go to MainViewport and LayerTop.
 */
#include "render/ToolbarSetup.h"

#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "render/DpiScale.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/VerticalToolbar.h"

#include <cstdlib>

float LayerTop = 0.0f;

// Indexed by button index, so the order here must match the MainBtn constants. The blank entry at
// position 12 stands for the date and time field, which AddSpacer creates, and keeps the later
// entries in step.
const MainToolbarEntry MainToolbarEntries[MainToolbarCount] = {
    {L"Parameters.png", L"Parameters"},
    {L"WindArrow.png", L"Arrows of the wind"},
    {L"WindGust.png", L"Gusts"},
    {L"WindGradient.png", L"Winds with interpolation"},
    {L"Cloud.png", L"Clouds"},
    {L"Convection.png", L"Convective available potential energy"},
    {L"Precipitation.png", L"Accumulated Precipitation"},
    {L"Humidity.png", L"Relative Humidity"},
    {L"Temperature.png", L"Temperature"},
    {L"Isobar.png", L"Isobars"},
    {L"Wave.png", L"Waves"},
    {L"Current.png", L"Currents"},
    {L"", L""},
    {L"Tide.png", L"Tides"},
    {L"Map_C.png", L"Coast"},
    {L"Map_V.png", L"Vector Chart"},
    {L"Map_R.png", L"Raster Chart"},
    {L"Map_Mb.png", L"MBTiles Chart"},
    {L"Map_T.png", L"Tiles"},
    {L"Map_B.png", L"Bathymetry"},
    {L"Waypoint.png", L"Show marks"},
    {L"CenterOnBoat.png", L"Boat"},
    {L"DataBoat.png", L"Repeaters"},
    {L"Ais.png", L"Automatic Identification System"},
    {L"Mob.png", L"Man Over Board"},
};

const RoutingToolbarEntry RoutingToolbarEntries[RoutingToolbarCount] = {
    {L"RTG_Result", L"Result of the Routing"},
    {L"RTG_Line", L"Line"},
    {L"RTG_DotsLine", L"Dots and Line"},
    {L"RTG_BoatSpeed", L"Boat Speed"},
    {L"RTG_EngineSailing", L"Engine or Sailing"},
    {L"RTG_Tack", L"Tack"},
    {L"RTG_WindForce", L"Wind Force"},
    {L"RTG_WindForceVariation", L"Wind Force Variation"},
    {L"RTG_WindForceIntensity", L"Wind Force Intensity"},
    {L"RTG_WindDirection", L"Wind Direction"},
    {L"RTG_PointsOfSailing", L"Points Of Sailing"},
    {L"RTG_Sails", L"Set of Sails"},
    {L"RTG_CurrentForce", L"Current Force"},
    {L"RTG_CurrentSign", L"Current Sign"},
    {L"RTG_CurrentDirection", L"Current Direction"},
    {L"RTG_Night", L"Night"},
    {L"RTG_Centered", L"Center on the layline"},
    {L"RTG_Hours", L"Hours"},
    {L"RTG_Iso", L"Isochrons"},
    {L"RTG_Segments", L"Segments"},
};

// The key doubles as the icon's file name: index 1 gives RTG_Line.png. The index is not checked
// and must lie within the table.
std::filesystem::path RoutingToolbarIconFile(int index)
{
    return IconFolder / (std::wstring(RoutingToolbarEntries[index].key) + L".png");
}

std::wstring TimeZoneCaption(int hours)
{
    // Gives "UTC + 2" for 2, "UTC + 0" for 0 and "UTC - 5" for -5. Widening before the minus sign
    // keeps the smallest int from overflowing.
    std::wstring caption = hours >= 0 ? L"UTC + " + std::to_wstring(hours)
                                      : L"UTC - " + std::to_wstring(-static_cast<long long>(hours));
    return caption.substr(0, ToolbarButton::kMaxCaption);
}

namespace {

// Elements are found by their place in the list, so calls must follow the index order without
// gaps.
void AddMain(int index, bool checked)
{
    const MainToolbarEntry& e = MainToolbarEntries[index];
    MainToolbar.AddButton(index, (IconFolder / e.icon).wstring(), e.tooltip, true);
    MainToolbar.Buttons.back().Checked = checked;
}

} // namespace

// Expects an empty button list: Init does not clear it, and a second call would append a second
// set.
bool InitMainToolbar(const gfx::Window* window, const MainToolbarInputs& in)
{
    Viewport& v = MainViewport;
    MainToolbar.Init(window, v);
    AddMain(MainBtnParameters, false);
    AddMain(MainBtnWindArrows, v.Winds.ShowArrows);
    AddMain(MainBtnGusts, in.gustLayer);
    AddMain(MainBtnWindGradient, v.Winds.ShowGradient);
    AddMain(MainBtnClouds, false);
    AddMain(MainBtnCape, false);
    AddMain(MainBtnPrecipitation, false);
    AddMain(MainBtnHumidity, false);
    AddMain(MainBtnTemperature, false);
    AddMain(MainBtnIsobars, v.Winds.ShowIsobars);
    AddMain(MainBtnWaves, in.waveLayer);

    AddMain(MainBtnCurrents, false);
    // Without any current entries the button is disabled and the arrows are off. With entries but
    // none selected, the arrows are off and the button stays usable.
    if (in.currentEntryCount <= 0) {
        MainToolbar.Buttons.back().Enabled = false;
        v.Currents.ShowArrows = false;
    } else if (!in.currentSelected) {
        v.Currents.ShowArrows = false;
    }
    // Read after the corrections above, so the button agrees with what the viewport will show.
    MainToolbar.Buttons.back().Checked = v.Currents.ShowArrows;

    MainToolbar.AddSpacer(MainBtnDateTime, 160, 20, true);
    MainToolbar.Buttons.back().SetCaption(TimeZoneCaption(Settings.Windows.TimeZoneDifference));

    AddMain(MainBtnTides, v.Currents.ShowTides);
    AddMain(MainBtnCoast, v.ShowShorelines);
    AddMain(MainBtnVectorChart, v.VectorActive);
    AddMain(MainBtnRasterChart, v.RasterActive);
    AddMain(MainBtnMBTiles, false);
    AddMain(MainBtnTiles, v.TileMap.Active);
    AddMain(MainBtnBathymetry, false);  // set when the bathymetry loads

    AddMain(MainBtnMarks, false);
    if (in.anyMarks) {
        MainToolbar.Buttons.back().Checked = v.Marks.Show;
    } else {
        // The viewport flag is cleared too, so a saved "show" does not outlive the marks.
        v.Marks.Show = false;
        MainToolbar.Buttons.back().Enabled = false;
    }

    // Relies on the constants from MainBtnBoat to MainBtnMob being consecutive.
    for (int i = MainBtnBoat; i <= MainBtnMob; ++i)
        AddMain(i, false);

    // Has to follow Init, which sets Shown to true.
    MainToolbar.Shown = Settings.Toolbars.AlwaysVisible;
    MainToolbar.TooltipsOn = Settings.Toolbars.ShowTooltips;
    return true;
}

bool InitRoutingToolbar(const gfx::Window* window)
{
    RoutingToolbar.Init(window, MainViewport);
    for (int i = 0; i < RoutingToolbarCount; ++i)
        RoutingToolbar.AddButton(i, RoutingToolbarIconFile(i).wstring(), RoutingToolbarEntries[i].tooltip);
    RoutingToolbar.TooltipsOn = Settings.Toolbars.ShowTooltips;
    return true;
}

// Positions are in DIPs: 1920 pixels at scale 1.5 are 1280 wide, which puts the bars at x 240 and
// 340. With the toolbar's bottom at 52, the first bar spans 60 to 74, the second 82 to 92, and
// LayerTop is 100. A window narrower than a bar gives it a negative x.
void InitTimeBar(const gfx::Window* window)
{
    const gfx::SizeU px = window ? window->ClientPixelSize() : gfx::SizeU{};
    const float sx = DpiScale.x > 0 ? DpiScale.x : 1.0f;
    const float w = float(px.width) / sx;
    MainViewport.ToolbarBottom = MainToolbar.GetRect().bottom;

    TimeBar.Setup(window, int((w - 800) * 0.5f), MainViewport.ToolbarBottom + 8, 800, 14, 3,
                  LanguageTable.Wide(891));
    // Set after Setup, which hides the bar.
    TimeBar.visible = Settings.Toolbars.AlwaysVisible;
    SecondTimeBar.Setup(window, int((w - 600) * 0.5f), TimeBar.Bottom() + 8, 600, 10, 1, LanguageTable.Wide(81));
    SecondTimeBar.visible = Settings.Toolbars.AlwaysVisible;

    MainViewport.TimeBarBottom = SecondTimeBar.Bottom();
    LayerTop = float(MainViewport.TimeBarBottom) + 8.0f;
}
