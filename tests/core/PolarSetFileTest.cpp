/*
 * Checks how four polar slots, each with a flag, a name and an IRC factor, pass through an INI
 * file, how a polar's name is cut from a path, and how sailing figures are computed and worded.
 * Saving reads the global CurrentRoutingConfig and loading writes to it, so a test has to set or
 * reset that object around the calls.
 */
#include "core/PolarSetFile.h"
#include "core/PolarSpeedText.h"
#include "core/RoutingConfig.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

TEST(PolarSetFile, SavedAndLoadedBack)
{
    TempHome home;
    const auto file = home.path() / "set.ini";
    RoutingConfig& r = CurrentRoutingConfig;
    r.Polar0 = false;
    r.Polar1 = true;
    r.Polar2 = false;
    r.Polar3 = true;
    r.PolarName0 = "First 31.7";
    r.PolarName1 = "Sun Odyssey";
    r.PolarName2 = "";
    // C3 A9 is the UTF-8 form of an accented e, so the name has to come back byte for byte.
    r.PolarName3 = "J\xC3\xA9" "ro";
    r.IRC0 = 1.0;
    r.IRC1 = 0.987654321;
    r.IRC2 = 1.25;
    r.IRC3 = 1.1;
    ASSERT_TRUE(SavePolarSetIni(file));
    std::string text = ReadText(file);
    // Flags are written as 0 or 1, lines end in CR LF, and the IRC number has a space after the
    // equals sign.
    const std::string head = "[Routing]\r\nPolar0=0\r\nPolarName0=First 31.7\r\nIRC0= 1\r\nPolar1=1\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);

    // Without this reset the checks below could pass on values left over from before the save.
    r = RoutingConfig();
    LoadPolarSetIni(file);
    EXPECT_FALSE(r.Polar0);
    EXPECT_TRUE(r.Polar1);
    EXPECT_FALSE(r.Polar2);
    EXPECT_TRUE(r.Polar3);
    EXPECT_EQ(r.PolarName1, "Sun Odyssey");
    EXPECT_EQ(r.PolarName3, "J\xC3\xA9" "ro");
    EXPECT_EQ(r.IRC1, 0.987654321);  // every digit it needs
    EXPECT_DOUBLE_EQ(r.IRC2, 1.25);

    // With no [Routing] section the load puts defaults over the earlier values: slot 0 on, the
    // others off, names empty, factors 1. The Polar1=1 under another section must not count.
    std::ofstream(file, std::ios::binary) << "[Other]\r\nPolar1=1\r\n";
    LoadPolarSetIni(file);
    EXPECT_TRUE(r.Polar0);
    EXPECT_FALSE(r.Polar1 || r.Polar2 || r.Polar3);
    EXPECT_TRUE(r.PolarName0.empty() && r.PolarName3.empty());
    EXPECT_EQ(r.IRC3, 1.0);

    std::ofstream(file, std::ios::binary) << "[Routing]\r\nPolarName0=../../etc/passwd\r\n";
    LoadPolarSetIni(file);
    // A name with directory parts loads as empty; it is not cut down to its last part.
    EXPECT_TRUE(r.PolarName0.empty());
}

TEST(PolarSetFile, PolarNameOfAChosenFile)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // Both kinds of slash separate folders, and just the last extension is removed. A dot in a
    // folder name, as in dir.d, does not count as one.
    const Case cases[] = {
        {"/home/me/Boats/My.Boat.pol", "My.Boat"},
        {"C:\\Boats\\First 31.7.pol", "First 31.7"},
        {"dir.d/Plain", "Plain"},
        {"a\\b/c.pol", "c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PolarNameFromPath(c.path), c.name) << c.path;
}

TEST(PolarSpeedText, FiguresOfTheEditDialog)
{
    struct Case {
        double twa, tws, bsp;
        double vmg, aws, awa;
    };
    // Apparent wind adds the boat's own speed along its heading. Running at 180 degrees, -10 + 4
    // gives 6 from astern, and VMG is 4 * cos(180) = -4.
    const Case cases[] = {
        {0.0, 10.0, 5.0, 5.0, 15.0, 0.0},                         // head to wind: VMG is the boat speed
        {90.0, 10.0, 5.0, 0.0, std::hypot(10.0, 5.0), 63.434949},  // abeam: no VMG, wind drawn forward
        {180.0, 10.0, 4.0, -4.0, 6.0, 180.0},                     // running
        {135.0, 12.0, 0.0, 0.0, 12.0, 135.0},                     // a boat at rest feels the true wind
    };
    for (const auto& c : cases) {
        const PolarSpeedFigures f = ComputePolarSpeedFigures(c.twa, c.tws, c.bsp);
        EXPECT_NEAR(f.vmg, c.vmg, 1e-9) << c.twa;
        EXPECT_NEAR(f.aws, c.aws, 1e-9) << c.twa;
        // Looser than the speeds because the table gives 63.434949 to six decimals.
        EXPECT_NEAR(f.awa, c.awa, 1e-6) << c.twa;
    }
    const PolarSpeedTexts t = MakePolarSpeedTexts(90.0, 10.0, 5.0, 42.04, 6.5);
    EXPECT_EQ(t.boatSpeed, L"5.00 kt");
    EXPECT_EQ(t.vmg, L"0.00 kt");
    EXPECT_EQ(t.awa, L"63.43 \u00B0");
    EXPECT_EQ(t.bestVmg, L"TWA: 42.0 \u00B0 - BSP: 6.50 kt");
}
