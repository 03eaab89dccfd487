// AIS assembly and decoding, checked against gpsd's decoder on the same
// sentences.
#include "AisEncoder.h"
#include "GpsdecodeJson.h"
#include "core/NavData.h"
#include "nmea/AisTarget.h"
#include "nmea/NmeaParser.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

using namespace gpsdecodejson;

// One sample payload and how SentText cuts it into sentences. The label in `what` names the
// message when a check in the comparison loop fails.
struct Message {
    const char* what;
    AisBits bits;
    int fragments;
    char channel = 'A';
    bool interleaved = false;  // sends its fragments in turn with its interleaved neighbours
};

// The order of the list matters: EveryTypeMatchesGpsdecode pairs entry i with the i-th message of
// each decoder, so a message has to be completed in the place where it is listed. Put appends the
// low bits of its value, highest first, so a wrong width anywhere in a chain shifts the fields
// behind it.
std::vector<Message> SampleMessages()
{
    std::vector<Message> m;
    for (int type : {1, 2, 3}) {
        AisBits b;
        // The widths add up to 168 bits. Type 2 turns the other way: -20 goes out as its low 8
        // bits, 0xEC, and must come back negative. Position stores -4.4875 degrees as -4.4875 x
        // 600000 = -2692500.
        b.Put(type, 6).Put(0, 2).Put(227006760 + type, 30).Put(type == 3 ? 5 : 8, 4).Put(type == 2 ? -20 : 20, 8)
            .Put(123, 10).Put(1, 1).Position(-4.4875, 28).Position(48.38, 27).Put(3599, 12).Put(271, 9)
            .Put(45, 6).Put(0, 4).Put(0, 1).Put(0, 1).Put(0, 2).Put(0, 3).Put(0, 14);
        m.push_back({"class A", b, 1});
    }
    for (int type : {1, 3}) {
        AisBits b;  // longer than the 168 bits of the fields
        // The 25 zero bits stand for the last six fields of the chain above (4+1+1+2+3+14), which
        // ends the regular report at bit 168. The 36 bits after it are a non-zero pattern, so
        // reading them as part of a field would show up as a difference.
        b.Put(type, 6).Put(0, 2).Put(247092500 + type, 30).Put(0, 4).Put(-12, 8).Put(56, 10).Put(1, 1)
            .Position(14.971177, 28).Position(38.508213, 27).Put(3319, 12).Put(511, 9).Put(34, 6).Put(0, 25)
            .Put(0x5a5a5, 36);
        m.push_back({"class A of 204 bits", b, 1});
    }
    {
        AisBits b;  // base station
        // The date and time fields are filled but not compared below; for this type the loop
        // checks the MMSI, the accuracy and the position.
        b.Put(4, 6).Put(0, 2).Put(2275300, 30).Put(2024, 14).Put(7, 4).Put(5, 5).Put(12, 5).Put(30, 6).Put(15, 6)
            .Put(1, 1).Position(-1.25, 28).Position(46.15, 27).Put(1, 4).Put(0, 10).Put(0, 1).Put(0, 2).Put(0, 3)
            .Put(0, 14);
        m.push_back({"base station", b, 1});
    }
    {
        AisBits b;  // static and voyage data in two fragments
        // 424 bits make 71 six-bit characters with 2 fill bits. VdmSentences rounds the piece up
        // to 36 characters, so the fragments carry 36 and 35, and the fill count goes with the
        // last one.
        b.Put(5, 6).Put(0, 2).Put(235009876, 30).Put(0, 2).Put(9123456, 30).Text("MABC12", 7)
            .Text("NORTHERN LIGHT", 20).Put(70, 8).Put(120, 9).Put(30, 9).Put(10, 6).Put(12, 6).Put(1, 4)
            .Put(7, 4).Put(14, 5).Put(18, 5).Put(45, 6).Put(82, 8).Text("LE HAVRE", 20).Put(0, 1).Put(0, 1);
        m.push_back({"static and voyage", b, 2});
    }
    for (const char channel : {'A', 'B'}) {
        AisBits b;  // two channels interleave their fragments; texts end at the first '@'
        // Both messages go out with the default sequential identifier 3, so the channel alone
        // tells their fragments apart. The texts cover a pad in the middle ("SEA@WOLF" reads as
        // "SEA"), a field padded to its full width, and a pad in first place, which leaves the
        // destination empty.
        b.Put(5, 6).Put(0, 2).Put(channel == 'A' ? 228000001 : 228000002, 30).Put(0, 2).Put(9000001, 30)
            .Text(channel == 'A' ? "FA@X" : "FB1", 7).Text(channel == 'A' ? "SEA@WOLF" : "SEA LION", 20)
            .Put(36, 8).Put(12, 9).Put(3, 9).Put(2, 6).Put(2, 6).Put(1, 4).Put(8, 4).Put(1, 5).Put(9, 5)
            .Put(0, 6).Put(21, 8).Text(channel == 'A' ? "BREST@@@@@@@@@@@@@@@" : "@CAMARET", 20).Put(0, 1).Put(0, 1);
        m.push_back({"static and voyage, interleaved", b, 2, channel, true});
    }
    {
        AisBits b;  // SAR aircraft
        // This layout has an altitude of 12 bits after the MMSI and no heading, so speed and
        // position sit at other offsets than in the class A reports.
        b.Put(9, 6).Put(0, 2).Put(111227500, 30).Put(300, 12).Put(140, 10).Put(0, 1).Position(2.5, 28)
            .Position(-33.75, 27).Put(1800, 12).Put(20, 6).Put(0, 8).Put(0, 1).Put(0, 3).Put(0, 1).Put(0, 1)
            .Put(0, 1).Put(0, 19);
        m.push_back({"SAR aircraft", b, 1});
    }
    {
        AisBits b;  // class B position
        b.Put(18, 6).Put(0, 2).Put(244123456, 30).Put(0, 8).Put(52, 10).Put(0, 1).Position(4.75, 28)
            .Position(52.9, 27).Put(2155, 12).Put(511, 9).Put(12, 6).Put(0, 2).Put(1, 1).Put(0, 1).Put(1, 1)
            .Put(1, 1).Put(0, 1).Put(0, 1).Put(0, 1).Put(1, 1).Put(0, 19);
        m.push_back({"class B", b, 1});
    }
    {
        AisBits b;  // extended class B
        b.Put(19, 6).Put(0, 2).Put(247654321, 30).Put(0, 8).Put(65, 10).Put(1, 1).Position(9.0, 28)
            .Position(44.1, 27).Put(900, 12).Put(88, 9).Put(33, 6).Put(0, 4).Text("VELA", 20).Put(36, 8)
            .Put(9, 9).Put(3, 9).Put(2, 6).Put(2, 6).Put(1, 4).Put(0, 1).Put(0, 1).Put(0, 5);
        m.push_back({"extended class B", b, 1});
        AisBits padded;
        // Same layout as above with a pad inside the name: the characters after '@' must not reach
        // the target's name.
        padded.Put(19, 6).Put(0, 2).Put(247654322, 30).Put(0, 8).Put(65, 10).Put(1, 1).Position(9.0, 28)
            .Position(44.1, 27).Put(900, 12).Put(88, 9).Put(33, 6).Put(0, 4).Text("VELA@NERA", 20).Put(36, 8)
            .Put(9, 9).Put(3, 9).Put(2, 6).Put(2, 6).Put(1, 4).Put(0, 1).Put(0, 1).Put(0, 5);
        m.push_back({"extended class B, name with '@'", padded, 1});
    }
    for (const char* extension : {"", "EXT NORD"}) {
        AisBits b;  // aid to navigation, with and without name extension
        // The fields up to here take 272 bits. The extension goes with a name that uses all 20
        // characters, and its 8 characters add 48 bits, for 320 in total.
        b.Put(21, 6).Put(0, 2).Put(992271234, 30).Put(20, 5).Text(*extension ? "BASSE JAUNE CARDINAL" : "BASSE JAUNE", 20).Put(1, 1)
            .Position(-4.875, 28).Position(47.65, 27).Put(1, 9).Put(1, 9).Put(1, 6).Put(1, 6).Put(7, 4)
            .Put(60, 6).Put(1, 1).Put(0, 8).Put(0, 1).Put(0, 1).Put(0, 1).Put(0, 1);
        if (*extension) b.Text(extension, int(std::string(extension).size()));
        m.push_back({"aid to navigation", b, *extension ? 2 : 1});
    }
    struct AidName { const char* what; const char* name; const char* extension; };
    // The first name has 18 characters, so Text pads it with two '@' and the six characters behind
    // the fixed fields do not continue a full name. The second fills all 20 with its closing
    // space; trimming it before the extension is joined would run "EST" and "ENTRANCE" together.
    const AidName aidNames[] = {
        {"aid name ended by '@', spare bits after it", "AHAAHA ROCKS NORTH", " >S+>N"},
        {"full aid name ending in a space, then its extension", "PORT OF ST MALO EST ", "ENTRANCE"},
    };
    for (const auto& a : aidNames) {
        AisBits b;
        b.Put(21, 6).Put(0, 2).Put(992271235, 30).Put(1, 5).Text(a.name, 20).Put(0, 1).Position(-2.03, 28)
            .Position(48.64, 27).Put(0, 9).Put(0, 9).Put(0, 6).Put(0, 6).Put(7, 4).Put(60, 6).Put(0, 1).Put(0, 8)
            .Put(0, 1).Put(0, 1).Put(0, 1).Put(0, 1).Text(a.extension, int(std::string(a.extension).size()));
        m.push_back({a.what, b, 2});
    }
    {
        AisBits b;  // static report part A
        // Part A ends after the name, at 160 bits or 27 characters, while part B below takes 168.
        b.Put(24, 6).Put(0, 2).Put(244123456, 30).Put(0, 2).Text("KEES", 20);
        m.push_back({"static report A", b, 1});
        AisBits padded;
        padded.Put(24, 6).Put(0, 2).Put(244123457, 30).Put(0, 2).Text("KEES@JAN", 20);
        m.push_back({"static report A, name with '@'", padded, 1});
    }
    {
        AisBits b;  // part B
        // The part number 1 after the MMSI changes the layout: ship type, vendor text, call sign
        // and dimensions follow in place of the name.
        b.Put(24, 6).Put(0, 2).Put(244123456, 30).Put(1, 2).Put(37, 8).Text("VND1234", 7).Text("PD1234", 7)
            .Put(8, 9).Put(3, 9).Put(2, 6).Put(1, 6).Put(0, 6);
        m.push_back({"static report B", b, 1});
    }
    return m;
}

