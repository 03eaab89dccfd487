#pragma once

// One live tick's velocity made good, kept for the VMG graph.
struct VmgRecord {
    double time = 0.0;       // UTC day count
    double windSpeed = 0.0;  // knots
    double windAngle = 0.0;  // degrees
    double vmg = 0.0;        // knots, negative when sailing away from the wind
};
