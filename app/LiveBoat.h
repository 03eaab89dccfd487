#pragma once
#include "core/LonLat.h"
#include "core/NavData.h"
#include "core/VmgRecord.h"
#include "weather/WeatherSample.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class Polar;

// The own boat once a second: the weather, polar targets, waypoint and
// histories of the live tick, and the simulated boat that stands in for an
// NMEA feed. Everything runs on the user-interface thread.

struct PolarRatioSample {
    double percent = 0.0;
    double time = 0.0;  // day count
};

// The 15-bit generator of the simulation: 0 to 32767, seeded with the time.
class Random15 {
public:
    explicit Random15(std::uint32_t seed = 1) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }
    int Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7fffu);
    }

private:
    std::uint32_t state_;
};

// What the boat reads of the rest of the program; an empty one answers
// "nothing" (no weather, no polar, no route).
struct LiveBoatSources {
    std::function<double()> utcNow;
    std::function<double()> displayedTime;  // CurrentTime, the simulation's weather time
    std::function<bool()> receiving;        // serial or network input receiving
    std::function<bool(float lon, float lat, double time, WeatherSample&)> weatherAt;
    std::function<bool(float lon, float lat, double time, WeatherSample&)> wavesAt;
    std::function<bool(float lon, float lat, double time, double& direction, double& knots)> currentAt;
    std::function<bool(float lon, float lat, double& depth)> depthAt;
    std::function<const Polar*()> polar;
    std::function<int()> random;  // 0 to 32767
    std::function<const std::vector<LonLat>*()> userRoute;
    std::function<void(LonLat)> updateErblOrigins;
    std::function<void(const NavData&)> recordSample;  // the running comparison recordings
    std::function<void(const NavData&)> updateRepeaters;
    std::function<void()> redraw;
    std::function<void()> startLiveTick;  // timer 45 when it is stopped
};

class LiveBoat {
public:
    LiveBoat(NavData& own, std::vector<LonLat>& trace) : own_(own), trace_(trace) {}

    LiveBoatSources sources;
    double PolarDamping = 0.0;  // seconds; 0 leaves the percentage as it is
    int VmgWindowMinutes = 3;
    bool ShowBoat = true;

    bool SimulationRunning = false;
    double SimulationStartTime = 0.0;  // day count
    double WindOscillationPeriod = 120.0;  // seconds
    double WindOscillationAmplitude = 10.0;  // degrees
    bool SectorResetPending = true;
    bool FirstSamplePending = true;

    std::vector<NavData> NavHistory;  // the last hour of ticks
    std::vector<VmgRecord> VmgHistory;
    std::vector<PolarRatioSample> PolarRatioSamples;
    std::map<int, int> WindSpeedByAngle;

    // Timer 45.
    void LiveTick();
    // Timer 48: one second of dead reckoning and made-up instruments.
    void AdvanceSimulatedBoat();
    // The heading and wind sectors after a new sample.
    void UpdateSailingSectors();
    // The simulation's start state: the boat on the first route point (or
    // 0, 49.5), the waypoint on the second (or off the Needles), 5 kn
    // towards it, logs zeroed, the generator seeded with the time.
    void StartBoatSimulation(std::uint32_t seed);
    void StopBoatSimulation() { SimulationRunning = false; }

    NavData& Sample() { return own_; }
    Random15 generator;

private:
    int Draw();
    void WeatherAtBoat(double time);
    void PolarTargets(double time);

    NavData& own_;
    std::vector<LonLat>& trace_;
};

// The polar target of one point of sail: angle a and speed b at
// surface-wind speed S. False when a is no target angle (0 < a < 180
// upwind, 0 < a <= 180 downwind).
struct VmgTarget {
    double twa = 0, awa = 0, bsp = 0, vmg = 0;
};
bool ComputeVmgTarget(double a, double b, double S, bool downwind, VmgTarget& out);

// Folded into [0, 360) by whole turns.
double Fold360(double angle);
