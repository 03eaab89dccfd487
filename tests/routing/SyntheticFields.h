#pragma once
#include <cmath>
#include <functional>
#include <vector>

#include "routing/RoutingConfig.h"
#include "routing/RoutingServices.h"

// Weather the tests make up: wind the same everywhere, possibly changing
// with time, and a uniform current.
class UniformWind : public RoutingWind {
public:
    // direction (from, degrees) and speed (knots) at a day count
    using Field = std::function<void(double dayCount, double& direction, double& knots)>;
    explicit UniformWind(Field field) : field_(std::move(field)) {}
    UniformWind(double direction, double knots)
        : field_([direction, knots](double, double& d, double& k) { d = direction, k = knots; })
    {
    }
    int WeatherAt(float, float, double dayCount, const RoutingConfig&, RoutingWeatherSample& sample) const override
    {
        field_(dayCount, sample.windDirection, sample.windSpeed);
        return 0;
    }
    bool HasWeatherAt(float, float, const RoutingConfig&, double) const override { return true; }

private:
    Field field_;
};

class UniformCurrent : public RoutingCurrents {
public:
    UniformCurrent(double direction, double knots) : direction_(direction), knots_(knots) {}
    int CurrentAt(float, float, double, double& direction, double& knots) const override
    {
        direction = direction_;
        knots = knots_;
        return 0;
    }

private:
    double direction_, knots_;
};

// Land west of a meridian.
class LandWestOf : public RoutingCoastline {
public:
    explicit LandWestOf(float lon) : lon_(lon) {}
    bool CrossesLand(const RoutingPoint& step) const override
    {
        return step.position.lon < lon_ || step.previousPosition.lon < lon_;
    }

private:
    float lon_;
};