// The sentences in sending order; a run of interleaved messages sends its
// fragments in turn, all first fragments first.
std::string SentText(const std::vector<Message>& messages)
{
    std::string text;
    // The loop has no step of its own: i jumps to the end of the run just sent. A message that is
    // not interleaved forms a run of one, so its fragments stay together.
    for (size_t i = 0; i < messages.size();) {
        size_t end = i + 1;
        if (messages[i].interleaved)
            while (end < messages.size() && messages[end].interleaved) ++end;
        std::vector<std::vector<std::string>> runs;
        for (size_t k = i; k < end; ++k)
            runs.push_back(VdmSentences(messages[k].bits, messages[k].fragments, messages[k].channel));
        // The first message of the run sets the number of rounds, so interleaved neighbours must
        // have equal fragment counts: a shorter one would be read past its end, a longer one would
        // lose its tail. For the two-channel pair the order is A1, B1, A2, B2, which completes
        // them in list order.
        for (size_t f = 0; f < runs.front().size(); ++f)
            for (const auto& run : runs) text += run[f];
        i = end;
    }
    return text;
}

// The text goes through a new parser in a single Parse call, so no waiting fragment carries over
// from one call to the next. The result holds at most AisMessageSlots messages.
std::vector<AisMessage> DecodeAll(const std::string& text) { return DecodeAisText(text); }

}  // namespace

