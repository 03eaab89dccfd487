/*
 * Keeps the state of one AIS target: raw message codes become units, texts and a colour, and the
 * stored position and motion become range, bearing and closest point of approach. ForMmsi makes
 * the target for a new MMSI and Update applies each decoded message to it. ComputeRangeBearing and
 * ComputeCpa work from what Update stored and need hasPosition for a real result. Colours are
 * copied from AisColours into the target, so a changed setting reaches it only when its colour is
 * set again.
 */
#include "nmea/AisTarget.h"

#include "core/NavData.h"
#include "core/NavMath.h"
#include "nmea/AisTables.h"
#include "nmea/NmeaInfo.h"

#include <cmath>
#include <cstdio>

AisColourSettings AisColours;

AisColour AisColour::FromColorRef(std::int32_t colour)
{
    // The cast lets the shifts work on plain bits. 33023 is 0x80FF: the low byte 255 gives red
    // 1.0, the next byte 128 gives green 0.50, and blue is 0.
    const auto c = std::uint32_t(colour);
    return {float(c & 0xff) / 255.0f, float((c >> 8) & 0xff) / 255.0f, float((c >> 16) & 0xff) / 255.0f, 1.0f};
}

std::string TrimAisText(const std::string& text)
{
    // Blanks and '@' may be mixed at the end: "ABC @@" becomes "ABC", and a text of fill
    // characters alone becomes empty. Leading blanks stay.
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '@')) --n;
    return text.substr(0, n);
}

namespace {

struct SpecialRange {
    std::uint32_t base;
    const char* name;
};
constexpr SpecialRange SpecialRanges[] = {
    {111000000u, "SAR AIRCRAFT"},
    {970000000u, "AIS SART"},
    {972000000u, "AIS MOB"},
    {974000000u, "AIS EPIRB"},
};

std::int32_t GroupColour(AisColourGroup group)
{
    switch (group) {
    case AisColourGroup::Cargo: return AisColours.ColorAisCargo;
    case AisColourGroup::Tanker: return AisColours.ColorAisTanker;
    case AisColourGroup::HighSpeed: return AisColours.ColorAisHighSpeed;
    case AisColourGroup::Passenger: return AisColours.ColorAisPassenger;
    case AisColourGroup::Tugs: return AisColours.ColorAisTugs;
    case AisColourGroup::Fishing: return AisColours.ColorAisFishing;
    case AisColourGroup::Pleasure: return AisColours.ColorAisPleasure;
    case AisColourGroup::NavigationAids: return AisColours.ColorAisNavigationAids;
    case AisColourGroup::Unspecified: break;
    }
    return AisColours.ColorAisUnspecified;
}

}  // namespace

float AisRateOfTurn(std::int8_t raw)
{
    // A raw 20 gives (20 / 4.733)^2, about 17.9 degrees a minute. Squaring drops the sign, so it
    // is put back for negative values.
    const int r = raw;
    if (r >= -126 && r <= 126) {
        const double v = double(r) / 4.733;
        return float(r < 0 ? -v * v : v * v);
    }
    return 10.0f;
}

