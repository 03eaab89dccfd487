/*
 * Turns one NMEA sentence into a typed packet and folds that packet into the shared NmeaInfo.
 * ParseNmeaSentence picks a parser by type; the parser fills a fresh packet inside the variant
 * and, for nearly all types, accepts it on the field count NmeaScan reports. ApplyNmeaPacket then
 * visits the variant, turning positions into signed degrees and marked speeds into knots. The
 * steps are separate calls, and a packet whose parse returned false must not be applied, as it may
 * be half filled. NmeaInfo builds up over many sentences: GSA looks its satellites up in the table
 * GSV wrote, and fields such as latitude are overwritten by several types.
 */
#include "nmea/NmeaSentences.h"

#include "nmea/NmeaParser.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// With 4807.038 and 'N', d is 48 and the remaining 7.038 minutes give 0.1173, so the result is
// 48.1173. The sign is set before the split and the cut goes toward zero, so the same value with
// 'S' splits into -48 and -7.038 and gives the mirrored -48.1173. A character outside the pair
// returns the negated raw value, still in ddmm form.
double NmeaPositionDegrees(double value, char hemisphere, char positive, char negative)
{
    if (hemisphere != positive) value = -value;
    if (hemisphere == positive || hemisphere == negative) {
        // A garbled field ("1e400") is no position; the cast below would
        // be undefined for it.
        if (!(std::fabs(value) < 1e15)) return std::nan("");
        const double d = double(static_cast<long long>(value / 100.0));  // cut toward zero
        value = (value - d * 100.0) / 60.0 + d;
    }
    return value;
}

namespace {

// A time text scanned by %s; true when it parses.
bool ScanTime(const char (&text)[256], NmeaTime& time)
{
    // ParseNmeaTime reports success as 0. The text must be terminated, which the callers prepare
    // by zeroing the buffer before the scan.
    return ParseNmeaTime(text, int(std::strlen(text)), time) == 0;
}

bool ParseBwc(std::string_view s, BwcPacket& p)
{
    char time[256] = {};
    if (NmeaScan(s, "BWC,%s,%f,%C,%f,%C,%f,%C,%f,%C,%f,%C,%s*",
                 {time, p.latitude, p.ns, p.longitude, p.ew, p.bearingTrue, p.bearingTrueUnit, p.bearingMagnetic,
                  p.bearingMagneticUnit, p.distance, p.distanceUnit, p.waypointId}) != 12)
        return false;
    NmeaTime t;
    // An unreadable time does not reject the sentence here: utc keeps its zeros and the waypoint
    // data is still accepted. GGA, GLL and RMC return false in that case.
    if (ScanTime(time, t)) p.utc = t;
    return true;
}

bool ParseGga(std::string_view s, GgaPacket& p)
{
    char time[256] = {};
    if (NmeaScan(s, "GGA,%s,%f,%C,%f,%C,%d,%d,%f,%f,%C,%f,%C,%f,%d*",
                 {time, p.latitude, p.ns, p.longitude, p.ew, p.quality, p.satellitesInUse, p.HDOP, p.altitude,
                  p.altitudeUnit, p.geoidSeparation, p.geoidUnit, p.differentialAge, p.differentialStation}) != 14)
        return false;
    return ScanTime(time, p.utc);
}

bool ParseGll(std::string_view s, GllPacket& p)
{
    char time[256] = {};
    char status[256] = {};
    // Both scans have to match. This one puts the sixth field in p.status; the next goes over the
    // sentence again, takes the sixth field as text and overwrites p.status with the seventh.
    if (NmeaScan(s, "GLL,%f,%C,%f,%C,%s,%C*", {p.latitude, p.ns, p.longitude, p.ew, time, p.status}) != 6)
        return false;
    if (NmeaScan(s, "GLL,%f,%C,%f,%C,%s,%s,%C*", {p.latitude, p.ns, p.longitude, p.ew, time, status, p.status}) != 7)
        return false;
    p.dataStatus = status[0];
    return ScanTime(time, p.utc);
}

bool ParseGsa(std::string_view s, GsaPacket& p)
{
    // Two leading fields, 12 satellite slots and three DOP values make up the 17 demanded below.
    int* n = p.satellites;
    return NmeaScan(s, "GSA,%C,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%f,%f,%f*",
                    {p.selectionMode, p.fixType, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10],
                     n[11], p.PDOP, p.HDOP, p.VDOP}) == 17;
}