// Reads the same sentences three ways: with our parser, as gpsdecode's raw integers and as its
// scaled values. The raw integers check the decoded message fields exactly; the scaled values
// check what AisTarget makes of those fields.
TEST(AisDecoder, EveryTypeMatchesGpsdecode)
{
    const auto messages = SampleMessages();
    const std::string text = SentText(messages);

    const auto ours = DecodeAll(text);
    const auto raw = Gpsdecode(text, true);
    const auto scaled = Gpsdecode(text, false);
    // These three must be fatal, because the loop below indexes all the lists with one i.
    ASSERT_EQ(ours.size(), messages.size());
    ASSERT_EQ(raw.size(), messages.size()) << "gpsdecode read another number of messages:\n" << text;
    ASSERT_EQ(scaled.size(), messages.size());

    for (size_t i = 0; i < ours.size(); ++i) {
        const AisMessage& a = ours[i];
        const JsonFields& g = raw[i];
        const JsonFields& s = scaled[i];
        SCOPED_TRACE(messages[i].what);
        // Fatal as well: our type chooses which JSON fields are read below, so after a mismatch
        // the remaining checks would compare unrelated fields.
        ASSERT_EQ(a.messageType, Int(g, "type"));
        EXPECT_EQ(long(a.MMSI), Int(g, "mmsi"));
        // Each message gets a fresh target. Several samples share an MMSI, such as 244123456 for
        // class B and static report parts A and B, and one shared target could pass a check with a
        // value left by an earlier message.
        AisTarget target = AisTarget::ForMmsi(a.MMSI);
        target.Update(a, 1.0);
        const int type = a.messageType;
        const bool hasPosition = type <= 4 || type == 9 || type == 18 || type == 19 || type == 21;
        if (hasPosition) {
            EXPECT_EQ(a.positionAccuracy, Int(g, "accuracy"));
            // Multiplying by 600000 and rounding restores the transmitted integer, so the
            // comparison is exact: -4.4875 degrees must give -2692500 again.
            EXPECT_EQ(std::llround(a.longitude * 600000.0), Int(g, "lon"));
            EXPECT_EQ(std::llround(a.latitude * 600000.0), Int(g, "lat"));
            if (type != 9) {  // the target takes no position from SAR aircraft reports
                // The tolerance of 1e-5 degree equals 6 raw units; the exact check is the one on
                // the message above.
                EXPECT_NEAR(target.longitude, Real(s, "lon"), 1e-5);
                EXPECT_NEAR(target.latitude, Real(s, "lat"), 1e-5);
            }
        }
        if (type <= 3) {
            EXPECT_EQ(a.navigationalStatus, Int(g, "status"));
            EXPECT_EQ(a.rateOfTurn, Int(g, "turn"));
            EXPECT_EQ(long(a.speedOverGround), Int(g, "speed"));
            EXPECT_EQ(long(a.courseOverGround), Int(g, "course"));
            EXPECT_EQ(long(a.trueHeading), Int(g, "heading"));
            EXPECT_EQ(a.utcSecond, Int(g, "second"));
            EXPECT_NEAR(target.speedOverGround, Real(s, "speed"), 1e-4);
            EXPECT_NEAR(target.courseOverGround, Real(s, "course"), 1e-4);
            // gpsdecode prints the scaled rate of turn rounded and without its sign.
            EXPECT_EQ(std::lround(std::fabs(target.rateOfTurn)), Int(s, "turn"));
            // Checks the direction apart from the size, which was compared without its sign. The
            // samples with -20 and -12 exercise the negative side.
            EXPECT_EQ(target.rateOfTurn < 0, a.rateOfTurn < 0);
        }
        if (type == 9 || type == 18 || type == 19) {
            EXPECT_EQ(long(a.speedOverGround), Int(g, "speed"));
            EXPECT_EQ(long(a.courseOverGround), Int(g, "course"));
            EXPECT_EQ(a.utcSecond, Int(g, "second"));
            if (type != 9) {
                EXPECT_EQ(long(a.trueHeading), Int(g, "heading"));
                EXPECT_NEAR(target.speedOverGround, Real(s, "speed"), 1e-4);
                EXPECT_NEAR(target.courseOverGround, Real(s, "course"), 1e-4);
            }
        }
        if (type == 5) {
            EXPECT_EQ(long(a.imoNumber), Int(g, "imo"));
            EXPECT_EQ(target.callSign, Text(g, "callsign"));
            EXPECT_EQ(target.name, Text(g, "shipname"));
            EXPECT_EQ(target.destination, Text(g, "destination"));
            EXPECT_EQ(a.shipType, Int(g, "shiptype"));
            char eta[32];
            // Builds gpsdecode's text form of the arrival time from our four numbers; month 7, day
            // 14, 18:45 gives "07-14T18:45Z".
            std::snprintf(eta, sizeof eta, "%02u-%02uT%02u:%02uZ", a.etaMonth, a.etaDay, a.etaHour, a.etaMinute);
            EXPECT_EQ(eta, Text(g, "eta"));
            EXPECT_EQ(a.draught, Int(g, "draught"));
            EXPECT_NEAR(target.draught, Real(s, "draught"), 1e-4);
        }
        if (type == 19) {
            EXPECT_EQ(target.name, Text(g, "shipname"));
            EXPECT_EQ(a.shipType, Int(g, "shiptype"));
        }
        // Type 24 has dimensions in part B alone, hence the test of the part number.
        if (type == 5 || type == 19 || type == 21 || (type == 24 && a.partNumber == 1)) {
            EXPECT_EQ(long(a.toBow), Int(g, "to_bow"));
            EXPECT_EQ(long(a.toStern), Int(g, "to_stern"));
            EXPECT_EQ(a.toPort, Int(g, "to_port"));
            EXPECT_EQ(a.toStarboard, Int(g, "to_starboard"));
        }
        if (type == 21) {
            EXPECT_EQ(a.aidType, Int(g, "aid_type"));
            // gpsdecode reports name and extension as one text, while the target keeps them apart,
            // so they are joined here without a separator.
            EXPECT_EQ(target.aidName + target.aidNameExtension, Text(g, "name"));
            EXPECT_EQ(a.offPosition, Int(g, "off_position"));
            EXPECT_EQ(a.utcSecond, Int(g, "second"));
        }
        if (type == 24) {
            EXPECT_EQ(a.partNumber == 0, Text(g, "part") == "A");
            if (a.partNumber == 0) {
                EXPECT_EQ(target.name, Text(g, "shipname"));
            }
            if (a.partNumber == 1) {
                EXPECT_EQ(a.shipType, Int(g, "shiptype"));
                // The call sign is checked twice: trimmed from the message field, and as the
                // target stored it.
                EXPECT_EQ(TrimAisText(a.callSign), Text(g, "callsign"));
                EXPECT_EQ(target.callSign, Text(g, "callsign"));
            }
        }
    }
}

