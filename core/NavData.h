#pragma once
#include "core/DateTime.h"
#include "core/LonLat.h"

// One sample of the own boat: position, instrument values, values computed
// from them, the GRIB weather and polar targets at the boat, and running
// statistics. Speeds in knots, angles in degrees, depth in metres, logs and
// DTW in nautical miles. The live sample is the shell's CurrentNavData;
// copies of it make the sample history lists.

// A value with its validity: valid once something set it.
struct NavQuantity {
    double value = 0.0;
    bool valid = false;
};

struct NavData {
    double HDOP = 0.0;                 // of the last fix (GGA or GSA)
    DateTime sampleTime;               // UTC; cleared until the first sample
    LonLat MapCentre;                  // where the simulated boat's next step starts; a fix sets it
    bool positionValid = false;        // a position is known
    LonLat BoatPosition;
    NavQuantity BSP;
    NavQuantity SOG;
    NavQuantity HDG;
    NavQuantity COG;
    NavQuantity AWA{-1.0, false};      // -1 until the instruments give it
    NavQuantity AWS{-1.0, false};
    bool windFromPort = false;         // the instrument reports the apparent wind on the left ('L')
    NavQuantity depth;
    NavQuantity spare1;                // held, never set
    NavQuantity waterLog;              // through the water since reset
    NavQuantity gpsLog;                // over ground since reset: great-circle distances between fixes
    NavQuantity waterTemperature;      // degrees C
    NavQuantity VMG;
    NavQuantity cCD;                   // calculated current direction
    NavQuantity cCS;                   // and speed
    NavQuantity cSWD;                  // calculated surface wind direction (relative to the water)
    NavQuantity cSWS;                  // and speed
    NavQuantity cTWD;                  // calculated true wind direction
    NavQuantity cTWS;                  // and speed
    NavQuantity cSWA;                  // calculated surface wind angle

    // Statistics since the last reset (kept by the shell).
    double headingRangeStart = 0.0;    // the arc of headings seen
    double headingRangeEnd = 0.0;
    double bspMinimum = 0.0;
    double bspMaximum = 0.0;
    double swdRangeStart = 0.0;        // the arc of cSWD values seen
    double swdRangeEnd = 0.0;
    double swsMaximum = 0.0;
    double swsMinimum = 0.0;
    double swdAverage = 0.0;           // mean cSWD over the sample history

    bool waypointKnown = false;        // the NMEA input names a destination waypoint
    NavQuantity waypointLatitude;
    NavQuantity waypointLongitude;
    NavQuantity BTW;
    NavQuantity DTW;

    // Weather at the boat from the weather files.
    NavQuantity gribTWD;
    NavQuantity gribTWS;
    NavQuantity gribPRES;              // hPa
    NavQuantity gribGUST;
    NavQuantity gribTCDC;              // %
    NavQuantity gribAPCP;              // mm/h
    NavQuantity gribCAPE;              // J/kg
    NavQuantity gribTEMP;              // degrees C
    NavQuantity gribHUMID;             // %
    NavQuantity gribCD;
    NavQuantity gribCS;
    NavQuantity gribHTSGW;             // m
    NavQuantity gribWVDIR;
    NavQuantity spare2;                // held, never set
    NavQuantity gribSWDIR;
    NavQuantity spare3;                // held, never set

    // Polar targets for the present wind.
    NavQuantity polarBSP;
    NavQuantity polarBSPPercent;       // BSP as a percentage of polarBSP
    NavQuantity polarVMGUp;
    NavQuantity polarVMGDown;
    NavQuantity polarTWAUp;
    NavQuantity polarTWADown;
    NavQuantity polarAWAUp;
    NavQuantity polarAWADown;
    NavQuantity polarBSPUp;
    NavQuantity polarBSPDown;

    NavQuantity yaw;
    NavQuantity pitch;
    NavQuantity roll;
    NavQuantity rudder;
};
