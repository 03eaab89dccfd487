#pragma once
#include <cstdint>

// One AIS observation of a time step of a replayed NMEA log. Fields a
// message does not carry stay 0.
struct AisTrackSample {
    std::uint32_t MMSI = 0;
    double time = 0.0;                     // day count of the step boundary being collected
    std::int32_t navigationalStatus = 15;  // 15 unless a class A report gave it
    float latitude = 0.0f;
    float longitude = 0.0f;
    bool hasPosition = false;              // latitude and longitude both non-zero
    std::int32_t positionAccuracy = 0;
    std::int32_t trueHeading = 0;
    float courseOverGround = 0.0f;         // degrees
    float speedOverGround = 0.0f;          // knots
    float rateOfTurn = 0.0f;               // degrees per minute
};
