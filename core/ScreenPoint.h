#pragma once

// A point on the map window in device-independent pixels.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};
