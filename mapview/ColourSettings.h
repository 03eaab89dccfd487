#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

class RenderContext;

// Pushes the colour settings into the render context's slots and their
// brushes, and writes them to Config.ini ([Winds] ColorZones excepted: it
// is written with all settings at shut-down). Without a render target the
// device resources are made, which build the brushes from the slots.
void SaveColorSettings(RenderContext& rc);
// The same without writing: the slots and brushes take the settings.
void ApplyColorSettings(RenderContext& rc);
// Whether the settings' colours reached the render context yet.
extern bool ColorSettingsApplied;

// The S-52 depth-colour styles: CHBRN, LANDA, DEPIT, DEPVS, DEPMS, DEPMD,
// DEPDW of colour table 0, as red, green, blue.
struct Rgb8 {
    uint8_t r, g, b;
};
inline constexpr std::array<std::string_view, 7> S52DepthTokens = {"CHBRN", "LANDA", "DEPIT", "DEPVS",
                                                                  "DEPMS", "DEPMD", "DEPDW"};
extern const std::array<std::array<Rgb8, 7>, 11> S52DepthStyles;

// Sets one colour of the S-52 library's table 0; empty while the library
// does not exist (its owner fills it in).
extern std::function<void(std::string_view token, Rgb8 colour)> SetS52DepthColour;

// What the Vector Chart dialog (633) enables for the S-52 display category
// (a letter): 'D' base disables the five text and light controls and the
// anchoring information; 'S' standard enables the five but not anchoring;
// any other letter enables all and checks anchoring. The dialog applies the
// states to its controls and the anchoring flag to the vector charts.
inline constexpr std::array<int, 5> VectorChartTextControls = {1310, 1305, 1306, 1309, 1307};
inline constexpr int VectorChartAnchoringControl = 1304;
struct VectorChartOptionStates {
    bool textControlsEnabled = true;
    bool anchoringEnabled = true;
    bool anchoringChecked = true;  // and the charts' anchoring-information flag
};
VectorChartOptionStates VectorChartOptionsFor(char displayCategory);

// Gives the S-52 library the style of [S57] StyleOfPlib: nothing without
// the library or for a style outside 0 to 10. False when nothing was set.
bool ApplyS52DepthStyle();
