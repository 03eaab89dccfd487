#pragma once
#include <cmath>

// Speed vectors of the wind and current computations: a speed s along a
// bearing b (degrees) is (s sin b, s cos b), east and north, in single
// precision; the direction of (x, y) is atan2(x, y) in degrees.
struct SpeedVector {
    float x = 0.0f;
    float y = 0.0f;

    static SpeedVector Along(double speed, double bearingDegrees)
    {
        const double b = bearingDegrees * 0.017453292519943295;
        return {float(speed * std::sin(b)), float(speed * std::cos(b))};
    }
    SpeedVector operator+(SpeedVector o) const { return {x + o.x, y + o.y}; }
    SpeedVector operator-(SpeedVector o) const { return {x - o.x, y - o.y}; }
    SpeedVector operator-() const { return {-x, -y}; }
    bool operator==(const SpeedVector&) const = default;
    double Length() const { return std::sqrt(double(x) * x + double(y) * y); }
    double Direction() const { return std::atan2(double(x), double(y)) * 57.29577951308232; }
};
