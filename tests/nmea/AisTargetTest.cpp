// AIS targets: the description tables, the update rules and the closest
// point of approach against a direct search along both tracks.
#include "core/GeoOracle.h"
#include "core/NavData.h"
#include "core/NavMath.h"
#include "nmea/AisTables.h"
#include "nmea/AisTarget.h"
#include "nmea/NmeaInfo.h"

#include <gtest/gtest.h>

#include <cstring>

// Each case checks two steps at once, the digits AisMidOfMmsi picks and the table lookup. A miss
// has to give an empty string, since EXPECT_STREQ tells null from "".
TEST(AisTables, CountriesOfMmsis)
{
    struct Case {
        std::uint32_t mmsi;
        bool station;
        const char* country;
    };
    const Case cases[] = {
        {227006760, false, "France"},
        {232000000, false, "United Kingdoms"},
        {235000000, false, "United Kingdom"},
        {992271234, false, "France"},  // aid to navigation, 99MIDxxxx
        {922271234, false, "France"},
        {2275300, true, "France"},      // station 00MIDxxxx
        {2275300, false, ""},           // read as a ship: MID 0
        {111227500, false, "France"},   // SAR aircraft 111MIDxxx
        {100000000, false, ""},
        {800000000, false, ""},
        {775123456, false, "Venezuela"},
        {201000001, false, "Albania"},
        {257000000, false, ""},         // inside the range, not in the table
    };
    for (const Case& c : cases)
        EXPECT_STREQ(AisCountryOfMid(AisMidOfMmsi(c.mmsi, c.station)), c.country) << c.mmsi;
}

TEST(AisTables, CodeTexts)
{
    EXPECT_STREQ(AisShipTypeText(57), "-");
    EXPECT_EQ(AisShipTypeGroup(57), AisColourGroup::Unspecified);
    EXPECT_EQ(AisShipTypeGroup(56), AisColourGroup::Unspecified);
    EXPECT_STREQ(AisShipTypeText(83), "Tanker hazardous Cat C");
    EXPECT_EQ(AisShipTypeGroup(59), AisColourGroup::Tugs);
    EXPECT_STREQ(AisNavStatusText(14), "AIS SART is Active");
    // Status 11 gives null where 16 gives a dash, so a caller must test the result before making a
    // string of it. The block below shows SetNavStatusText keeping the old text in that case.
    EXPECT_EQ(AisNavStatusText(11), nullptr);
    EXPECT_STREQ(AisNavStatusText(16), "-");
    EXPECT_STREQ(AisAidTypeText(31), "Light Vessel / LANBY / Rigs");
    EXPECT_STREQ(AisAidTypeText(32), "-");

    AisTarget t = AisTarget::ForMmsi(227006760);
    t.navigationalStatus = 5;
    t.SetNavStatusText();
    t.navigationalStatus = 11;
    t.SetNavStatusText();
    EXPECT_EQ(t.navigationalStatusText, "Moored") << "status 11 keeps the text";
}

namespace {

// Builds a position report in the raw units of AIS: tenths of a knot and tenths of a degree, so
// 123 becomes 12.3 knots and 3599 becomes 359.9 degrees. Callers pass 1023 for no speed and 3600
// for no course; the heading is fixed at 511, not available.
AisMessage ClassA(std::uint32_t mmsi, int status, double lat, double lon, int speed, int course)
{
    AisMessage m;
    m.messageType = 1;
    m.MMSI = mmsi;
    m.navigationalStatus = std::uint8_t(status);
    m.latitude = lat;
    m.longitude = lon;
    m.speedOverGround = std::uint32_t(speed);
    m.courseOverGround = std::uint32_t(course);
    m.trueHeading = 511;
    return m;
}

}  // namespace

