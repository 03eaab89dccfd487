#pragma once
// What the light procedure remembers between lights: where the last one
// stood and the description last emitted there, so the sectors of one light
// show its description once.
#include <optional>
#include <string>
#include <utility>

struct LightMemory {
    std::optional<std::pair<double, double>> position;  // latitude, longitude
    std::string description;

    // Before a redraw: the next light is always at a new position.
    void Reset() { *this = LightMemory{}; }
};
