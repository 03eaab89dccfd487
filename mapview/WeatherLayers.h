#pragma once
#include <functional>

// The weather, wave, current and zone layers of the map frame, drawn from
// the wind, wave and current libraries at the frame's time and entries
// (CurrentFrame).
// RegisterMapLayers fills their slots.
void RegisterWeatherLayers();

// The main toolbar's toggles these layers follow, read at every frame:
// the gust speed in place of the mean wind, and the wave arrows at the grid
// points with the grid's lines. Empty: off.
extern std::function<bool()> GustModeOn;
extern std::function<bool()> WavesOnGridOn;