TEST(AisTarget, Construction)
{
    const AisTarget base = AisTarget::ForMmsi(2275300);
    EXPECT_EQ(base.mmsiText, "002275300");
    EXPECT_EQ(base.navigationalStatus, 15);
    EXPECT_FLOAT_EQ(base.colour.red, 211.0f / 255.0f);

    AisTarget sart = AisTarget::ForMmsi(970123456);
    EXPECT_EQ(sart.name, "AIS SART");
    EXPECT_EQ(sart.navigationalStatus, 14);
    EXPECT_EQ(sart.navigationalStatusText, "AIS SART is Active");
    sart.Update(ClassA(970123456, 0, 47, -3, 0, 3600), 1.0);
    EXPECT_EQ(sart.navigationalStatus, 14) << "a beacon stays a beacon";
    EXPECT_EQ(sart.aisClass, "A");
}

// One target goes through the sequence and later checks rest on earlier messages: status 7 from
// the position reports decides ship type and colour when the static data arrives without a type.
TEST(AisTarget, UpdateRules)
{
    AisTarget t = AisTarget::ForMmsi(227006760);
    AisMessage m = ClassA(227006760, 7, 0.0, 5.0, 123, 3599);
    struct Rot {
        int raw;
        float rate;
    };
    // The rate is the square of raw / 4.733 with the sign put back: 20 / 4.733 is 4.226, squared
    // 17.856. Both -128, the AIS value for no information, and 127 come out as 10 instead; by the
    // formula 127 would give about 720.
    for (const Rot r : {Rot{20, 17.856f}, Rot{-20, -17.856f}, Rot{-128, 10.0f}, Rot{127, 10.0f}, Rot{0, 0.0f}}) {
        m.rateOfTurn = std::int8_t(r.raw);
        t.Update(m, 2.0);
        EXPECT_NEAR(t.rateOfTurn, r.rate, 1e-3) << r.raw;
    }
    EXPECT_FLOAT_EQ(t.speedOverGround, 12.3f);
    EXPECT_FLOAT_EQ(t.courseOverGround, 359.9f);
    EXPECT_FALSE(t.hasPosition) << "latitude 0 is no position yet";
    t.Update(ClassA(227006760, 7, 47.5, -3.25, 0, 0), 2.5);
    EXPECT_TRUE(t.hasPosition);
    // Only the flag is latched. The coordinates follow the message, so latitude 47.5 is
    // overwritten with 0 and the report time moves on to 3.0.
    t.Update(ClassA(227006760, 7, 0.0, 0.0, 0, 0), 3.0);
    EXPECT_TRUE(t.hasPosition) << "latched";
    EXPECT_EQ(t.latitude, 0.0f);
    EXPECT_DOUBLE_EQ(t.lastReportTime, 3.0);

    AisMessage s;
    s.messageType = 5;
    s.MMSI = 227006760;
    // AIS pads text with @ to a fixed length. The name ends at the first @, the destination loses
    // its trailing blanks, and the call sign needs both. Name and destination fill 20 characters,
    // so their arrays must hold 21.
    std::strcpy(s.name, "PEN AR BED@@@@@@@@@@");
    std::strcpy(s.callSign, "FABC  @");
    std::strcpy(s.destination, "BREST               ");
    // Hour 24 and minute 60 are the AIS values for not available; they must leave the 9:30 put
    // into the target below standing.
    s.etaHour = 24;
    s.etaMinute = 60;
    s.draught = 35;
    s.toBow = 10;
    s.toStern = 5;
    t.etaHour = 9;
    t.etaMinute = 30;
    t.Update(s, 3.5);
    EXPECT_EQ(t.name, "PEN AR BED");
    EXPECT_EQ(t.callSign, "FABC");
    EXPECT_EQ(t.destination, "BREST");
    EXPECT_EQ(t.shipType, 30) << "unknown type while fishing";
    EXPECT_EQ(t.shipTypeText, "Fishing");
    const AisColour fishing = AisColour::FromColorRef(AisColours.ColorAisFishing);
    EXPECT_FLOAT_EQ(t.colour.red, fishing.red);
    EXPECT_FLOAT_EQ(t.colour.green, fishing.green);
    EXPECT_EQ(t.etaHour, 9);
    EXPECT_EQ(t.etaMinute, 30);
    EXPECT_FLOAT_EQ(t.draught, 3.5f);
    EXPECT_TRUE(t.hasDimensions);

    AisTarget station = AisTarget::ForMmsi(2275300);
    AisMessage b;
    b.messageType = 4;
    b.MMSI = 2275300;
    b.latitude = 46.15;
    b.longitude = -1.25;
    station.Update(b, 1.0);
    EXPECT_TRUE(station.fixedStation);
    EXPECT_EQ(station.country, "France");
    const AisColour aids = AisColour::FromColorRef(AisColours.ColorAisNavigationAids);
    EXPECT_FLOAT_EQ(station.colour.blue, aids.blue);

    AisTarget b24 = AisTarget::ForMmsi(244123456);
    // Message 24 comes in two parts, the name in part 0, the ship type and dimensions in part 1.
    // No MMSI is set here and the update still applies, so choosing the right target is up to the
    // caller.
    AisMessage a24;
    a24.messageType = 24;
    a24.partNumber = 0;
    std::strcpy(a24.name, "KEES@@@@");
    b24.Update(a24, 1.0);
    EXPECT_EQ(b24.name, "KEES");
    EXPECT_EQ(b24.shipType, 0);
    AisMessage bb = a24;
    bb.partNumber = 1;
    bb.shipType = 37;
    bb.toBow = 8;
    b24.Update(bb, 1.1);
    EXPECT_EQ(b24.name, "KEES");
    EXPECT_EQ(b24.shipTypeText, "Pleasure Craft");
    EXPECT_EQ(b24.toBow, 8);

    // Assign takes over the data of the other target but not its range or its history: the 5.0 set
    // here stays, and the point pushed into t does not come across.
    AisTarget copy;
    copy.range = 5.0;
    t.history.push_back({1, 2});
    copy.Assign(t);
    EXPECT_EQ(copy.name, "PEN AR BED");
    EXPECT_DOUBLE_EQ(copy.range, 5.0);
    EXPECT_TRUE(copy.history.empty());
}

