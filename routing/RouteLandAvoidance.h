#pragma once
// Clearing the user route of land: detour points beside land, shortcuts
// over water, points on or near land dropped, in up to five cycles. The run
// holds the user-interface thread; the Escape watcher stops it through the
// running flag.
#include <atomic>
#include <functional>

class CoastlineReader;
struct Route;
struct RoutingConfig;

// Up while AvoidLandOnRoute runs; the Escape watcher lowers it to stop the
// run. The caller raises it before it starts the watcher (a press caught
// before the run begins then stops it as well).
extern std::atomic<bool> AvoidLandRunning;

// A point is at sea when it and the points this far (degrees) east, west,
// north and south of it are outside land.
inline constexpr double LandAvoidanceSeaMargin = 0.2;

// Reshapes the route; `redraw` is called as the route changes. The first
// and last points never move. True when no leg crosses land at the end;
// false (the caller warns, lines 257 and 196) when five cycles did not
// clear it or the run was stopped first. Lowers AvoidLandRunning at its end;
// a run started with it down stops at once.
bool AvoidLandOnRoute(Route& route, const RoutingConfig& config, CoastlineReader& coastlines,
                      const std::function<void()>& redraw);