namespace {

// One sentence read by our decoder and by gpsdecode (unscaled); false
// unless both read exactly one message.
bool DecodeOne(const std::string& sentence, AisMessage& ours, JsonFields& theirs)
{
    const auto a = DecodeAll(sentence);
    const auto g = Gpsdecode(sentence, true);
    // On false neither output is written, so callers have to stop, as the ASSERT_TRUE around each
    // call does.
    if (a.size() != 1 || g.size() != 1) return false;
    ours = a[0];
    theirs = g[0];
    return true;
}

}  // namespace

// The payload has 34 characters of six bits, 36 bits more than the report needs. The MMSI is also
// compared with a literal, so this check does not rest on gpsdecode alone.
TEST(AisDecoder, ClassAReportLongerThanItsFields)
{
    // A real position report of 204 bits.
    AisMessage a;
    JsonFields g;
    ASSERT_TRUE(DecodeOne("!AIVDM,1,1,,A,13caE50P0pQ4R5TF2=`<uww42D1elhE>`<,0*75\r\n", a, g));
    EXPECT_EQ(a.messageType, 1);
    EXPECT_EQ(a.MMSI, 247092500u);
    EXPECT_EQ(long(a.MMSI), Int(g, "mmsi"));
    EXPECT_EQ(std::llround(a.longitude * 600000.0), Int(g, "lon"));
    EXPECT_EQ(std::llround(a.latitude * 600000.0), Int(g, "lat"));
    EXPECT_EQ(long(a.speedOverGround), Int(g, "speed"));
    EXPECT_EQ(long(a.courseOverGround), Int(g, "course"));
    EXPECT_EQ(long(a.trueHeading), Int(g, "heading"));
    EXPECT_EQ(a.rateOfTurn, Int(g, "turn"));
    EXPECT_EQ(a.utcSecond, Int(g, "second"));
}

