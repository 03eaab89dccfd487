#pragma once
#include "nmea/AisDecoder.h"
#include "nmea/NmeaInfo.h"

#include <string_view>
#include <variant>

// The sentence catalogue: per recognised sentence its packet, the parser
// that fills it from the sentence text (accept or reject) and the rule
// that applies it to NmeaInfo. Empty fields leave the packet's defaults:
// 0, or NmeaNoValue for speeds, courses, headings and wind.

struct NmeaTime {
    int hour = 0, minute = 0, second = 0, fraction = 0;
};

struct BwcPacket {
    NmeaTime utc;
    double latitude = 0; char ns = 0;
    double longitude = 0; char ew = 0;
    double bearingTrue = 0; char bearingTrueUnit = 0;
    double bearingMagnetic = 0; char bearingMagneticUnit = 0;
    double distance = 0; char distanceUnit = 0;
    char waypointId[15] = {};
};
struct GgaPacket {
    NmeaTime utc;
    double latitude = 0; char ns = 0;
    double longitude = 0; char ew = 0;
    int quality = 0, satellitesInUse = 0;
    double HDOP = 0, altitude = 0; char altitudeUnit = 0;
    double geoidSeparation = 0; char geoidUnit = 0;
    double differentialAge = 0; int differentialStation = 0;
};
struct GllPacket {
    double latitude = 0; char ns = 0;
    double longitude = 0; char ew = 0;
    NmeaTime utc;
    char status = 0;      // the mode letter of the seven-field form
    char dataStatus = 0;  // 'A' valid, 'V' not
};
struct GsaPacket {
    char selectionMode = 0;
    int fixType = 0;
    int satellites[12] = {};
    double PDOP = 0, HDOP = 0, VDOP = 0;
};
struct GsvPacket {
    int sentences = 0, sentenceNumber = 0, inView = 0;
    NmeaSatellite groups[4] = {};
};
struct RmbPacket {
    char status = 0;
    double crossTrackError = 0; char steer = 0;
    char originId[8] = {};
    char destinationId[15] = {};
    double latitude = 0; char ns = 0;
    double longitude = 0; char ew = 0;
    double range = 0, bearing = 0, closingVelocity = 0;
    char arrival = 0;
};
struct RmcPacket {
    NmeaTime utc;
    char status = 0;
    double latitude = 0; char ns = 0;
    double longitude = 0; char ew = 0;
    double speed = NmeaNoValue, course = NmeaNoValue;
    int day = 0, month = 0, year = 0;  // month 0-11 and year since 1900 once accepted
    double variation = 0; char variationSide = 0;
    char mode = 0;
};
struct VtgPacket {
    double courseTrue = NmeaNoValue; char courseTrueUnit = 0;
    double courseMagnetic = NmeaNoValue; char courseMagneticUnit = 0;
    double speedKnots = NmeaNoValue; char speedKnotsUnit = 0;
    double speedKmh = NmeaNoValue; char speedKmhUnit = 0;
};
struct DbtPacket {
    double feet = 0; char feetUnit = 0;
    double metres = 0; char metresUnit = 0;
    double fathoms = 0; char fathomsUnit = 0;
};
struct DptPacket { double depth = 0, offset = 0; };
struct MtwPacket { double temperature = 0; char unit = 0; };
struct MwvPacket {
    double angle = NmeaNoValue; char reference = 0;
    double speed = NmeaNoValue; char unit = 0;
    char status = 0;
};
struct VhwPacket {
    double headingTrue = NmeaNoValue; char headingTrueUnit = 0;
    double headingMagnetic = NmeaNoValue; char headingMagneticUnit = 0;
    double speedKnots = NmeaNoValue; char speedKnotsUnit = 0;
    double speedKmh = NmeaNoValue; char speedKmhUnit = 0;
};
struct VlwPacket {
    double total = 0; char totalUnit = 0;
    double trip = 0; char tripUnit = 0;
};
struct VwrPacket {
    double angle = NmeaNoValue; char side = 0;
    double speedKnots = NmeaNoValue; char speedKnotsUnit = 0;
    double speedMs = NmeaNoValue; char speedMsUnit = 0;
    double speedKmh = NmeaNoValue; char speedKmhUnit = 0;
};
struct HdgPacket {
    double heading = NmeaNoValue;
    double deviation = 0; char deviationSide = 0;
    double variation = 0; char variationSide = 0;
};
struct XdrPacket {
    char yawType = 0; double yaw = 0; char yawUnit = 0;
    char pitchType = 0; double pitch = 0; char pitchUnit = 0;
    char rollType = 0; double roll = 0; char rollUnit = 0;
};
struct RsaPacket {
    double starboard = 0; char starboardStatus = 0;
    double port = 0; char portStatus = 0;
};
struct VdmPacket {
    char text[256] = {};  // the sentence, cut at 255 characters
    int length = 0;
};

using NmeaPacket =
    std::variant<std::monostate, BwcPacket, GgaPacket, GllPacket, GsaPacket, GsvPacket, RmbPacket, RmcPacket,
                 VtgPacket, DbtPacket, DptPacket, MtwPacket, MwvPacket, VhwPacket, VlwPacket, VwrPacket,
                 HdgPacket, XdrPacket, RsaPacket, VdmPacket>;

// Fills `packet` from the whole sentence for the given type bit; false when
// the sentence does not fit its format (the packet is then meaningless).
bool ParseNmeaSentence(int type, std::string_view sentence, NmeaPacket& packet);

// Applies a parsed packet; VDM goes to the AIS assembly `ais`.
void ApplyNmeaPacket(const NmeaPacket& packet, NmeaInfo& info, AisAssemblyState& ais);

// Degrees from a ddmm.mmmm value and its hemisphere: negated unless the
// character is `positive`; converted only when it is one of the pair.
double NmeaPositionDegrees(double value, char hemisphere, char positive, char negative);
