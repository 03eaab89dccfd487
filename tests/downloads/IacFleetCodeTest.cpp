// The IAC FLEET decoder over bulletins written from the code form: each
// pressure-system and front type, isobars, the octants of the four
// quadrants, a chain over 180 degrees, broken groups and cut texts.
#include "downloads/IACFleetCode.h"
#include "downloads/IacFleetTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Longitude comes first. %g drops trailing zeros, so whole degrees print as in the table, and two
// such numbers with the comma fit into 32 characters.
std::string Point(LonLat p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g,%g", p.lon, p.lat);
    return text;
}

std::string Points(const std::vector<LonLat>& points)
{
    std::string out;
    for (LonLat p : points)
        out += " " + Point(p);
    return out;
}

// One line a record: S type/character/pressure, F type/intensity/character,
// I pressure, then the points.
std::string Records(const IACFleetCode& code)
{
    // Systems come first, then fronts, then isobars, whatever their order in the bulletin, so the
    // expected texts must be written in that order.
    std::string out;
    for (const auto& s : code.systems)
        out += "S" + std::to_string(s.type) + "/" + std::to_string(s.character) + "/" + std::to_string(s.pressure) +
               Points(s.points) + "\n";
    for (const auto& f : code.fronts)
        out += "F" + std::to_string(f.type) + "/" + std::to_string(f.intensity) + "/" + std::to_string(f.character) +
               Points(f.points) + "\n";
    for (const auto& b : code.isobars)
        out += "I" + std::to_string(b.pressure) + Points(b.points) + "\n";
    return out;
}

struct Case {
    const char* what;
    // A position group is octant, two digits of latitude and two of longitude: 04520 is 45 north,
    // 20 west. Octants 1, 2, 6 and 7 lie beyond 90 degrees, so 15530 means 130 west, but 15595
    // means 95 west, since 95 needs no hundred added.
    const char* bulletin;
    bool decodes;
    // Pressures lose their leading digits in the bulletin: 81385 is type 1, character 3 and 985,
    // while 85230 is type 5, character 2 and 1030. In an isobar group 44996 gives 996 and 44004
    // gives 1004. Slashes read as -1. The text is empty for a bulletin that does not decode.
    const char* records;
};

// In a front group the last three digits are type, intensity and character, so 66250 is 2/5/0. The
// front over the meridian goes on counting eastward: 11075 is 175 west but appears as 185, which
// keeps the line from jumping across the map. A bad point costs just itself, whereas a broken
// group such as 8X123 or 77250 loses the rest of its section, and the records before it stay.
const Case kCases[] = {
    {"every pressure-system type",
     "ZCZC\nFSXX01 ANALYSIS\n10001 33300 01812\n"
     "99900 80010 04520 81385 04530 82102 05010 83///  04020 04525 04530 84590 03515\n"
     "85230 05020 86012 04010 87230 05515 05525 88015 03020 89970 21540\n19191\nNNNN\n",
     true,
     "S0/0/1010 -20,45\nS1/3/985 -30,45\nS2/1/1002 -10,50\nS3/-1/-1 -20,40 -25,45 -30,45\n"
     "S4/5/990 -15,35\nS5/2/1030 -20,50\nS6/0/1012 -10,40\nS7/2/1030 -15,55 -25,55\nS8/0/1015 -20,30\n"
     "S9/9/970 140,15\n"},
    {"every front type",
     "10001 33300 01812 99911 66000 04520 04525 66111 04530 04535 66222 04540 04545 66333 04550 04555\n"
     "66444 05020 05025 66555 05030 05035 66606 05040 05045 66707 05050 05055 66808 00510 00520\n"
     "66909 00530 00540 19191",
     true,
     "F0/0/0 -20,45 -25,45\nF1/1/1 -30,45 -35,45\nF2/2/2 -40,45 -45,45\nF3/3/3 -50,45 -55,45\n"
     "F4/4/4 -20,50 -25,50\nF5/5/5 -30,50 -35,50\nF6/0/6 -40,50 -45,50\nF7/0/7 -50,50 -55,50\n"
     "F8/0/8 -10,5 -20,5\nF9/0/9 -30,5 -40,5\n"},
    {"isobar chains",
     "10001 33300 01812 99922 44996 04510 04520 05020 44004 03010 03020 19191", true,
     "I996 -10,45 -20,45 -20,50\nI1004 -10,30 -20,30\n"},
    {"the octants of the four quadrants, 4 and 9 unused",
     "10001 33300 01812 99900 81000 04520 81000 15530 81000 23010 81000 32005 81000 44010\n"
     "81000 61592 81000 74080 81000 82010 81000 55010 81000 91010 81000 15595 19191",
     true,
     "S1/0/1000 -20,45\nS1/0/1000 -130,55\nS1/0/1000 110,30\nS1/0/1000 5,20\nS1/0/1000 -92,-15\n"
     "S1/0/1000 180,-40\nS1/0/1000 10,-20\nS1/0/1000 -10,-50\nS1/0/1000 -95,55\n"},
    {"a front over the 180th meridian",
     "10001 33300 01812 99911 66250 21075 11580 11075 21070 19191", true,
     "F2/5/0 175,10 180,15 185,10 170,10\n"},
    {"bad points dropped alone",
     "10001 33300 01812 99911 66250 04520 09120 18585 45010 0//20 51095 04530 19191", true,
     "F2/5/0 -20,45 -30,45\n"},
    {"a broken group or an unknown section skips to the next section",
     "10001 33300 01812 99900 81385 04520 8X123 85230 04010 99955 12345 67890\n"
     "99911 77250 04540 04550 66250 04520 04530 99922 44004 03010 03020 99955 44008 03010 03020 19191",
     true, "S1/3/985 -20,45\nI1004 -10,30 -20,30\n"},
    {"a centre without its position and a one-point chain are left out",
     "10001 33300 01812 99900 81385 09920 85230 04010 99922 44004 03010 44008 03020 03030 19191", true,
     "S5/2/1030 -10,40\nI1008 -20,30 -30,30\n"},
    {"a cut text", "10001 33300 01812 99900 81385 04520 99911 66250 04520 045", false, ""},
    {"an error page", "<html><body>404 Not Found</body></html>", false, ""},
    {"no identifier", "33300 01812 99900 81385 04520 19191", false, ""},
};

}  // namespace