namespace {

// Minimum distance by a direct walk along both tracks.
void SearchClosest(double ownLat, double ownLon, double ownCog, double ownSog, double lat, double lon, double cog,
                   double sog, double& tcpaMinutes, double& cpa)
{
    cpa = 1e9;
    // Two hours either way in steps of 0.01 minute, which also bounds how exact the time can be. A
    // closest point outside that span would be reported at its edge.
    for (double m = -120.0; m <= 120.0; m += 0.01) {
        const double h = m / 60.0;
        double la1, lo1, la2, lo2;
        EllipsoidDestination(ownLat, ownLon, ownCog, ownSog * h, la1, lo1);
        EllipsoidDestination(lat, lon, cog, sog * h, la2, lo2);
        const double d = DistGreatCircleNm(la1, lo1, la2, lo2);
        if (d < cpa) {
            cpa = d;
            tcpaMinutes = m;
        }
    }
}

}  // namespace

TEST(AisTarget, ClosestApproachAgainstDirectSearch)
{
    struct Case {
        const char* what;
        double ownCog, ownSog;
        double lat, lon, cog, sog;  // the target
    };
    const Case cases[] = {
        {"crossing from starboard", 0, 6, 47.0, -2.9, 270, 10},
        {"crossing ahead", 45, 7, 47.05, -2.95, 180, 12},
        {"overtaking from astern", 90, 5, 46.99, -3.1, 92, 14},
        {"reciprocal course ahead", 0, 6, 47.08, -3.0, 180, 8},
        {"reciprocal course, passed", 0, 6, 46.95, -3.002, 180, 8},
        {"own boat at rest", 0, 0, 47.02, -3.02, 135, 9},
    };
    NavData own;
    // Longitude comes first here, unlike in the calls of SearchClosest. Both values are exact as
    // floats, so the search can use plain 47.0 and -3.0.
    own.MapCentre = {-3.0f, 47.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own.COG.value = c.ownCog;
        own.SOG.value = c.ownSog;
        AisTarget t = AisTarget::ForMmsi(227000001);
        t.Update(ClassA(227000001, 0, c.lat, c.lon, int(c.sog * 10), int(c.cog * 10)), 1.0);
        t.ComputeCpa(own);
        ASSERT_TRUE(t.cpaValid);
        double tcpa = 0, cpa = 0;
        // The search starts from the values stored in the target, not from the case, so rounding
        // on the way in does not count as an error of ComputeCpa.
        SearchClosest(47.0, -3.0, c.ownCog, c.ownSog, t.latitude, t.longitude, t.courseOverGround, t.speedOverGround,
                      tcpa, cpa);
        EXPECT_NEAR(t.TCPA, tcpa, 0.1);
        EXPECT_NEAR(t.CPA, cpa, 0.01);
    }

    // Same course and speed: no relative motion, the closest point is now.
    AisTarget parallel = AisTarget::ForMmsi(227000002);
    parallel.Update(ClassA(227000002, 0, 47.0, -2.95, 60, 900), 1.0);
    own.COG.value = 90;
    own.SOG.value = 6;
    parallel.ComputeCpa(own);
    ASSERT_TRUE(parallel.cpaValid);
    EXPECT_DOUBLE_EQ(parallel.TCPA, 0.0);
    EXPECT_NEAR(parallel.CPA, DistGreatCircleNm(47.0, -3.0, 47.0, parallel.longitude), 1e-9);

    // Reciprocal ahead: positive; passed: negative.
    AisTarget ahead = AisTarget::ForMmsi(227000003);
    // Own speed is still 6 knots from the parallel case. The target is 6 miles ahead and the boats
    // close at 14 knots, so the time is about 26 minutes; from 6 miles astern it is about minus
    // 26.
    ahead.Update(ClassA(227000003, 0, 47.1, -3.0, 80, 1800), 1.0);
    own.COG.value = 0;
    ahead.ComputeCpa(own);
    EXPECT_GT(ahead.TCPA, 0.0);
    ahead.Update(ClassA(227000003, 0, 46.9, -3.0, 80, 1800), 1.0);
    ahead.ComputeCpa(own);
    EXPECT_LT(ahead.TCPA, 0.0);
}

