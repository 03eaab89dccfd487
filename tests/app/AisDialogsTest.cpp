// The AIS target window's texts, read against gpsd's decoder of the same
// sentences, its CPA line against a direct vector computation, and the two
// AIS windows refreshed through the shell's hooks.
#include "ToolkitFixture.h"
#include "nmea/AisEncoder.h"
#include "nmea/GpsdecodeJson.h"

#include "app/AisDialogs.h"
#include "app/DialogHooks.h"
#include "app/NmeaInput.h"
#include "app/ShellHooks.h"
#include "core/LanguageTable.h"
#include "core/NavData.h"
#include "core/NavMath.h"
#include "core/TextConversions.h"
#include "dialogs/AisListDialog.h"
#include "nmea/AisTables.h"
#include "nmea/AisTarget.h"
#include "nmea/NmeaHandler.h"
#include "nmea/NmeaParser.h"
#include "support/ShellCommand.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <cmath>
#include <cstdio>

namespace {

using namespace gpsdecodejson;

const std::string kDegree = "\u00b0";

// Joins the sentences of several messages into one string, in the order given; the int is the
// fragment count handed to VdmSentences. One string matters because the same bytes then go to both
// decoders.
std::string Sent(const std::vector<std::pair<AisBits, int>>& messages)
{
    std::string text;
    for (const auto& [bits, fragments] : messages)
        for (const std::string& s : VdmSentences(bits, fragments))
            text += s;
    return text;
}

// The function-local statics make the load happen once, on the first call, while the expectation
// runs on each call. A table that failed to load is therefore reported in every test that asks for
// it.
const LanguageStrings& English()
{
    static LanguageStrings language;
    static const bool loaded = language.Load(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Languages" / "English.txt");
    EXPECT_TRUE(loaded);
    return language;
}

// Takes a control id, not a position in the array: AisTargetControlIndex does the mapping. The
// text is turned into UTF-8 so that it compares directly with gpsd's narrow strings.
std::string Value(const AisTargetTexts& texts, int id)
{
    return WideToUtf8(texts[std::size_t(AisTargetControlIndex(id))]);
}

// snprintf cuts the result at 127 characters. The arguments must have exactly the types the format
// names, so a long needs %ld, as in the size and heading checks.
std::string Format(const char* format, auto... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The own boat at 48 N 4 W.
NavData OwnBoat(double sog = 0.0, double cog = 0.0)
{
    // Boat and map centre coincide, so an expected range or bearing is the same from either. Both
    // -4 and 48 are exact as floats and add no rounding of their own.
    NavData own;
    own.positionValid = true;
    own.BoatPosition = own.MapCentre = {-4.0f, 48.0f};
    own.SOG = {sog, true};
    own.COG = {cog, true};
    return own;
}

} // namespace

// Seven messages from four stations go as one text through DecodeAisText and AisTarget::Update on
// one side and gpsdecode on the other. The window's texts must then equal what is formatted from
// gpsd's fields, so the expected values do not come from the decoder under test.
TEST(AisTargetTexts, EveryReportTypeMatchesGpsdecode)
{
    if (!ToolExists("gpsdecode"))
        GTEST_SKIP() << "gpsdecode is not installed";
    std::vector<std::pair<AisBits, int>> messages;
    {
        // Speed and course are put in tenths: 123 is read as 12.3 kt, and 2712 as 271.2 degrees,
        // which the window shows as 271.
        AisBits b;  // class A position: moored, turning right, 12.3 kt
        b.Put(1, 6).Put(0, 2).Put(235009876, 30).Put(5, 4).Put(20, 8).Put(123, 10).Put(1, 1).Position(-4.01, 28)
            .Position(48.02, 27).Put(2712, 12).Put(271, 9).Put(45, 6).Put(0, 4).Put(0, 1).Put(0, 1).Put(0, 2)
            .Put(0, 3).Put(0, 14);
        messages.push_back({b, 1});
        // Same MMSI as the position report, so both must end in one target. The sizes 120 + 30 and
        // 10 + 12 with a draught of 82 tenths should read "150 m / 22 m / 8.2 m". The 424 bits go
        // out in two fragments, which also exercises reassembly.
        AisBits v;  // static and voyage data: ETA 14 July 18:45
        v.Put(5, 6).Put(0, 2).Put(235009876, 30).Put(0, 2).Put(9123456, 30).Text("MABC12", 7)
            .Text("NORTHERN LIGHT", 20).Put(70, 8).Put(120, 9).Put(30, 9).Put(10, 6).Put(12, 6).Put(1, 4).Put(7, 4)
            .Put(14, 5).Put(18, 5).Put(45, 6).Put(82, 8).Text("LE HAVRE", 20).Put(0, 1).Put(0, 1);
        messages.push_back({v, 2});
    }
    {
        AisBits b;  // class B position, no heading
        // The heading 511 is the AIS code for "not available"; the window must leave that text
        // empty rather than print the number.
        b.Put(18, 6).Put(0, 2).Put(244123456, 30).Put(0, 8).Put(52, 10).Put(0, 1).Position(-3.95, 28)
            .Position(47.9, 27).Put(2155, 12).Put(511, 9).Put(12, 6).Put(0, 2).Put(1, 1).Put(0, 1).Put(1, 1)
            .Put(1, 1).Put(0, 1).Put(0, 1).Put(0, 1).Put(1, 1).Put(0, 19);
        messages.push_back({b, 1});
        AisBits a;  // static report part A, then part B
        a.Put(24, 6).Put(0, 2).Put(244123456, 30).Put(0, 2).Text("KEES", 20);
        messages.push_back({a, 1});
        AisBits p;
        // Part B carries the size but no name, and part A the name but no size. The target is
        // right only if the second keeps what the first set: KEES, 8 + 3 = 11 m long and 2 + 1 = 3
        // m wide.
        p.Put(24, 6).Put(0, 2).Put(244123456, 30).Put(1, 2).Put(37, 8).Text("VND1234", 7).Text("PD1234", 7)
            .Put(8, 9).Put(3, 9).Put(2, 6).Put(1, 6).Put(0, 6);
        messages.push_back({p, 1});
    }
    {
        AisBits b;  // extended class B
        b.Put(19, 6).Put(0, 2).Put(247654321, 30).Put(0, 8).Put(65, 10).Put(1, 1).Position(-4.05, 28)
            .Position(48.1, 27).Put(900, 12).Put(88, 9).Put(33, 6).Put(0, 4).Text("VELA", 20).Put(36, 8)
            .Put(9, 9).Put(3, 9).Put(2, 6).Put(2, 6).Put(1, 4).Put(0, 1).Put(0, 1).Put(0, 5);
        messages.push_back({b, 1});
    }
    {
        AisBits b;  // aid to navigation with a name extension
        // The name fills all twenty characters of its field, so the extension has to follow it
        // directly to give the full name.
        b.Put(21, 6).Put(0, 2).Put(992271234, 30).Put(20, 5).Text("BASSE JAUNE CARDINAL", 20).Put(1, 1)
            .Position(-4.2, 28).Position(47.95, 27).Put(1, 9).Put(1, 9).Put(1, 6).Put(1, 6).Put(7, 4).Put(60, 6)
            .Put(1, 1).Put(0, 8).Put(0, 1).Put(0, 1).Put(0, 1).Put(0, 1).Text("EXT NORD", 8);
        messages.push_back({b, 2});
    }
    const std::string text = Sent(messages);
    std::map<std::uint32_t, AisTarget> targets;
    for (const AisMessage& m : DecodeAisText(text)) {
        // A target is created at the first message with its MMSI and updated by later ones,
        // whatever their type. The time 1000.0 is in days, as the 30.0 / 86400 added below shows.
        auto it = targets.find(m.MMSI);
        if (it == targets.end())
            it = targets.emplace(m.MMSI, AisTarget::ForMmsi(m.MMSI)).first;
        it->second.Update(m, 1000.0);
    }
    // gpsd's fields merged by MMSI, later reports over earlier ones.
    std::map<long, JsonFields> gpsd;
    // Fields are overlaid one key at a time, not record by record, so a name from one report
    // survives a later report that lacks it.
    for (const JsonFields& f : Gpsdecode(text, false))
        for (const auto& [key, value] : f)
            gpsd[Int(f, "mmsi")][key] = value;
    // Both sides must have grouped the seven messages into four stations; stopping here keeps the
    // lookups by MMSI below from running on incomplete data.
    ASSERT_EQ(targets.size(), 4u);
    ASSERT_EQ(gpsd.size(), 4u) << text;

    const NavData own = OwnBoat();
    for (const auto& [mmsi, target] : targets) {
        SCOPED_TRACE(mmsi);
        const JsonFields& g = gpsd.at(long(mmsi));
        const AisTargetTexts t = MakeAisTargetTexts(target, own, 1000.0 + 30.0 / 86400, English());
        EXPECT_EQ(Value(t, 3015), Format("%09u", mmsi));
        EXPECT_EQ(Value(t, 3018), "30") << "seconds since the report";
        EXPECT_FALSE(Value(t, 3013).empty());
        EXPECT_FALSE(Value(t, 3017).empty());
        // An aid to navigation has its name under another gpsd key and none of the vessel's
        // movement or voyage texts, so it is checked apart and skips the rest of the loop.
        if (mmsi == 992271234) {  // the aid's name runs on into its extension
            EXPECT_EQ(Value(t, 3016), Text(g, "name"));
            for (int id : {3021, 3008, 3009, 3020, 3006, 3011, 3023, 3007})
                EXPECT_EQ(Value(t, id), "") << id;
            EXPECT_EQ(Value(t, 3024), AisAidTypeText(int(Int(g, "aid_type"))));
            continue;
        }
        EXPECT_EQ(Value(t, 3016), Text(g, "shipname"));
        const long bow = Int(g, "to_bow"), stern = Int(g, "to_stern"), port = Int(g, "to_port"),
                   starboard = Int(g, "to_starboard");
        // The key is tested before it is read, since only the voyage report here carries a
        // draught. Absent and zero both mean unknown and give " - m".
        const std::string draught = g.count("draught") && Real(g, "draught") != 0.0
                                        ? Format("%.1f m", Real(g, "draught"))
                                        : std::string(" - m");
        EXPECT_EQ(Value(t, 3019), Format("%ld m / %ld m / ", bow + stern, port + starboard) + draught);
        EXPECT_EQ(Value(t, 3020), Format("%.1f kt", Real(g, "speed")));
        EXPECT_EQ(Value(t, 3006), Format("%.0f ", Real(g, "course")) + kDegree);
        if (Int(g, "heading") == 511)
            EXPECT_EQ(Value(t, 3011), "");
        else
            EXPECT_EQ(Value(t, 3011), Format("%ld ", Int(g, "heading")) + kDegree);
        if (mmsi == 235009876) {  // (part B of a static report leaves the call sign to the list)
            EXPECT_EQ(Value(t, 3004), Text(g, "callsign"));
            EXPECT_EQ(Value(t, 3012), Text(g, "imo"));
            EXPECT_EQ(Value(t, 3008), Text(g, "destination"));
            EXPECT_EQ(Value(t, 3021), AisNavStatusText(int(Int(g, "status"))));
            // gpsd writes the ETA "MM-DDThh:mmZ".
            const std::string eta = Text(g, "eta");
            // The substr calls below rely on this length. For "07-14T18:45Z" they take month 07,
            // day 14 and time 18:45; month names start at text 319, so July is 318 + 7 = 325.
            ASSERT_EQ(eta.size(), 12u) << eta;
            const int month = std::stoi(eta.substr(0, 2));
            EXPECT_EQ(Value(t, 3009), eta.substr(3, 2) + " " + English().Text(318 + month) + " " + eta.substr(6, 5));
        }
    }
}

// One target is changed step by step, so each check also sees the values left by the earlier ones.
TEST(AisTargetTexts, EdgeCasesAndMissingValues)
{
    const NavData own = OwnBoat();
    AisTarget t = AisTarget::ForMmsi(227000001);
    t.name = "ZZ";
    t.hasPosition = true;
    t.longitude = -4.0f;
    // 1851 m and 1852 m north of the boat (the float latitude decides).
    const double metresPerDegree = GreatCircleDistance(-4.0f, 48.0f, -4.0f, 49.0f);
    t.latitude = float(48.0 + 1851.0 / metresPerDegree);
    // Floats near 48 are 2^-18 degree apart, about 0.4 m on the ground. The distance is therefore
    // measured again from the stored latitude, and that result picks metres or miles in the
    // expectation.
    const double d = GreatCircleDistance(-4.0f, 48.0f, -4.0f, t.latitude);
    AisTargetTexts x = MakeAisTargetTexts(t, own, 0, English());
    EXPECT_EQ(Value(x, 3017), d < 1852.0 ? Format("%.1f m", d) : Format("%.1f NM", d / 1852)) << d;
    EXPECT_EQ(Value(x, 3016), "- - -");
    EXPECT_EQ(Value(x, 3012), "") << "IMO 0";
    EXPECT_EQ(Value(x, 3019), " - /  - /  - m");
    EXPECT_EQ(Value(x, 3003), "0 " + kDegree);
    // The extra thousandth of a minute is nearly two metres, well above the float's rounding, so
    // this one is sure to be in miles.
    t.latitude = float(48.0 + 1.001 / 60);
    EXPECT_EQ(Value(MakeAisTargetTexts(t, own, 0, English()), 3017), "1.0 NM");

    // These are the AIS "not available" values for speed, course and heading; each must blank its
    // text.
    t.speedOverGround = 102.3f;
    t.courseOverGround = 360.0f;
    t.trueHeading = 511;
    x = MakeAisTargetTexts(t, own, 0, English());
    for (int id : {3020, 3006, 3011})
        EXPECT_EQ(Value(x, id), "") << id;

    // ETA: AIS sends 0 for none; a month beyond 12 reads no month name.
    for (const auto& [month, day, hour, minute, shown] :
         std::vector<std::tuple<int, int, int, int, bool>>{{0, 0, 24, 60, false}, {13, 5, 10, 0, false},
                                                          {15, 31, 23, 59, false}, {3, 0, 10, 0, false},
                                                          {1, 1, 0, 0, true}}) {
        // A valid month with day 0 is hidden too, whereas 1 January 00:00 is shown: zero in the
        // hour and minute is a real time, not a missing one.
        t.etaMonth = month, t.etaDay = day, t.etaHour = hour, t.etaMinute = minute;
        EXPECT_EQ(Value(MakeAisTargetTexts(t, own, 0, English()), 3009).empty(), !shown) << month << " " << day;
    }
    // Uses the ETA left by the last case of the loop, so that case must stay last.
    EXPECT_EQ(Value(MakeAisTargetTexts(t, own, 0, English()), 3009), "01 " + English().Text(319) + " 00:00");

    // Without a valid position: no position, range, bearing or CPA.
    t.hasPosition = false;
    // The coordinates are still in the target; the flag alone must suppress everything derived
    // from them.
    x = MakeAisTargetTexts(t, own, 0, English());
    for (int id : {3013, 3014, 3017, 3003, 3007})
        EXPECT_EQ(Value(x, id), "") << id;
}

TEST(AisTargetTexts, CpaLines)
{
    struct Case {
        double tcpa, cpa;
        const char* text;
    };
    // TCPA is in minutes and CPA in miles. 12.5 gives 12 min 30 sec, while a zero part is left
    // out. 1.25 is exact in binary, so printing one decimal rounds the tie to the even digit, 1.2.
    // A TCPA of zero or less counts as "Away", as do 130 minutes and 10 miles.
    const Case cases[] = {
        {0.5, 0.2, "0.2 NM in 30 sec"}, {12.0, 1.25, "1.2 NM in 12 min"}, {12.5, 0.44, "0.4 NM in 12 min 30 sec"},
        {0.001, 0.0, "Collision"},      {130.0, 1.0, "Away"},              {30.0, 10.0, "Away"},
        {-5.0, 0.1, "Away"},            {0.0, 0.5, "Away"},
    };
    for (const Case& c : cases) {
        AisTarget t;
        t.cpaValid = true;
        t.TCPA = c.tcpa;
        t.CPA = c.cpa;
        EXPECT_EQ(WideToUtf8(AisCpaText(t)), c.text) << c.tcpa;
    }
    EXPECT_EQ(AisCpaText(AisTarget{}), L"") << "no CPA computed";
}

TEST(AisTargetTexts, CpaAgainstADirectVectorComputation)
{
    // Own boat east at 6 kt; the target placed by its offset (NM east,
    // north) and given course and speed.
    struct Case {
        const char* what;
        double east, north, course, speed;
    };
    // In the crossing case the relative velocity is 6 kt west and 6 kt south, so the closest
    // approach comes after 27 / 72 hour, 22.5 minutes, at about 0.35 NM. The parallel case has no
    // relative motion and tests the zero divisor.
    const Case cases[] = {
        {"crossing", 2.0, 2.5, 180.0, 6.0},
        {"overtaking", 1.0, 0.2, 90.0, 3.0},
        {"head-on, offset", 4.0, -0.3, 270.0, 8.0},
        {"parallel", 0.0, 0.5, 90.0, 6.0},
    };
    const NavData own = OwnBoat(6.0, 90.0);
    const double k = 1852.0 * 60.0;  // metres a degree of latitude on the flat chart
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AisTarget t = AisTarget::ForMmsi(227000003);
        t.hasPosition = true;
        t.latitude = float(48.0 + c.north * 1852.0 / k);
        // A degree of longitude shrinks with the cosine of the latitude: at 48 N, 2 NM east is
        // about 0.0498 degree, not 0.0333.
        t.longitude = float(-4.0 + c.east * 1852.0 / (k * std::cos(48.0 * M_PI / 180)));
        t.courseOverGround = float(c.course);
        t.speedOverGround = float(c.speed);
        // ComputeCpa works on a copy. The original stays without a computed CPA, so the line read
        // from it below shows that MakeAisTargetTexts computes its own.
        AisTarget computed = t;
        computed.ComputeCpa(own);
        ASSERT_TRUE(computed.cpaValid);
        // Flat metres: r the target's offset, v its velocity less the boat's (m/min).
        const double rx = (double(t.longitude) + 4.0) * k * std::cos(48.0 * M_PI / 180);
        const double ry = (double(t.latitude) - 48.0) * k;
        // The boat steers due east, so its speed is taken off the east component only.
        const double vx = c.speed * 1852 / 60 * std::sin(c.course * M_PI / 180) - 6.0 * 1852 / 60;
        const double vy = c.speed * 1852 / 60 * std::cos(c.course * M_PI / 180);
        const double v2 = vx * vx + vy * vy;
        // The distance |r + v t| is least at t = -(r . v) / |v|². With equal velocities the cosine
        // of 90 degrees still leaves a tiny residue in vy, so v2 is compared with a threshold; a
        // test for exact zero would let a huge time through.
        const double tcpa = v2 < 1e-9 ? 0.0 : -(rx * vx + ry * vy) / v2;
        const double cpa = std::hypot(rx + vx * tcpa, ry + vy * tcpa) / 1852;
        // The fixed part of each tolerance keeps the bound usable when the expected value is zero,
        // as the parallel case's TCPA is.
        EXPECT_NEAR(computed.TCPA, tcpa, 0.01 * std::fabs(tcpa) + 0.01);
        EXPECT_NEAR(computed.CPA, cpa, 0.01 * cpa + 0.005);
        const std::string line = Value(MakeAisTargetTexts(t, own, 0, English()), 3007);
        // The first ten characters, such as "0.4 NM in ", leave the time out. The figure comes
        // from computed.CPA because the flat result could round to another tenth.
        if (tcpa > 0 && tcpa < 120 && computed.CPA < 10)
            EXPECT_EQ(line.substr(0, 10), Format("%.1f NM in ", computed.CPA)) << line;
        else
            EXPECT_EQ(line, "Away");
    }
}

class AisWindowsTest : public ToolkitShellTest {
protected:
    void SetUp() override
    {
        ToolkitShellTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it must be checked
        // here before the dialogs are touched. TearDown runs after a skip as well and makes the
        // same check.
        if (IsSkipped())
            return;
        InstallAisDialogs();
        AisShown = true;
        MainNmeaLive().aisTargets.clear();
        MainNmeaLive().aisListTargets.clear();
        // At zero the next refresh refills the list, which gives the call counting in the test a
        // known start.
        AisListRefreshCountdown = 0;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The windows and lists are shared by the whole program, so whatever stays open or
            // filled here would reach the next test.
            CloseDialog(601);
            CloseDialog(602);
            AisShown = false;
            SelectedAisMmsi = 0;
            MainNmeaLive().aisTargets.clear();
            MainNmeaLive().aisListTargets.clear();
        }
        ToolkitShellTest::TearDown();
    }
    static AisTarget Named(std::uint32_t mmsi, const char* name)
    {
        AisTarget t = AisTarget::ForMmsi(mmsi);
        t.name = name;
        return t;
    }
};