TEST(AisDecoder, StaticReportPartBGivesTheCallSign)
{
    // A real class B static data report, part B, after the part A of its MMSI.
    AisMessage b;
    JsonFields g;
    ASSERT_TRUE(DecodeOne("!AIVDM,1,1,,A,H42O55lti4hhhilD3nink000?050,0*40\r\n", b, g));
    ASSERT_EQ(Text(g, "part"), "B");
    ASSERT_EQ(b.partNumber, 1);
    EXPECT_EQ(long(b.MMSI), Int(g, "mmsi"));

    AisTarget target = AisTarget::ForMmsi(b.MMSI);
    AisMessage a;
    a.messageType = 24;
    a.MMSI = b.MMSI;
    a.partNumber = 0;
    // The hand-made part A keeps its '@' padding, so the target itself has to strip it to arrive
    // at "SEA STAR".
    std::strcpy(a.name, "SEA STAR@@@");
    target.Update(a, 1.0);
    // Both parts go to the same target: part B must add the call sign, type and dimensions without
    // clearing the name that part A set.
    target.Update(b, 1.1);
    EXPECT_EQ(target.callSign, Text(g, "callsign"));
    EXPECT_FALSE(target.callSign.empty());
    EXPECT_EQ(target.name, "SEA STAR");
    EXPECT_EQ(target.shipType, Int(g, "shiptype"));
    EXPECT_EQ(long(target.toStern), Int(g, "to_stern"));
    EXPECT_EQ(target.toStarboard, Int(g, "to_starboard"));
}