TEST(AisTarget, ClosestApproachNotComputed)
{
    NavData own;
    own.MapCentre = {-3.0f, 47.0f};
    own.SOG.value = 5;
    AisTarget t = AisTarget::ForMmsi(227000001);
    t.ComputeCpa(own);
    EXPECT_FALSE(t.cpaValid) << "no position";

    t.Update(ClassA(227000001, 0, 47.1, -3.0, 1023, 3600), 1.0);
    t.ComputeCpa(own);
    EXPECT_FALSE(t.cpaValid) << "speed not available";

    t.Update(ClassA(227000001, 0, 47.1, -3.0, 5, 3600), 1.0);
    t.ComputeCpa(own);
    EXPECT_FALSE(t.cpaValid) << "moving without a course";

    t.Update(ClassA(227000001, 0, 47.1, -3.0, 0, 3600), 1.0);
    t.ComputeCpa(own);
    EXPECT_TRUE(t.cpaValid) << "at rest: the course is taken as north";

    // Both at rest is refused, while equal motion in the test above is accepted with time 0. The
    // flag set by the previous call has to be cleared.
    own.SOG.value = 0;
    t.ComputeCpa(own);
    EXPECT_FALSE(t.cpaValid) << "both at rest";

    t.ComputeRangeBearing(own);
    EXPECT_NEAR(t.range, GreatCircleDistance(-3.0f, 47.0f, -3.0f, 47.1f) / 1852.0, 1e-12);
    EXPECT_NEAR(t.bearing, 0.0, 1e-9);
}