TEST_F(AisWindowsTest, TargetWindowFollowsTheSelectionAndTheListRefreshesEveryTenthCall)
{
    auto& live = MainNmeaLive();
    live.aisTargets.emplace(227000001, Named(227000001, "ANNE"));
    SelectedAisMmsi = 227000001;
    OpenDialog(601);
    ASSERT_TRUE(DialogIsOpen(601));
    EXPECT_EQ(AisTargetText(3016), L"ANNE");
    EXPECT_TRUE(MapSources.aisDetailsVisible());
    SelectedAisMmsi = 227000002;  // gone from the list: every text emptied
    Hooks.RefreshAisDialogs();
    EXPECT_EQ(AisTargetText(3016), L"");
    EXPECT_EQ(AisTargetText(3015), L"");
    // Nothing is written while the AIS display is off.
    live.aisTargets.emplace(227000002, Named(227000002, "BELLE"));
    AisShown = false;
    Hooks.RefreshAisDialogs();
    EXPECT_EQ(AisTargetText(3016), L"");
    AisShown = true;
    Hooks.RefreshAisDialogs();
    EXPECT_EQ(AisTargetText(3016), L"BELLE");

    OpenDialog(602);
    ASSERT_TRUE(DialogIsOpen(602));
    ASSERT_NE(AisListView(), nullptr);
    // ANNE and BELLE come from aisTargets. CLARA and DORA are added to aisListTargets, and the
    // window lists both containers together, hence 3 and then 4 rows.
    EXPECT_EQ(AisListView()->GetItemCount(), 2);
    live.aisListTargets.push_back(Named(227000003, "CLARA"));
    std::vector<int> rows;
    for (int call = 0; call < 21; ++call) {
        Hooks.RefreshAisDialogs();
        rows.push_back(AisListView()->GetItemCount());
        // Added right after the refill of the first call, DORA has to wait for the next one:
        // rows[9], the tenth call, still has 3, and rows[10] has 4.
        if (call == 0)
            live.aisListTargets.push_back(Named(227000004, "DORA"));
    }
    // Refilled on the first call, then on the eleventh and the twenty-first.
    EXPECT_EQ(rows[0], 3);
    EXPECT_EQ(rows[9], 3);
    EXPECT_EQ(rows[10], 4);
    EXPECT_EQ(AisListWindow->GetTitle().ToStdWstring(), LanguageTable.Wide(670) + L" ( 4 )");

    // The window's close empties the selection, so that a click opens it again.
    AisTargetWindow->Close();
    Settle();
    EXPECT_FALSE(DialogIsOpen(601));
    // Zero stands for no selection.
    EXPECT_EQ(SelectedAisMmsi, 0u);
}
