#pragma once
#include "core/DateTime.h"
#include "core/LonLat.h"

#include <cstdint>
#include <string>

// One boat of a race, as the race loader reads it from the race's DCC file
// and the race-position text updates it.
struct RacerEntry {
    std::int32_t id = 0;          // DCC line number from 1, then the id of the IDS line of the same name
    std::int32_t raceNumber = 0;  // given by the race-position text
    std::wstring name;            // first DCC field; matched against the IDS names, drawn beside the racer
    std::wstring secondText;
    std::wstring label;           // drawn as a second label line when asked
    std::int32_t colour = 0;      // 0x00BBGGRR
    LonLat position;              // last reported, degrees (south and west negative)
    DateTime positionTime;        // cleared until a position comes
    float course = 0.0f;          // over ground, degrees
    float speed = 0.0f;           // knots
};
