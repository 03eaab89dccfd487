#pragma once
#include <array>
#include <cstdint>
#include <string>

// The summary of one routing run, kept with its stored routing. A single
// (non-sweep) run keeps an empty one: all zero, no polar name.
struct RoutingRunInfo {
    std::int32_t runNumber = 0;
    std::int32_t powerPercent = 0;         // boat power of the run
    std::string polarName;
    double ratingFactor = 0.0;             // IRC value of a boat sweep, 1.0 for other sweeps
    std::int32_t windFactorPercent = 0;
    std::int32_t windLagHours = 0;
    std::int32_t currentFactorPercent = 0;
    std::int32_t currentLagHours = 0;
    std::int32_t startShiftHours = 0;
    std::array<double, 12> statistics{};   // the run's (minimum, maximum) pairs
    std::int32_t boatStepCount = 0;
    std::int32_t poolSize = 0;             // points in the router's pool
    bool routingActive = false;
    std::int32_t routingStatus = 0;
};
