#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// Sentence type bits: a packet's type and the bit its sentence sets in
// NmeaInfo::mask. 0 means not recognised.
enum NmeaSentenceBit : int {
    NMEA_BWC = 0x1,
    NMEA_GGA = 0x2,
    NMEA_GLL = 0x4,
    NMEA_GSA = 0x8,
    NMEA_GSV = 0x10,
    NMEA_RMB = 0x20,
    NMEA_RMC = 0x40,
    NMEA_VTG = 0x80,
    NMEA_DBT = 0x100,
    NMEA_DPT = 0x200,
    NMEA_MTW = 0x400,
    NMEA_MWV = 0x800,
    NMEA_VHW = 0x1000,
    NMEA_VLW = 0x2000,
    NMEA_VWR = 0x4000,
    NMEA_HDG = 0x8000,
    NMEA_XDR = 0x10000,
    NMEA_RSA = 0x20000,
    NMEA_VDM = 0x40000,
};

// One decoded AIS message, raw values as transmitted (ITU-R M.1371); texts
// end at their first '@' (the padding). A decoder writes only the fields of
// its type; message type 0 marks an empty or failed slot.
struct AisMessage {
    std::uint8_t aidType = 0;
    char callSign[11] = {};
    std::uint32_t courseOverGround = 0;   // tenths of a degree
    char destination[24] = {};
    std::uint32_t toBow = 0;              // metres
    std::uint8_t toPort = 0;
    std::uint8_t toStarboard = 0;
    std::uint32_t toStern = 0;
    std::uint8_t draught = 0;             // tenths of a metre
    std::uint32_t etaMonth = 0, etaDay = 0, etaHour = 0, etaMinute = 0;
    std::uint32_t imoNumber = 0;
    double latitude = 0.0;                // degrees; 91 not available
    double longitude = 0.0;               // degrees; 181 not available
    std::uint8_t messageType = 0;
    char name[21] = {};
    char aidName[21] = {};
    char aidNameExtension[16] = {};
    std::uint8_t navigationalStatus = 0;
    std::uint8_t offPosition = 0;
    std::uint8_t positionAccuracy = 0;
    std::int8_t rateOfTurn = 0;           // signed raw value
    std::uint8_t shipType = 0;
    std::uint32_t speedOverGround = 0;    // tenths of a knot (knots for type 9)
    std::uint32_t trueHeading = 0;        // 511 not available
    std::uint32_t MMSI = 0;
    std::uint8_t utcSecond = 0;
    std::uint8_t partNumber = 0;          // type 24: 0 part A (name), 1 part B
};

struct NmeaSatellite {
    std::int32_t id = 0;
    std::int32_t inUse = 0;
    std::int32_t elevation = 0;
    std::int32_t azimuth = 0;
    std::int32_t signal = 0;
};

// AIS messages one parse can complete. A serial block of 1024 bytes holds
// at most about twenty AIS sentences; messages beyond the slots are dropped.
inline constexpr int AisMessageSlots = 32;

// An empty field of a speed, course, heading or wind sentence is written
// as "no value", never as a valid 0.
inline constexpr double NmeaNoValue = std::numeric_limits<double>::quiet_NaN();
inline bool NmeaHasValue(double v) { return !std::isnan(v); }

// Everything the NMEA sentences say, kept field by field: a field holds its
// value until a sentence writes it again. Units as the comments say; the
// fields marked "or no value" may hold NmeaNoValue.
struct NmeaInfo {
    std::int32_t mask = 0;                 // bits of the sentences applied since the owner cleared it
    std::int32_t year = 0;                 // since 1900
    std::int32_t month = 0;                // 0 to 11
    std::int32_t day = 0;                  // 1 to 31
    std::int32_t hour = 0, minute = 0, second = 0;
    std::int32_t fraction = 0;             // digits after the point as one integer
    std::int32_t satellitesInUse = 0;
    std::int32_t satellitesInView = 0;
    std::array<NmeaSatellite, 12> satellites{};
    double PDOP = 0.0, HDOP = 0.0, VDOP = 0.0;
    std::int32_t fixQuality = 0;           // GGA quality, 0 invalid
    std::int32_t fixMode = 0;              // 1 none, 2 2-D, 3 3-D
    double latitude = 0.0, longitude = 0.0;  // degrees, north and east positive
    double altitude = 0.0;                 // metres
    double magneticVariation = 0.0;        // degrees, east positive
    char magneticVariationSide = 0;
    char windSide = 0;                     // 'L' or 'R'
    double apparentWindAngle = 0.0;        // 0 to 180, or no value
    double apparentWindSpeed = 0.0;        // knots, or no value
    double trueWindAngle = 0.0;            // 0 to 180, or no value
    double trueWindSpeed = 0.0;            // knots, or no value
    double speedThroughWater = 0.0;        // knots, or no value
    double speedOverGround = 0.0;          // knots, or no value
    double headingMagnetic = 0.0;          // or no value
    double headingTrue = 0.0;              // or no value
    double courseOverGround = 0.0;         // true, or no value
    double courseOverGroundMagnetic = 0.0; // or no value
    double totalLog = 0.0;                 // nautical miles
    double tripLog = 0.0;
    double waterTemperature = 0.0;         // degrees C
    double waypointLatitude = 0.0, waypointLongitude = 0.0;
    char waypointId[8] = {};               // up to 7 characters
    double bearingToWaypointMagnetic = 0.0;
    double bearingToWaypointTrue = 0.0;
    double distanceToWaypoint = 0.0;       // nautical miles
    double crossTrackError = 0.0;          // nautical miles
    std::int32_t arrived = 0;
    std::int32_t routeDataInvalid = 0;
    double depth = 0.0;                    // metres
    double transducerOffset = 0.0;         // metres
    double yaw = 0.0, pitch = 0.0, roll = 0.0;
    double rudderAngle = 0.0;
    std::int32_t aisMessageCount = 0;      // slots used in this parse
    std::array<AisMessage, AisMessageSlots> aisMessages{};
};