bool ParseGsv(std::string_view s, GsvPacket& p)
{
    NmeaSatellite* g = p.groups;
    const int fields = NmeaScan(s, "GSV,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d*",
                                {p.sentences, p.sentenceNumber, p.inView, g[0].id, g[0].elevation, g[0].azimuth,
                                 g[0].signal, g[1].id, g[1].elevation, g[1].azimuth, g[1].signal, g[2].id,
                                 g[2].elevation, g[2].azimuth, g[2].signal, g[3].id, g[3].elevation, g[3].azimuth,
                                 g[3].signal});
    // In 64 bits: the numbers are whatever the sentence says, up to INT_MAX.
    const int64_t i = p.sentenceNumber, v = p.inView;
    // A full sentence has three counts and four groups of four numbers, 19 in all. The last one
    // may stop early: with 10 satellites in view, sentence 3 would reach place 12, so 4 * (10 -
    // 12) + 19 = 11, which is the three counts and two groups. More fields than expected, such as
    // padding groups, are accepted too.
    const int64_t expected = 4 * i <= v ? 19 : 4 * (v - 4 * i) + 19;
    return fields >= expected && fields <= 19;
}

bool ParseRmb(std::string_view s, RmbPacket& p)
{
    return NmeaScan(s, "RMB,%C,%f,%C,%s,%s,%f,%C,%f,%C,%f,%f,%f,%C*",
                    {p.status, p.crossTrackError, p.steer, p.originId, p.destinationId, p.latitude, p.ns,
                     p.longitude, p.ew, p.range, p.bearing, p.closingVelocity, p.arrival}) == 13;
}

bool ParseRmc(std::string_view s, RmcPacket& p)
{
    char time[256] = {};
    // The date has no separators, so %2d cuts it into pairs: 230394 gives day 23, month 3, year
    // 94.
    const int fields = NmeaScan(s, "RMC,%s,%C,%f,%C,%f,%C,%f,%f,%2d%2d%2d,%f,%C,%C*",
                                {time, p.status, p.latitude, p.ns, p.longitude, p.ew, p.speed, p.course, p.day,
                                 p.month, p.year, p.variation, p.variationSide, p.mode});
    // The fourteenth field, the mode letter, is optional; without it p.mode stays 0.
    if (fields != 13 && fields != 14) return false;
    if (!ScanTime(time, p.utc)) return false;
    // Two-digit years turn over at 90: 24 becomes 124 for 2024, while 94 stays 94 for 1994. With
    // the month moved to 0-11 the date follows the conventions of struct tm.
    if (p.year < 90) p.year += 100;
    p.month -= 1;
    return true;
}

// Unit letters are stored, not checked, so an unexpected letter does not reject the sentence. The
// apply step looks at them and skips the values whose letter does not fit. The other parsers with
// unit fields work the same way.
bool ParseVtg(std::string_view s, VtgPacket& p)
{
    return NmeaScan(s, "VTG,%f,%C,%f,%C,%f,%C,%f,%C*",
                    {p.courseTrue, p.courseTrueUnit, p.courseMagnetic, p.courseMagneticUnit, p.speedKnots,
                     p.speedKnotsUnit, p.speedKmh, p.speedKmhUnit}) == 8;
}

bool ParseDbt(std::string_view s, DbtPacket& p)
{
    return NmeaScan(s, "DBT,%f,%C,%f,%C,%f,%C*",
                    {p.feet, p.feetUnit, p.metres, p.metresUnit, p.fathoms, p.fathomsUnit}) == 6;
}

