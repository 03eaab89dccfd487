#pragma once
// The particles of the wind animation: the animation thread steps them, the
// map's particle layer draws their trails. Both take WindParticlesMutex.

#include "core/LonLat.h"

#include <mutex>
#include <vector>

struct WindParticle {
    float lon = 0, lat = 0;  // degrees, longitude at 180 or below when placed
    int age = 0;             // steps left to live; 0: respawned at the next step
    double windDirection = 0, windSpeed = 0;  // from, degrees; knots (last query)
    std::vector<LonLat> trail;                // positions passed, oldest first
};

extern std::vector<WindParticle> WindParticles;
extern int WindParticleCount;  // particles in use
extern std::mutex WindParticlesMutex;
// LiveMode as it was when the animation started.
extern bool LiveBeforeAnimation;
