#pragma once
#include <array>
#include <memory>

class Polar;
class SailSet;

// Loads every data set once, after the main window exists and before it is
// shown, each step written to the log and shown on the splash. False only
// when no polar could be loaded (the polar file dialog cancelled).
// A step whose subsystem is not in the program yet is written to the log
// as skipped.
bool AppInitialise();

// The start-up's wind and wave steps, run again for a new GRIB folder: the
// wind library read from it (true when a wind file loaded, the time bar then
// on its range), the wave library with the waves button's enabled state.
bool LoadWindsStep();
void LoadWavesStep();

// The polar of [Routing] Polar; a file missing or unusable (its message
// shown) gives the shipped polar on the first opening, else the polar file
// dialog. False when no polar was loaded.
bool LoadDefaultPolar();
// A polar made current: the message when Recompute switched its spline
// off, and [Boat] SplineInterpolation following its flag, in memory and in
// the current boat file.
void KeepSplineSetting(const Polar& polar);
void LoadDefaultSails();

// The boat's polar and sail set made current at start-up.
extern std::unique_ptr<Polar> PolarPtr;
extern std::unique_ptr<SailSet> SailSetPtr;

// The placement clamp of the start-up: X, Y at least 0, the size at most the
// screen's, and the window moved back onto the screen.
void ClampWindowPlacement(int& x, int& y, int& width, int& height, int screenWidth, int screenHeight);

// The start-up steps timed while CHRONO_START is on, in report order.
enum StartupStep {
    StepGshhs, StepTss, StepMarks, StepCities, StepTides, StepCurrents, StepRoute, StepBarriers,
    StepToolbars, StepColors, StepPanels, StepRepeaters, StepWinds, StepWaves, StepPolar, StepSails,
    StepRasters, StepVectors, StepBathymetry, StartupStepCount
};
// The report on standard output: one line per step and the total.
void WriteStartupTimings();

// "<what>: skipped, <subsystem> not in the program yet", in the log.
void LogSkippedStep(const char* what, const char* subsystem);