bool ParseDpt(std::string_view s, DptPacket& p) { return NmeaScan(s, "DPT,%f,%f*", {p.depth, p.offset}) == 2; }

bool ParseMtw(std::string_view s, MtwPacket& p) { return NmeaScan(s, "MTW,%f,%C*", {p.temperature, p.unit}) == 2; }

bool ParseMwv(std::string_view s, MwvPacket& p)
{
    return NmeaScan(s, "MWV,%f,%C,%f,%C,%C*", {p.angle, p.reference, p.speed, p.unit, p.status}) == 5;
}

bool ParseVhw(std::string_view s, VhwPacket& p)
{
    return NmeaScan(s, "VHW,%f,%C,%f,%C,%f,%C,%f,%C*",
                    {p.headingTrue, p.headingTrueUnit, p.headingMagnetic, p.headingMagneticUnit, p.speedKnots,
                     p.speedKnotsUnit, p.speedKmh, p.speedKmhUnit}) == 8;
}

bool ParseVlw(std::string_view s, VlwPacket& p)
{
    return NmeaScan(s, "VLW,%f,%C,%f,%C*", {p.total, p.totalUnit, p.trip, p.tripUnit}) == 4;
}

bool ParseVwr(std::string_view s, VwrPacket& p)
{
    return NmeaScan(s, "VWR,%f,%C,%f,%C,%f,%C,%f,%C*",
                    {p.angle, p.side, p.speedKnots, p.speedKnotsUnit, p.speedMs, p.speedMsUnit, p.speedKmh,
                     p.speedKmhUnit}) == 8;
}

bool ParseHdg(std::string_view s, HdgPacket& p)
{
    return NmeaScan(s, "HDG,%f,%f,%C,%f,%C*",
                    {p.heading, p.deviation, p.deviationSide, p.variation, p.variationSide}) == 5;
}

// The names Yaw, Pitch and Roll are literal parts of the format, so only a sentence with these
// three transducers in this order is accepted.
bool ParseXdr(std::string_view s, XdrPacket& p)
{
    return NmeaScan(s, "XDR,%C,%f,%C,Yaw,%C,%f,%C,Pitch,%C,%f,%C,Roll*",
                    {p.yawType, p.yaw, p.yawUnit, p.pitchType, p.pitch, p.pitchUnit, p.rollType, p.roll,
                     p.rollUnit}) == 9;
}

bool ParseRsa(std::string_view s, RsaPacket& p)
{
    return NmeaScan(s, "RSA,%f,%C,%f,%C*", {p.starboard, p.starboardStatus, p.port, p.portStatus}) == 4;
}

bool ParseVdm(std::string_view s, VdmPacket& p)
{
    // The text is copied because the packet may outlive the view it was parsed from. The cut at
    // 255 leaves room for the terminator in the 256-byte array. No format is checked here;
    // decoding waits for the apply step, which has the assembly state.
    const size_t n = s.size() < 255 ? s.size() : 255;
    std::memcpy(p.text, s.data(), n);
    p.text[n] = '\0';
    p.length = int(n);
    return true;
}

template <class Packet, class Parser>
bool Fill(NmeaPacket& packet, std::string_view s, Parser parse)
{
    // emplace destroys the former packet and builds a new one, so fields the scan does not write
    // hold their defaults and not values of an earlier sentence. This happens before parsing, so
    // the former packet is lost even when the parser rejects the sentence.
    return parse(s, packet.emplace<Packet>());
}

// A speed field with its unit letter and the factor to knots.
struct SpeedField {
    double value;
    char unit;
    char expected;
    double multiply, divide;
};

// Knots from the first field carrying its unit and a value; no value when
// fields carry their units but none has a value; `unchanged` when no field
// carries its unit.
double KnotsOfFirst(std::initializer_list<SpeedField> fields, double unchanged)
{
    // Tells "unit present but value empty" from "unit absent". The first must erase an old speed,
    // the second must leave it alone. With an empty knots field and 18.52 marked 'K', the loop
    // passes the first and returns 18.52 * 1.0 / 1.852 = 10 knots.
    bool marked = false;
    for (const SpeedField& f : fields) {
        if (f.unit != f.expected) continue;
        if (NmeaHasValue(f.value)) return f.value * f.multiply / f.divide;
        marked = true;
    }
    return marked ? NmeaNoValue : unchanged;
}