namespace {

// A type 5 payload of the full 424 bits with neighbouring zero fields merged: the single 30-bit
// zero covers the four dimensions (9+9+6+6) and the 20-bit zero the arrival time (4+5+5+6). MMSI
// and name are what tell such messages apart.
AisBits StaticVoyage(std::uint32_t mmsi, const char* name)
{
    AisBits b;
    b.Put(5, 6).Put(0, 2).Put(mmsi, 30).Put(0, 2).Put(1, 30).Text("A", 7).Text(name, 20).Put(0, 8).Put(0, 30)
        .Put(0, 4).Put(0, 20).Put(0, 8).Text("C", 20).Put(0, 2);
    return b;
}

// Type 18 at exactly 168 bits, or 28 characters, which fits one sentence.
AisBits ClassBReport(std::uint32_t mmsi)
{
    AisBits b;
    b.Put(18, 6).Put(0, 2).Put(mmsi, 30).Put(0, 130);
    return b;
}

// The MMSIs of the messages the parser completes from the text.
std::vector<std::uint32_t> CompletedMmsis(const std::string& text)
{
    // The list is in order of completion, not of the first fragment, and the cases below rely on
    // that.
    std::vector<std::uint32_t> out;
    for (const AisMessage& m : DecodeAll(text)) out.push_back(m.MMSI);
    return out;
}

}  // namespace

TEST(AisDecoder, FragmentAssembly)
{
    const auto two = VdmSentences(StaticVoyage(235009876, "B"), 2);
    // The waiting fragments live in this object, so the results below depend on the order of the
    // calls.
    AisAssemblyState state;
    EXPECT_EQ(AssembleVdm(state, two[0]), VdmResult::MoreExpected);
    EXPECT_EQ(AssembleVdm(state, two[1]), VdmResult::Complete);

    // A single-fragment message while the first fragment waits is whole,
    // and so is the waiting message after its second fragment.
    const auto single = VdmSentences(ClassBReport(1), 1);
    EXPECT_EQ(AssembleVdm(state, two[0]), VdmResult::MoreExpected);
    EXPECT_EQ(AssembleVdm(state, single[0]), VdmResult::Complete);
    EXPECT_EQ(AssembleVdm(state, two[1]), VdmResult::Complete);
    // The message was completed by the call before, so nothing is waiting for this fragment any
    // more.
    EXPECT_EQ(AssembleVdm(state, two[1]), VdmResult::OutOfSequence) << "a later fragment starts nothing";

    std::string bad = single[0];
    // A sentence ends in "*HH\r\n", so the third character from the end is the last checksum
    // digit. Choosing '1' for '0' and '0' for anything else guarantees a changed digit.
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    EXPECT_EQ(AssembleVdm(state, bad), VdmResult::BadChecksum);
    // The sum of this text is 4B, not 00, so the result also shows that the sentence kind is
    // judged before the checksum.
    EXPECT_EQ(AssembleVdm(state, "$GPGGA,1*00"), VdmResult::NotVdm);
    // The checksum is right here, which leaves the missing fields as the reason for the result.
    EXPECT_EQ(AssembleVdm(state, WithChecksum("!AIVDM,1,1")), VdmResult::MissingField);
    // The explicit length of 18 keeps the NUL and what follows it in the string. XOR with zero
    // leaves the sum unchanged, so the sentence must be refused although its checksum matches.
    EXPECT_EQ(AssembleVdm(state, WithChecksum(std::string("!AIVDM,1,1,,A,B\0,0", 18))), VdmResult::BadChecksum)
        << "a NUL, which the sum cannot see";

    // The first fragment on one parser does not disturb another parser.
    NmeaParser live, log;
    live.Init();
    log.Init();
    NmeaInfo liveInfo, logInfo;
    live.Parse(two[0].data(), int(two[0].size()), liveInfo);
    log.Parse(single[0].data(), int(single[0].size()), logInfo);
    live.Parse(two[1].data(), int(two[1].size()), liveInfo);
    EXPECT_EQ(liveInfo.aisMessageCount, 1);
    EXPECT_EQ(liveInfo.aisMessages[0].messageType, 5);
    EXPECT_EQ(logInfo.aisMessageCount, 1);
}

