#pragma once
#include "platform/gfx/Window.h"

#include <filesystem>
#include <string>

// Start-up of the two toolbars and the two time-scale bars over the map.
// Every other subsystem addresses the buttons by these indices.

enum MainToolbarIndex {
    MainBtnParameters = 0, MainBtnWindArrows = 1, MainBtnGusts = 2, MainBtnWindGradient = 3, MainBtnClouds = 4,
    MainBtnCape = 5, MainBtnPrecipitation = 6, MainBtnHumidity = 7, MainBtnTemperature = 8, MainBtnIsobars = 9,
    MainBtnWaves = 10, MainBtnCurrents = 11, MainBtnDateTime = 12, MainBtnTides = 13, MainBtnCoast = 14,
    MainBtnVectorChart = 15, MainBtnRasterChart = 16, MainBtnMBTiles = 17, MainBtnTiles = 18,
    MainBtnBathymetry = 19, MainBtnMarks = 20, MainBtnBoat = 21, MainBtnRepeaters = 22, MainBtnAis = 23,
    MainBtnMob = 24, MainToolbarCount = 25,
};

enum RoutingToolbarIndex {
    RtgBtnResult = 0, RtgBtnLine = 1, RtgBtnDotsLine = 2, RtgBtnBoatSpeed = 3, RtgBtnEngineSailing = 4,
    RtgBtnTack = 5, RtgBtnWindForce = 6, RtgBtnWindForceVariation = 7, RtgBtnWindForceIntensity = 8,
    RtgBtnWindDirection = 9, RtgBtnPointsOfSailing = 10, RtgBtnSails = 11, RtgBtnCurrentForce = 12,
    RtgBtnCurrentSign = 13, RtgBtnCurrentDirection = 14, RtgBtnNight = 15, RtgBtnCentered = 16, RtgBtnHours = 17,
    RtgBtnIso = 18, RtgBtnSegments = 19, RoutingToolbarCount = 20,
};

// One main-toolbar element: its icon file in the icon set and first tooltip.
struct MainToolbarEntry {
    const wchar_t* icon;  // empty for the date-time text field
    const wchar_t* tooltip;
};
extern const MainToolbarEntry MainToolbarEntries[MainToolbarCount];

struct RoutingToolbarEntry {
    const wchar_t* key;  // the icon file's title in the icon folder
    const wchar_t* tooltip;
};
extern const RoutingToolbarEntry RoutingToolbarEntries[RoutingToolbarCount];
// The icon file of a routing bar position in the icon folder.
std::filesystem::path RoutingToolbarIconFile(int index);

// What the main toolbar's start states need from other subsystems.
struct MainToolbarInputs {
    bool gustLayer = false;         // checked state of the gust button
    bool waveLayer = false;         // of the wave button
    int currentEntryCount = 0;      // entries of the current library
    bool currentSelected = false;   // one of them is selected
    bool anyMarks = false;          // marks in the mark files or the user marks, or drawing objects
};

// Fills MainToolbar from the icon set (IconFolder), with the checked
// states of the view's settings; clears Currents/ShowArrows and
// Marks/Show when there is nothing to show. The weather companion flag and
// the AIS display flag the set-up clears belong to their subsystems: the
// caller clears them.
bool InitMainToolbar(const gfx::Window* window, const MainToolbarInputs& inputs);

// "UTC + 2", "UTC - 5": the date-time field's caption for an offset in hours.
std::wstring TimeZoneCaption(int hours);

// Fills RoutingToolbar with its twenty buttons; the caller then applies the
// render mode to the buttons and clears the result-available flag.
bool InitRoutingToolbar(const gfx::Window* window);

// Places TimeBar and SecondTimeBar centred under the main toolbar and sets
// the view's ToolbarBottom and TimeBarBottom, and LayerTop.
void InitTimeBar(const gfx::Window* window);

// Where the map layers start: TimeBarBottom + 8, DIPs.
extern float LayerTop;
