#pragma once
// The routing configuration record lives in core, where the settings, the
// weather queries and the route read it too.
#include "core/RoutingConfig.h"