// Converts by unit letter: 18.52 with 'K' gives 10 knots, and 10 with 'M' (metres per second)
// gives 36000 / 1852, about 19.44. With another letter the caller's present speed comes back, so
// assigning the result changes nothing.
double WindSpeedKnots(double speed, char unit, double unchanged)
{
    switch (unit) {
    case 'N': return speed;
    case 'K': return speed / 1.852;
    case 'M': return speed * 3600.0 / 1852.0;
    default: return unchanged;
    }
}

// Cuts the identifier to the seven characters that fit before the terminator, so HARBOUR12 becomes
// HARBOUR. Packets hold longer identifiers than NmeaInfo does.
void CopyWaypointId(char (&out)[8], const char* id)
{
    size_t n = 0;
    while (n < sizeof out - 1 && id[n]) {
        out[n] = id[n];
        ++n;
    }
    out[n] = '\0';
}

void SetTime(NmeaInfo& info, const NmeaTime& t)
{
    info.hour = t.hour;
    info.minute = t.minute;
    info.second = t.second;
    info.fraction = t.fraction;
}

// Visitor with one overload per packet type; std::visit does not compile if an alternative has no
// matching overload, so a new packet type needs one here. Mask bits are only ever added in these
// overloads, and clearing them is left to others. The VDM overload sets no bit itself and hands
// info to ApplyVDM.
struct Apply {
    NmeaInfo& info;
    AisAssemblyState& ais;

