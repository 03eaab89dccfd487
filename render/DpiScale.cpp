/*
 * Defines the one shared pair of scale factors, 1 until set.
 */
#include "render/DpiScale.h"

DpiScaleFactors DpiScale;
