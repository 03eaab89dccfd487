#pragma once
// The routing of the user's route repeated with one input changed, every
// result kept: the sensitivity tests after a single isochrone routing, and
// the comparison of the polars marked in the configuration.

#include <filesystem>
#include <string>
#include <vector>

struct RoutingConfig;
struct RoutingRoute;

// For each sensitivity test switched on (boat speed, wind strength, wind
// timing, in that order) two more runs, the input lowered and raised by
// the test's delta, each track stored as sensitivity track 0..5 of the
// routing stored last. Power, second wind factors and time shift are back
// as they were whenever it returns, also after Escape.
void RunRoutingSweeps();
// The boat-speed test's two runs started on threads of their own before
// the main run, when the shell gives them environments: RunRoutingSweeps
// then takes their results in place of running them, unless the main run
// was stopped. Nothing starts without the test or for another method.
void StartSensitivityRuns();
// The started runs stopped and forgotten.
void DropSensitivityRuns();

// One run per polar marked on (Polar0..3), each with its own file and IRC
// rating and stored as a routing of its own; a polar whose file is missing
// or refused is skipped. Every run takes its time steps from
// AutoLegTimeSteps, prepared first. The boat's own polar is current again
// afterwards, unless Escape stopped a run.
void RunPolarComparison();

// The file of a comparison polar: `name` + ".pol" in the Polars folder.
// Empty when the name is not a bare file name (it would leave the folder)
// or no such file exists.
std::filesystem::path ComparisonPolarFile(const std::filesystem::path& polarsFolder, const std::string& name);

// The time step of each leg (seconds) shared by every boat of the polar
// comparison, read by the routing while ScanBoats is on.
extern std::vector<double> AutoLegTimeSteps;

// With TimestepAuto on, each polar marked on whose file loads proposes a
// step per leg of `route` from its weighted speed, the leg's length and
// Quality; `steps` becomes the smallest proposal of every leg. False, and
// `steps` unchanged, when TimestepAuto is off or no polar loads.
bool ComputeAutoTimeSteps(const RoutingConfig& config, const std::filesystem::path& polarsFolder,
                          const RoutingRoute& route, std::vector<double>& steps);