bool AisPositionAvailable(double latitude, double longitude)
{
    return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

AisTarget AisTarget::ForMmsi(std::uint32_t mmsi)
{
    AisTarget t;
    t.MMSI = mmsi;
    char text[16];
    std::snprintf(text, sizeof text, "%09u", mmsi);
    t.mmsiText = text;
    t.SetCountry();
    for (const SpecialRange& s : SpecialRanges) {
        // The unsigned difference tests both ends of a block of one million at once: 970123456
        // gives 123456 and matches, while an MMSI below the base wraps round to a huge number and
        // fails.
        if (mmsi - s.base < 1000000u) {
            t.name = s.name;
            // Update leaves a status of 14 alone, so later position reports do not replace it.
            t.navigationalStatus = 14;
            t.SetNavStatusText();
            break;
        }
    }
    return t;
}

void AisTarget::Assign(const AisTarget& other)
{
    // The fields that belong to this copy are saved, everything else is taken from `other`, and
    // the saved ones are put back. A new field is therefore copied unless it is added to both
    // halves.
    const double keepRange = range, keepBearing = bearing;
    const bool keepCpaValid = cpaValid, keepShown = shownInReplay;
    const double keepTcpa = TCPA, keepCpa = CPA;
    const double o1 = ownLatitude, o2 = ownLongitude, o3 = ownLatitudeAtTcpa, o4 = ownLongitudeAtTcpa,
                 o5 = targetLatitudeAtTcpa, o6 = targetLongitudeAtTcpa;
    std::vector<LonLat> keepHistory = std::move(history);
    *this = other;
    range = keepRange;
    bearing = keepBearing;
    cpaValid = keepCpaValid;
    TCPA = keepTcpa;
    CPA = keepCpa;
    ownLatitude = o1;
    ownLongitude = o2;
    ownLatitudeAtTcpa = o3;
    ownLongitudeAtTcpa = o4;
    targetLatitudeAtTcpa = o5;
    targetLongitudeAtTcpa = o6;
    shownInReplay = keepShown;
    history = std::move(keepHistory);
}

void AisTarget::SetCountry() { country = AisCountryOfMid(AisMidOfMmsi(MMSI, fixedStation)); }

void AisTarget::SetShipTypeText()
{
    shipTypeText = AisShipTypeText(shipType);
    GetTypeColor();
}

void AisTarget::SetNavStatusText()
{
    if (const char* text = AisNavStatusText(navigationalStatus)) navigationalStatusText = text;
}

void AisTarget::SetAidTypeText() { aidTypeText = AisAidTypeText(aidType); }

void AisTarget::GetTypeColor()
{
    const AisColourGroup group = fixedStation ? AisColourGroup::NavigationAids : AisShipTypeGroup(shipType);
    colour = AisColour::FromColorRef(GroupColour(group));
}

void AisTarget::Update(const AisMessage& m, double now)
{
    lastReportTime = now;
    auto position = [&] {
        // Stored even when the position itself is not available and the old one is kept.
        positionAccuracy = m.positionAccuracy;
        if (!AisPositionAvailable(m.latitude, m.longitude)) return;  // keeps the last known position
        latitude = float(m.latitude);
        longitude = float(m.longitude);
        if (latitude != 0.0f && longitude != 0.0f) hasPosition = true;
    };
    auto dimensions = [&] {
        toBow = std::int32_t(m.toBow);
        toStern = std::int32_t(m.toStern);
        toPort = m.toPort;
        toStarboard = m.toStarboard;
        if (!hasDimensions && toBow + toStern != 0) hasDimensions = true;
    };
    auto classB = [&] {
        aisClass = "B";
        speedOverGround = float(m.speedOverGround) / 10.0f;
        position();
        courseOverGround = float(m.courseOverGround) / 10.0f;
        trueHeading = std::int32_t(m.trueHeading);
        utcSecond = m.utcSecond;
    };
    // Only a target without a class becomes a station; one that has sent a vessel's position
    // report stays a vessel. Must run before SetCountry, which reads the flag.
    auto becomeStation = [&] {
        if (aisClass.empty()) {
            fixedStation = true;
            colour = AisColour::FromColorRef(AisColours.ColorAisNavigationAids);
        }
    };

    switch (m.messageType) {
    case 1:
    case 2:
    case 3:
        aisClass = "A";
        if (navigationalStatus != 14) navigationalStatus = m.navigationalStatus;
        SetNavStatusText();
        rateOfTurn = AisRateOfTurn(m.rateOfTurn);
        speedOverGround = float(m.speedOverGround) / 10.0f;
        position();
        courseOverGround = float(m.courseOverGround) / 10.0f;
        trueHeading = std::int32_t(m.trueHeading);
        utcSecond = m.utcSecond;
        break;
    case 4:
        becomeStation();
        SetCountry();
        position();
        break;
    case 5:
        imoNumber = std::int32_t(m.imoNumber);
        callSign = TrimAisText(m.callSign);
        name = TrimAisText(m.name);
        // Type 0 says nothing, but a vessel whose stored status is 7, engaged in fishing, is taken
        // as a fishing vessel, type 30.
        shipType = (m.shipType == 0 && navigationalStatus == 7) ? 30 : m.shipType;
        SetShipTypeText();
        dimensions();
        etaMonth = std::int32_t(m.etaMonth);
        etaDay = std::int32_t(m.etaDay);
        // Hour 24 and minute 60 mean not available; the earlier values then stay.
        if (m.etaHour <= 23) etaHour = std::int32_t(m.etaHour);
        if (m.etaMinute <= 59) etaMinute = std::int32_t(m.etaMinute);
        draught = float(m.draught) / 10.0f;
        destination = TrimAisText(m.destination);
        break;
    case 18: classB(); break;
    case 19:
        name = TrimAisText(m.name);
        shipType = m.shipType;
        SetShipTypeText();
        dimensions();
        classB();
        break;
    case 21:
        becomeStation();
        aidType = m.aidType;
        SetAidTypeText();
        aidNameExtension = TrimAisText(m.aidNameExtension);
        // A space at the end of a full name separates it from its extension.
        aidName = aidNameExtension.empty() ? TrimAisText(m.aidName) : std::string(m.aidName);
        position();
        dimensions();
        utcSecond = m.utcSecond;
        offPosition = m.offPosition;
        positionText = offPosition == 0 ? "On Position" : (offPosition == 1 ? "Off Position" : "-");
        break;
    case 24:
        if (m.partNumber == 0) {
            name = TrimAisText(m.name);
        } else if (m.partNumber == 1) {
            callSign = TrimAisText(m.callSign);
            shipType = m.shipType;
            SetShipTypeText();
            dimensions();
        }
        break;
    default: break;
    }
}

double AisTarget::ComputeRangeBearing(const NavData& own)
{
    if (hasPosition) {
        range = GreatCircleDistance(own.MapCentre.lon, own.MapCentre.lat, longitude, latitude) / 1852.0;
        bearing = InitialBearing(own.MapCentre.lon, own.MapCentre.lat, longitude, latitude);
    } else {
        // Beyond the vessels in AIS reach, so targets without a position sort to the end of an
        // ascending list.
        range = 999.9;
        bearing = 999.9;
    }
    return bearing;
}

void AisTarget::ComputeCpa(const NavData& own)
{
    // Cleared first, so that each early return leaves an invalid result of zeros.
    TCPA = 0.0;
    CPA = 0.0;
    cpaValid = false;
    if (!hasPosition) return;
    const double vt = speedOverGround;
    if (vt > 102.2) return;  // 102.3: not available
    double ct = courseOverGround;
    // Course 360 is not available. A stopped target may take any direction, so 0 will do; a moving
    // one gives no result.
    if (ct == 360.0) {
        if (vt < 0.01)
            ct = 0.0;
        else
            return;
    }
    // Both speeds in metres an hour (a knot is 1852 m/h).
    const double ownSog = own.SOG.value, ownCog = own.COG.value;
    const double Vo = ownSog * 1852.0;
    const double Vt = vt * 1852.0;
    if (Vo < 1e-6 && Vt < 1e-6) return;
    // Compass courses run clockwise from north, while x points east and y north here: course 0
    // becomes 90 degrees, with cosine 0 and sine 1.
    const double ao = (90.0 - ownCog) * nav::DegToRad;
    const double at = (90.0 - ct) * nav::DegToRad;
    // Relative velocity, own minus target.
    const double dvx = std::cos(ao) * Vo - std::cos(at) * Vt;
    const double dvy = std::sin(ao) * Vo - std::sin(at) * Vt;
    const double r = dvx * dvx + dvy * dvy;
    const double ownLat = own.MapCentre.lat, ownLon = own.MapCentre.lon;
    // Equal velocities keep the distance unchanged; t then stays 0 and CPA is the distance now.
    double t = 0.0;
    if (std::fabs(r) >= 1e-6) {
        // The short way round, also across the antimeridian.
        const double dlon = std::remainder(double(longitude) - ownLon, 360.0);
        const float ex = float(dlon) * 60.0f * 1852.0f;
        const float ey = float(double(latitude) - ownLat) * 60.0f * 1852.0f;
        const double dx = double(ex) * std::cos(ownLat * nav::DegToRad);
        const double dy = double(ey);
        // Hours until the distance is least, negative when that is past. With own ship going north
        // at 10 knots and a stopped target 1 nautical mile ahead, 1852 * 18520 / 18520^2 = 0.1, so
        // TCPA is 6 minutes.
        t = (dx * dvx + dy * dvy) / r;
    }
    TCPA = t * 60.0;
    // Knots times hours give nautical miles; a negative t runs the distance backwards along the
    // course.
    EllipsoidDestination(ownLat, ownLon, ownCog, t * ownSog, ownLatitudeAtTcpa, ownLongitudeAtTcpa);
    EllipsoidDestination(latitude, longitude, ct, vt * t, targetLatitudeAtTcpa, targetLongitudeAtTcpa);
    CPA = DistGreatCircleNm(ownLatitudeAtTcpa, ownLongitudeAtTcpa, targetLatitudeAtTcpa, targetLongitudeAtTcpa);
    ownLatitude = ownLat;
    ownLongitude = ownLon;
    cpaValid = true;
}
