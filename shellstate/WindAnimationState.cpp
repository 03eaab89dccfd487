/*
 * Provides the storage behind the wind animation's shared state, empty at start.
 */
#include "shellstate/WindAnimationState.h"

std::vector<WindParticle> WindParticles;
int WindParticleCount = 0;
std::mutex WindParticlesMutex;
bool LiveBeforeAnimation = false;
