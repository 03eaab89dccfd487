#pragma once
#include "core/DateTime.h"

#include <string>

// Every routing setting and the boat values of the chosen boat file. Field
// names are the settings keys (section Routing unless noted); the values
// given are the settings' defaults. The live record is CurrentRoutingConfig;
// each stored routing keeps a copy.
struct RoutingConfig {
    std::wstring BoatName;  // as typed in the boat dialog

    bool FromBoat = false;
    int Timestep = 60;  // minutes
    bool TimestepAuto = true;
    int MaxIterations = 5000;
    bool StopRequested = false;  // the run was stopped with Escape
    int Method = 2;
    bool HistoricalSelection = false;
    int PruningMethod = 0;
    int NbInitialAngles = 181, InitialAngles = 1, NbFurtherAngles = 51, FurtherAngles = 3;
    int AutoNbInitialAngles = 181, AutoInitialAngles = 1, AutoNbFurtherAngles = 51, AutoFurtherAngles = 3;
    bool Ellipse = true;
    int Eccentricity = 75;  // percent of the leg length
    int Quality = 3;
    int NbIsochrones = 30;
    int Reserved60 = 0;  // carried in routing files without meaning
    bool CheckOnLand = true;
    bool Magnet = false;  // [Route]
    bool AvoidCoasts = true;
    int CoastsQuality = 2;
    bool AvoidBarriers = true;
    bool Lock = true;  // [Barriers]

    // Boat values, section Boat of the current boat file
    bool SplineInterpolation = true;
    int Power = 100;
    bool Night = false;
    int PowerNight = 90;
    bool DegradationVMGUp = false;
    int AngleDegradationVMGUp = 0;
    bool DegradationVMGDn = false;
    int AngleDegradationVMGDn = 0;
    int TackLossSpeed = 70;
    int TackDuration = 30;
    bool Engine = true;
    double LowSpeed = 4.0, EngineSpeed = 4.85, EngineConsumption = 1.5;

    bool NoRoutingOutside = true;
    bool IntegrateGusts = false;
    int IntegratedGustMin = 12, IntegratedGustMax = 20;
    double IntegratedGustCoeff = 0.25;
    bool AvoidStorms = true;
    int CAPEMax = 3000;  // J/kg, a multiple of 500
    bool SeaState = false;
    int SeaStateUp = 80, SeaStateDown = 115;
    int Reserved136 = 0;
    int WindMin = 0, WindMax = 35;  // knots
    bool UniqueWind = false;        // the manual wind replaces the GRIB
    double WindForce = 10.0, WindDirection = 270.0;

    // Manual wind schedule
    int WindNbDates = 0;
    DateTime WindDate0, WindDate1, WindDate2;
    int Reserved177 = 0, Reserved181 = 0;
    int DeltaHrs2 = 1, DeltaHrs3 = 3;
    float WindForce0 = 10.0f, WindForce1 = 10.0f, WindForce2 = 10.0f, WindForce3 = 10.0f;
    int WindDirection0 = 270, WindDirection1 = 270, WindDirection2 = 270, WindDirection3 = 270;

    int StraitSegment = 10;  // [Route], whole nautical miles
    bool CheckDepth = false; // [Bathymetry]
    double WaveHeightMax = 4.5;
    bool WaveNoPeriod = true;
    double WavePeriodMin = 4.5, WavePeriodMax = 4.5;
    bool WaveNoAngle = true;
    double WaveAngleMin = 4.5, WaveAngleMax = 4.5;

    std::string Polar = "First 31.7";       // polar name (file title)
    std::string SetOfSails = "First 31.7";  // sail-set name

    // Sweeps, each with the value of the last run and the reference value
    bool ScanPolar = false;
    int MinPolar = 80, MaxPolar = 100, StepPolar = 5, PowerInEffect = 0;
    bool ScanWindIntensity = false;
    int MinWindIntensity = 90, MaxWindIntensity = 110, StepWindIntensity = 5, WindFactorInEffect = 100;
    int WindIntensityReference = 100;  // percent
    bool ScanWindLag = false;
    int MinWindLag = -6, MaxWindLag = 6, StepWindLag = 1, WindLagInEffect = 0;
    int WindLagReference = 0;  // hours
    bool ScanCurrentIntensity = false;
    int MinCurrentIntensity = 100, MaxCurrentIntensity = 150, StepCurrentIntensity = 5,
        CurrentFactorInEffect = 0;
    int CurrentIntensityReference = 100;
    bool ScanCurrentLag = false;
    int MinCurrentLag = -6, MaxCurrentLag = 6, StepCurrentLag = 1, CurrentLagInEffect = 0;
    int CurrentLagReference = 0;
    bool ScanStart = false;
    int MinStart = -3, MaxStart = 3, StepStart = 1, StartShiftInEffect = 0;

    bool TestSensitivityPolar = true;
    int TestSensitivityPolarDelta = 10;
    bool TestSensitivityWindIntensity = false;
    int TestSensitivityWindIntensityDelta = 10;
    bool TestSensitivityWindLag = false;
    int TestSensitivityWindLagDelta = 1;
    bool ScanDeselect = true;
    bool ScanBoats = false;

    // The polar set: up to four boats in one run
    std::string PolarName0, PolarName1, PolarName2, PolarName3;
    double IRC0 = 1.0, IRC1 = 1.0, IRC2 = 1.0, IRC3 = 1.0;
    bool Polar0 = true, Polar1 = true, Polar2 = true, Polar3 = true;
};

extern RoutingConfig CurrentRoutingConfig;

// The user picked the departure on the routing parameters page; while it is
// clear a run starts at the displayed time. The options dialog clears it
// when it builds its pages.
extern bool DepartureChosen;