// Range and bearing on the sphere of the WGS 84 major axis, the predicted
// positions on the ellipsoid, each as GeodSolve computes them.
TEST(AisTarget, RangeBearingAndPredictedPositionsMatchGeodSolve)
{
    struct Case {
        double ownLat, ownLon, ownCog, ownSog;
        double lat, lon, cog, sog;
    };
    const Case cases[] = {
        {47.0, -3.0, 0, 6, 47.0, -2.9, 270, 10},     {47.0, -3.0, 45, 7, 47.05, -2.95, 180, 12},
        {-33.8, 151.3, 120, 15, -33.9, 151.5, 300, 20}, {60.1, 24.9, 250, 9, 60.0, 24.5, 80, 14},
        {10.0, 179.9, 90, 8, 10.05, -179.95, 270, 11},  // across the antimeridian
    };
    // One inverse line and two direct lines per target, own boat first, in the order of the
    // targets vector; the results are matched by this position alone.
    std::string inverse, direct;
    std::vector<AisTarget> targets;
    for (const Case& c : cases) {
        NavData own;
        own.MapCentre = {float(c.ownLon), float(c.ownLat)};
        own.COG.value = c.ownCog;
        own.SOG.value = c.ownSog;
        AisTarget t = AisTarget::ForMmsi(227000001);
        t.Update(ClassA(227000001, 0, c.lat, c.lon, int(c.sog * 10), int(c.cog * 10)), 1.0);
        t.ComputeRangeBearing(own);
        t.ComputeCpa(own);
        ASSERT_TRUE(t.cpaValid);
        // TCPA is in minutes. A negative one gives negative distances, which take both boats back
        // along their courses.
        const double hours = t.TCPA / 60.0;
        char line[200];
        std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f\n", double(own.MapCentre.lat), double(own.MapCentre.lon),
                      double(t.latitude), double(t.longitude));
        inverse += line;
        std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.6f\n%.9f %.9f %.9f %.6f\n", double(own.MapCentre.lat),
                      double(own.MapCentre.lon), c.ownCog, hours * c.ownSog * 1852.0, double(t.latitude),
                      double(t.longitude), double(t.courseOverGround), hours * t.speedOverGround * 1852.0);
        direct += line;
        targets.push_back(t);
    }
    const auto sphere = geooracle::Run("GeodSolve", "-i -e 6378137 0 -p 6", inverse);
    const auto ellipsoid = geooracle::Run("GeodSolve", "-p 6", direct);
    if (!sphere || !ellipsoid) GTEST_SKIP() << "GeodSolve not installed";
    ASSERT_EQ(sphere->size(), targets.size());
    ASSERT_EQ(ellipsoid->size(), 2 * targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(i);
        const AisTarget& t = targets[i];
        const auto v = geooracle::Numbers((*sphere)[i]);  // azi1 azi2 s12
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(t.range, v[2] / 1852.0, 1e-6 * v[2] / 1852.0 + 1e-4);
        // GeodSolve gives azimuths between -180 and 180, so 270 and -90 have to compare as equal;
        // remainder brings the difference into that range. The longitudes below need the same near
        // 180 degrees.
        EXPECT_NEAR(std::remainder(t.bearing - v[0], 360.0), 0.0, 1e-5);
        const auto o = geooracle::Numbers((*ellipsoid)[2 * i]), p = geooracle::Numbers((*ellipsoid)[2 * i + 1]);
        ASSERT_GE(o.size(), 2u);
        ASSERT_GE(p.size(), 2u);
        EXPECT_NEAR(t.ownLatitudeAtTcpa, o[0], 2e-7);
        EXPECT_NEAR(std::remainder(t.ownLongitudeAtTcpa - o[1], 360.0), 0.0, 2e-7);
        EXPECT_NEAR(t.targetLatitudeAtTcpa, p[0], 2e-7);
        EXPECT_NEAR(std::remainder(t.targetLongitudeAtTcpa - p[1], 360.0), 0.0, 2e-7);
        double tcpa = 0, cpa = 0;
        const Case& c = cases[i];
        SearchClosest(c.ownLat, c.ownLon, c.ownCog, c.ownSog, t.latitude, t.longitude, t.courseOverGround,
                      t.speedOverGround, tcpa, cpa);
        EXPECT_NEAR(t.TCPA, tcpa, 0.01 * std::fabs(tcpa) + 0.1) << "the plane approximation of the relative motion";
        EXPECT_NEAR(t.CPA, cpa, 0.01);
    }
}