TEST(IacFleetCode, BulletinsDecodeToTheirRecords)
{
    for (const Case& c : kCases) {
        IACFleetCode code;
        EXPECT_EQ(code.Decode(c.bulletin, true), c.decodes) << c.what;
        // Compared for failed bulletins as well: the cut text has a good system before the cut,
        // and that must not be left behind as half a result.
        EXPECT_EQ(Records(code), c.records) << c.what;
        EXPECT_EQ(code.Holds(), c.decodes) << c.what;
    }
}

TEST(IacFleetCode, TheKindTheExtentAndClear)
{
    IACFleetCode code;
    // The flag is false here, which files the bulletin as a forecast; true makes it an analysis.
    // The group 01812 gives day 18 and hour 12.
    ASSERT_TRUE(code.Decode("10001 33300 01812 99900 81385 04520 99922 44004 03010 13020 19191", false));
    EXPECT_TRUE(code.HoldsForecast());
    EXPECT_FALSE(code.HoldsAnalysis());
    EXPECT_EQ(code.day, 18);
    EXPECT_EQ(code.hour, 12);
    // The extent covers systems and isobars together: 13020 is 120 west and sets the west edge,
    // 03010 sets east and south, and the centre at 04520 sets the north.
    EXPECT_FLOAT_EQ(code.west, -120);
    EXPECT_FLOAT_EQ(code.east, -10);
    EXPECT_FLOAT_EQ(code.south, 30);
    EXPECT_FLOAT_EQ(code.north, 45);

    // A text that does not decode leaves nothing of the one before.
    EXPECT_FALSE(code.Decode("<html>error</html>", true));
    EXPECT_FALSE(code.Holds());
    EXPECT_TRUE(code.systems.empty() && code.isobars.empty() && code.text.empty());
    // An empty extent is inside out, with west above east and south above north, so it cannot be
    // mistaken for a real area.
    EXPECT_FLOAT_EQ(code.west, 999.9f);
    EXPECT_FLOAT_EQ(code.east, -999.9f);

    ASSERT_TRUE(code.Decode("10001 33300 01812 99900 81385 04520 19191", true));
    EXPECT_TRUE(code.HoldsAnalysis());
    code.Clear();
    EXPECT_FALSE(code.Holds());
    EXPECT_TRUE(code.text.empty() && code.systems.empty());
    EXPECT_FLOAT_EQ(code.south, 999.9f);
    EXPECT_FLOAT_EQ(code.north, -999.9f);
}

TEST(IacFleetCode, OnlyTheFirstPartOfAnEndlessTextIsRead)
{
    // An end group beyond the limit is never seen: the text is cut.
    std::string text = "10001 33300 01812 99900 81385 04520 ";
    // The loop ends once the text has reached the limit, so the 19191 appended below starts beyond
    // it.
    while (text.size() < kIacTextLimit)
        text += "04520 ";
    IACFleetCode code;
    EXPECT_FALSE(code.Decode(text + "19191", true));
    // The first 100 characters end inside a group, "0452". That broken group is passed over, and
    // since the end group now lies within the limit the text decodes.
    EXPECT_TRUE(code.Decode(text.substr(0, 100) + " 19191", true));
}