TEST(AisDecoder, FragmentsOfInterleavedAndDamagedMessages)
{
    // Messages a, d and e share channel and identifier, b differs in the channel and c in the
    // identifier, so the cases can set each part of the fragment matching against the other.
    const auto a = VdmSentences(StaticVoyage(1, "A"), 2, 'A', 3);
    const auto b = VdmSentences(StaticVoyage(2, "B"), 2, 'B', 3);    // the other channel, same identifier
    const auto c = VdmSentences(StaticVoyage(3, "C"), 2, 'A', 4);    // the same channel, another identifier
    const auto d = VdmSentences(StaticVoyage(4, "D"), 3, 'A', 3);    // three fragments
    const auto e = VdmSentences(StaticVoyage(5, "E"), 2, 'A', 3);
    const std::string one = VdmSentences(ClassBReport(9), 1)[0];
    const auto tail = [](const std::string& sentence) {  // the fields after the fragment numbers
        return sentence.substr(std::string("!AIVDM,2,2,").size());
    };
    // Replaces count and number, drops the old checksum at '*' and adds a correct one, so that the
    // parser has to judge the numbers themselves. tail relies on both being one digit long.
    const auto renumbered = [&](const char* numbers, const std::string& sentence) {
        const std::string body = "!AIVDM," + std::string(numbers) + "," + tail(sentence);
        return WithChecksum(body.substr(0, body.find('*')));
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::uint32_t> mmsis;
    };
    // Expected MMSIs stand in order of completion: in "two identifiers interleaved" c ends before
    // a, hence {3, 1}. Where a whole message follows a damaged one, it shows that the parser still
    // reads on.
    const Case cases[] = {
        {"two channels interleaved", a[0] + b[0] + a[1] + b[1], {1, 2}},
        {"two identifiers interleaved", a[0] + c[0] + c[1] + a[1], {3, 1}},
        {"three fragments around a single one", d[0] + d[1] + one + d[2], {9, 4}},
        {"a lone last fragment", a[1], {}},
        {"a lone middle fragment", d[1] + d[2], {}},
        {"fragment count 0", renumbered("0,1", a[0]) + one, {9}},
        {"fragment number 0", renumbered("2,0", a[0]) + a[1], {}},
        {"number above the count", renumbered("2,3", a[1]) + one, {9}},
        {"an orphan first fragment", a[0] + one + c[0] + c[1], {9, 3}},
        {"an orphan restarted by the next first fragment", a[0] + e[0] + e[1], {5}},
        {"a skipped fragment loses the message", d[0] + d[2], {}},
        {"a count that changes loses the message", a[0] + renumbered("3,2", a[1]), {}},
    };
    for (const Case& k : cases) EXPECT_EQ(CompletedMmsis(k.text), k.mmsis) << k.what;

    // More messages started at once than slots: the oldest gives way.
    std::string text;
    std::vector<std::vector<std::string>> many;
    // One message more than there are slots, each with its own identifier. Starting the last one
    // pushes out MMSI 100, whose second fragment then finds nothing waiting, so the completed list
    // runs from 101.
    for (int i = 0; i <= AisFragmentSlots; ++i)
        many.push_back(VdmSentences(StaticVoyage(std::uint32_t(100 + i), "M"), 2, 'A', i));
    for (const auto& m : many) text += m[0];
    for (const auto& m : many) text += m[1];
    const auto completed = CompletedMmsis(text);
    ASSERT_EQ(completed.size(), size_t(AisFragmentSlots));
    EXPECT_EQ(completed.front(), 101u);
    EXPECT_EQ(completed.back(), std::uint32_t(100 + AisFragmentSlots));
}

TEST(AisDecoder, SixBitTextsEndAtTheFirstPad)
{
    AisBits b;
    b.Put(5, 6).Put(0, 2).Put(235000001, 30).Put(0, 2).Put(1, 30).Text("PD@12", 7).Text("ANNE@MARIE", 20)
        .Put(37, 8).Put(0, 30).Put(0, 4).Put(0, 20).Put(0, 8).Text("@BREST", 20).Put(0, 2);
    const auto sentences = VdmSentences(b, 2);
    const auto m = DecodeAll(sentences[0] + sentences[1]);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_STREQ(m[0].callSign, "PD");
    EXPECT_STREQ(m[0].name, "ANNE");
    // Compares the whole 21-byte field, 4 letters and 17 zeros, so that no remains of "MARIE" stay
    // behind the terminator.
    EXPECT_EQ(std::string(m[0].name, sizeof m[0].name), std::string("ANNE") + std::string(17, '\0'));
    EXPECT_STREQ(m[0].destination, "");
    // The ship type starts after the full 120 bits of the name; a reader that stopped consuming at
    // '@' would take it from the wrong place.
    EXPECT_EQ(m[0].shipType, 37) << "the fields after a text keep their place";
}

