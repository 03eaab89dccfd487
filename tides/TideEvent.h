#pragma once
// High and low waters of the reference-port timetables, and what they tell
// about a moment.

#include <cstdint>

// One line of a timetable file.
struct TideEvent {
    std::uint8_t IsHighWater = 0;  // 1 high water, 0 low water
    double Time = 0.0;             // day count, UTC
    double Height = 0.0;           // metres, as the file gives it
    double Coefficient = 0.0;      // tide coefficient, as the file gives it
};

// The answer of TideStationList::TideHourAt; all zero when the timetable does
// not cover the moment.
struct TideHour {
    std::uint8_t NextIsHighWater = 0;
    double Coefficient = 0.0;         // that of the previous event
    double HoursFromHighWater = 0.0;  // negative before a high water, positive after
    double HoursFromLowWater = 0.0;   // the same for low water
};