    void operator()(const std::monostate&) {}
    void operator()(const BwcPacket& p)
    {
        info.mask |= NMEA_BWC;
        SetTime(info, p.utc);
        info.waypointLatitude = NmeaPositionDegrees(p.latitude, p.ns, 'N', 'S');
        info.waypointLongitude = NmeaPositionDegrees(p.longitude, p.ew, 'E', 'W');
        // The true bearing wins. The magnetic one is stored only when the true field lacks its
        // 'T', so one sentence never updates both.
        if (p.bearingTrueUnit == 'T')
            info.bearingToWaypointTrue = p.bearingTrue;
        else if (p.bearingMagneticUnit == 'M')
            info.bearingToWaypointMagnetic = p.bearingMagnetic;
        if (p.distanceUnit == 'N') info.distanceToWaypoint = p.distance;
        CopyWaypointId(info.waypointId, p.waypointId);
    }
    void operator()(const GgaPacket& p)
    {
        info.mask |= NMEA_GGA;
        SetTime(info, p.utc);
        info.fixQuality = p.quality;
        info.HDOP = p.HDOP;
        info.altitude = p.altitude;
        info.latitude = NmeaPositionDegrees(p.latitude, p.ns, 'N', 'S');
        info.longitude = NmeaPositionDegrees(p.longitude, p.ew, 'E', 'W');
    }
    void operator()(const GllPacket& p)
    {
        info.mask |= NMEA_GLL;
        SetTime(info, p.utc);
        info.latitude = NmeaPositionDegrees(p.latitude, p.ns, 'N', 'S');
        info.longitude = NmeaPositionDegrees(p.longitude, p.ew, 'E', 'W');
        // A receiver that sends only GLL says by its status whether it has
        // a fix, as RMC does; mode N is no fix either.
        if (p.dataStatus == 'A' && p.status != 'N') {
            // Only a quality of 0 is raised, so a more exact value from GGA survives. If neither
            // branch matches, the quality stays as it was.
            if (info.fixQuality == 0) info.fixQuality = 2;
        } else if (p.dataStatus == 'V' || p.status == 'N') {
            info.fixQuality = 0;
        }
    }
    void operator()(const GsaPacket& p)
    {
        info.mask |= NMEA_GSA;
        info.fixMode = p.fixType;
        info.PDOP = p.PDOP;
        info.HDOP = p.HDOP;
        info.VDOP = p.VDOP;
        // inView comes straight from a sentence and may exceed the table or be negative, so the
        // search is limited to 0-12 entries.
        int known = info.satellitesInView < 12 ? info.satellitesInView : 12;
        if (known < 0) known = 0;
        int inUse = 0;
        for (int n : p.satellites) {
            // 0 marks an unused slot; without the skip it would match table entries whose id is
            // still 0.
            if (n == 0) continue;
            for (int k = 0; k < known; ++k)
                if (info.satellites[size_t(k)].id == n) {
                    info.satellites[size_t(k)].inUse = 1;
                    ++inUse;
                }
        }
        // Counts the satellites found in the GSV table, not the slots filled in the sentence. A
        // GSA that arrives before GSV data therefore gives 0.
        info.satellitesInUse = inUse;
    }
    void operator()(const GsvPacket& p)
    {
        // The table takes three sentences of four satellites. At sentence 3, first is 8 and the
        // last index 11; a fourth sentence would write past the 12 entries, so it is dropped
        // whole, without its mask bit.
        if (p.sentenceNumber > p.sentences || p.sentenceNumber > 3) return;
        const int i = p.sentenceNumber < 1 ? 1 : p.sentenceNumber;
        info.mask |= NMEA_GSV;
        info.satellitesInView = p.inView;
        const int first = 4 * (i - 1);
        // The last sentence may be partly filled: with 10 in view, sentence 3 has 10 - 8 = 2
        // groups to copy. A result of zero or less copies nothing.
        int groups = p.inView - first;
        if (groups > 4) groups = 4;
        for (int g = 0; g < groups; ++g) {
            NmeaSatellite& s = info.satellites[size_t(first + g)];
            s.id = p.groups[g].id;
            s.elevation = p.groups[g].elevation;
            s.azimuth = p.groups[g].azimuth;
            s.signal = p.groups[g].signal;
        }
    }
    void operator()(const RmbPacket& p)
    {
        info.mask |= NMEA_RMB;
        info.routeDataInvalid = p.status == 'V';
        info.crossTrackError = p.crossTrackError;
        info.waypointLatitude = NmeaPositionDegrees(p.latitude, p.ns, 'N', 'S');
        info.waypointLongitude = NmeaPositionDegrees(p.longitude, p.ew, 'E', 'W');
        // RMB has no unit letters for range and bearing, so both are taken as they come, unlike in
        // BWC.
        info.distanceToWaypoint = p.range;
        info.bearingToWaypointTrue = p.bearing;
        info.arrived = p.arrival == 'A';
        CopyWaypointId(info.waypointId, p.destinationId);
    }
    void operator()(const RmcPacket& p)
    {
        info.mask |= NMEA_RMC;
        if (p.status == 'A') {
            // Status 'A' only lifts "no fix" to a basic one; a finer quality from GGA or a mode 3
            // from GSA is kept. 'V' resets both. The date, position and speed below are stored
            // whatever the status says.
            if (info.fixQuality == 0) info.fixQuality = 2;
            if (info.fixMode == 1) info.fixMode = 2;
        } else if (p.status == 'V') {
            info.fixQuality = 0;
            info.fixMode = 1;
        }
        info.year = p.year;
        info.month = p.month;
        info.day = p.day;
        SetTime(info, p.utc);
        info.latitude = NmeaPositionDegrees(p.latitude, p.ns, 'N', 'S');
        info.longitude = NmeaPositionDegrees(p.longitude, p.ew, 'E', 'W');
        info.speedOverGround = p.speed;
        info.courseOverGround = p.course;
        info.magneticVariationSide = p.variationSide;
        // East is positive and anything else negative, so 3.1 with 'W' is stored as -3.1.
        info.magneticVariation = p.variationSide == 'E' ? p.variation : -p.variation;
    }
    void operator()(const VtgPacket& p)
    {
        info.mask |= NMEA_VTG;
        // The unit letter decides, not the value: a field marked 'T' but empty replaces the old
        // course with no value.
        if (p.courseTrueUnit == 'T') info.courseOverGround = p.courseTrue;
        if (p.courseMagneticUnit == 'M') info.courseOverGroundMagnetic = p.courseMagnetic;
        info.speedOverGround = KnotsOfFirst(
            {{p.speedKnots, p.speedKnotsUnit, 'N', 1.0, 1.0}, {p.speedKmh, p.speedKmhUnit, 'K', 1.0, 1.852}},
            info.speedOverGround);
    }
    void operator()(const DbtPacket& p)
    {
        info.mask |= NMEA_DBT;
        // The same depth comes in three units; only the metres are used, so an empty metres field
        // stores 0 even if feet are given.
        info.depth = p.metres;
    }
    void operator()(const DptPacket& p)
    {
        info.mask |= NMEA_DPT;
        info.depth = p.depth;
        info.transducerOffset = p.offset;
    }
    void operator()(const MtwPacket& p)
    {
        info.mask |= NMEA_MTW;
        if (p.unit == 'C') info.waterTemperature = p.temperature;
    }
    void operator()(const MwvPacket& p)
    {
        info.mask |= NMEA_MWV;
        // Folds a full-circle angle into 0-180 plus a side: 270 becomes 90 on the left, 45 stays
        // 45 on the right.
        const double angle = p.angle <= 180.0 ? p.angle : 360.0 - p.angle;  // no value stays no value
        // An empty angle keeps the former side, since a comparison with no value would otherwise
        // pick 'L'. Apparent and true wind share this one windSide field, so the latest sentence
        // decides it for both.
        const char side = NmeaHasValue(p.angle) ? (p.angle <= 180.0 ? 'R' : 'L') : info.windSide;
        if (p.reference == 'R') {
            info.apparentWindAngle = angle;
            info.windSide = side;
            info.apparentWindSpeed = WindSpeedKnots(p.speed, p.unit, info.apparentWindSpeed);
        } else if (p.reference == 'T') {
            info.trueWindAngle = angle;
            info.windSide = side;
            info.trueWindSpeed = WindSpeedKnots(p.speed, p.unit, info.trueWindSpeed);
        }
    }
    // Updates at most one of the two headings; the other keeps its earlier value, possibly from
    // HDG.
    void operator()(const VhwPacket& p)
    {
        info.mask |= NMEA_VHW;
        // The magnetic heading first; an empty field counts as absent, and
        // with both empty the heading the units name gets no value.
        const bool magnetic = p.headingMagneticUnit == 'M', north = p.headingTrueUnit == 'T';
        if (magnetic && NmeaHasValue(p.headingMagnetic))
            info.headingMagnetic = p.headingMagnetic;
        else if (north && NmeaHasValue(p.headingTrue))
            info.headingTrue = p.headingTrue;
        else if (magnetic)
            info.headingMagnetic = NmeaNoValue;
        else if (north)
            info.headingTrue = NmeaNoValue;
        info.speedThroughWater = KnotsOfFirst(
            {{p.speedKnots, p.speedKnotsUnit, 'N', 1.0, 1.0}, {p.speedKmh, p.speedKmhUnit, 'K', 1.0, 1.852}},
            info.speedThroughWater);
    }
    void operator()(const VlwPacket& p)
    {
        info.mask |= NMEA_VLW;
        if (p.totalUnit == 'N') info.totalLog = p.total;
        if (p.tripUnit == 'N') info.tripLog = p.trip;
    }
    void operator()(const VwrPacket& p)
    {
        info.mask |= NMEA_VWR;
        info.windSide = p.side;
        info.apparentWindAngle = p.angle;
        // Tries knots, then km/h, then metres per second, which is not the order of the fields in
        // the sentence. 5 with 'M' gives 5 * 3600 / 1852, about 9.72 knots.
        info.apparentWindSpeed = KnotsOfFirst({{p.speedKnots, p.speedKnotsUnit, 'N', 1.0, 1.0},
                                               {p.speedKmh, p.speedKmhUnit, 'K', 1.0, 1.852},
                                               {p.speedMs, p.speedMsUnit, 'M', 3600.0, 1852.0}},
                                              info.apparentWindSpeed);
    }
    void operator()(const HdgPacket& p)
    {
        info.mask |= NMEA_HDG;
        double h = p.heading;  // no value stays no value
        // Easterly corrections are added and westerly ones subtracted: heading 100 with deviation
        // 2 E and variation 5 W gives 97. A correction without a side letter is left out.
        if (p.deviationSide == 'E') h += p.deviation;
        else if (p.deviationSide == 'W') h -= p.deviation;
        if (p.variationSide == 'E') h += p.variation;
        else if (p.variationSide == 'W') h -= p.variation;
        info.headingTrue = h;  // not wrapped into 0-360
    }
    void operator()(const XdrPacket& p)
    {
        info.mask |= NMEA_XDR;
        info.yaw = p.yaw;
        info.pitch = p.pitch;
        info.roll = p.roll;
    }
    void operator()(const RsaPacket& p)
    {
        info.mask |= NMEA_RSA;
        // The starboard sensor has priority and port is the fallback. With neither marked 'A' the
        // old angle remains, although the mask bit is set.
        if (p.starboardStatus == 'A')
            info.rudderAngle = p.starboard;
        else if (p.portStatus == 'A')
            info.rudderAngle = p.port;
    }
    void operator()(const VdmPacket& p) { ApplyVDM(ais, std::string_view(p.text, size_t(p.length)), info); }
};

}  // namespace