// A supported type with too short a payload still takes a slot, with messageType 0, whereas a type
// that is not decoded takes none. The two loops check these two outcomes.
TEST(AisDecoder, PayloadLengthsAndOtherTypes)
{
    struct Case {
        const char* what;
        int type;
        int bits;
        int expectedType;  // 0: rejected slot
    };
    const Case cases[] = {
        {"class B of 27 characters", 18, 162, 0},
        {"class B of 28 characters", 18, 168, 18},
        {"type 1 short payload", 1, 150, 0},  // type 1 needs the 168 bits of types 2 and 3
        {"type 1 of 204 bits", 1, 204, 1},
        {"type 2 of 174 bits", 2, 174, 2},
        {"type 3 full", 3, 168, 3},
        {"type 3 of 29 characters", 3, 172, 3},
        {"static report of 26 characters", 24, 156, 0},
    };
    for (const Case& c : cases) {
        AisBits b;
        b.Put(c.type, 6).Put(0, 2).Put(244000001, 30);
        // Makes it a part A report, which needs 160 bits; the case gives it 156.
        if (c.type == 24) b.Put(0, 2);
        while (int(b.Size()) < c.bits) b.Put(0, 1);
        const auto s = VdmSentences(b);
        const auto m = DecodeAll(s[0]);
        ASSERT_EQ(m.size(), 1u) << c.what;
        EXPECT_EQ(m[0].messageType, c.expectedType) << c.what;
    }
    for (int type : {6, 7, 8, 20, 27}) {
        AisBits b;
        b.Put(type, 6).Put(0, 2).Put(244000001, 30).Put(0, 60);
        const std::string s = VdmSentences(b)[0];
        NmeaParser parser;
        parser.Init();
        NmeaInfo info;
        parser.Parse(s.data(), int(s.size()), info);
        // The sentence is still reported as VDM through the mask, even though no message is
        // stored.
        EXPECT_TRUE(info.mask & NMEA_VDM) << type;
        EXPECT_EQ(info.aisMessageCount, 0) << type;
    }
}

TEST(AisDecoder, NotAvailablePositionIsNoPosition)
{
    AisBits b;
    // 181 and 91 degrees are outside the valid ranges and stand for "not available". They still
    // fit their fields: 181 x 600000 = 108600000 is below 2^27, and 91 x 600000 = 54600000 is
    // below 2^26.
    b.Put(1, 6).Put(0, 2).Put(227006760, 30).Put(0, 4).Put(0, 8).Put(0, 10).Put(0, 1).Position(181, 28)
        .Position(91, 27).Put(3600, 12).Put(511, 9).Put(60, 6).Put(0, 25);
    const auto m = DecodeAll(VdmSentences(b)[0]);
    ASSERT_EQ(m.size(), 1u);
    // The message keeps the transmitted values as they are; turning them into "no position" is the
    // target's part, checked below.
    EXPECT_DOUBLE_EQ(m[0].latitude, 91.0);
    EXPECT_DOUBLE_EQ(m[0].longitude, 181.0);
    AisTarget t = AisTarget::ForMmsi(227006760);
    t.Update(m[0], 1.0);
    EXPECT_FALSE(t.hasPosition);
    EXPECT_EQ(t.latitude, 0.0f);
    NavData own;
    t.ComputeRangeBearing(own);
    // Without a position the range is the fixed value 999.9, not a distance worked out from 0, 0.
    EXPECT_DOUBLE_EQ(t.range, 999.9);
}

TEST(AisDecoder, MoreMessagesThanSlotsStayInsideTheRecord)
{
    AisBits b;
    b.Put(18, 6).Put(0, 2).Put(244000001, 30).Put(0, 130);
    const std::string one = VdmSentences(b)[0];
    std::string many;
    // Ten messages beyond the capacity, given to one Parse call, so a single record has to take
    // them; the surplus must be dropped and the count stop at AisMessageSlots.
    for (int i = 0; i < AisMessageSlots + 10; ++i) many += one;
    NmeaParser parser;
    parser.Init();
    NmeaInfo info;
    parser.Parse(many.data(), int(many.size()), info);
    EXPECT_EQ(info.aisMessageCount, AisMessageSlots);
}