// The switch compares the whole value, so `type` must be exactly one sentence bit; a combination
// of bits or an unlisted type returns false and leaves `packet` untouched.
bool ParseNmeaSentence(int type, std::string_view s, NmeaPacket& packet)
{
    switch (type) {
    case NMEA_BWC: return Fill<BwcPacket>(packet, s, ParseBwc);
    case NMEA_GGA: return Fill<GgaPacket>(packet, s, ParseGga);
    case NMEA_GLL: return Fill<GllPacket>(packet, s, ParseGll);
    case NMEA_GSA: return Fill<GsaPacket>(packet, s, ParseGsa);
    case NMEA_GSV: return Fill<GsvPacket>(packet, s, ParseGsv);
    case NMEA_RMB: return Fill<RmbPacket>(packet, s, ParseRmb);
    case NMEA_RMC: return Fill<RmcPacket>(packet, s, ParseRmc);
    case NMEA_VTG: return Fill<VtgPacket>(packet, s, ParseVtg);
    case NMEA_DBT: return Fill<DbtPacket>(packet, s, ParseDbt);
    case NMEA_DPT: return Fill<DptPacket>(packet, s, ParseDpt);
    case NMEA_MTW: return Fill<MtwPacket>(packet, s, ParseMtw);
    case NMEA_MWV: return Fill<MwvPacket>(packet, s, ParseMwv);
    case NMEA_VHW: return Fill<VhwPacket>(packet, s, ParseVhw);
    case NMEA_VLW: return Fill<VlwPacket>(packet, s, ParseVlw);
    case NMEA_VWR: return Fill<VwrPacket>(packet, s, ParseVwr);
    case NMEA_HDG: return Fill<HdgPacket>(packet, s, ParseHdg);
    case NMEA_XDR: return Fill<XdrPacket>(packet, s, ParseXdr);
    case NMEA_RSA: return Fill<RsaPacket>(packet, s, ParseRsa);
    case NMEA_VDM: return Fill<VdmPacket>(packet, s, ParseVdm);
    default: return false;
    }
}

void ApplyNmeaPacket(const NmeaPacket& packet, NmeaInfo& info, AisAssemblyState& ais)
{
    // A packet that was never filled holds monostate, and applying it changes nothing.
    std::visit(Apply{info, ais}, packet);
}
